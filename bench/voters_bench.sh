#!/usr/bin/env bash
# Voters list of the largest employer and the whole-union employer listing, read, built and
# written as PDF on a generated database, beside a bare run of the same rows (medians, ratios).
# Usage: bench/voters_bench.sh [build-dir] [voters] [employers] [runs]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build VotersBench
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/VotersBench" "${2:-5000}" "${3:-20000}" "${4:-3}"
