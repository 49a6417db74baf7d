# The main window's benchmarks: window set-up and board clicks in-process (headless
# window), and the cell refresh and the size text alone. bench/browser/ui_*.mjs
# measures the same in chromium against build/sudoku-solver.
find_package(benchmark REQUIRED)
add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
target_link_libraries(ui_bench PRIVATE ui benchmark::benchmark_main)

# Solve logs: memory held per log and after many solves, freed again by clearing and
# closing; the solve click and the answer step. bench/browser/ui_solve.mjs measures them
# in chromium.
add_executable(ui_solve_bench ${CMAKE_CURRENT_LIST_DIR}/ui_solve_bench.cpp)
target_link_libraries(ui_solve_bench PRIVATE ui benchmark::benchmark)
target_compile_definitions(ui_solve_bench
  PRIVATE UI_SOLVE_BENCH_PUZZLES="${CMAKE_CURRENT_LIST_DIR}/../../shared/bench")
