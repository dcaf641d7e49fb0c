#!/usr/bin/env bash
# Installs everything the build, the tests and the example need on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  cmake make ninja-build g++ pkg-config
  libcli11-dev libyaml-cpp-dev nlohmann-json3-dev libcurl4-openssl-dev
  libutf8proc-dev libre2-dev libfmt-dev libkainjow-mustache-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev libjemalloc-dev
  libsqlite3-dev libpq-dev libssl-dev zlib1g-dev
)
# npm brings the pinned Mermaid build that the offline HTML report embeds.
# Some machines bring Node.js with its own npm (not Debian's); keep it.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
if [ "${1:-}" = "--test" ]; then
  # Diagram rendering, browser tests, shell completion checks, the lint, the
  # formatting check, the PostgreSQL server the results service's tests
  # start for themselves, and the clang that builds the fuzz targets.
  packages+=(graphviz chromium zsh fish python3 python3-jsonschema postgresql clang-format
    clang-19 libclang-rt-19-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Exactly the versions in the lock file; the build checks the file it embeds
# against the integrity hash the page pins.
(cd internal/report/mermaid && npm ci --no-audit --no-fund --silent --ignore-scripts)
if [ "${1:-}" = "--test" ] && [ -f tests/browser/package.json ]; then
  (cd tests/browser && npm ci --no-audit --no-fund --silent)
fi
