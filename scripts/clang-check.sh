#!/usr/bin/env bash
# Keeps the tree building with clang (the sanitizer and fuzz builds need it): compiles every test
# source of a Ninja build folder with clang++ at -O0 and without debug information, through ccache
# like the build itself, the objects thrown away. Usage: scripts/clang-check.sh <build folder>.
# Exits 77 (skipped) without clang++ or Ninja, 1 with the errors of each source that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
jobs=${JOBS:-$(nproc)}
clang=$(command -v clang++ || true)
if [ -z "$clang" ] || [ ! -f "$build/build.ninja" ]; then
  echo "clang++ or a Ninja build is missing: clang check skipped"
  exit 77
fi
out="$build/clang-check"
rm -rf "$out"
mkdir -p "$out/obj" "$out/log"
ninja -C "$build" -t compdb > "$out/compdb.json"
# One command per test source (the first target that compiles it), NUL-separated.
python3 - "$root" "$out" "$clang" > "$out/commands" <<'PY'
import json, os, re, shlex, sys, hashlib
root, out, clang = sys.argv[1], sys.argv[2], sys.argv[3]
seen = set()
def sources(entry):
    # A unity batch of the build (build/unity/) stands for the sources it includes.
    file = entry["file"]
    if not os.path.isabs(file):
        file = os.path.join(entry["directory"], file)
    if "/unity/" not in file:
        return [entry["file"]]
    found = []
    for line in open(file):
        m = re.match(r'#include "(.*)"', line)
        if m:
            found.append(os.path.normpath(os.path.join(os.path.dirname(file), m.group(1))))
    return found
for entry, source in ((e, s) for e in json.load(open(out + "/compdb.json")) for s in sources(e)):
    if not source.startswith(root + "/") or "/tests/" not in source or not source.endswith(".cpp"):
        continue
    if source.startswith(root + "/build") or source in seen:
        continue
    seen.add(source)
    args = shlex.split(entry["command"])
    compiler = next((i for i, a in enumerate(args) if a.endswith(("c++", "g++"))), None)
    if compiler is None:
        continue
    name = hashlib.sha1(source.encode()).hexdigest()[:16]
    kept, skip = [], False
    for a in args[compiler + 1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MT", "-MF"):
            skip = True
            continue
        if a in ("-MD", "-fno-gnu-unique", "-g") or a.startswith("-O"):
            continue
        kept.append(source if a == entry["file"] else a)
    command = args[:compiler] + [clang] + kept + ["-O0", "-g0", "-w", "-o", out + "/obj/" + name + ".o"]
    sys.stdout.write(entry["directory"] + "\t" + name + "\t" + source + "\t" + shlex.join(command) + "\0")
PY
count=$(tr -cd '\0' < "$out/commands" | wc -c)
xargs -0 -P "$jobs" -n 1 bash -c '
  IFS=$'"'"'\t'"'"' read -r dir name source command <<< "$1"
  cd "$dir" && eval "$command" > "'"$out"'/log/$name.log" 2>&1 || echo "$source" >> "'"$out"'/failed"
  rm -f "'"$out"'/obj/$name.o"' _ < "$out/commands"
if [ -s "$out/failed" ]; then
  while read -r source; do
    echo "== clang++ fails on $source"
    name=$(printf '%s' "$source" | sha1sum | cut -c1-16)
    head -n 40 "$out/log/$name.log"
  done < "$out/failed"
  exit 1
fi
echo "clang++ compiles all $count test sources"
