#!/usr/bin/env bash
# Keeps the tree building with clang (the sanitizer and fuzz builds need it): checks every test
# source of a Ninja build folder with clang++ -fsyntax-only, on clang precompiled headers of the
# build's kinds and of each test target (scripts/clang-check.py writes the Ninja file). A second
# run checks only the sources whose text or headers changed. Usage: scripts/clang-check.sh <build
# folder>. Exits 77 (skipped) without clang++ or Ninja, 1 with the errors of each source that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
jobs=${JOBS:-$(nproc)}
clang=$(command -v clang++ || true)
if [ -z "$clang" ] || [ ! -f "$build/build.ninja" ] || ! command -v ninja > /dev/null; then
  echo "clang++ or a Ninja build is missing: clang check skipped"
  exit 77
fi
out="$build/clang-check"
mkdir -p "$out"
ninja -C "$build" -t compdb > "$out/compdb.json"
count=$(python3 "$root/scripts/clang-check.py" "$root" "$build" "$out" "$clang")
if ! ninja -C "$out" -k 0 -j "$jobs" --quiet > "$out/log" 2>&1; then
  grep -v '^ninja: ' "$out/log" | head -n 200
  echo "clang++ does not compile every one of the $count test sources: errors above"
  exit 1
fi
echo "clang++ compiles all $count test sources"
