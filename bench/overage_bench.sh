#!/usr/bin/env bash
# Over-age dependants benchmark: a union of many dependants with photos (100,000 by default), the
# list of those over the age limits with and without its index, each beside the bare SQLite
# statement reading the same rows in the same run.
# Usage: bench/overage_bench.sh [build-dir] [dependants]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
cmake --build "$build" --target OverAgeBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/OverAgeBench" "${2:-100000}"
