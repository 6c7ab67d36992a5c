#!/usr/bin/env bash
# Formats every C++ file of the repository with the house style in .clang-format.
# Usage: scripts/format.sh           rewrite the files in place
#        scripts/format.sh --check   list the files that are not formatted (exit 1 if any)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
      echo "$f"
      bad=1
    fi
  done
  exit $bad
fi
clang-format --style=file -i "${files[@]}"
