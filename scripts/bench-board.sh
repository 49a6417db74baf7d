#!/bin/sh
# Builds and runs the solver benchmark; arguments go to board_bench (a puzzle folder, --reference-ms=N).
set -e; cd "$(dirname "$0")/.."; cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build --target board_bench -j"$(nproc)" && exec build/board_bench "$@"
