#!/usr/bin/env bash
# The library exports LPSolveProbl and nothing else (nm -D, defined symbols only).
set -euo pipefail
exports=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort -u)
if [ "$exports" != "LPSolveProbl" ]; then
  echo "exported symbols of $1:"; echo "$exports"
  exit 1
fi
echo "only LPSolveProbl is exported"
