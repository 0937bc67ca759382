#!/usr/bin/env bash
# Fails when a source file includes across the floors of src/: each folder may include only the
# folders below it (docs/architecture.md draws them), nothing below the hosts includes a toolkit,
# and the command line reaches the core through app alone.
#
#   tools/check-includes.sh        (from anywhere in the checkout; exits 1 on the first finding)
set -euo pipefail
cd "$(dirname "$0")/../src"

core="common geom jwc sxf convert/jwc2sfc convert/sfc2jwc check render"
declare -A allowed=(
  [common]="common"
  [geom]="common geom"
  [jwc]="common geom jwc"
  [sxf]="common geom sxf"
  [convert/jwc2sfc]="common geom jwc sxf convert/jwc2sfc"
  [convert/sfc2jwc]="common geom jwc sxf convert/sfc2jwc"
  [check]="common geom jwc sxf check"
  [render]="common geom jwc sxf convert/jwc2sfc convert/sfc2jwc check render"
  [app]="$core app"
  [ui]="$core app ui"
  [qt]="$core app ui qt"
  [win32]="$core app ui win32"
  [gui]="$core app ui qt win32 gui"
  [cli]="common app cli"
)
# What the pictures take of the converters: their front doors and the shapes they share.
declare -A public_only=(
  [render]="convert/jwc2sfc/convert.h convert/jwc2sfc/shapes.h convert/jwc2sfc/settings.h
            convert/sfc2jwc/convert.h convert/sfc2jwc/settings.h"
)
# Toolkits and the platform's own headers, and the folders that may include them.
declare -A toolkit_home=(
  [qt]="qt gui"
  [win32]="win32 gui"
)

found=0
fail() {
  echo "check-includes: $1" >&2
  found=1
}

while IFS= read -r -d '' file; do
  dir=${file%/*}
  dir=${dir#./}
  folder=$dir
  [[ $folder == convert/* ]] || folder=${folder%%/*}
  if [[ -z ${allowed[$folder]+set} ]]; then
    fail "$file: folder $folder has no floor in tools/check-includes.sh"
    continue
  fi
  while IFS= read -r line; do
    number=${line%%:*}
    include=${line#*:}
    if [[ $include =~ ^#include\ \"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      [[ $target == */* ]] || continue
      target_folder=${target%/*}
      [[ $target_folder == convert/* ]] || target_folder=${target_folder%%/*}
      ok=0
      for a in ${allowed[$folder]}; do [[ $a == "$target_folder" ]] && ok=1; done
      if ((!ok)); then
        fail "$file:$number: $folder may not include $target"
      elif [[ -n ${public_only[$folder]+set} && $target_folder == convert/* ]]; then
        ok=0
        for p in ${public_only[$folder]}; do [[ $p == "$target" ]] && ok=1; done
        ((ok)) || fail "$file:$number: $folder may include only the converters' public headers, not $target"
      fi
    elif [[ $include =~ ^#include\ \<(Q[A-Za-z]*|qt[a-z]*/)[^\>]*\> ]]; then
      [[ " ${toolkit_home[qt]} " == *" $folder "* ]] ||
        fail "$file:$number: Qt belongs to the Qt host, not to $folder"
    elif [[ $include =~ ^#include\ \<(windows|winbase|winuser|commctrl|shobjidl|shlobj)\.h\> ]]; then
      [[ " ${toolkit_home[win32]} " == *" $folder "* || $file == ./common/platform_win32* ]] ||
        fail "$file:$number: the Win32 headers belong to the platform layer and the Win32 host, not to $folder"
    fi
  done < <(grep -n '^#include' "$file" || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((found)); then exit 1; fi
echo "check-includes: every include keeps to its floor"
