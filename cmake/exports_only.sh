#!/usr/bin/env bash
# exports_only.sh LIBRARY ENTRY: the shared library defines ENTRY in its dynamic symbol table
# and nothing else (nm -D, defined symbols only).
set -euo pipefail
library=$1 entry=$2
exports=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort -u)
if [ "$exports" != "$entry" ]; then
  echo "exported symbols of $library (expected only $entry):"
  echo "$exports"
  exit 1
fi
echo "only $entry is exported"
