#!/usr/bin/env bash
# Packs the Windows build into dist/: plovik-VERSION-windows-x64.zip, for use without installing
# (plovik.exe, plovik-gui.exe, the help file Plovik.chm, the README.txt of docs/windows in
# Japanese and English, the examples, and the licence when there is one), and beside it the
# installer plovik-VERSION-setup-x64.exe that the build made.
#
#   tools/pack-windows.sh [BUILD_DIR] [DIST_DIR]    (default build/windows and dist)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/windows}")
dist=$(realpath -m "${2:-$root/dist}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="plovik-$version-windows-x64"
installer="$build/plovik-$version-setup-x64.exe"
for file in "$build/src/gui/plovik-gui.exe" "$build/src/gui/Plovik.chm" "$installer"; do
  [[ -f $file ]] || { echo "pack-windows: $file was not built (chmcmd and makensis are needed)" >&2; exit 1; }
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/examples" "$dist"
cp "$build/src/cli/plovik.exe" "$build/src/gui/plovik-gui.exe" "$build/src/gui/Plovik.chm" \
  "$stage/$name/"
cp "$root/docs/windows/README.txt" "$stage/$name/"
cp "$root"/examples/*.jwc "$stage/$name/examples/"
for licence in LICENSE LICENSE.txt LICENCE COPYING; do
  if [[ -f $root/$licence ]]; then cp "$root/$licence" "$stage/$name/"; fi
done
rm -f "$dist/$name.zip"
(cd "$stage" && cmake -E tar cf "$dist/$name.zip" --format=zip "$name")
cp "$installer" "$dist/"
echo "$dist/$name.zip"
echo "$dist/$(basename "$installer")"
