#!/usr/bin/env bash
# Boleto code engine benchmark: the codes of 100,000 boletos of every bank and kind, beside a bare
# loop of the check-digit routines alone over the same count, in the same run (medians of 7 runs).
# Usage: bench/codes_bench.sh [build-dir] [count]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build CodesBench
"$build/bin/CodesBench" "${2:-100000}" 7
