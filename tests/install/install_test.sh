#!/usr/bin/env bash
# Installs the current build into a temporary prefix, then builds and runs programs of an
# outside project against the installed libraries only: once through find_package(ebusplan)
# (consumer/), once through pkg-config. DEPORDER runs on a copy of examples/deporder and
# must return 0 and write "deporder.out"; FLEETPLAN runs on a copy of examples/city with
# settings that write its tables as JSON, and must return 0 and write "problem.json"; BATTPLAN
# imports a copy of examples/battery (typ_pr 0) and must return 0 and write "probl.out". Run by
# CTest, which sets the EBUS_* variables.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/ebus_install_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAILED: $*" >&2; exit 1; }

"$EBUS_CMAKE" --install "$EBUS_BUILD_DIR" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install"; }

# Only the entry's files are installed: no static library of the tree, no program.
for header in deporder.h fleetplan.h battplan.h; do
  [ -f "$prefix/include/ebusplan/$header" ] || fail "$header not installed"
done
find "$prefix" -name '*.a' | grep . && fail "a static library was installed"
[ -d "$prefix/bin" ] && fail "a program was installed"

# Runs one program on a fresh copy of the example and checks its result.
run_on_example() {
  local name=$1; shift
  local dir=$work/run_$name
  cp -r "$EBUS_EXAMPLE_DIR" "$dir"
  "$@" "$dir" "$dir" || fail "$name: DEPORDER did not return 0"
  [ -s "$dir/deporder.out" ] || fail "$name: no deporder.out"
  echo "$name: DEPORDER returned 0 and wrote deporder.out"
}

# Runs one BATTPLAN program on a fresh copy of the battery example, import and "probl.out" only.
run_on_battery_example() {
  local name=$1; shift
  local dir=$work/battery_$name
  cp -r "$EBUS_BATTERY_EXAMPLE_DIR" "$dir"
  printf 'typ_pr=0\njson=0\n' >"$dir/battplan.ini"
  "$@" "$dir" "$dir" || fail "$name: BATTPLAN did not return 0"
  [ -s "$dir/probl.out" ] || fail "$name: no probl.out"
  echo "$name: BATTPLAN returned 0 and wrote probl.out"
}

# The same for FLEETPLAN: the settings directory holds a "probl.ini" that asks for meth 51.
run_fleet_on_example() {
  local name=$1; shift
  local dir=$work/fleet_$name
  cp -r "$EBUS_FLEET_EXAMPLE_DIR" "$dir"
  mkdir -p "$dir.ini"
  printf 'json=0\nmeth=51\n' >"$dir.ini/probl.ini"
  (cd "$work" && "$@" "$dir" "$dir.ini") || fail "$name: FLEETPLAN did not return 0"
  [ -s "$dir/problem.json" ] || fail "$name: no problem.json"
  echo "$name: FLEETPLAN returned 0 and wrote problem.json"
}

# 1. find_package(ebusplan) from an outside CMake project.
consumer=$work/consumer
"$EBUS_CMAKE" -S "$EBUS_CONSUMER_DIR" -B "$consumer" -G "$EBUS_GENERATOR" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER="$EBUS_C_COMPILER" -DCMAKE_C_FLAGS="$EBUS_COMPILE_FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$EBUS_LINK_FLAGS" >"$work/consumer.log" 2>&1 &&
  "$EBUS_CMAKE" --build "$consumer" >>"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log"; fail "outside CMake project"; }
run_on_example find_package "$consumer/call_deporder"
run_on_battery_example find_package "$consumer/call_battplan"
run_fleet_on_example find_package "$consumer/call_fleetplan"

# 2. pkg-config: compile the example C program with the flags it gives.
[ -n "$EBUS_PKG_CONFIG" ] && [ -x "$EBUS_PKG_CONFIG" ] || fail "pkg-config not found"
pcdir=$(dirname "$(find "$prefix" -name deporder.pc)")
flags=$(PKG_CONFIG_PATH=$pcdir "$EBUS_PKG_CONFIG" --cflags --libs deporder) ||
  fail "pkg-config does not know deporder"
libdir=$(PKG_CONFIG_PATH=$pcdir "$EBUS_PKG_CONFIG" --variable=libdir deporder)
# shellcheck disable=SC2086  # the flags are words
"$EBUS_C_COMPILER" $EBUS_COMPILE_FLAGS "$EBUS_EXAMPLE_DIR/call_deporder.c" \
  $flags $EBUS_LINK_FLAGS -o "$work/call_deporder_pc" || fail "compiling with pkg-config flags"
run_on_example pkg_config env LD_LIBRARY_PATH="$libdir" "$work/call_deporder_pc"

flags=$(PKG_CONFIG_PATH=$pcdir "$EBUS_PKG_CONFIG" --cflags --libs battplan) ||
  fail "pkg-config does not know battplan"
# shellcheck disable=SC2086  # the flags are words
"$EBUS_C_COMPILER" $EBUS_COMPILE_FLAGS "$EBUS_CONSUMER_DIR/../../../examples/call_battplan.c" \
  $flags $EBUS_LINK_FLAGS -o "$work/call_battplan_pc" || fail "compiling with the battplan pkg-config flags"
run_on_battery_example pkg_config env LD_LIBRARY_PATH="$libdir" "$work/call_battplan_pc"

fleet_flags=$(PKG_CONFIG_PATH=$pcdir "$EBUS_PKG_CONFIG" --cflags --libs fleetplan) ||
  fail "pkg-config does not know fleetplan"
# shellcheck disable=SC2086  # the flags are words
"$EBUS_C_COMPILER" $EBUS_COMPILE_FLAGS "$EBUS_CONSUMER_DIR/call_fleetplan.c" \
  $fleet_flags $EBUS_LINK_FLAGS -o "$work/call_fleetplan_pc" || fail "compiling with pkg-config flags (fleetplan)"
run_fleet_on_example pkg_config env LD_LIBRARY_PATH="$libdir" "$work/call_fleetplan_pc"
