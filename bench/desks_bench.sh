#!/usr/bin/env bash
# Two desks on one database: a save at desk B (a new member in the member editor) with desk A
# idle, with desk A showing the first page of a long list (the employer picker, the generic
# lookup over the members, the boleto viewer, the remittance form's waiting boletos, the patient
# search) or the receipts screen, and with desk A's generic lookup searching a pasted text of
# 10,000 characters again and again, each beside a bare SQLite INSERT in the same conditions;
# medians and ratios. The database is made by CriaBanco and filled through the program's schema
# with 200,000 members and 20,000 employers (by default), a boleto of each employer and two months
# of appointments, kept in /tmp between runs (delete the folder to fill it again; its name changes
# when what is filled changes).
# Usage: bench/desks_bench.sh [build-dir] [members] [employers] [rounds]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
members="${2:-200000}"
employers="${3:-20000}"
work="/tmp/vorso-desks-bench-2-$members-$employers"

bench_build DesksBench CriaBanco
bench_filled_database "$work" DesksBench "$members" "$employers"
# The saves leave their rows: each run starts from the filled database.
cp "$work/Dados.mdb" "$work/Dados.run.mdb"
bench_scratch
mv "$work/Dados.run.mdb" "$scratch/Dados.mdb"
QT_QPA_PLATFORM=offscreen "$build/bin/DesksBench" run "$scratch" "${4:-15}"
