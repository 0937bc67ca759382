#!/usr/bin/env bash
# The main job on the bundled examples: what `make run` shows.
set -euo pipefail
cd "$(dirname "$0")/.."
plovik=${1:-build/release/src/cli/plovik}
shopt -s nullglob
for f in examples/*.jwc; do
  echo "== $f"
  "$plovik" info "$f"
done
