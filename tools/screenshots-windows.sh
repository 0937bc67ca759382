#!/usr/bin/env bash
# Pictures of every window of the Win32 host as Wine shows them on a virtual X display, at 100 %
# and 150 %: OUT_DIR/NAME@100.png and NAME@150.png. Runs in a copy of the build's Wine prefix
# with the Japanese dialog fonts and Wine's own texts in Japanese, as on a Japanese Windows.
#
#   tools/screenshots-windows.sh [BUILD_DIR] [OUT_DIR]   (default build/windows and
#                                                        docs/screenshots/windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/windows}")
out=$(realpath -m "${2:-$root/docs/screenshots/windows}")
# Every Wine program of the prefix on one display: the prefix's desktop, started by the first of
# them, keeps the display it was started on.
if [[ -z ${PLOVIK_SCREENSHOTS_DISPLAY:-} ]]; then
  PLOVIK_SCREENSHOTS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 2560x1600x24" "$0" "$build" "$out"
fi
tool=$build/tools/screenshots/screenshots-win32.exe
wine=$(sed -n 's/^PLOVIK_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
[[ -x $tool && -n $wine ]] || { echo "screenshots-windows: build $tool with Wine first" >&2; exit 1; }
wineserver=$(dirname "$(readlink -f "$wine")")/wineserver
[[ -x $wineserver ]] || wineserver=wineserver

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp -a "$build/wine" "$WINEPREFIX"
# Wine's own fonts (fonts-wine), the caption buttons' among them, where its programs look first.
if compgen -G "/usr/share/wine/fonts/*.ttf" >/dev/null; then
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
fi
# Wine's own texts in Japanese; file names stay UTF-8 on the Unix side.
wine() { env LANG=ja_JP.UTF-8 LC_MESSAGES=ja_JP.UTF-8 LC_CTYPE=C.UTF-8 "$wine" "$@"; }
wine regedit /S "$(wine winepath -w "$root/cmake/wine-japanese-fonts.reg")"

mkdir -p "$out" "$work/shots"
for scale in 100 150; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * scale / 100)) \
    /f >/dev/null
  # The scale is read when the prefix's programs start.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  echo "screenshots-windows: at $scale %"
  wine "$tool" "$(wine winepath -w "$work/shots")" "@$scale"
done
for bmp in "$work"/shots/*.bmp; do
  convert "$bmp" -strip "$out/$(basename "${bmp%.bmp}").png"
done
ls "$out"
