# The runtime's page model, protocol, headless window and client assets.
# Included by src/gui/CMakeLists.txt, which makes the `gui` library from GUI_CORE_SOURCES.
set(GUI_CLIENT_SCRIPT_CPP ${CMAKE_CURRENT_BINARY_DIR}/client_script.cpp)
add_custom_command(
  OUTPUT ${GUI_CLIENT_SCRIPT_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_LIST_DIR}/client.js
          -DOUTPUT=${GUI_CLIENT_SCRIPT_CPP} -P ${CMAKE_CURRENT_LIST_DIR}/embed_script.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/client.js ${CMAKE_CURRENT_LIST_DIR}/embed_script.cmake
  COMMENT "Embedding the client script"
  VERBATIM)

set(GUI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/element.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_driver.cpp
  ${GUI_CLIENT_SCRIPT_CPP})

find_package(Boost 1.81.0 EXACT REQUIRED COMPONENTS json CONFIG)

function(gui_configure target)
  target_link_libraries(${target} PUBLIC Boost::json)
endfunction()
