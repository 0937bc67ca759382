#!/usr/bin/env bash
# The installer under Wine, in a copy of the build's prefix so no other test sees the install:
# a silent install with the PATH entry, the files, the Start menu entry, the registry value and
# the PATH; the installed plovik-gui.exe started, showing the source folder of the PLOVIK.CFG in
# its folder and ended by its close box; then a silent uninstall that takes all of it away.
#
#   test-installer.sh INSTALLER PROBE WINE PREFIX
#
# Exit status 77 (skipped) when the program's window cannot be shown, after the rest was checked.
set -euo pipefail
installer=$1 probe=$2 wine=$3 prefix=$4
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
wineserver=$(dirname "$(readlink -f "$wine")")/wineserver
[[ -x $wineserver ]] || wineserver=wineserver
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$prefix" "$WINEPREFIX"

fail() {
  echo "test-installer: $*" >&2
  exit 1
}
reg_value() {  # KEY VALUE: the data of a registry value, nothing when it is not there
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
settings='HKLM\SOFTWARE\KAVRIN'
environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
dir="$WINEPREFIX/drive_c/Program Files/PLOVIK"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/PLOVIK.lnk"

path_before=$(reg_value "$environment" Path)
"$wine" "$installer" /S /PATH || fail "the silent install failed ($?)"
"$wineserver" -w
for file in plovik-gui.exe plovik.exe Plovik.chm README.txt uninstall.exe examples/floor-plan.jwc; do
  [[ -f $dir/$file ]] || fail "not installed: $file"
done
[[ -f $menu ]] || fail "no Start menu entry"
[[ $(reg_value "$settings" DIR) == 'C:\Program Files\PLOVIK' ]] ||
  fail "DIR is '$(reg_value "$settings" DIR)'"
path=$(reg_value "$environment" Path)
[[ $path == "$path_before;C:\Program Files\PLOVIK" ]] || fail "the PATH is '$path'"

# The program finds its folder through the registry alone.
"$wine" "$probe" --config 'C:\Program Files\PLOVIK' 'C:\PLOVIK-TEST\in' ||
  fail "no configuration written"
skipped=0
set +e
(unset PLOVIK_DIR; "$wine" "$probe" 'C:\Program Files\PLOVIK\plovik-gui.exe' "$work/installed.bmp") \
  >"$work/probe.out"
status=$?
set -e
cat "$work/probe.out"
case $status in
  0) grep -qxF 'source: C:\PLOVIK-TEST\in' <(tr -d '\r' <"$work/probe.out") ||
       fail "the installed program did not show the source folder of its PLOVIK.CFG" ;;
  77) skipped=1 ;;
  *) fail "the installed program failed ($status)" ;;
esac

"$wine" "$dir/uninstall.exe" /S || fail "the silent uninstall failed ($?)"
# The uninstaller runs on from a copy of itself: the prefix is done once all its programs are.
"$wineserver" -w
[[ ! -e $dir ]] || fail "left behind: $(cd "$dir" && find . -type f | tr '\n' ' ')"
[[ ! -e $menu ]] || fail "the Start menu entry is left"
[[ -z $(reg_value "$settings" DIR) ]] || fail "DIR is left"
[[ $(reg_value "$environment" Path) == "$path_before" ]] ||
  fail "the PATH was not given back: $(reg_value "$environment" Path)"
echo "installed, started, uninstalled"
exit $((skipped ? 77 : 0))
