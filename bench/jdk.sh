#!/usr/bin/env bash
# Installs Debian's openjdk-17-source and unpacks the JDK's own Java sources
# (lib/src.zip) into a cache directory for the front-end benchmarks.
# Prints the directory. Usage: bench/jdk.sh [cache-dir]
set -euo pipefail

dest="${1:-${CORVANTIS_JDK_SRC:-${XDG_CACHE_HOME:-$HOME/.cache}/corvantis/jdk17-src}}"
if [[ -f "$dest/.complete" ]]; then
  echo "$dest"
  exit 0
fi

# The JDK packages leave a src.zip symlink that dangles until the source package is in.
find_zip() {
  local f
  while read -r f; do
    [[ -f "$f" ]] && { echo "$f"; return; }
  done < <(find /usr/lib/jvm -path '*17*' -name src.zip 2>/dev/null)
  return 0
}

zip="$(find_zip)"
if [[ -z "$zip" ]]; then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq openjdk-17-source >&2
  zip="$(find_zip)"
fi
[[ -n "$zip" ]] || { echo "jdk.sh: src.zip not found after installing openjdk-17-source" >&2; exit 1; }

if ! command -v unzip >/dev/null; then
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$dest.tmp"
else
  rm -rf "$dest.tmp" && mkdir -p "$dest.tmp"
  unzip -q -o "$zip" -d "$dest.tmp"
fi
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$dest.tmp" "$dest"
touch "$dest/.complete"
echo "$dest"
