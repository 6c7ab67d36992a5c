#!/usr/bin/env bash
# Two desks on one database: a save at desk B (a new member in the member editor) with desk A
# idle and with desk A showing the first page of a long list (the employer picker, the generic
# lookup over the members), each beside a bare SQLite INSERT in the same conditions; medians and
# ratios. The database is made by CriaBanco and filled through the program's schema with 200,000
# members and 20,000 employers (by default), kept in /tmp between runs (delete the folder to fill
# it again).
# Usage: bench/desks_bench.sh [build-dir] [members] [employers] [rounds]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
members="${2:-200000}"
employers="${3:-20000}"
work="/tmp/vorso-desks-bench-$members-$employers"

cmake --build "$build" --target DesksBench CriaBanco >/dev/null
if [ ! -f "$work/.cheio" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  "$build/bin/CriaBanco" "$work" >/dev/null
  QT_QPA_PLATFORM=offscreen "$build/bin/DesksBench" fill "$work" "$members" "$employers"
  touch "$work/.cheio"
fi
# The saves leave their rows: each run starts from the filled database.
cp "$work/Dados.mdb" "$work/Dados.run.mdb"
run="$(mktemp -d)"
trap 'rm -rf "$run"' EXIT
mv "$work/Dados.run.mdb" "$run/Dados.mdb"
QT_QPA_PLATFORM=offscreen "$build/bin/DesksBench" run "$run" "${4:-15}"
