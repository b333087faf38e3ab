#!/usr/bin/env bash
# The Windows installer, made and checked as a user meets it: what it holds
# (the licence, the side picture of its welcome and finish pages), its pages
# gone through on an English and on a Japanese system (each page in that
# language only, the licence page showing the licence; pictures of the pages
# in BUILD/installer-pages-en and -ja), an older version installed silently
# over that, this version installed silently over it, the installed programs
# run (vantrel-cli and vantrel-devsim --version, vantrel-devsim --help, the
# window against the installed simulator, its picture saved to
# BUILD/vantrel-setup-window.png), then uninstalled silently; nothing of ours
# may be left, neither file nor registry key.
# Usage: check-windows-installer.sh [BUILD]   (default build-windows, made by
# scripts/build-windows.sh, which calls this after its tests). Uses $DISPLAY
# when set, else a virtual display of its own; Wine runs in a prefix and with
# a server of its own (BUILD/installer-prefix). The window starts only on a
# machine with a network adapter besides loopback (in a network namespace of
# its own: a veth pair with an address, say).
set -euo pipefail
cd "$(dirname "$0")/.."
# Without a display, on a virtual one of its own.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" bash "$0" "$@"
fi

build=${1:-build-windows}
address=127.0.0.2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "error: $build is not a configured Windows build" >&2; exit 1; }

echo "== Making the installer, $version and an older one to upgrade from"
cmake --build "$build" --target vantrel_installer vantrel_installer_older \
  vantrel_installer_pages >/dev/null
setup="$build/vantrel-setup.exe"
older="$build/installer-older/vantrel-setup.exe"

export WINEPREFIX="$PWD/$build/installer-prefix"
export WINEDEBUG=-all
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
"$wineserver" -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$wineserver" -p 60
trap '"$wineserver" -k 2>/dev/null || true' EXIT
echo "== A fresh Wine prefix"
bash scripts/wine-prefix.sh

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Vantrel"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantrel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
fail() {
  echo "error: $*" >&2
  exit 1
}
# The licence as the repository has it, and a text file without Windows'
# carriage returns (both without their last line ends).
licence=$(cat LICENSE)
without_cr() { tr -d '\r' <"$1"; }

echo "== What the installer holds"
contents="$build/installer-contents"
rm -rf "$contents"
7z x -y -o"$contents" "$setup" >/dev/null || fail "7z cannot unpack $setup"
# The licence, installed beside the programs, with Windows' line ends.
[ "$(without_cr "$contents/LICENSE.txt")" = "$licence" ] || fail "LICENSE.txt is not LICENSE"
[ "$(grep -c $'\r$' "$contents/LICENSE.txt")" = "$(wc -l <LICENSE)" ] \
  || fail "LICENSE.txt does not end its lines with CR LF"
# The side picture of the welcome and finish pages: 164x314 pixels, 24 bits,
# the application icon on its light ground, not NSIS's own picture. A pixel
# (X, Y) from the top is at 54 + (313 - Y) * 492 + 3 * X, blue green red.
picture="$contents/\$PLUGINSDIR/modern-wizard.bmp"
bytes_at() { od -An -tx1 -j "$1" -N "$2" "$picture" | tr -d ' \n'; }
[ "$(bytes_at 0 2)" = 424d ] || fail "the side picture is no BMP"
[ "$(bytes_at 18 8)" = a40000003a010000 ] || fail "the side picture is not 164x314"
[ "$(bytes_at 28 2)" = 1800 ] || fail "the side picture has not 24 bits a pixel"
pixel() { bytes_at $((54 + (313 - $2) * 492 + 3 * $1)) 3; }
[ "$(pixel 0 0)" = f1e7dd ] || fail "the side picture's corner is not its ground #dde7f1"
[ "$(pixel 40 100)" = 794e1f ] || fail "the side picture has no icon (#1f4e79) at 40,100"
echo "LICENSE.txt; side picture 164x314 with the icon"
# The value NAME of our uninstall entry as "TYPE DATA" (REG_SZ Vantrel).
uninstall_value() {
  "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' \
    | sed -n "s/^ *$1 *\(REG_[A-Z]*\) *\(.*\)$/\1 \2/p"
}
expect_value() {
  local got
  got=$(uninstall_value "$1")
  [ "$got" = "$2" ] || fail "uninstall entry $1: '$got', expected '$2'"
}
install_setup() {
  "$wine" "$1" /S || fail "$1 /S ended with status $?"
  # Exactly these files, and the Start menu entry.
  local files
  files=$(find "$install_dir" -mindepth 1 -printf '%P ' | tr ' ' '\n' | sort | tr '\n' ' ')
  [ "$files" = "LICENSE.txt README.txt uninstall.exe vantrel-cli.exe vantrel-devsim.exe vantrel.exe " ] \
    || fail "installed files: $files"
  [ "$(without_cr "$install_dir/LICENSE.txt")" = "$licence" ] || fail "installed LICENSE.txt"
  [ -f "$shortcut" ] || fail "no Start menu entry $shortcut"
  expect_value DisplayVersion "REG_SZ $2"
}

# The installer's pages as a user goes through them (every check box on the
# finish page cleared, so nothing starts), in the language the system
# (LC_ALL for Wine) gives, into BUILD/installer-pages-LANGUAGE: page-N.png
# and page-N/NN-CLASS.txt, each visible control's text.
windows_path() { "$wine" winepath -w "$1" | tr -d '\r'; }
go_through_pages() {
  local pages="$build/installer-pages-$1"
  rm -rf "$pages"
  LC_ALL=$2 "$wine" "$build/tests/installer/vantrel_installer_pages.exe" \
    "$(windows_path "$setup")" "$(windows_path "$pages")" >&2 \
    || fail "the installer's pages ($1) could not be gone through"
  echo "$pages"
}
# Japanese letters (kana, kanji, their punctuation and full-width forms).
japanese='[\x{3000}-\x{30ff}\x{4e00}-\x{9fff}\x{ff00}-\x{ffef}]'
# Each of the texts (one a line) is a control's whole text on some page.
expect_texts() {
  local pages=$1 text
  shift
  for text in "$@"; do
    grep -rqxF --include='*.txt' -e "$text" "$pages" || fail "no page of $pages shows '$text'"
  done
}
# The licence page's text box shows the licence; the pages have no other.
expect_licence_shown() {
  local boxes
  boxes=$(find "$1" -name '*-richedit*.txt')
  [ "$(wc -l <<<"$boxes")" = 1 ] && [ -n "$boxes" ] || fail "licence boxes in $1: ${boxes:-none}"
  [ "$(without_cr "$boxes")" = "$licence" ] || fail "the licence page of $1 does not show LICENSE"
}

echo "== The installer's pages on an English system"
pages=$(go_through_pages en C.UTF-8)
expect_licence_shown "$pages"
expect_texts "$pages" "Welcome to Vantrel $version Setup" \
  "Vantrel is released under the Apache License, Version 2.0, shown above. Click Next to continue." \
  "Start Vantrel" "Open README.txt (how to use the command-line tool)"
if found=$(LC_ALL=C.UTF-8 grep -rlP --include='*.txt' "$japanese" "$pages"); then
  fail "Japanese on the English pages: $found"
fi
echo "$(find "$pages" -name 'page-*.png' | wc -l) pages, English only: $pages"

echo "== The installer's pages on a Japanese system, installing over the English one"
pages=$(go_through_pages ja ja_JP.UTF-8)
expect_licence_shown "$pages"
expect_texts "$pages" "Vantrel $version セットアップへようこそ" \
  "Vantrel は上の Apache License, Version 2.0 のもとで公開されています。お読みのうえ、次へ進んでください。" \
  "Vantrel を起動する" "README.txt を開く (コマンドライン ツールの使い方)"
# A text without Japanese is a name: the licence, the branding line with the
# version, the folder.
while IFS= read -r -d '' file; do
  case $file in *-richedit*) continue ;; esac
  text=$(without_cr "$file")
  LC_ALL=C.UTF-8 grep -qP "$japanese" <<<"$text" && continue
  case $text in
    "Vantrel $version" | "Vantrel $version " | 'C:\Program Files\Vantrel') ;;
    *) fail "English on the Japanese pages: '$text' ($file)" ;;
  esac
done < <(find "$pages" -name '*.txt' -print0)
echo "$(find "$pages" -name 'page-*.png' | wc -l) pages, Japanese only: $pages"

echo "== Installing an older version, then $version over it"
install_setup "$older" 0.0.0.1
install_setup "$setup" "$version"
expect_value DisplayName "REG_SZ Vantrel"
expect_value Publisher "REG_SZ The Vantrel developers"
expect_value DisplayIcon 'REG_SZ C:\Program Files\Vantrel\vantrel.exe,0'
expect_value UninstallString 'REG_SZ "C:\Program Files\Vantrel\uninstall.exe"'
expect_value QuietUninstallString 'REG_SZ "C:\Program Files\Vantrel\uninstall.exe" /S'
size=$(uninstall_value EstimatedSize)
# The programs' size in KiB, as Windows lists it; a DWORD shown as 0x....
size_kib=$((${size#REG_DWORD }))
actual_kib=$(du -k --apparent-size -c "$install_dir"/* | tail -n 1 | cut -f1)
if [ "$size_kib" -lt $((actual_kib * 9 / 10)) ] || [ "$size_kib" -gt $((actual_kib * 11 / 10 + 4)) ]; then
  fail "EstimatedSize $size ($size_kib KiB) for $actual_kib KiB installed"
fi
# The Start menu entry starts the installed window and takes its icon from
# it: the link names the program (in one or both of its encodings).
window='C:\Program Files\Vantrel\vantrel.exe'
link_texts=$(strings -a "$shortcut"; strings -a -el "$shortcut")
grep -qiF "$window" <<<"$link_texts" || fail "the Start menu entry does not name $window"
echo "Installed: $(uninstall_value DisplayVersion), $size_kib KiB, Start menu entry"

# Each installed program carries the application icon (group 128) and its
# version resource.
for program in "vantrel:Vantrel" "vantrel-cli:Vantrel command-line tool" \
  "vantrel-devsim:Vantrel simulated unit"; do
  name=${program%%:*}
  exe="$install_dir/$name.exe"
  wrestool -l --type=14 --name=128 "$exe" | grep -q group_icon || fail "$name.exe has no icon"
  strings_found=$(wrestool -x --raw --type=16 "$exe" | strings -a -el | paste -sd'|')
  expected="CompanyName|The Vantrel developers|FileDescription|${program#*:}|FileVersion|$version"
  expected+="|InternalName|$name|OriginalFilename|$name.exe|ProductName|Vantrel|ProductVersion|$version"
  [[ "$strings_found" == *"|$expected|"* ]] || fail "$name.exe version resource: $strings_found"
done
echo "Icon and version resource in each program"

echo "== The installed programs"
run_installed() {
  "$wine" "C:\\Program Files\\Vantrel\\$1" "${@:2}" 2>&1 | tr -d '\r'
}
licence_line="Licensed under the Apache License, Version 2.0."
for program in vantrel-cli vantrel-devsim; do
  program_version=$(run_installed "$program.exe" --version)
  [ "$program_version" = "$program $version"$'\n'"$licence_line" ] \
    || fail "$program --version: '$program_version'"
  echo "$program_version" | paste -sd' '
done
devsim_help=$(run_installed vantrel-devsim.exe --help)
if ! grep -q '^Usage: vantrel-devsim' <<<"$devsim_help" \
  || ! grep -qF 'vantrel-devsim: listening on A:PORT (udp UDP-PORT)' <<<"$devsim_help"; then
  fail "vantrel-devsim --help printed: $devsim_help"
fi
head -n 1 <<<"$devsim_help"

echo "== The installed window against the installed simulator on $address"
screenshot="$build/vantrel-setup-window.png"
rm -f "$screenshot"
"$wine" 'C:\Program Files\Vantrel\vantrel-devsim.exe' --address "$address" \
  >"$build/installer-devsim.log" 2>&1 &
devsim=$!
for _ in $(seq 100); do
  grep -q "listening on" "$build/installer-devsim.log" && break
  sleep 0.1
done
(cd "$build" && "$wine" 'C:\Program Files\Vantrel\vantrel.exe' -a"$address" \
  --screenshot="$(basename "$screenshot")" >/dev/null) || true
kill "$devsim" 2>/dev/null || true
wait "$devsim" 2>/dev/null || true
if [ "$(head -c 8 "$screenshot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  fail "the installed vantrel.exe saved no PNG picture of its window"
fi
echo "Picture of the installed window: $PWD/$screenshot"

echo "== Uninstalling"
# The uninstaller copies itself out of the folder it removes and runs from
# there: its first process ends at once.
"$wine" 'C:\Program Files\Vantrel\uninstall.exe' /S || fail "uninstall.exe /S ended with status $?"
for _ in $(seq 300); do
  [ -e "$install_dir" ] || break
  sleep 0.1
done
left=$(find "$drive_c" -iname '*vantrel*' 2>/dev/null || true)
[ -z "$left" ] || fail "left after uninstalling: $left"
[ ! -e "$shortcut" ] || fail "the Start menu entry is left"
for key in "$uninstall_key" \
  'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel' \
  'HKLM\Software\Vantrel' 'HKCU\Software\Vantrel'; do
  if "$wine" reg query "$key" >/dev/null 2>&1; then
    fail "registry key left: $key"
  fi
done
echo "Nothing left: no file named vantrel in the prefix's C:, no Start menu entry, no key"
