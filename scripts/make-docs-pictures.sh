#!/usr/bin/env bash
# Remakes the pictures of docs/ from the demo's own output: runs `cadhost --demo` of the build
# in build/ (or $BUILD) into a fresh folder and copies its model-space picture and its layout
# picture to docs/demo.svg and docs/demo-layout.svg. Build first (scripts/setup.sh does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/bin/cadhost" --demo --out "$out" > "$out/demo-output.txt" 2>&1
cp "$out/demo.svg" "$root/docs/demo.svg"
cp "$out/demo-layout.svg" "$root/docs/demo-layout.svg"
echo "docs/demo.svg and docs/demo-layout.svg remade from $build/bin/cadhost --demo"
