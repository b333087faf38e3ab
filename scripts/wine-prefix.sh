#!/usr/bin/env bash
# Prepares the Wine prefix in $WINEPREFIX for the Windows programs and the
# window's tests: filled by wineboot when new, then
#  - Japanese text: the Windows fonts the window asks for ("MS UI Gothic" 9 pt,
#    "MS Gothic" 13 pt for the clocks) and the dialog fonts Wine itself uses
#    are replaced by Noto Sans CJK JP (no Tahoma in the prefix: it would win
#    over the replacement, and Japanese texts would show as boxes);
#  - pop-ups (message boxes, the save dialog) open at once: without a window
#    manager in Xvfb, Wine's X11 driver would wait out a time-out for each;
#  - the caption buttons' glyphs: Marlett, which Wine 8 does not load from
#    its own font folder, is linked into the prefix's font folder.
# Needs $WINEPREFIX and a wineserver running for it (or starts one).
set -euo pipefail

: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)

mkdir -p "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1 || true

settings=$(mktemp --suffix=.reg)
trap 'rm -f "$settings"' EXIT
cat >"$settings" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="Noto Sans CJK JP"
"MS PGothic"="Noto Sans CJK JP"
"Yu Gothic UI"="Noto Sans CJK JP"
"Meiryo UI"="Noto Sans CJK JP"
"Tahoma"="Noto Sans CJK JP"
"MS Gothic"="Noto Sans Mono CJK JP"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
# Drive Z: is the Linux root.
"$wine" regedit /S "Z:${settings//\//\\}" >/dev/null 2>&1

fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -e "$fonts/marlett.ttf" ]; then
  ln -s /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
fi
