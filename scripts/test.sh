#!/usr/bin/env bash
# Installs the dependencies, then builds and runs every test twice: a normal
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer; then
# builds the two fuzz targets with clang and runs each for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
jobs=$(nproc)

run() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

# The two builds use different generators, so that the build holds with
# CMake's default one (Makefiles) as well as with Ninja.
run build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANTIS_SANITIZE=ON -DCORVANTIS_WERROR=ON
CXX=clang++-19 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_FUZZ=ON \
  -DCORVANTIS_TESTS=OFF -DCORVANTIS_HTML_OFFLINE=OFF >/dev/null
cmake --build build/fuzz --target frontend_fuzz pipeline_fuzz -j "$jobs"
ctest --test-dir build/fuzz -L fuzz --output-on-failure
