#!/usr/bin/env bash
# Builds the whole tree twice (a normal build and one with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both. Fails when any test fails or
# when the compiler warns.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# JOBS caps the parallel jobs when several checkouts build on one machine.
jobs=${JOBS:-$(nproc)}

run_suite() {
  local dir=$1; shift
  echo "=== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "=== $dir: tests"
  # Temporary files inside the build directory: two checkouts tested on one machine at once
  # never share a test's temporary folder.
  mkdir -p "$dir/tmp"
  (cd "$dir" && TMPDIR="$PWD/tmp" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
}

# A warning fails the build (EBUS_WERROR). The normal build is the one users install.
run_suite build -DCMAKE_BUILD_TYPE=Release -DEBUS_WERROR=ON
# The sanitizers' own advice is -O1: the checks stay whole, and the solver-heavy tests run
# several times faster than at -O0.
# intercept_tls_get_addr=0: gcc 12's runtime takes a thread-local block that happens to sit at
# a certain page offset for an old glibc's header and reads past it, and the leak check at exit
# then dies in its tracer ("Tracer caught signal 11") after a test has passed. Without the
# interception the leak check still scans every thread's static TLS and stacks.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1" \
  -DEBUS_SANITIZE=ON -DEBUS_BENCHMARKS=OFF -DEBUS_WERROR=ON
