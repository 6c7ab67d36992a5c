#!/usr/bin/env bash
# Receivables report benchmark: "Contribuições a Receber" for 20,000 employers over 24 months on a
# database made by CriaBanco and filled through the program's schema with 3,000,000 receipts (by
# default; kept in /tmp between runs, delete the folder to fill it again), printed and previewed
# through the real form, beside the bare reads of the same rows in the same run; medians, ratios
# and the peak memory of each.
# Usage: bench/receivables_bench.sh [build-dir] [employers] [receipts] [runs]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
employers="${2:-20000}"
receipts="${3:-3000000}"
work="/tmp/vorso-receivables-bench-$employers-$receipts"

bench_build -j3 ReceivablesBench CriaBanco
bench_filled_database "$work" ReceivablesBench "$employers" "$receipts"
QT_QPA_PLATFORM=offscreen "$build/bin/ReceivablesBench" run "$work" "${4:-5}"
