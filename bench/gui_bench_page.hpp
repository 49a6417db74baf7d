#pragma once

#include "gui/window.hpp"

#include <cstdint>

namespace gui_bench {

// The handles of the page's buttons (the same in every window).
struct BenchHandles {
  std::uint32_t cells = 0;
  std::uint32_t board = 0;
  std::uint32_t ping = 0;
};

// Sets up one window with the benchmark page.
BenchHandles benchSetup(gui::Window& w);

}  // namespace gui_bench
