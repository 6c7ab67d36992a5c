#!/usr/bin/env bash
# The dental book on a union of large size: a database made by CriaBanco and filled through the
# program's schema with 200,000 members and 2,000,000 appointments (by default); then the medians
# of opening the book on a day and of changing day, beside the bare statements reading the same
# rows. The filled database is kept in /tmp between runs (delete the folder to fill it again).
# Usage: bench/dental_bench.sh [build-dir] [members] [appointments] [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
members="${2:-200000}"
appointments="${3:-2000000}"
work="/tmp/vorso-dental-bench-$members-$appointments"

cmake --build "$build" --target DentalBench CriaBanco >/dev/null
if [ ! -f "$work/.cheio" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  "$build/bin/CriaBanco" "$work" >/dev/null
  QT_QPA_PLATFORM=offscreen "$build/bin/DentalBench" fill "$work" "$members" "$appointments"
  touch "$work/.cheio"
fi
QT_QPA_PLATFORM=offscreen "$build/bin/DentalBench" run "$work" "${4:-21}"
