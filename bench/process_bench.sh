#!/usr/bin/env bash
# Whole-process benchmark over the JDK sources: in each round it runs the
# read-and-scan floor (bench/readscan.cc), `corvantis analyze --format json`,
# `corvantis analyze` with the console report and `corvantis validate`, side
# by side so that they share the machine's load, and prints the medians of
# wall and CPU time, the peak resident memory and each one's multiple of the
# floor. Usage: bench/process_bench.sh [corpus-dir]; ROUNDS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
rounds=${ROUNDS:-3}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF -DCORVANTIS_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target corvantis readscan >/dev/null
bin=$(realpath "$build/corvantis")
scan=$(realpath "$(find "$build" -name readscan -type f -perm -u+x | head -n 1)")
corpus=$(realpath "${1:-$(bash bench/jdk.sh | tail -n 1)}")
[ -d "$corpus" ] || { echo "no corpus directory: $corpus" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# one NAME CMD...: appends "<wall s> <cpu s> <peak MiB>" to $tmp/NAME.
one() {
  local name=$1
  shift
  /usr/bin/time -v "$@" >/dev/null 2>"$tmp/time" || true
  awk -F': ' '
    /Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; wall=s}
    /User time/ {cpu+=$2} /System time/ {cpu+=$2}
    /Maximum resident set size/ {rss=$2/1024}
    END {printf "%.2f %.2f %.1f\n", wall, cpu, rss}' "$tmp/time" >>"$tmp/$name"
}

for _ in $(seq "$rounds"); do
  one floor "$scan" "$corpus" 2
  one json "$bin" analyze "$corpus" --format json --output-dir "$tmp/out"
  one console "$bin" analyze "$corpus"
  one validate "$bin" validate "$corpus"
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
floor=$(cut -d' ' -f1 "$tmp/floor" | median)
echo "corpus: $corpus ($(find "$corpus" -name '*.java' | wc -l) .java files), $rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s %9s %9s %10s %8s\n' run "wall s" "cpu s" "peak MiB" "x floor"
for name in floor json console validate; do
  wall=$(cut -d' ' -f1 "$tmp/$name" | median)
  cpu=$(cut -d' ' -f2 "$tmp/$name" | median)
  rss=$(cut -d' ' -f3 "$tmp/$name" | sort -n | tail -n 1)
  printf '%-9s %9.2f %9.2f %10.1f %8.1f\n' "$name" "$wall" "$cpu" "$rss" "$(awk -v a="$wall" -v b="$floor" 'BEGIN{print (b > 0) ? a/b : 0}')"
done
