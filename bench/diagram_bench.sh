#!/usr/bin/env bash
# Times Graphviz (`dot -Tsvg`) on the package diagram and on the class
# diagram of each project given, as corvantis writes them (a large class
# diagram asks for sfdp; bench/dot_bench.sh compares the layouts).
# Usage: bench/diagram_bench.sh [timeout-seconds] project-dir...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
if [ -z "${CORVANTIS:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target corvantis >/dev/null
fi
bin=$(realpath "${CORVANTIS:-$build/corvantis}")
limit=900
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then limit=$1; shift; fi
command -v dot >/dev/null || { echo "Graphviz dot is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "cores: $(nproc), $(dot -V 2>&1)"

# timed FILE: "<seconds>" or "> <limit> (not finished)".
timed() {
  local start end
  start=$(date +%s.%N)
  if timeout "$limit" dot -Tsvg "$1" -o "$1.svg" 2>/dev/null; then
    end=$(date +%s.%N)
    echo "$end - $start" | bc | xargs printf '%.2f s'
  else
    echo "> $limit s (not finished)"
  fi
}

for project in "$@"; do
  name=$(basename "$project")
  out="$tmp/$name"
  "$bin" diagram "$project" --level package --diagram-format dot --output-dir "$out" --color never >/dev/null
  nodes=$(grep -c '\[label=' "$out/packages.dot" || true)
  edges=$(grep -c -- ' -> ' "$out/packages.dot" || true)
  echo "$name packages: $nodes nodes, $edges edges, $(timed "$out/packages.dot")"
  if "$bin" diagram "$project" --diagram-format dot --output-dir "$out" --color never >/dev/null 2>"$out/err"; then
    nodes=$(grep -c '\[label=' "$out/classes.dot" || true)
    edges=$(grep -c -- ' -> ' "$out/classes.dot" || true)
    echo "$name classes: $nodes nodes, $edges edges, $(timed "$out/classes.dot")"
  else
    echo "$name classes: not written: $(head -n 1 "$out/err")"
  fi
done
