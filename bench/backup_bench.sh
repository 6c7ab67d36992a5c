#!/usr/bin/env bash
# Backup archive benchmark: builds a database of realistic rows (at least 200 MB), backs it up
# and restores it with TBackupFile at the default level, and times gzip -6 and gunzip on the
# same file in the same run. Targets: backup <= 1.5 x gzip -6, restore <= 1.5 x gunzip.
# Then times "Restaurar Backup" (the archive's database checked and put in Dados.mdb's place) and
# "Reparar e Compactar" on the same database, without targets.
# Usage: bench/backup_bench.sh [build-dir] [megabytes]
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
size="${2:-220}"

bench_build BackupBench
tool="$build/bin/BackupBench"
bench_scratch
work="$scratch"

seconds() { # runs a command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

echo "Criando banco de $size MB em $work ..."
"$tool" create "$work/Dados.mdb" "$size" | head -1
cat "$work/Dados.mdb" >/dev/null  # same start for every reader: the file in the page cache

backup=$("$tool" backup "$work/Dados.mdb" "$work/copia.bkp" | tail -1)
mkdir "$work/restaurado"
restore=$("$tool" restore "$work/copia.bkp" "$work/restaurado" | tail -1)
cmp -s "$work/Dados.mdb" "$work/restaurado/dados.mdb" || { echo "ERRO: arquivo restaurado difere do original"; exit 1; }

# The restore and the repair of the program, in the database's own folder.
mkdir "$work/banco"
cp "$work/Dados.mdb" "$work/banco/Dados.mdb"
restoredb=$("$tool" restoredb "$work/copia.bkp" "$work/banco" | tail -1)
cmp -s "$work/Dados.mdb" "$work/banco/Dados.mdb" || { echo "ERRO: banco restaurado difere do original"; exit 1; }
repair=$("$tool" repair "$work/banco" | tail -1)

gzip_t=$(seconds sh -c "gzip -6 -c '$work/Dados.mdb' > '$work/Dados.mdb.gz'")
gunzip_t=$(seconds sh -c "gunzip -c '$work/Dados.mdb.gz' > '$work/gunzip.out'")

mb() { echo "scale=1; $(stat -c %s "$1") / 1048576" | bc; }
printf '\n%-28s %10s %10s\n' "" "segundos" "MB"
printf '%-28s %10s %10s\n' "banco de dados" "-" "$(mb "$work/Dados.mdb")"
printf '%-28s %10.3f %10s\n' "TBackupFile backup" "$backup" "$(mb "$work/copia.bkp")"
printf '%-28s %10.3f %10s\n' "gzip -6" "$gzip_t" "$(mb "$work/Dados.mdb.gz")"
printf '%-28s %10.3f\n' "TBackupFile restore" "$restore"
printf '%-28s %10.3f\n' "gunzip" "$gunzip_t"
printf '%-28s %10.3f\n' "Restaurar Backup" "$restoredb"
printf '%-28s %10.3f\n' "Reparar e Compactar" "$repair"
rb=$(echo "scale=2; $backup / $gzip_t" | bc)
rr=$(echo "scale=2; $restore / $gunzip_t" | bc)
echo
echo "backup/gzip -6 = $rb (meta <= 1.5)   restore/gunzip = $rr (meta <= 1.5)"
status=0
[ "$(echo "$rb <= 1.5" | bc)" = 1 ] || { echo "backup acima da meta"; status=1; }
[ "$(echo "$rr <= 1.5" | bc)" = 1 ] || { echo "restore acima da meta"; status=1; }
exit $status
