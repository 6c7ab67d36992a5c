#!/usr/bin/env bash
# Sets up, builds, creates a new database beside the program when none is there, and starts Vorso.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
"$here/scripts/setup.sh" "$build"
bin="$build/bin"
if [ ! -f "$bin/Dados.mdb" ]; then
  "$bin/CriaBanco" "$bin"
fi
exec "$bin/Vorso" "$@"
