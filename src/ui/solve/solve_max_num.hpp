#pragma once

#include <cstddef>

namespace ui {

// The most answers a solve log computes and keeps.
inline constexpr std::size_t solveMaxNum = 100;

}  // namespace ui
