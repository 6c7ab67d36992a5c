#!/usr/bin/env bash
# Remittance benchmark: a file of 10,000 waiting boletos through the remittance form (list, write,
# rename, stamp), beside the bare UPDATE stamping the same rows, in the same run (medians of 9 runs), the load average and whether the goal is met.
# Usage: bench/remessa_bench.sh [build-dir] [count]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build RemessaBench
"$build/bin/RemessaBench" "${2:-10000}" 9
