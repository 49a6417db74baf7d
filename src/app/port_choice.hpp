#pragma once

#include "board/types.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace app {

inline constexpr board::Int defaultPort = 8023;

// The first element of a sequence, or nothing when it is empty.
template <class T>
std::optional<T> safeHead(std::span<const T> items) {
  if (items.empty()) return std::nullopt;
  return items.front();
}

// The port from the command-line arguments (without the program's name): the first
// argument when the whole of it reads as an integer, otherwise 8023. Not range-checked.
board::Int choosePort(std::span<const std::string_view> arguments);

}  // namespace app
