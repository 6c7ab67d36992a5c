#!/usr/bin/env bash
# Receivables report benchmark: "Contribuições a Receber" for 20,000 employers over 24 months on a
# database of 3,000,000 receipts (kept in /tmp between runs), through the real form, beside the
# bare queries that read the same rows, in the same run.
# Usage: bench/receivables_bench.sh [build-dir] [employers] [receipts] [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
cmake --build "$build" -j3 --target ReceivablesBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/ReceivablesBench" "${2:-20000}" "${3:-3000000}" "${4:-3}"
