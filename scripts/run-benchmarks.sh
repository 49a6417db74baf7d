#!/usr/bin/env bash
# Runs every benchmark against the Release build in build/ and prints their figures.
# Benchmarks report; they never fail the run.
set -uo pipefail
cd "$(dirname "$0")/.."

run() { echo; echo "== $*"; "$@" || echo "(benchmark exited with status $?)"; }

run build/board_bench
for b in build/ui_bench build/gui_policy_bench; do
  [ -x "$b" ] && run "$b"
done
for s in bench/browser/*.mjs; do
  run node "$s"
done
