# The HTTP/WebSocket transport of the web-GUI runtime. Asio and Beast stay in the files of
# GUI_NET_SOURCES (listener, HTTP session, WebSocket session, the server's I/O threads),
# which compile in parallel and take Asio's and Beast's compiled code from one file of their
# own (net_impl.cpp) instead of each compiling it again.
set(GUI_NET_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/http_session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net_impl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_session.cpp)
set(GUI_SERVER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/http_policy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_worker.cpp
    ${GUI_NET_SOURCES})

# GCC's flow analysis warns about boost::optional inside Beast's parser, which is Beast's
# code, not ours.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/net_impl.cpp
                            PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)

function(gui_server_configure target)
  find_package(Boost 1.81 EXACT REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(${target} PRIVATE Boost::headers PUBLIC Threads::Threads)
  # Header-only Asio and Beast, compiled once (net_impl.cpp); no deprecated interfaces.
  target_compile_definitions(${target} PRIVATE BOOST_ASIO_NO_DEPRECATED
                                               BOOST_ASIO_SEPARATE_COMPILATION
                                               BOOST_BEAST_SEPARATE_COMPILATION)
endfunction()
