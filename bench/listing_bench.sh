#!/usr/bin/env bash
# Listing kit benchmark: a grouped listing of many rows declared on the kit, built into its
# page model and written as a PDF, beside a bare report drawing the same texts by hand, in the
# same run (medians and ratios).
# Usage: bench/listing_bench.sh [build-dir] [rows] [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
cmake --build "$build" --target ListingBench >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/ListingBench" "${2:-20000}" "${3:-3}"
