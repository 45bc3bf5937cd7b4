#!/usr/bin/env bash
# Starts the window programs as a user starts them, on a virtual X screen (xvfb-run), waits
# until the window is there, photographs the screen with build/shell/screengrab and ends the
# program:
#   build/screenshots/deporderview.png        the example's result window
#   build/screenshots/deporderview-error.png  a copy without input: the box of string 1701
#   build/screenshots/battplanview.png        examples/battery planned: its "solution.out"
#   build/screenshots/battplanview-error.png  no battery fits every e-bus: the box of string 1657
# Each program runs inside its copy (where the debug log and the solver's files go) and waits
# at most 60 seconds for its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target deporderview screengrab

run_dir=build/view-run
mkdir -p build/screenshots "$run_dir"

# photograph COPY WINDOW_NAME PICTURE [PROGRAM]: runs PROGRAM (deporderview when not given) inside
# build/view-run/COPY with COPY as its data and settings directory, waits for a window whose
# name contains WINDOW_NAME and saves the screen as PICTURE.
photograph() {
  local copy=$PWD/$run_dir/$1 name=$2 picture=$3 program=$PWD/${4:-build/shell/deporderview}
  (cd "$copy" && QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$copy" "$copy") &
  local xvfb_pid=$! view_pid="" env_file display="" auth="" found=""
  for _ in $(seq 1 600); do
    # The program is xvfb-run's child; its environment names the display and its key.
    [ -n "$view_pid" ] || view_pid=$(pgrep -P "$xvfb_pid" -x "$(basename "$program")" || true)
    if [ -n "$view_pid" ] && [ -z "$display" ]; then
      env_file=/proc/$view_pid/environ
      display=$(tr '\0' '\n' <"$env_file" | sed -n 's/^DISPLAY=//p')
      auth=$(tr '\0' '\n' <"$env_file" | sed -n 's/^XAUTHORITY=//p')
    fi
    if [ -n "$display" ] && DISPLAY=$display XAUTHORITY=$auth xwininfo -root -tree 2>/dev/null | grep -q "\"[^\"]*$name"; then
      found=yes
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$found" ]; then
    echo "screenshots: no window \"$name\" within 60 s" >&2
    [ -z "$view_pid" ] || kill "$view_pid" 2>/dev/null || true
    wait "$xvfb_pid" || true
    return 1
  fi
  sleep 1  # let the window paint
  DISPLAY=$display XAUTHORITY=$auth QT_QPA_PLATFORM=xcb build/shell/screengrab "$picture"
  kill "$view_pid"
  wait "$xvfb_pid" || true
  echo "=== $picture"
}

rm -rf "$run_dir/deporder" "$run_dir/deporder-noinput"
cp -r examples/deporder "$run_dir/deporder"
photograph deporder "Results of optimization" build/screenshots/deporderview.png

# Without "deporderin.txt" and "deporderin.json" the driver reports an input error.
cp -r examples/deporder "$run_dir/deporder-noinput"
rm -f "$run_dir/deporder-noinput/deporderin.txt" "$run_dir/deporder-noinput/deporderin.json"
photograph deporder-noinput DEPORDERPLAN build/screenshots/deporderview-error.png

# battplanview on copies of examples/battery: the planned example, and a copy whose only
# battery (B400) fits no solo bus, so that no station type has a battery variant.
photograph_battplanview() {
  cmake --build build -j "${JOBS:-$(nproc)}" --target battplanview
  rm -rf "$run_dir/battery" "$run_dir/battery-novariants"
  cp -r examples/battery "$run_dir/battery"
  photograph battery "Results of optimization" build/screenshots/battplanview.png build/battplanview/battplanview
  cp -r examples/battery "$run_dir/battery-novariants"
  printf 'typ_pr=5\nbatteries=B400\n' >"$run_dir/battery-novariants/battplan.ini"
  photograph battery-novariants BATTPLAN build/screenshots/battplanview-error.png build/battplanview/battplanview
}
photograph_battplanview
