# Unit tests of the runtime's page model, protocol, driver and headless window.
add_executable(gui_core_tests
  ${CMAKE_CURRENT_LIST_DIR}/protocol_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_driver_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_edits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_pool_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assets_test.cpp)
target_link_libraries(gui_core_tests PRIVATE gui GTest::gtest_main)
gtest_discover_tests(gui_core_tests)
