#!/usr/bin/env bash
# The Windows build: cross-builds the core, the window (vantrel.exe), the
# simulated device, the command-line tool and their tests with MinGW-w64,
# runs the tests under Wine in a virtual X display with the Windows build of
# vantrel-devsim as their peer on loopback, saves a picture of the window
# connected to the simulator, makes and checks the installer
# (build-windows/vantrel-setup.exe) and packs the Windows programs with a short
# how-to and the licence into build-windows/vantrel-windows.zip.
# Installs what is missing first (as root on a fresh Debian 12).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows

build=build-windows
jobs=$(nproc 2>/dev/null || echo 2)

echo "== Cross-building for Windows in $build"
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross -j"$jobs"

# The Linux provider's list of this machine's adapters: the Windows provider
# under Wine must list the same addresses.
echo "== Listing this machine's adapters with the Linux build"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs" --target vantrel_adapter_list
VANTREL_HOST_ADAPTERS=$(build-tests/tests/hostnet/vantrel_adapter_list | cut -f1 | tr '\n' ' ')
export VANTREL_HOST_ADAPTERS
echo "Linux provider: ${VANTREL_HOST_ADAPTERS:-(none)}"

# Wine of its own for this build. Its server creates the Windows programs'
# sockets, so it starts here, in the network namespace the tests run in.
export WINEPREFIX="$PWD/$build/wine-prefix"
export WINEDEBUG=-all
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
echo "== Preparing Wine ($("$wine" --version))"
# A server left from an earlier run of this build (its own prefix) ends first.
# On a fresh checkout the prefix does not exist yet: the server starts in it,
# and wineboot fills it.
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p 60
# The window and its tests draw on a virtual display of their own.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap '"$wineserver" -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$display_file")"
export DISPLAY
# Filled by wineboot, with Japanese fonts, prompt pop-ups and Marlett.
bash scripts/wine-prefix.sh

# One test at a time: Wine refuses a second UDP socket on the clock-set port
# even on another loopback address, so simulators must not overlap. A test
# that fails runs once more: now and then Wine fails to start a program at all
# (no output, status 1), which is not the test's fault. Every test that needed
# the second run is named at the end with what its first run printed, so a
# flaky test cannot hide behind the retry.
echo "== Testing under Wine"
first_run="$build/first-run.log"
if ! ctest --preset windows-cross 2>&1 | tee "$first_run" \
  | grep -E '^ *[0-9]+/[0-9]+ Test +#|tests passed|tests failed'; then
  :
fi
failed_list="$build/Testing/Temporary/LastTestsFailed.log"
if grep -q '100% tests passed' "$first_run"; then
  :
elif [ -s "$failed_list" ]; then
  # The second run writes the list anew: keep the first run's.
  cp "$failed_list" "$build/first-run-failed.log"
  echo "== Running the failed tests once more"
  second_status=0
  ctest --preset windows-cross --rerun-failed || second_status=$?
  echo "== Tests that needed a second run, with what their first run printed"
  bash scripts/first-failures.sh "$first_run" "$build/first-run-failed.log"
  if [ "$second_status" -ne 0 ]; then
    exit "$second_status"
  fi
else
  echo "error: the test run under Wine ended without its summary" >&2
  exit 1
fi

# The window connected to the simulator, as Windows users see it.
address=127.0.0.1
screenshot="$build/vantrel-windows-window.png"
echo "== Picture of the window connected to vantrel-devsim.exe on $address"
rm -f "$screenshot"
"$wine" "$build/tools/devsim/vantrel-devsim.exe" --address "$address" >"$build/devsim.log" 2>&1 &
devsim=$!
for _ in $(seq 100); do
  grep -q "listening on" "$build/devsim.log" && break
  sleep 0.1
done
(cd "$build" && "$wine" src/app/vantrel.exe -a"$address" \
  --screenshot="$(basename "$screenshot")" >/dev/null) || true
kill "$devsim" 2>/dev/null || true
wait "$devsim" 2>/dev/null || true
if [ "$(head -c 8 "$screenshot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "error: vantrel.exe saved no PNG picture of its window" >&2
  exit 1
fi
echo "Picture of the window: $PWD/$screenshot"

# The installer, installed, run and uninstalled in a Wine prefix of its own.
bash scripts/check-windows-installer.sh "$build"

echo "== Packing the Windows programs"
package="$build/vantrel-windows"
rm -rf "$package" "$package.zip"
mkdir -p "$package"
# The programs without their debug information (which the build keeps for
# the tests): a tenth of the size.
for program in src/app/vantrel.exe tools/devsim/vantrel-devsim.exe src/cli/vantrel-cli.exe; do
  x86_64-w64-mingw32-strip -o "$package/$(basename "$program")" "$build/$program"
done
cp scripts/windows-readme.txt "$package/README.txt"
# The licence with Windows' line ends, as the installer stages it.
cp "$build/installer/LICENSE.txt" "$package/LICENSE.txt"
(cd "$build" && zip -qr vantrel-windows.zip vantrel-windows)
echo "Windows programs: $PWD/$package.zip"
