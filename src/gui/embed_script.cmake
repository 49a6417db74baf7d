# Writes the client script as a C++ raw string literal: cmake -DINPUT=... -DOUTPUT=... -P this.
file(READ ${INPUT} content)
string(FIND "${content}" ")gui_client_js\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "client.js contains the raw string delimiter")
endif()
file(WRITE ${OUTPUT}.tmp
  "// Generated from client.js; do not edit.\n"
  "#include \"gui/assets.hpp\"\n\n"
  "namespace gui {\n\n"
  "namespace {\n"
  "constexpr char script[] = R\"gui_client_js(${content})gui_client_js\";\n"
  "}  // namespace\n\n"
  "std::string_view clientScript() { return {script, sizeof script - 1}; }\n\n"
  "}  // namespace gui\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
