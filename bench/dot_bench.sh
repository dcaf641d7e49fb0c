#!/usr/bin/env bash
# Times Graphviz (`dot -Tsvg`) on each project's classes.dot under several
# sets of graph attributes: the measurement behind kMaxRankedRelations and
# the Spring attributes in internal/uml/graphviz.cc. The file corvantis
# writes is drawn as it is ("as written"), and once per candidate with the
# candidate's attributes in place of its own.
# Usage: bench/dot_bench.sh [timeout-seconds] project-dir...
#   PNG_DIR=dir   also keeps a PNG of each file as written (dot -Tpng)
#   CANDIDATES="ranked spring ..."   the candidates to time (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
if [ -z "${CORVANTIS:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target corvantis >/dev/null
fi
bin=$(realpath "${CORVANTIS:-$build/corvantis}")
limit=120
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then limit=$1; shift; fi
command -v dot >/dev/null || { echo "Graphviz dot is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "cores: $(nproc), $(dot -V 2>&1), timeout ${limit} s"

# name -> the graph attributes it puts after "rankdir=TB;".
declare -A attrs=(
  [ranked]=""
  [ranked-fast]="splines=false; nslimit=1; nslimit1=1; mclimit=0.1; remincross=false;"
  [spring]="layout=sfdp; overlap=prism; splines=false; outputorder=edgesfirst;"
  [spring-scale]="layout=sfdp; overlap=scale; splines=false;"
  [spring-curved]="layout=sfdp; overlap=prism; splines=true;"
)
candidates=${CANDIDATES:-ranked ranked-fast spring spring-scale spring-curved}

# timed FILE FORMAT: "<seconds> s" or "> <limit> s (not finished)".
timed() {
  local start end
  start=$(date +%s.%N)
  if timeout "$limit" dot -T"$2" "$1" -o "$1.$2" 2>"$1.err"; then
    end=$(date +%s.%N)
    echo "$end - $start" | bc | xargs printf '%.1f s'
  else
    echo "> $limit s (not finished)"
  fi
}

for project in "$@"; do
  name=$(basename "$project")
  out="$tmp/$name"
  "$bin" analyze "$project" --no-config --format dot --output-dir "$out" --color never >"$out.log" 2>&1 || {
    echo "$name: corvantis failed: $(tail -n 1 "$out.log")"
    continue
  }
  file="$out/classes.dot"
  relations=$(grep -c -- ' -> ' "$file" || true)
  nodes=$(grep -c '\[label=' "$file" || true)
  own=$(sed -n 's/^  \(layout=[^;]*\);$/\1/p' "$file")
  echo "$name: $relations relations, $nodes nodes; as written (${own:-dot}): $(timed "$file" svg)"
  grep -v 'Written:' "$out.log" | sed 's/^/  note: /' || true
  if [ -n "${PNG_DIR:-}" ]; then
    mkdir -p "$PNG_DIR"
    echo "  png: $(timed "$file" png)"
    cp "$file.png" "$PNG_DIR/$name-classes.png" 2>/dev/null || true
  fi
  for c in $candidates; do
    variant="$out/$c.dot"
    # The file's own layout lines out, the candidate's in.
    grep -v -E '^  (layout|overlap|splines|outputorder)=' "$file" |
      sed "s/^  rankdir=TB;\$/  rankdir=TB; ${attrs[$c]}/" >"$variant"
    echo "  $c (${attrs[$c]:-no attributes}): $(timed "$variant" svg)"
  done
done
