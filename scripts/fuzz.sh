#!/usr/bin/env bash
# Runs each fuzz harness of fuzz/targets for a bounded time (seconds, default 60) on a copy of
# its seeds and regression inputs, after building them with scripts/sanitize.sh's configuration
# in build-asan/. Usage: scripts/fuzz.sh [seconds] [target ...]. A finding stops with the
# crashing input in build-asan/fuzz-findings/<target>/; otherwise prints the executions per target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
jobs=${JOBS:-4}
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQEN_SANITIZE=ON -DQEN_FUZZ=ON > /dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$root/build-asan" -j "$jobs" --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-occt.supp:print_suppressions=0
status=0
for t in "${targets[@]}"; do
  work="$root/build-asan/fuzz-work/$t"
  findings="$root/build-asan/fuzz-findings/$t"
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  for dir in corpus regressions; do
    [ -d "$root/fuzz/$dir/$t" ] && cp "$root/fuzz/$dir/$t"/* "$work"/
  done
  log="$root/build-asan/fuzz-$t.log"
  if "$root/build-asan/bin/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
      -timeout=10 -artifact_prefix="$findings/" "$work" > "$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
    echo "$t: $runs executions, no finding"
  else
    echo "$t: FINDING, see $log and $findings"
    status=1
  fi
done
exit $status
