# The main window's benchmarks: window set-up and board clicks in-process (headless
# window), and the cell refresh and the size text alone. bench/browser/ui_*.mjs
# measures the same in chromium against build/sudoku-solver.
find_package(benchmark REQUIRED)
add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
target_link_libraries(ui_bench PRIVATE ui benchmark::benchmark_main)
