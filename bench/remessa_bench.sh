#!/usr/bin/env bash
# Remittance benchmark: a file of 10,000 waiting boletos through the remittance form (list, write,
# rename, stamp), beside the bare UPDATE stamping the same rows, in the same run (medians of 9 runs), the load average and whether the goal is met.
# Usage: bench/remessa_bench.sh [build-dir] [count]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
cmake --build "$build" --target RemessaBench >/dev/null
"$build/bin/RemessaBench" "${2:-10000}" 9
