#!/usr/bin/env bash
# Employer editor and picker benchmark: a database of many employers (20,000 by default),
# the editor's open, moves, locates and saves and the picker's keystrokes, each beside the
# bare SQLite statements doing the same work in the same run.
# Usage: bench/patronais_bench.sh [build-dir] [employers]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build PatronaisBench
QT_QPA_PLATFORM=offscreen "$build/bin/PatronaisBench" "${2:-20000}"
