#!/usr/bin/env bash
# The demo: installs what is missing, builds, starts the simulated device on
# 127.0.0.1 and opens the tool's window connected to it (-a127.0.0.1).
# Without a display the window runs under a virtual one: a screenshot of the
# connected window is saved, its path printed, and the window closed.
# Either way the simulated device stops when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build-demo
address=127.0.0.1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vantrel vantrel-devsim -j"$(nproc 2>/dev/null || echo 2)"

devsim_log=$(mktemp)
"$build/tools/devsim/vantrel-devsim" --address "$address" 2>"$devsim_log" &
devsim=$!
stop_devsim() {
  kill "$devsim" 2>/dev/null || true
  wait "$devsim" 2>/dev/null || true
  rm -f "$devsim_log"
  if [ -n "${runtime_dir:-}" ]; then
    rm -rf "$runtime_dir"
  fi
}
trap stop_devsim EXIT

# Ready once it says it listens; give up if it ends first (the port is taken).
for _ in $(seq 100); do
  grep -q "listening on" "$devsim_log" && break
  if ! kill -0 "$devsim" 2>/dev/null; then
    cat "$devsim_log" >&2
    echo "error: the simulated device did not start on $address" >&2
    exit 1
  fi
  sleep 0.1
done
cat "$devsim_log"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): running the window under a"
  echo "virtual display (xvfb-run); it saves a screenshot once connected and closes."
  screenshot="$PWD/$build/vantrel-connected.png"
  # A session without a desktop has no runtime folder; Qt wants one.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime_dir=$(mktemp -d)
    export XDG_RUNTIME_DIR=$runtime_dir
  fi
  rm -f "$screenshot"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/src/app/vantrel" -a"$address" --screenshot="$screenshot" >/dev/null
  echo "Screenshot of the window connected to the simulated device: $screenshot"
else
  "$build/src/app/vantrel" -a"$address"
fi
