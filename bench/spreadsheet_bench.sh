#!/usr/bin/env bash
# The largest spreadsheet the program writes: a database made by CriaBanco and filled through the
# program's schema with 200,000 members (kept in /tmp for the next run), then the median of
# "Gerar Arquivo de Sócios" pressed on the real form (read, built, written, checked and named)
# beside a bare run of the same rows written by the spreadsheet library alone.
# Usage: bench/spreadsheet_bench.sh [build-dir] [members] [runs]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
members="${2:-200000}"
work="/tmp/vorso-spreadsheet-bench-$members"

bench_build SpreadsheetBench CriaBanco
bench_filled_database "$work" SpreadsheetBench "$members"
QT_QPA_PLATFORM=offscreen "$build/bin/SpreadsheetBench" run "$work" "${3:-3}"
