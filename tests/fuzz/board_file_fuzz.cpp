// The board-file reader and writer: any text reads without a crash into the cells that a
// plain reference reader finds (lines, then fields, each field read on its own); the text
// written for them is a well-formed board file (ASCII, 9 lines of 9 fields, no line end
// after the last) and reads back as the same cells.

#include "ui/files/board_file_format.hpp"

#include "check.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The pieces of `text` between the separators, empty ones included.
std::vector<std::string> piecesOf(std::string_view text, char separator) {
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

board::CellMap referenceRead(std::string_view text) {
  // Lines end at line feeds; a final line feed starts no line, and an empty text has none.
  std::vector<std::string> lines = piecesOf(text, '\n');
  if (lines.back().empty()) lines.pop_back();
  board::CellMap cells;
  for (std::size_t row = 0; row < 9 && row < lines.size(); ++row) {
    const std::vector<std::string> fields = piecesOf(lines[row], ',');
    for (std::size_t column = 0; column < 9 && column < fields.size(); ++column) {
      if (const auto value = ui::readFieldValue(fields[column])) {
        const auto r = static_cast<board::Int>(row);
        const auto c = static_cast<board::Int>(column);
        cells[board::CellPos(r, c)] = board::CellVal(*value);
      }
    }
  }
  return cells;
}

void expectBoardFileShape(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == ' ' || c == '\n';
  });
  if (!ascii) fuzz::fail("the written text holds other characters than a board file's");
  const std::vector<std::string> lines = piecesOf(text, '\n');
  if (lines.size() != 9) fuzz::fail("the written text is not 9 lines");
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = piecesOf(line, ',');
    if (fields.size() != 9) fuzz::fail("a written line is not 9 fields");
    for (const std::string& field : fields) {
      if (field.empty()) fuzz::fail("a written field is empty");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const board::CellMap cells = ui::textToCellMap(text);
  if (cells != referenceRead(text)) fuzz::fail("the reader and the reference read differently");
  const std::string written = ui::boardToText(cells);
  expectBoardFileShape(written);
  if (ui::textToCellMap(written) != cells) fuzz::fail("the written text reads back differently");
  return 0;
}
