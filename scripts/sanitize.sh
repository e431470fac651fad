#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the fuzz
# harnesses) in build-asan/ and runs the whole test suite there. Extra arguments go to ctest
# (for example -L platform). Needs the packages of scripts/setup.sh.
#
# ASan's ODR check is off: both releases of a module define the same exported classes, and
# tests that load the other release in one process would be reported for that alone.
# OpenCASCADE's own leaks are suppressed by the names in scripts/lsan-occt.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-4}
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQEN_SANITIZE=ON -DQEN_FUZZ=ON > /dev/null
cmake --build "$root/build-asan" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-occt.supp:print_suppressions=0
ctest --test-dir "$root/build-asan" -j "$jobs" --timeout 600 --output-on-failure "$@"
