#!/usr/bin/env bash
# Peak memory on degenerate input: for each shape it writes one file of about
# SIZE_MB megabytes (default 10) that repeats a short unit, runs
# `corvantis analyze --format json` on it, and prints the peak resident memory
# with its multiple of the file's size, after taking off the run's fixed base
# (the same analysis of an empty class). The shapes ending in "-x6" write six
# such files, and their multiple is still of one file's size: memory should
# follow the largest file, not the tree. Usage: bench/memory_bench.sh [shape...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
size=$(( ${SIZE_MB:-10} * 1000 * 1000 ))
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF -DCORVANTIS_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target corvantis >/dev/null
bin=$(realpath "$build/corvantis")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Each shape: name, text before the repeated unit, the unit, text after it.
shapes=(
  'at|class A {}\n|@|'
  'semicolons|class A {}\n|;|'
  'names|class A { void f() {\n|a;|}}\n'
  'ternaries|class A { void f() {\n|?|}}\n'
  'braces|class A { void f() {\n|{|}}\n'
  'parens|class A { void f() {\n|(|}}\n'
  'literals|class A { void f() {\n|1;|}}\n'
  'calls|class A { void f() {\n|f(a);|}}\n'
  'locals|class A { void f() {\n|A a;|}}\n'
  'fields|class A {\n|A a;|}\n'
  'methods|class A {\n|void f(){}|}\n'
  'classes||class A{}|\n'
  'comments|class A {}\n|//\n|'
  'lines|class A {}\n|\n|'
  'enum|enum A {\n|B,|}\n'
  'throws|class A { void f() throws\n|E,|E {}}\n'
  'annotations|class A {\n|@A |void f() {}}\n'
  'methods-x6|class A {\n|void f(){}|}\n'
  'enum-x6|enum A {\n|B,|}\n'
)

# peak DIR: peak resident KiB of one analysis of DIR.
peak() {
  /usr/bin/time -f '%M' -o "$tmp/time" "$bin" analyze "$1" --no-config --format json \
    --output-dir "$tmp/out" >/dev/null 2>&1 || true
  tail -n 1 "$tmp/time"
}

mkdir -p "$tmp/base"
printf 'class A {}\n' >"$tmp/base/A.java"
base=$(peak "$tmp/base")
printf '%-11s %10s %10s %8s\n' shape bytes peak_MiB ratio
for entry in "${shapes[@]}"; do
  IFS='|' read -r name head unit tail <<<"$entry"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  mkdir -p "$tmp/$name"
  copies=1
  if [[ $name == *-x6 ]]; then copies=6; fi
  python3 - "$tmp/$name" "$copies" "$size" "$head" "$unit" "$tail" <<'EOF'
import sys
folder, copies, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
head, unit, tail = (a.encode().decode('unicode_escape') for a in sys.argv[4:])
for i in range(copies):
    with open(f'{folder}/A{i}.java', 'w') as f:
        f.write(head + unit * (size // len(unit)) + tail)
EOF
  bytes=$(stat -c %s "$tmp/$name/A0.java")
  kib=$(peak "$tmp/$name")
  awk -v n="$name" -v b="$bytes" -v k="$kib" -v base="$base" \
    'BEGIN {printf "%-11s %10d %10.1f %8.1f\n", n, b, k / 1024, (k - base) * 1024 / b}'
done
printf 'fixed base: %.1f MiB\n' "$(awk -v k="$base" 'BEGIN {print k / 1024}')"
