#!/usr/bin/env bash
# Runs every benchmark against the Release build in build/ and prints their figures.
# Benchmarks report; they never fail the run.
set -uo pipefail
cd "$(dirname "$0")/.."

run() { echo; echo "== $*"; "$@" || echo "(benchmark exited with status $?)"; }

for b in build/*_bench; do
  [ -x "$b" ] && run "$b"
done
for s in bench/browser/*.mjs; do
  run node "$s"
done
