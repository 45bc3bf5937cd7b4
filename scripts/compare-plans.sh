#!/bin/bash
# Plans the same depots with two builds and compares their plans (charger type, chargers and
# total daily cost of "solution.json", or the run's code when there is none):
#   scripts/compare-plans.sh EARLIER_BUILD BUILD [WORK_DIR]
# Each build is a build directory holding examples/call_battplan (its own libbattplanlib.so
# and liblinsolver.so). The depots: the generated depots of 1 to 14 e-buses (typ_pr 7, one
# variant per station type and power level), those of 2 to 5 e-buses with every battery
# variant (typ_pr 1), examples/battery and the two reproducers of battplan/tests/cases, each
# with typ_cr without and with bit 16 (every charger count, with the cost-only cutoff solves).
# Prints one row per run and "N runs, M differ"; exits 1 when a plan differs.
set -u
earlier=$(realpath "$1"); now=$(realpath "$2")
work=${3:-$(mktemp -d)}
src=$(cd "$(dirname "$0")/.." && pwd)
writer="$now/battplan/write_depot"
mkdir -p "$work/depots"

# name, then the lines of its battplan.ini without typ_cr, then its typ_cr
cases=()
for n in $(seq 1 14); do
  "$writer" "$work/depots/gen$n" "$n" || exit 2
  cases+=("gen$n|typ_pr=7|24")
done
for n in 2 3 4 5; do
  "$writer" "$work/depots/all$n" "$n" || exit 2
  cases+=("all$n|typ_pr=1 json=0|24")
done
cp -r "$src/examples/battery" "$work/depots/example"
cases+=("example|typ_pr=1 json=0|24")
for c in solver-abort relaxed-vertex; do cp -r "$src/battplan/tests/cases/$c" "$work/depots/$c"; done
cases+=("solver-abort|typ_pr=1 json=0 meth=1 wrt=256 prec=9 del=1|17")
cases+=("relaxed-vertex|typ_pr=5 batteries=B360 json=0 meth=1 wrt=256 prec=9 del=1|8")
chmod -R u+w "$work/depots"

plan() {  # build dir, data dir -> "type chargers cost" or "code N"
  local out
  out=$( cd "$2" && "$1/examples/call_battplan" "$2" "$2" 2>/dev/null )
  local rc=$?
  if [ -f "$2/solution.json" ]; then
    python3 -c 'import json,sys; u=json.load(open(sys.argv[1]))["UR"]; print(u["c"], u["K"], "%.2f" % u["cst"])' "$2/solution.json"
  elif [ $rc -gt 128 ]; then
    echo "killed by signal $((rc - 128))"
  else
    echo "code ${out##* }"
  fi
}

runs=0; differ=0
printf '%-16s %-7s %-26s %-26s %s\n' depot typ_cr earlier now same
for c in "${cases[@]}"; do
  IFS='|' read -r name settings typcr <<< "$c"
  for cr in "$((typcr & ~16))" "$((typcr | 16))"; do
    result=()
    for build in "$earlier" "$now"; do
      d="$work/run/$name-$cr-$(basename "$(dirname "$build")")-$(basename "$build")"
      rm -rf "$d"; mkdir -p "$(dirname "$d")"; cp -r "$work/depots/$name" "$d"
      printf '%s\n' $settings "typ_cr=$cr" > "$d/battplan.ini"
      result+=("$(plan "$build" "$d")")
    done
    same=yes; [ "${result[0]}" = "${result[1]}" ] || { same=NO; differ=$((differ + 1)); }
    runs=$((runs + 1))
    printf '%-16s %-7s %-26s %-26s %s\n' "$name" "$cr" "${result[0]}" "${result[1]}" "$same"
  done
done
echo "$runs runs, $differ differ"
[ $differ -eq 0 ]
