# The HTTP/WebSocket transport of the web-GUI runtime; Beast and Asio stay in transport.cpp.
set(GUI_SERVER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/http_policy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_worker.cpp)

function(gui_server_configure target)
  find_package(Boost 1.81 EXACT REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(${target} PRIVATE Boost::headers PUBLIC Threads::Threads)
  # Header-only Asio and Beast, included by transport.cpp alone; no deprecated interfaces.
  target_compile_definitions(${target} PRIVATE BOOST_ASIO_NO_DEPRECATED)
endfunction()
