// The board-file reader and writer: any text reads without a crash into cells on the
// board; the text written for them is a well-formed board file (ASCII, 9 lines of 9
// fields, no line end after the last) and reads back as the same cells.

#include "ui/files/board_file_format.hpp"

#include "check.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void expectBoardFileShape(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == ' ' || c == '\n';
  });
  if (!ascii) fuzz::fail("the written text holds other characters than a board file's");
  if (std::count(text.begin(), text.end(), '\n') != 8)
    fuzz::fail("the written text is not 9 lines");
  if (std::count(text.begin(), text.end(), ',') != 72) fuzz::fail("a written line is not 9 fields");
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    const std::string_view line(text.data() + lineStart, i - lineStart);
    if (std::count(line.begin(), line.end(), ',') != 8)
      fuzz::fail("a written line is not 9 fields");
    if (line.find(",,") != std::string_view::npos || line.front() == ',' || line.back() == ',') {
      fuzz::fail("a written field is empty");
    }
    lineStart = i + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const board::CellMap cells = ui::textToCellMap(text);
  for (const auto& [pos, value] : cells) {
    const auto [row, column] = pos.unCellPos;
    if (row < 0 || row > 8 || column < 0 || column > 8) fuzz::fail("a cell off the board");
  }
  const std::string written = ui::boardToText(cells);
  expectBoardFileShape(written);
  if (ui::textToCellMap(written) != cells) fuzz::fail("the written text reads back differently");
  return 0;
}
