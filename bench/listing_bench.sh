#!/usr/bin/env bash
# Listing kit benchmark: a grouped listing of many rows declared on the kit, built into its
# page model and written as a PDF, beside a bare report drawing the same texts by hand, in the
# same run (medians and ratios).
# Usage: bench/listing_bench.sh [build-dir] [rows] [runs]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build ListingBench
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/ListingBench" "${2:-20000}" "${3:-3}"
