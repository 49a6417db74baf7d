#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz side by side for SECONDS each (default 20) and
# prints one line per target. Fails when a target finds a crash, a leak, a hang or a
# disagreement; its input is then kept in build-fuzz/artifacts/<target>/.
#
# Inputs go up to 8 KiB, past the 4 KiB cap of a static path.
#
# Each target starts from its seeds and regression cases in tests/fuzz/corpus/<target>/
# (all of them are run first) and from what earlier runs found, in build-fuzz/corpus/<target>/,
# where new inputs go; the seed folder is only read. After a clean run that folder is merged
# down to the inputs that add coverage, so it does not grow from run to run.
set -uo pipefail

cd "$(dirname "$0")/../.."
seconds="${1:-20}"
build=build-fuzz
seeds=tests/fuzz

shopt -s nullglob
targets=("$build"/*_fuzz)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no targets in $build (make fuzz builds them)" >&2
  exit 1
fi

# One target: fuzz, then keep only the found inputs that add coverage.
run_target() {
  local binary="$1" name="$2"
  local found="$build/corpus/$name"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192
                 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/")
  [ -f "$seeds/$name.dict" ] && options+=(-dict="$seeds/$name.dict")
  mkdir -p "$found" "$build/artifacts/$name"
  "$binary" "${options[@]}" "$found" "$seeds/corpus/$name" || return 1
  rm -rf "$found.merged" && mkdir "$found.merged" &&
    "$binary" -merge=1 -max_len=8192 "$found.merged" "$found" &&
    rm -rf "$found" && mv "$found.merged" "$found"
}

mkdir -p "$build/logs"
pids=()
names=()
for binary in "${targets[@]}"; do
  name="$(basename "$binary" _fuzz)"
  run_target "$binary" "$name" >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  log="$build/logs/$name.log"
  if wait "${pids[$i]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    printf 'fuzz %-15s ok, %s runs in %s s\n' "$name" "${runs:-?}" "$seconds"
  else
    failed=1
    printf 'fuzz %-15s FAILED (log: %s)\n' "$name" "$log"
    grep -E '^fuzz check failed|==ERROR|runtime error|^SUMMARY|^ALARM|Test unit written' "$log" |
      head -n 6 | sed 's/^/    /'
    echo "    keep the input as a regression case: cp $build/artifacts/$name/<file> $seeds/corpus/$name/"
  fi
done
exit "$failed"
