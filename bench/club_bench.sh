#!/usr/bin/env bash
# Club data file benchmark: a union of 200,000 active members with photos, 300,000 dependants and
# 20,000 employers (by default), the file built through its form while a clerk saves every 100 ms,
# beside the bare statements reading the same rows in the same run; "fechada" writes it in place,
# into a file in a folder that takes no new file.
# Usage: bench/club_bench.sh [build-dir] [members] [dependants] [photo bytes] [runs] [fechada]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
bench_build ClubBench
QT_QPA_PLATFORM=offscreen "$build/bin/ClubBench" "${2:-200000}" "${3:-300000}" "${4:-3000}" "${5:-3}" "${6:-}"
