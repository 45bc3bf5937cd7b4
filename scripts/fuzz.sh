#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) in build-fuzz/ and runs each
# for the given number of seconds (default 30), side by side (JOBS at a time, default: cores):
#   scripts/fuzz.sh [seconds] [target...]      e.g. scripts/fuzz.sh 600 json_reader settings
# Each target starts from its seed corpus fuzz/corpus/<target>/ and keeps what it finds in
# build-fuzz/fuzz-corpus/<target>/; a crash is saved as build-fuzz/fuzz-artifacts/<target>/crash-*
# and the log as build-fuzz/fuzz-logs/<target>.log. Fails when any target crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift $(( $# > 0 ? 1 : 0 ))
all_targets=(text_row settings json_reader json_to_text json_split deporder_input file_names report_markup)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

bash scripts/install-deps.sh fuzz
build=build-fuzz
echo "=== $build: configure and build the fuzz targets"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DEBUS_FUZZ=ON -DEBUS_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

dictionary() {
  case $1 in
    json_*) echo fuzz/dict/json.dict ;;
    settings) echo fuzz/dict/settings.dict ;;
    text_row | deporder_input) echo fuzz/dict/text_row.dict ;;
  esac
}

# The targets that read files write them into a directory per process under $TMPDIR: in
# memory (/dev/shm) when there is one, which makes them about ten times faster than on disk.
tmp_parent=$PWD/$build
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp_parent=/dev/shm
TMPDIR=$(mktemp -d "$tmp_parent/ebus-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
# The targets run side by side, as many at a time as there are cores: each is one process
# with a corpus, artifacts and log of its own.
jobs=${JOBS:-$(nproc)}
run_target() {
  local t=$1
  local corpus=$build/fuzz-corpus/$t artifacts=$build/fuzz-artifacts/$t/ log=$build/fuzz-logs/$t.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
                 -print_final_stats=1 -artifact_prefix="$artifacts")
  local dict
  dict=$(dictionary "$t")
  [ -n "$dict" ] && options+=(-dict="$dict")
  local rc=0
  # intercept_tls_get_addr=0: see scripts/test.sh (the leak check's tracer crash at exit).
  ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0} "$build/fuzz/fuzz_$t" "${options[@]}" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$log.rc"
}
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  echo "=== fuzz_$t: $seconds s"
  rm -f "$build/fuzz-logs/$t.log.rc"
  run_target "$t" &
done
wait
failed=()
for t in "${targets[@]}"; do
  log=$build/fuzz-logs/$t.log
  if [ "$(cat "$log.rc" 2>/dev/null)" = 0 ]; then
    echo "--- fuzz_$t"
    grep -E '^#[0-9]+ +DONE|^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" || true
  else
    echo "fuzz_$t FAILED; log: $log"
    grep -E 'ERROR|property failed|SUMMARY|Test unit written' "$log" || tail -20 "$log"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "=== crashed: ${failed[*]}"
  exit 1
fi
echo "=== every fuzz target ran $seconds s without a crash"
