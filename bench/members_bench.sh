#!/usr/bin/env bash
# What a clerk opens on a union of large size: makes a new database with CriaBanco, fills it
# through the program's schema with 200,000 members (each with a ~20 KB JPEG photo), their
# dependants, 20,000 employers and employment periods, then prints the medians of opening,
# moving, locating and saving in the member editor, of the member and dependant pickers and
# the generic lookup over members (first page, scrolling, sorting, each keystroke in the name
# and in the employer's name), of the employer editor and picker and of a report form with the
# employers' list ("Contribuições a Receber"), each beside the same SQL on a bare SQLite
# connection; and the program's start (main window made and shown, its resident
# memory), each start in a new process beside a bare start.
# Usage: bench/members_bench.sh [build-dir] [members] [photo bytes]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
members="${2:-200000}"
photo="${3:-20000}"

bench_build MembersBench CriaBanco
bench_scratch

"$build/bin/CriaBanco" "$scratch" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/MembersBench" fill "$scratch" "$members" "$photo"
QT_QPA_PLATFORM=offscreen "$build/bin/MembersBench" run "$scratch"
