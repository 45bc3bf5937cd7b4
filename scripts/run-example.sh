#!/usr/bin/env bash
# Builds the programs and runs them on the bundled example data. The examples are copied
# into build/example-run/ first, so the repository's files stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target call_deporder call_battplan fleetplan

run_dir=build/example-run
rm -rf "$run_dir"
mkdir -p "$run_dir"
cp -r examples/deporder "$run_dir/deporder"
cp -r examples/city "$run_dir/city"
cp -r examples/battery "$run_dir/battery"

echo "=== departure order: examples/deporder"
./build/examples/call_deporder "$run_dir/deporder" "$run_dir/deporder"
echo "--- $run_dir/deporder/deporder.out (first lines)"
head -n 14 "$run_dir/deporder/deporder.out"

echo "=== battery plan: examples/battery"
./build/examples/call_battplan "$run_dir/battery" "$run_dir/battery"
echo "--- $run_dir/battery/solution.out (last lines)"
tail -n 9 "$run_dir/battery/solution.out"

echo "=== fleet plan: examples/city (fleetplan run inside the data directory)"
fleetplan=$PWD/build/fleetplan/fleetplan
code=0
(cd "$run_dir/city" && "$fleetplan") || code=$?
echo "fleetplan exited with $code"
for name in solution.out errors.out; do
  if [ -f "$run_dir/city/$name" ]; then
    echo "--- $run_dir/city/$name (first lines)"
    head -n 20 "$run_dir/city/$name"
  fi
done
exit "$code"
