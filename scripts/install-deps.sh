#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and the tests need, when any is missing.
# With the argument "fuzz" also clang and its runtime libraries with libFuzzer (for
# scripts/fuzz.sh). Runs apt-get as root, or through sudo for another user.
set -euo pipefail

packages=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev)
# libFuzzer and the sanitizer runtimes come with libclang-rt-14-dev, which clang only recommends.
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
