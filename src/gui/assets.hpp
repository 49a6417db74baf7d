#pragma once

#include <string_view>

namespace gui {

// The browser client script, served at "/gui/client.js" (text/javascript; charset=utf-8).
std::string_view clientScript();
// The start page served at "/" (text/html; charset=utf-8): an empty body that loads the script.
std::string_view startPage();

}  // namespace gui
