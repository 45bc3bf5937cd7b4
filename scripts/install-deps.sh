#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and the tests need, when any is missing, and
# makes the de_DE.UTF-8 locale (a decimal-comma LC_NUMERIC for the locale tests) when it is
# not there. With the argument "fuzz" also clang and its runtime libraries with libFuzzer (for
# scripts/fuzz.sh). Runs apt-get and localedef as root, or through sudo for another user.
set -euo pipefail

packages=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev pkgconf locales
  coinor-libcbc-dev coinor-libclp-dev)
# The window programs: Qt 6 Widgets and PrintSupport, and the fonts that "Courier New" (Liberation
# Mono, metric-compatible) and "Symbol" (DejaVu Sans) resolve to through fontconfig.
packages+=(qt6-base-dev fonts-liberation2 fonts-dejavu-core)
# Checking printouts (pdfinfo, pdftotext, pdftoppm) and photographing the programs on a virtual X
# screen (xvfb-run, which needs xauth; xwininfo from x11-utils).
packages+=(poppler-utils xvfb xauth x11-utils)
# libFuzzer and the sanitizer runtimes come with libclang-rt-14-dev, which clang only recommends.
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  "${as_root[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
