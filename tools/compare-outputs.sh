#!/usr/bin/env bash
# Runs two builds of plovik over the same inputs and says where anything they print or write
# differs: conversions both ways (automatic, --st1, --st2, folder runs), the reports, render (SVG
# and PNG), check and info. For changes that must not change behaviour.
#
#   tools/compare-outputs.sh OLD_PLOVIK NEW_PLOVIK [EXTRA_INPUT_FOLDER...]
#
# Inputs: the examples, the test fixtures and regression inputs, the fuzz corpora, any extra
# folders given (their *.jwc and *.sfc files), and the JWC drawings the old build writes from
# every SFC input, converted back to SFC as well. Exits 0 when everything is the same.
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 OLD_PLOVIK NEW_PLOVIK [EXTRA_INPUT_FOLDER...]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap '[[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1700000000

inputs="$work/inputs"
mkdir -p "$inputs"
n=0
add() {  # copies a drawing under a numbered name, keeping its extension's case
  local file=$1
  n=$((n + 1))
  cp "$file" "$inputs/$(printf '%05d' $n)-$(basename "$file" | tr -c 'A-Za-z0-9._\n-' '_')"
}
while IFS= read -r -d '' f; do add "$f"; done < <(
  find "$root/examples" "$root/tests/fixtures" "$root/fuzz/corpus/jwc_reader_fuzz" \
    "$root/fuzz/corpus/sfc_reader_fuzz" "$root/fuzz/corpus/sfc2jwc_pipeline_fuzz" \
    "$root/fuzz/corpus/sfc_check_fuzz" "$root/fuzz/corpus/sfc_roundtrip_fuzz" "$@" \
    -type f \( -iname '*.jwc' -o -iname '*.sfc' \) -print0 | sort -z)
# The fuzz corpora hold inputs without extensions too: give each its likely kind.
for dir in jwc_reader_fuzz sfc_reader_fuzz sfc2jwc_pipeline_fuzz sfc_check_fuzz; do
  for f in "$root/fuzz/corpus/$dir"/*; do
    [[ -f $f && ! $f =~ \.(jwc|sfc|JWC|SFC)$ ]] || continue
    n=$((n + 1))
    case $dir in
      jwc_*) cp "$f" "$inputs/$(printf '%05d' $n).jwc" ;;
      *) cp "$f" "$inputs/$(printf '%05d' $n).sfc" ;;
    esac
  done
done
# Drawings written by the converter itself, so JWC to SFC sees every element kind SFC brings.
for f in "$inputs"/*.[sS][fF][cC]; do
  base=$(basename "$f")
  "$old" -q "$f" -o "$inputs/gen-${base%.*}.jwc" >/dev/null 2>&1 || true
done
# Settings files of values other than the defaults (".st1": 61 and ".st2": 98 little-endian
# 32-bit integers), and the refused ones of the regression inputs.
int32s() {
  local v
  for v in "$@"; do
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) \
      $((v >> 16 & 255)) $((v >> 24 & 255)))"
  done
}
st1="$work/varied.st1"
st2="$work/varied.st2"
{
  int32s 3 1 2 4 5 6 2 1 2 3 4 5 6 7 0 1 2 3 4 5 6
  for i in $(seq 0 9); do int32s $((20 + i)); done
  for i in $(seq 0 9); do int32s $((30 + i)); done
  for i in $(seq 0 9); do int32s "$i"; done
  for i in $(seq 0 9); do int32s $(((i + 2) % 16)); done
} >"$st1"
{
  for i in $(seq 0 24); do int32s $((i % 10)); done
  int32s 3
  for k in $(seq 0 9); do int32s $((25 + k)) $((35 + k)) $((2 + k % 3)) "$k"; done
  for i in $(seq 0 15); do int32s $((i % 6)); done
  for i in $(seq 0 15); do int32s $((i % 10)); done
} >"$st2"
refused1="$root/tests/fixtures/regress/settings/all-max.st1"
refused2="$root/tests/fixtures/regress/settings/all-max.st2"

# Runs every command of one build in its own folder, with the same relative paths, so that the
# names in messages agree.
run_all() {
  local bin=$1 out=$2
  mkdir -p "$out"
  cp -r "$inputs" "$out/in"
  (
    cd "$out"
    mkdir -p res
    : >log
    step() {  # name, command...: records the exit status, standard output and error
      local name=$1
      shift
      local rc=0
      "$@" >"o.$name" 2>"e.$name" || rc=$?
      printf '%s %s\n' "$name" "$rc" >>log
    }
    for f in in/*; do
      base=$(basename "$f")
      stem=${base%.*}
      case ${base,,} in
        *.jwc)
          step "$stem.sfc" "$bin" -q "$f" -o "res/$stem.sfc" --report "res/$stem.sfc.json"
          step "$stem.st1" "$bin" -q "$f" -o "res/$stem.st1.sfc" --st1 "$st1"
          ;;
        *.sfc)
          step "$stem.jwc" "$bin" -q "$f" -o "res/$stem.jwc" --report "res/$stem.jwc.json"
          step "$stem.st2" "$bin" -q "$f" -o "res/$stem.st2.jwc" --st2 "$st2"
          step "$stem.check" "$bin" check "$f"
          ;;
      esac
      step "$stem.svg" "$bin" render "$f" -o "res/$stem.svg"
      step "$stem.info" "$bin" info "$f"
    done
    # PNG painting costs more: the first fifty inputs.
    for f in $(ls in | head -50); do
      step "${f%.*}.png" "$bin" render "in/$f" -o "res/${f%.*}.png" --width 400
    done
    step folder-sfc "$bin" -q in -o res/folder-sfc --to sfc --report res/folder-sfc.json
    step folder-jwc "$bin" -q in -o res/folder-jwc --to jwc --suffix x --report res/folder-jwc.json
    step folder-st2 "$bin" -q in -o res/folder-st2 --to jwc --st2 "$st2"
    step folder-st1 "$bin" -q in -o res/folder-st1 --to sfc --st1 "$st1"
    step refused-st1 "$bin" -q in -o res/refused --to sfc --st1 "$refused1"
    step refused-st2 "$bin" -q in -o res/refused --to jwc --st2 "$refused2"
  ) >/dev/null 2>&1 || true
  # Messages and reports name files by absolute path: name the build's folder alike.
  find "$out" -maxdepth 1 -type f -name '[oe].*' -exec sed -i "s#$out#BUILD#g" {} +
  find "$out/res" -type f -name '*.json' -exec sed -i "s#$out#BUILD#g" {} +
}

run_all "$old" "$work/old" &
run_all "$new" "$work/new" &
wait

if diff -r "$work/old" "$work/new" >"$work/diff" 2>&1; then
  echo "same: $(find "$inputs" -type f | wc -l) inputs, $(wc -l <"$work/old/log") runs," \
    "$(find "$work/old/res" -type f | wc -l) files written"
  exit 0
fi
echo "DIFFERENT:"
head -c 20000 "$work/diff"
exit 1
