#pragma once

#include "gui/window.hpp"

#include <string_view>

namespace ui {

inline constexpr std::string_view version = "0.3.8";

// Run by the runtime once for every browser window that connects: titles the page,
// links the style sheet, creates the window's state and main controls, lays out the
// main window around an editable board and registers the buttons' click handlers.
void setup(gui::Window& window);

}  // namespace ui
