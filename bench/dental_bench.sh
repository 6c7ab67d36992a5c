#!/usr/bin/env bash
# The dental book on a union of large size: a database made by CriaBanco and filled through the
# program's schema with 200,000 members and 2,000,000 appointments (by default); then the medians
# of opening the book on a day and of changing day, beside the bare statements reading the same
# rows. The filled database is kept in /tmp between runs (delete the folder to fill it again).
# Usage: bench/dental_bench.sh [build-dir] [members] [appointments] [runs]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
members="${2:-200000}"
appointments="${3:-2000000}"
work="/tmp/vorso-dental-bench-$members-$appointments"

bench_build DentalBench CriaBanco
bench_filled_database "$work" DentalBench "$members" "$appointments"
QT_QPA_PLATFORM=offscreen "$build/bin/DentalBench" run "$work" "${4:-21}"
