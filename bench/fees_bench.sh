#!/usr/bin/env bash
# User-member fees and cash book benchmark: the fee grid of the real form on 5,000 user members
# with three years of monthly fees, and the cash book's month on 1,000,000 receipts of 20,000
# employers, beside the bare queries of the same reads, in the same run.
# Usage: bench/fees_bench.sh [build-dir] [user members] [receipts]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build -j3 FeesBench
QT_QPA_PLATFORM=offscreen "$build/bin/FeesBench" "${2:-5000}" "${3:-1000000}"
