#!/usr/bin/env bash
# Packs the Windows build into dist/plovik-VERSION-windows-x64.zip: plovik.exe, the README.txt
# of docs/windows in Japanese and English, the examples, and the licence when there is one.
#
#   tools/pack-windows.sh [BUILD_DIR] [DIST_DIR]    (default build/windows and dist)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/windows}")
dist=$(realpath -m "${2:-$root/dist}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="plovik-$version-windows-x64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/examples" "$dist"
cp "$build/src/cli/plovik.exe" "$stage/$name/"
cp "$root/docs/windows/README.txt" "$stage/$name/"
cp "$root"/examples/*.jwc "$stage/$name/examples/"
for licence in LICENSE LICENSE.txt LICENCE COPYING; do
  if [[ -f $root/$licence ]]; then cp "$root/$licence" "$stage/$name/"; fi
done
rm -f "$dist/$name.zip"
(cd "$stage" && cmake -E tar cf "$dist/$name.zip" --format=zip "$name")
echo "$dist/$name.zip"
