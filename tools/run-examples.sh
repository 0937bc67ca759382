#!/usr/bin/env bash
# The main job on the bundled examples, as `make run` shows it: every example drawing converted
# JWC to SFC into out/sfc, and what was read and written listed with `plovik info`.
set -euo pipefail
cd "$(dirname "$0")/.."
plovik=${1:-build/release/src/cli/plovik}
shopt -s nullglob

for f in examples/*.jwc; do
  echo "== $f"
  "$plovik" info "$f"
done

echo "== plovik examples -o out/sfc"
"$plovik" examples -o out/sfc
for f in out/sfc/*.sfc; do
  echo "== $f"
  "$plovik" info "$f"
done

echo "== plovik out/sfc --to jwc -o out/jwc"
"$plovik" out/sfc --to jwc -o out/jwc
for f in out/jwc/*.jwc; do
  echo "== $f"
  "$plovik" info "$f"
done
