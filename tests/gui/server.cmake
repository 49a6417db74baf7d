# Tests of the runtime's transport decisions, and the demo application of the browser tests.
add_executable(gui_server_tests ${CMAKE_CURRENT_LIST_DIR}/http_policy_test.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/transport_test.cpp)
target_link_libraries(gui_server_tests PRIVATE gui GTest::gtest_main)
gtest_discover_tests(gui_server_tests)

# build/gui-demo: served by tests/e2e/gui_*.test.mjs.
add_executable(gui-demo ${PROJECT_SOURCE_DIR}/tests/e2e/apps/gui_demo.cpp)
target_link_libraries(gui-demo PRIVATE gui)
