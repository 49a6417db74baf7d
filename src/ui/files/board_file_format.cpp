#include "ui/files/board_file_format.hpp"

#include "board/geometry.hpp"
#include "ui/shell/read_integer.hpp"

#include <cstddef>

namespace ui {
namespace {

// Calls `f` on each piece of `text` between separators, empty pieces included (an empty
// text is one empty piece), until `f` returns false.
template <class F>
void splitAt(std::string_view text, char separator, F&& f) {
  for (;;) {
    const std::size_t end = text.find(separator);
    if (!f(text.substr(0, end)) || end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string boardToText(const board::CellMap& cells) {
  std::string text;
  text.reserve(161);
  // The 81 positions in row-major order, cut into lines of gridLineLength fields.
  for (const board::CellPos& pos : board::gridIndexs) {
    const auto [row, column] = pos.unCellPos;
    // Fields joined with ",", lines with a line feed, nothing after the last.
    if (column > 0)
      text += ',';
    else if (row > 0)
      text += '\n';
    // The value in decimal, or one blank.
    const auto found = cells.find(pos);
    text += found == cells.end() ? std::string(" ") : std::to_string(found->second.unCellVal);
  }
  return text;
}

board::CellMap textToCellMap(std::string_view text) {
  board::CellMap cells;
  // 1. Lines at line feeds only; a final line feed ends the last line and starts none.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return cells;
  // 2. Lines paired with rows 0..8; later lines ignored.
  board::Int row = 0;
  splitAt(text, '\n', [&](std::string_view line) {
    // 3. Fields at every comma, paired with columns 0..8; later fields ignored.
    board::Int column = 0;
    splitAt(line, ',', [&](std::string_view field) {
      // 4. A field that reads fills its cell, unchanged; each position once.
      if (const std::optional<board::Int> value = readFieldValue(field)) {
        cells.emplace_hint(cells.end(), board::CellPos(row, column), board::CellVal(*value));
      }
      return ++column < board::gridLineLength;
    });
    return ++row < board::gridLineLength;
  });
  return cells;
}

std::optional<board::Int> readFieldValue(std::string_view field) { return readInteger(field); }

}  // namespace ui
