#!/usr/bin/env bash
# The Windows build under Wine against the Linux build on the same machine: the 100 MB generated
# SFC file to JWC, and a JWC drawing of 10^6 elements to SFC, each the best of three runs.
#
#   bench/windows/wine_vs_linux.sh LINUX_PLOVIK WINDOWS_PLOVIK_EXE GENERATE_INPUTS
#
# GENERATE_INPUTS is bench/windows's generate_inputs of the Linux build. Prints the seconds of
# each and their ratio (Windows / Linux), on CORES cores (default all) and on one.
set -euo pipefail
if (($# != 3)); then
  echo "usage: $0 LINUX_PLOVIK WINDOWS_PLOVIK_EXE GENERATE_INPUTS" >&2
  exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
generate=$(realpath "$3")
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= SOURCE_DATE_EPOCH=1700000000
trap '"${wine%/*}/wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

"$generate" sfc "$work/large.sfc" 100
"$generate" jwc "$work/large.jwc" 1000000
"$wine" "$windows" --version >/dev/null  # the prefix made, the server started: not timed

best() {  # best of three wall-clock seconds of the command
  local best=""
  for _ in 1 2 3; do
    local start end took
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    took=$(awk "BEGIN { print $end - $start }")
    if [[ -z $best ]] || awk "BEGIN { exit !($took < $best) }"; then best=$took; fi
  done
  printf '%.2f' "$best"
}

# Each build writes under the same name in a folder of its own: the SFC header holds the name.
cd "$work"
mkdir -p linux windows
for cores in "${CORES:-$(nproc)}" 1; do
  last=$((cores - 1))
  for run in "large.sfc out.jwc" "large.jwc out.sfc"; do
    read -r input output <<<"$run"
    l=$(best taskset -c "0-$last" "$linux" -q "$input" -o "linux/$output")
    w=$(best taskset -c "0-$last" "$wine" "$windows" -q "$input" -o "windows/$output")
    cmp -s "linux/$output" "windows/$output" && same="same bytes" || same="DIFFERENT bytes"
    printf '%s -> %s on %s cores: Linux %s s, Windows under Wine %s s, ratio %.2f (%s)\n' \
      "$input" "$output" "$cores" "$l" "$w" "$(awk "BEGIN { print $w / $l }")" "$same"
  done
done
