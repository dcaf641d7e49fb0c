#!/usr/bin/env bash
# Installs the dependencies, builds corvantis and analyzes the bundled example project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_TESTS=OFF >/dev/null
cmake --build build/release --target corvantis
./build/release/corvantis analyze examples/bookshop --output-dir out/example --format console,json,txt,html,mermaid,dot
