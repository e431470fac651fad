#!/usr/bin/env bash
# Makes a cold build of the tree (compiler cache off) the way scripts/setup.sh builds it, in a
# temporary folder, and prints where the time goes: the CPU time of the whole build (user +
# system, configuration included), its wall time, the 20 slowest steps and the time per source
# folder (both from the build log, in seconds of wall time a step took).
#
#   scripts/buildtime.sh [cmake options ...]
#
# JOBS=n sets the parallel jobs (default: all cores); KEEP=1 keeps the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
dir=$(mktemp -d "${TMPDIR:-/tmp}/qen-buildtime.XXXXXX")
if [ "${KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$dir"' EXIT
fi
export CCACHE_DISABLE=1

start=$(date +%s.%N)
# The last line of times in a shell of its own: the CPU time of its children, that is of every
# compiler and linker run (a command substitution's own times would not count them).
if ! cpu=$(bash -c 'cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:4}" > "$2/configure.log" &&
                    cmake --build "$2" -j "$3" > "$2/build.log" 2>&1
                    status=$?; times; exit $status' _ "$root" "$dir" "$jobs" "$@" | tail -n 1); then
  tail -n 30 "$dir/build.log" >&2
  echo "build failed (log in $dir/build.log)" >&2
  trap - EXIT
  exit 1
fi
end=$(date +%s.%N)

seconds() { # "1m2.500s" -> 62.5
  awk -v t="$1" 'BEGIN { split(t, p, "m"); sub("s", "", p[2]); printf "%.1f", p[1] * 60 + p[2] }'
}
read -r user sys <<< "$cpu"
user=$(seconds "$user")
sys=$(seconds "$sys")
steps=$(grep -c '^\[' "$dir/build.log" || true)
warnings=$(grep -c 'warning:' "$dir/build.log" || true)
printf 'CPU time:  %.0f s (user %.0f s, system %.0f s)\n' "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" "$user" "$sys"
printf 'wall time: %.0f s with -j %s\n' "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$jobs"
printf 'steps:     %s, warnings: %s\n' "$steps" "$warnings"

# Every output with the target that makes it ("output: RULE__target_Config"), then the folder of
# each target (where its objects go: <folder>/CMakeFiles/<target>.dir/).
ninja -C "$dir" -t targets all 2> /dev/null |
  sed -n 's/^\(.*\): \([A-Z_]*\)__\(.*\)_[A-Za-z]*$/\1 \2 \3/p' > "$dir/outputs.txt"
# The last record of each output in the log (a restarted build appends).
awk '!/^#/ { d[$4] = ($2 - $1) / 1000 } END { for (o in d) print o, d[o] }' "$dir/.ninja_log" > "$dir/steps.txt"

echo
echo "slowest 20 steps (s):"
sort -k2,2 -g -r "$dir/steps.txt" | awk 'NR <= 20 { printf "  %8.1f  %s\n", $2, $1 }'

echo
echo "per folder (s; compile, link, steps):"
awk 'FNR == NR { rule[$1] = $2; target[$1] = $3
                 if ($1 ~ /\/CMakeFiles\/[^\/]*\.dir\//) { f = $1; sub(/\/?CMakeFiles\/.*/, "", f); if (f == "") f = "."; folder[$3] = f }
                 next }
     { t = target[$1]; f = (t in folder) ? folder[t] : "(other)"
       if (rule[$1] ~ /LINKER/) link[f] += $2; else comp[f] += $2
       n[f]++; total += $2 }
     END { for (f in n) printf "  %8.1f %8.1f %5d  %s\n", comp[f], link[f], n[f], f
           printf "  %8.1f total of all steps\n", total > "/dev/stderr" }' \
  "$dir/outputs.txt" "$dir/steps.txt" 2>&1 | sort -g -r -k1,1
if [ "${KEEP:-0}" = 1 ]; then
  echo "build folder: $dir"
fi
