#!/usr/bin/env bash
# Installs the Debian packages that are missing and builds the program and its tests.
# Usage: scripts/setup.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"

missing=()
while read -r pkg; do
  case "$pkg" in ''|'#'*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < "$here/scripts/packages.txt"
# Node and npm may come with the machine from another packaging than Debian's (which then cannot
# be installed beside it): ask for Debian's only when there is no npm command at all.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando pacotes: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The npm package mdb-reader, a second independent reader of the Access files the program writes
# (tests only), goes into the build folder.
if [ ! -f "$build/node/node_modules/mdb-reader/package.json" ]; then
  mkdir -p "$build/node"
  echo "Instalando mdb-reader (npm) em $build/node"
  if ! npm install --prefix "$build/node" --no-audit --no-fund --loglevel=error mdb-reader@3 >/dev/null; then
    echo "Erro: não foi possível instalar o pacote npm mdb-reader (sem acesso ao registro do npm?)." >&2
    echo "Os testes do arquivo do clube precisam dele; instale-o em $build/node e rode este script de novo." >&2
    exit 1
  fi
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# VORSO_WERROR=ON (continuous integration) makes any compiler warning fail the build.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORSO_WERROR="${VORSO_WERROR:-OFF}" \
      "${launcher[@]}" >/dev/null
# New Q_OBJECT headers that arrive with a merge are not always seen by an existing build's
# meta-object step: make it look at every header again (cheap; moc reruns only where needed).
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" --parallel "$(nproc)"
