# shellcheck shell=bash
# What the benchmark scripts share; each sources it first with its own arguments:
#   source "$(dirname "${BASH_SOURCE[0]}")/common.sh" "$@"
# Sets `here` (the repository) and `build` (the first argument, or the repository's build folder).

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"

# Builds the given targets quietly; options for cmake --build (such as -j3) may come first.
bench_build() {
  local options=()
  while [[ "${1:-}" == -* ]]; do
    options+=("$1")
    shift
  done
  cmake --build "$build" "${options[@]}" --target "$@" >/dev/null
}

# Makes a database with CriaBanco in <folder> and fills it with `<bench> fill <folder> <args...>`,
# once: the filled folder is kept between runs (delete it to fill it again).
bench_filled_database() {
  local work="$1" bench="$2"
  shift 2
  if [ ! -f "$work/.cheio" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    "$build/bin/CriaBanco" "$work" >/dev/null
    QT_QPA_PLATFORM=offscreen "$build/bin/$bench" fill "$work" "$@"
    touch "$work/.cheio"
  fi
}

# Sets `scratch` to a new empty folder, removed when the script ends.
bench_scratch() {
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
}
