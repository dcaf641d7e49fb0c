#!/usr/bin/env bash
# Times `corvantis validate` over the JDK sources on one core and on two, and
# reports the best wall time of three runs and the peak resident memory of
# each. Usage: bench/engine_bench.sh [corpus-dir]; without an argument the
# corpus comes from bench/jdk.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
runs=${RUNS:-3}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target corvantis >/dev/null
bin=$build/corvantis
corpus=${1:-$(bash bench/jdk.sh | tail -n 1)}
[ -d "$corpus" ] || { echo "no corpus directory: $corpus" >&2; exit 1; }
files=$(find "$corpus" -name '*.java' | wc -l)
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# measure CPUS: prints "<best seconds> <max peak KiB> <CPU % of the best run>"
# over $runs runs. The CPU share shows whether both cores were used even when
# other work on the machine blurs the wall times.
measure() {
  local best="" peak=0 share=""
  for _ in $(seq "$runs"); do
    # validate exits 1 when some file has parse issues; that is still a run.
    /usr/bin/time -v taskset -c "$1" "$bin" validate "$corpus" >/dev/null 2>"$tmp" || true
    grep -q 'Exit status: [01]$' "$tmp" || { cat "$tmp" >&2; exit 1; }
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$tmp")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tmp")
    cpu=$(awk -F': ' '/Percent of CPU/ {sub("%","",$2); print $2}' "$tmp")
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$wall share=$cpu; fi
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  echo "$best $peak $share"
}

read -r t1 m1 c1 < <(measure 0)
read -r t2 m2 c2 < <(measure 0,1)
echo "corpus: $corpus ($files .java files)"
printf '1 worker : %6.2f s  cpu %3s%%  peak %7.1f MiB\n' "$t1" "$c1" "$(awk -v k="$m1" 'BEGIN{print k/1024}')"
printf '2 workers: %6.2f s  cpu %3s%%  peak %7.1f MiB\n' "$t2" "$c2" "$(awk -v k="$m2" 'BEGIN{print k/1024}')"
printf 'speed-up : %6.2fx\n' "$(awk -v a="$t1" -v b="$t2" 'BEGIN{print a/b}')"
