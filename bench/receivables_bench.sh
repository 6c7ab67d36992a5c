#!/usr/bin/env bash
# Receivables report benchmark: "Contribuições a Receber" for 20,000 employers over 24 months on a
# database made by CriaBanco and filled through the program's schema with 3,000,000 receipts (by
# default; kept in /tmp between runs, delete the folder to fill it again), printed and previewed
# through the real form, beside the bare reads of the same rows in the same run; medians, ratios
# and the peak memory of each.
# Usage: bench/receivables_bench.sh [build-dir] [employers] [receipts] [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
employers="${2:-20000}"
receipts="${3:-3000000}"
work="/tmp/vorso-receivables-bench-$employers-$receipts"

cmake --build "$build" -j3 --target ReceivablesBench CriaBanco >/dev/null
if [ ! -f "$work/.cheio" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  "$build/bin/CriaBanco" "$work" >/dev/null
  QT_QPA_PLATFORM=offscreen "$build/bin/ReceivablesBench" fill "$work" "$employers" "$receipts"
  touch "$work/.cheio"
fi
QT_QPA_PLATFORM=offscreen "$build/bin/ReceivablesBench" run "$work" "${4:-5}"
