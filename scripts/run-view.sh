#!/usr/bin/env bash
# bash scripts/run-view.sh deporder|city|battery [DEBUG]: builds the window program of the
# example (deporderview, fleetplanview, battplanview), copies examples/EXAMPLE to
# build/view-run/EXAMPLE and starts the program there, with the copy as its data and settings directory, so that what it writes (the
# result, "errors.out", the text input converted from the JSON one, the debug log, the solver's
# files) stays out of the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
example=${1:-deporder}
case "$example" in
  deporder) program=shell/deporderview ;;
  city) program=fleetplanview/fleetplanview ;;
  battery) program=battplanview/battplanview ;;
  *) echo "usage: bash scripts/run-view.sh deporder|city|battery [DEBUG]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target "$(basename "$program")"

run_dir=$PWD/build/view-run
rm -rf "${run_dir:?}/$example"
mkdir -p "$run_dir"
cp -r "examples/$example" "$run_dir/$example"
echo "=== (in $run_dir/$example) build/$program $run_dir/$example $run_dir/$example ${2:-}"
echo "The frame starts minimised: restore it from the task bar."
cd "$run_dir/$example"
exec "$OLDPWD/build/$program" "$run_dir/$example" "$run_dir/$example" ${2:+"$2"}
