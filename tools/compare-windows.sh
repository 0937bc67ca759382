#!/usr/bin/env bash
# Converts the same inputs with the Linux plovik and with plovik.exe under Wine and compares every
# file they write byte for byte: the examples, the SFC fixtures (the real one among them), every
# regression input, drawings generated at two sizes, and the JWC files the Linux build writes
# from every SFC input, converted back. The clock is fixed and both write under the same names,
# so nothing of the SFC header may differ either.
#
#   tools/compare-windows.sh LINUX_PLOVIK WINDOWS_PLOVIK_EXE [GENERATOR]
#
# GENERATOR, when given, is bench's generate_inputs (of the Linux build). Exits 0 when every
# output is the same; otherwise lists those that differ.
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 LINUX_PLOVIK WINDOWS_PLOVIK_EXE [GENERATOR]" >&2
  exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
generator=${3:+$(realpath "$3")}
root=$(cd "$(dirname "$0")/.." && pwd)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= SOURCE_DATE_EPOCH=1700000000
cleanup() {
  wineserver -k 2>/dev/null || "${wine%/*}/wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

inputs="$work/inputs"
mkdir -p "$inputs"
for file in "$root"/examples/*.jwc "$root"/tests/fixtures/sfc/* \
  "$root"/tests/fixtures/regress/jwc/* "$root"/tests/fixtures/regress/sfc/*; do
  case "${file,,}" in *.jwc | *.sfc) cp "$file" "$inputs/" ;; esac
done
if [[ -n $generator ]]; then
  "$generator" jwc "$inputs/generated-10000.jwc" 10000
  "$generator" jwc "$inputs/generated-100000.jwc" 100000
  "$generator" sfc "$inputs/generated-2mb.sfc" 2
fi
# Drawings written by the Linux build from every SFC input go back to SFC too.
mkdir -p "$work/back"
for file in "$inputs"/*.[sS][fF][cC]; do
  name=$(basename "$file")
  "$linux" -q "$file" -o "$work/back/${name%.*}-back.jwc" >/dev/null 2>&1 || true
done
cp "$work"/back/*.jwc "$inputs/" 2>/dev/null || true

# Each input converted alone, by both, into folders of the same name.
count=0
for side in linux windows; do mkdir -p "$work/$side/out"; done
for file in "$inputs"/*; do
  name=$(basename "$file")
  case "${name,,}" in *.jwc) out="${name%.*}.sfc" ;; *) out="${name%.*}.jwc" ;; esac
  for side in linux windows; do
    if [[ $side == linux ]]; then
      (cd "$work/$side" && "$linux" -q "$file" -o "out/$out" >/dev/null 2>&1) || true
    else
      (cd "$work/$side" && "$wine" "$windows" -q "$file" -o "out/$out" >/dev/null 2>&1) || true
    fi
  done
  count=$((count + 1))
done

different=0
for file in "$work"/linux/out/* "$work"/windows/out/*; do
  name=$(basename "$file")
  if ! cmp -s "$work/linux/out/$name" "$work/windows/out/$name"; then
    echo "compare-windows: $name differs between the builds" >&2
    different=$((different + 1))
  fi
done
written=$(find "$work/linux/out" -type f | wc -l)
if ((different > 0)); then
  echo "compare-windows: $((different)) outputs differ" >&2
  exit 1
fi
echo "compare-windows: $count inputs, $written outputs, the same bytes from both builds"
