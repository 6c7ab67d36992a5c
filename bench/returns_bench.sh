#!/usr/bin/env bash
# Return-file benchmark: a CNAB 240 file of many payments (50,000 by default) read and posted on
# a union of 20,000 employers and millions of receipts (3,000,000 by default), beside the bare
# inserts of the same rows in one transaction, in the same run.
# Usage: bench/returns_bench.sh [build-dir] [payments] [receipts]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build ReturnsBench
QT_QPA_PLATFORM=offscreen "$build/bin/ReturnsBench" "${2:-50000}" "${3:-3000000}"
