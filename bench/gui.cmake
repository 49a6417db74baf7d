# The runtime's benchmarks: the cost of HTTP decisions (Google Benchmark), and the
# application that the browser benchmarks in bench/browser/gui_*.mjs drive.
find_package(benchmark REQUIRED)
add_executable(gui_policy_bench ${CMAKE_CURRENT_LIST_DIR}/gui_policy_bench.cpp)
target_link_libraries(gui_policy_bench PRIVATE gui benchmark::benchmark_main)

# build/gui-bench-app: a board-sized page per window.
add_executable(gui-bench-app ${CMAKE_CURRENT_LIST_DIR}/gui_bench_app.cpp)
target_link_libraries(gui-bench-app PRIVATE gui)
