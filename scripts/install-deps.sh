#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Checks first, so a machine that already has them pays nothing.
# With --windows: also the Windows cross build (MinGW-w64 with posix threads,
# GoogleTest's sources to build it for Windows, Wine to run the tests, the
# window's icon rendered from its SVG into an .ico, Wine's Marlett font for
# the caption buttons, NSIS for the installer, netpbm to write the installer's
# side picture as BMP, 7-Zip to look inside the installer when checking it).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format clang-tidy python3
  libgtest-dev libgmock-dev
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n fonts-noto-cjk
  xvfb xauth iproute2 procps
  lintian desktop-file-utils appstream
)
if [ "${1:-}" = "--windows" ]; then
  packages+=(g++-mingw-w64-x86-64-posix googletest wine64 zip librsvg2-bin icoutils fonts-wine nsis
    netpbm p7zip-full)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
