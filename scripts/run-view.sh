#!/usr/bin/env bash
# bash scripts/run-view.sh deporder|city [DEBUG]: builds the window program of the example
# (deporderview, fleetplanview), copies examples/<example> to build/view-run/<example> and
# starts the program there, so that what it writes (the results, "errors.out", the text
# input converted from the JSON one) stays out of the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
example=${1:-deporder}
case "$example" in
  deporder) program=shell/deporderview ;;
  city) program=fleetplanview/fleetplanview ;;
  *) echo "usage: bash scripts/run-view.sh deporder|city [DEBUG]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target "$(basename "$program")"

run_dir=build/view-run
rm -rf "${run_dir:?}/$example"
mkdir -p "$run_dir"
cp -r "examples/$example" "$run_dir/$example"
# Started inside build/view-run, where a debug log ("debug_fpl.out") is written.
root=$PWD
cd "$run_dir"
echo "=== (in $run_dir) $root/build/$program $example $example ${2:-}"
echo "The frame starts minimised: restore it from the task bar."
exec "$root/build/$program" "$example" "$example" ${2:+"$2"}
