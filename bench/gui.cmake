# The runtime's benchmarks: the cost of HTTP decisions and of round trips through the
# server (Google Benchmark), and the application that bench/browser/gui_*.mjs drive.
find_package(benchmark REQUIRED)
add_library(gui_bench_page STATIC ${CMAKE_CURRENT_LIST_DIR}/gui_bench_page.cpp)
target_link_libraries(gui_bench_page PUBLIC gui)

add_executable(gui_policy_bench ${CMAKE_CURRENT_LIST_DIR}/gui_policy_bench.cpp)
target_link_libraries(gui_policy_bench PRIVATE gui benchmark::benchmark_main)

add_executable(gui_transport_bench ${CMAKE_CURRENT_LIST_DIR}/gui_transport_bench.cpp)
target_include_directories(gui_transport_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/gui)
target_link_libraries(gui_transport_bench PRIVATE gui_bench_page benchmark::benchmark_main)

# build/gui-bench-app: a board-sized page per window.
add_executable(gui-bench-app ${CMAKE_CURRENT_LIST_DIR}/gui_bench_app.cpp)
target_include_directories(gui-bench-app PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e/apps)
target_link_libraries(gui-bench-app PRIVATE gui_bench_page)
