#!/usr/bin/env bash
# Times `corvantis analyze` with every check on over the JDK sources, then
# again with duplicate detection off, and reports wall and CPU time, peak
# resident memory and the share of the time the duplicate detector takes.
# Usage: bench/analyze_bench.sh [corpus-dir]; without an argument the corpus
# comes from bench/jdk.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target corvantis >/dev/null
bin=$(realpath "$build/corvantis")
corpus=$(realpath "${1:-$(bash bench/jdk.sh | tail -n 1)}")
[ -d "$corpus" ] || { echo "no corpus directory: $corpus" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'rules:\n  duplicate_code: false\n' >"$tmp/nodup.yaml"

# run NAME ARGS...: prints "<wall s> <cpu s> <peak MiB>".
run() {
  local name=$1
  shift
  /usr/bin/time -v "$bin" analyze "$corpus" --format json --output-dir "$tmp/out-$name" "$@" \
    >/dev/null 2>"$tmp/time-$name" || true
  awk -F': ' '
    /Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; wall=s}
    /User time/ {cpu+=$2} /System time/ {cpu+=$2}
    /Maximum resident set size/ {rss=$2/1024}
    END {printf "%.2f %.2f %.1f\n", wall, cpu, rss}' "$tmp/time-$name"
}

read -r w1 c1 m1 < <(run all)
read -r w2 c2 m2 < <(run nodup --config "$tmp/nodup.yaml")
findings=$(grep -c '"type": "Pure Fabrication"' "$tmp/out-all/report.json" || true)
echo "corpus: $corpus ($(find "$corpus" -name '*.java' | wc -l) .java files)"
printf 'all checks     : %7.2f s wall  %7.2f s cpu  peak %7.1f MiB\n' "$w1" "$c1" "$m1"
printf 'no duplicates  : %7.2f s wall  %7.2f s cpu  peak %7.1f MiB\n' "$w2" "$c2" "$m2"
printf 'duplicate share: %6.1f %% of cpu time (detection and reporting its findings), %s duplicate findings\n' \
  "$(awk -v a="$c1" -v b="$c2" 'BEGIN{print (a > 0) ? 100*(a-b)/a : 0}')" "$findings"
