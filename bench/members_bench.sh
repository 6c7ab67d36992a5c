#!/usr/bin/env bash
# Member editor and pickers at the size of a large union: builds a database of 200,000
# members (each with a ~20 KB JPEG photo), their dependants, employers and employment periods,
# then prints the medians of opening, moving, locating and saving in the member editor and of
# each keystroke of the member and dependant pickers, each beside the same SQL on a bare
# SQLite connection. Usage: bench/members_bench.sh [build-dir] [members]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
members="${2:-200000}"

cmake --build "$build" --target MembersBench >/dev/null
tool="$build/bin/MembersBench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

QT_QPA_PLATFORM=offscreen "$tool" create "$work" "$members" 20000
QT_QPA_PLATFORM=offscreen "$tool" run "$work"
