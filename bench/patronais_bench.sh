#!/usr/bin/env bash
# Employer editor and picker benchmark: a database of many employers (20,000 by default),
# the editor's open, moves, locates and saves and the picker's keystrokes, each beside the
# bare SQLite statements doing the same work in the same run.
# Usage: bench/patronais_bench.sh [build-dir] [employers]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
cmake --build "$build" --target PatronaisBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/PatronaisBench" "${2:-20000}"
