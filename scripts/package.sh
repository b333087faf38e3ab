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

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Tests and benchmarks are not packed, so nothing here builds them.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON --no-warn-unused-cli >&2
cmake --build "$build" --target vantrel_package_parts -j"$jobs" >&2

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
