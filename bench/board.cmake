# Solver benchmark: fast solver against the plain one over the puzzle files of ../shared/bench.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET board_reference)
  add_executable(board_bench ${CMAKE_CURRENT_LIST_DIR}/board_bench.cpp)
  target_link_libraries(board_bench PRIVATE board board_reference benchmark::benchmark)
  target_compile_definitions(board_bench
    PRIVATE BOARD_BENCH_PUZZLES="${CMAKE_CURRENT_LIST_DIR}/../../shared/bench")
else()
  message(STATUS "board_bench skipped: Google Benchmark or the plain solver is missing")
endif()
