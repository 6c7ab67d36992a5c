#!/usr/bin/env bash
# Circular letters to members at the size of a large union: builds a database of 200,000
# members, then prints the medians of filling the letter form's list and of building a thousand
# letters, each beside a bare version of the same work. Usage: bench/maladireta_bench.sh [build-dir] [members]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
members="${2:-200000}"

bench_build MalaDiretaBench
bench_scratch
QT_QPA_PLATFORM=offscreen "$build/bin/MalaDiretaBench" "$scratch" "$members"
