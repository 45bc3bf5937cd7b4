#!/usr/bin/env bash
# Starts the window programs as a user starts them, on a virtual X screen (xvfb-run), waits
# until the first window that the program shows is there, photographs the screen with
# build/shell/screengrab and ends the program:
#   build/screenshots/deporderview.png        the example's result window
#   build/screenshots/deporderview-error.png  a copy without input: the box of string 1701
#   build/screenshots/fleetplanview.png       examples/city: the progress dialog, the success
#                                             box or the result window, whichever comes first
#   build/screenshots/fleetplanview-error.png a copy without "buses.txt": the box of string 1751
#   build/screenshots/battplanview.png        examples/battery planned: its "solution.out"
#   build/screenshots/battplanview-error.png  no battery fits every e-bus: the box of string 1657
# Each program runs inside its copy (where the debug log and the solver's files go) and waits
# at most 60 seconds for its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target deporderview fleetplanview screengrab

run_dir=build/view-run
mkdir -p build/screenshots "$run_dir"

# photograph PROGRAM COPY WINDOW_NAME PICTURE: runs the program (a path under build/) inside
# build/view-run/COPY with COPY as its data and settings directory (so that the debug log and
# the solver's files stay there), waits for a window whose name matches the extended regular
# expression WINDOW_NAME (a name is listed as "NAME") and saves the screen as PICTURE.
photograph() {
  local program=$PWD/$1 copy=$PWD/$run_dir/$2 name=$3 picture=$4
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
    if [ -n "$display" ] && DISPLAY=$display XAUTHORITY=$auth xwininfo -root -tree 2>/dev/null | grep -Eq "$name"; then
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
photograph build/shell/deporderview deporder '"[^"]*Results of optimization' build/screenshots/deporderview.png

# Without "deporderin.txt" and "deporderin.json" the driver reports an input error.
cp -r examples/deporder "$run_dir/deporder-noinput"
rm -f "$run_dir/deporder-noinput/deporderin.txt" "$run_dir/deporder-noinput/deporderin.json"
photograph build/shell/deporderview deporder-noinput '"[^"]*DEPORDERPLAN' build/screenshots/deporderview-error.png

# fleetplanview on the example city: its first window is the progress dialog ("Optimal
# planning", not the frame "Optimal planning process"); a short run may already show the
# success box or the result window.
rm -rf "$run_dir/city" "$run_dir/city-noinput"
cp -r examples/city "$run_dir/city"
photograph build/fleetplanview/fleetplanview city '"(Optimal planning|FLEETPLAN|[^"]*Results of optimization[^"]*)"' \
  build/screenshots/fleetplanview.png

# Without "buses.txt" the import fails: the box of string 1751.
cp -r examples/city "$run_dir/city-noinput"
rm -f "$run_dir/city-noinput/buses.txt"
photograph build/fleetplanview/fleetplanview city-noinput '"FLEETPLAN"' build/screenshots/fleetplanview-error.png

# battplanview on copies of examples/battery: the planned example, and a copy whose only
# battery (B400) fits no solo bus, so that no station type has a battery variant.
photograph_battplanview() {
  cmake --build build -j "${JOBS:-$(nproc)}" --target battplanview
  rm -rf "$run_dir/battery" "$run_dir/battery-novariants"
  cp -r examples/battery "$run_dir/battery"
  photograph build/battplanview/battplanview battery '"[^"]*Results of optimization' build/screenshots/battplanview.png
  cp -r examples/battery "$run_dir/battery-novariants"
  printf 'typ_pr=5\nbatteries=B400\n' >"$run_dir/battery-novariants/battplan.ini"
  photograph build/battplanview/battplanview battery-novariants '"BATTPLAN"' build/screenshots/battplanview-error.png
}
photograph_battplanview
