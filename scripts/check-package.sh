#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine meets it:
# lintian (no errors), desktop-file-validate and appstreamcli validate on the
# packed files, an install with apt, the installed programs run (the window
# under a virtual display against the installed simulator, saving a
# screenshot), and a clean removal. Needs root: it installs the package.
# The simulator listens on $VANTREL_CHECK_ADDRESS (default 127.0.0.1).
set -euo pipefail
cd "$(dirname "$0")/.."

address=${VANTREL_CHECK_ADDRESS:-127.0.0.1}
export DEBIAN_FRONTEND=noninteractive

deb=$(bash scripts/package.sh)
echo "== Package: $deb"

work=$(mktemp -d)
devsim=
cleanup() {
  if [ -n "$devsim" ]; then
    kill "$devsim" 2>/dev/null || true
    wait "$devsim" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== lintian (fails on errors; warnings and notes are listed)"
lintian --allow-root --fail-on error --display-info "$deb"

echo "== desktop-file-validate and appstreamcli validate"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work"/unpacked/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml

echo "== Install with apt"
if dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q 'install ok installed'; then
  apt-get remove -y -qq --purge vantrel >/dev/null
fi
apt-get install -y -qq "$deb" >/dev/null
dpkg-query -W -f='${Package} ${Version} ${Status}\n' vantrel

echo "== Installed programs"
/usr/bin/vantrel-devsim --help | head -n 1
if [ -x /usr/bin/vantrel-cli ]; then
  /usr/bin/vantrel-cli --version
fi

echo "== Installed window against the installed simulator on $address"
/usr/bin/vantrel-devsim --address "$address" >"$work/devsim.log" 2>&1 &
devsim=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/devsim.log" && break
  if ! kill -0 "$devsim" 2>/dev/null; then
    cat "$work/devsim.log" >&2
    echo "error: the installed vantrel-devsim did not start on $address" >&2
    exit 1
  fi
  sleep 0.1
done
screenshot="$(dirname "$deb")/vantrel-installed.png"
rm -f "$screenshot"
# A session without a desktop has no runtime folder; Qt wants one.
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} xvfb-run -a -s "-screen 0 1280x1024x24" \
  /usr/bin/vantrel -a"$address" --screenshot="$screenshot" >/dev/null
if [ "$(head -c 8 "$screenshot" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "error: the installed window saved no PNG picture" >&2
  exit 1
fi
echo "Screenshot of the installed window: $screenshot"
kill "$devsim"
wait "$devsim" || true
devsim=

echo "== Remove"
apt-get remove -y -qq --purge vantrel >/dev/null
if dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q 'installed'; then
  echo "error: vantrel is still installed" >&2
  exit 1
fi
left=0
while read -r path; do
  if [ -e "/$path" ]; then
    echo "error: left behind after removal: /$path" >&2
    left=1
  fi
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }')
[ "$left" -eq 0 ]
echo "Package check passed: $deb"
