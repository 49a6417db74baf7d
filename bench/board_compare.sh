#!/bin/sh
# The present solver against the one of an older revision, side by side in one program on one
# pinned core, over the empty board and the puzzle files of a folder (default: the shared one).
# Usage: bench/board_compare.sh REV [FOLDER] [ROUNDS] [--alternate]; CPU=N picks the core.
# The older solver's sources come from git; its namespace is renamed, so both link together.
# Code layout differs from the product build's: a few percent either way on boards that a change
# does not touch come from that alone (compare REV HEAD to see it).
set -e
cd "$(dirname "$0")/.."
rev=${1:?usage: bench/board_compare.sh REV [FOLDER] [ROUNDS] [--alternate]}
folder=${2:-../shared/bench}
rounds=${3:-3}
mode=$4
cpu=${CPU:-$(($(nproc) - 1))}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/older"
git archive "$rev" src/board | tar -x -C "$work/older"
flags="-O3 -std=c++20 -DNDEBUG"
# As the build does: GCC schedules the walk minding register pressure (where that revision did).
sched() {
  if [ "$(basename "$1")" = solver.cpp ] && grep -q sched-pressure "$2/src/board/CMakeLists.txt" &&
    g++ --version | grep -q "Free Software Foundation"; then echo "-fsched-pressure -fschedule-insns"; fi
}
for f in src/board/*.cpp; do
  g++ $flags $(sched "$f" .) -Isrc -c "$f" -o "$work/present_$(basename "$f" .cpp).o" &
done
for f in "$work"/older/src/board/*.cpp; do
  g++ $flags $(sched "$f" "$work/older") -Dboard=olderboard -I"$work/older/src" -c "$f" \
    -o "$work/older_$(basename "$f" .cpp).o" &
done
g++ $flags -DSIDE=present -Isrc -c bench/board_compare_side.cpp -o "$work/side_present.o" &
g++ $flags -Dboard=olderboard -DSIDE=older -I"$work/older/src" -c bench/board_compare_side.cpp \
  -o "$work/side_older.o" &
g++ $flags -c bench/board_compare.cpp -o "$work/main.o" &
wait
g++ "$work"/*.o -o "$work/board_compare"
run() { taskset -c "$cpu" "$work/board_compare" "$1" "$rounds" $mode || true; }
run empty
for f in "$folder"/*.txt; do run "$f"; done
