#!/usr/bin/env bash
# The generic lookup over the members with long texts pasted into it (10 to 10,000 characters,
# with "%" in them, matching no member), each beside a bare SQLite scan of the same rows in the
# same run; medians and ratios. The database is made by CriaBanco and filled through the program's
# schema with 100,000 members (by default), kept in /tmp between runs and shared with
# desks_bench.sh, whose desk A also searches such a text while desk B saves.
# Then short texts of every shape "%" and "_" make (a run of "_" after a "%", between letters, at
# both ends, longer than 64 characters, with accents) over as many members whose names have 50 to
# 88 characters, in a second database kept the same way.
# Usage: bench/search_bench.sh [build-dir] [members] [times]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
members="${2:-100000}"
work="/tmp/vorso-desks-bench-2-$members-20000"
long="/tmp/vorso-search-bench-$members-longos"

bench_build DesksBench CriaBanco
bench_filled_database "$work" DesksBench "$members" 20000
bench_filled_database "$long" DesksBench "$members" 0 longos
QT_QPA_PLATFORM=offscreen "$build/bin/DesksBench" longos "$work" "${3:-5}"
QT_QPA_PLATFORM=offscreen "$build/bin/DesksBench" formas "$long" "${3:-5}"
