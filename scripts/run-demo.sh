#!/usr/bin/env bash
# The demo: installs what is missing, builds, starts the simulated device on
# an address (127.0.0.1 unless --address says otherwise) and opens the tool's
# window connected to it (-aADDRESS).
# Without a display the window runs under a virtual one: a screenshot of the
# connected window is saved, its path printed, and the window closed.
# Either way the simulated device stops when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
Usage: bash scripts/run-demo.sh [--address A]

Builds the tool, starts the simulated device vantrel-devsim on the IPv4
address A (default 127.0.0.1) and opens the window connected to it.

  --address A   the address the simulated device binds and the window
                connects to, for example another loopback address such as
                127.0.0.2 when 127.0.0.1 is taken, or one of this machine's
                own addresses
  -h, --help    show this text
EOF
}

address=127.0.0.1
while [ $# -gt 0 ]; do
  case $1 in
    --address)
      if [ $# -lt 2 ] || [ -z "$2" ]; then
        echo "error: --address needs an IPv4 address" >&2
        exit 2
      fi
      address=$2
      shift 2
      ;;
    --address=*)
      address=${1#--address=}
      shift
      ;;
    -h | --help)
      usage
      exit 0
      ;;
    *)
      echo "error: unknown argument: $1" >&2
      usage >&2
      exit 2
      ;;
  esac
done

bash scripts/install-deps.sh

build=build-demo
cmake --preset demo >/dev/null
cmake --build --preset demo -j"$(nproc 2>/dev/null || echo 2)"

devsim_log=$(mktemp)
"$build/tools/devsim/vantrel-devsim" --address "$address" >"$devsim_log" 2>&1 &
devsim=$!
stop_devsim() {
  kill "$devsim" 2>/dev/null || true
  wait "$devsim" 2>/dev/null || true
  if [ -n "${follow:-}" ]; then
    kill "$follow" 2>/dev/null || true
    wait "$follow" 2>/dev/null || true
  fi
  rm -f "$devsim_log"
  if [ -n "${runtime_dir:-}" ]; then
    rm -rf "$runtime_dir"
  fi
}
trap stop_devsim EXIT

# Ready once it prints its listening line (on its standard output); it ends
# by itself when it cannot bind (the address is not this machine's, or the
# port is taken).
ready_wait_s=10
ready=
for _ in $(seq $((ready_wait_s * 20))); do
  if grep -q "listening on" "$devsim_log"; then
    ready=1
    break
  fi
  if ! kill -0 "$devsim" 2>/dev/null; then
    break
  fi
  sleep 0.05
done
if [ -z "$ready" ]; then
  cat "$devsim_log" >&2
  if kill -0 "$devsim" 2>/dev/null; then
    echo "error: the simulated device did not report that it listens on $address within" \
      "${ready_wait_s} s" >&2
  else
    echo "error: the simulated device could not start on $address (its message is above);" \
      "choose another address with --address" >&2
  fi
  exit 1
fi
# What the simulated device reports while the window runs (settings written,
# clock set, ...) is shown as it comes.
shown=$(wc -c <"$devsim_log")
cat "$devsim_log"
tail -c +$((shown + 1)) -f --pid="$devsim" "$devsim_log" &
follow=$!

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
