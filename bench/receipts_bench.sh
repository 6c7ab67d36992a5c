#!/usr/bin/env bash
# Receipts screen benchmark: moving to the next employer (five grids read, filled and painted)
# and committing a cell on a union of 20,000 employers and millions of receipts (3,000,000 by
# default), beside the bare statements doing the same reads and write, in the same run. The
# generated database stays in /tmp/vorso_receipts_bench for the next run.
# Usage: bench/receipts_bench.sh [build-dir] [receipts] [moves] [folder]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build ReceiptsBench
QT_QPA_PLATFORM=offscreen "$build/bin/ReceiptsBench" "${2:-3000000}" "${3:-300}" "${4:-/tmp/vorso_receipts_bench}"
