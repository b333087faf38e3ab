#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, makes a release build
# of what the package holds (with Debian's hardening flags), packs it with
# CPack into a folder (the first argument, default build-package/deb) and
# prints the package's path. Everything else goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2

build=build-package
out=$(realpath -m "${1:-$build/deb}")
jobs=$(nproc 2>/dev/null || echo 2)

# The package preset takes Debian's hardening flags from these two. Tests and
# benchmarks are not packed, so nothing here builds them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
VANTREL_PACKAGE_CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
VANTREL_PACKAGE_LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export VANTREL_PACKAGE_CXXFLAGS VANTREL_PACKAGE_LDFLAGS
cmake --preset package >&2
cmake --build --preset package -j"$jobs" >&2

mkdir -p "$out"
rm -f "$out"/vantrel_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out" >&2
rm -rf "$out/_CPack_Packages"

packages=("$out"/vantrel_*.deb)
if [ ! -f "${packages[0]}" ]; then
  echo "error: cpack made no package in $out" >&2
  exit 1
fi
echo "${packages[0]}"
