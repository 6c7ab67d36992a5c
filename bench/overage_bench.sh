#!/usr/bin/env bash
# Over-age dependants benchmark: a union of many dependants with photos (100,000 by default), the
# list of those over the age limits with and without its index, each beside the bare SQLite
# statement reading the same rows in the same run.
# Usage: bench/overage_bench.sh [build-dir] [dependants]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build OverAgeBench
QT_QPA_PLATFORM=offscreen "$build/bin/OverAgeBench" "${2:-100000}"
