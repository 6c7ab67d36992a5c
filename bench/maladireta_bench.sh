#!/usr/bin/env bash
# Circular letters to members at the size of a large union: builds a database of 200,000
# members, then prints the medians of filling the letter form's list and of building a thousand
# letters, each beside a bare version of the same work. Usage: bench/maladireta_bench.sh [build-dir] [members]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
members="${2:-200000}"

cmake --build "$build" --target MalaDiretaBench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/MalaDiretaBench" "$work" "$members"
