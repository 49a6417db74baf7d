#pragma once

#include "board/types.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The extension of every board file name.
inline constexpr std::string_view boardFileExtension = ".board";

// The text of a board file: 9 lines (row 0 first) of 9 comma-separated fields
// (column 0 first), a filled cell in decimal and an empty one as a single blank;
// lines end in LF, with none after the last. Only the 81 board positions are written.
std::string boardToText(const board::CellMap& cells);

// The cells of a board file's text: lines split at LF only, fields at every comma;
// the first 9 lines and 9 fields count, and a field that reads as an integer fills
// its cell unchanged, any other leaves it empty. Never fails.
board::CellMap textToCellMap(std::string_view text);

// One field as an integer, or nothing; the same reader as the port argument's.
std::optional<board::Int> readFieldValue(std::string_view field);

}  // namespace ui
