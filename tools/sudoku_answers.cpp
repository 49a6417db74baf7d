// sudoku-answers [LIMIT]: reads puzzles from standard input, one per line (81 characters, '1'-'9'
// a given, '.' or '0' empty), and prints up to LIMIT answers of each (default 100), one per line
// as its cells in list order, each cell "rcv" (row, column, value), then an empty line.
#include "board/solver.hpp"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Accepts digits only, over the whole text: "25x" fails because parsing ends before the x, "-1"
// because from_chars takes no sign for an unsigned type, and a number too large for size_t through
// ec.
std::optional<std::size_t> parseLimit(std::string_view text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The position in the line gives the cell: index 40 is row 4, column 4. Clashing givens are not
// rejected here; only length and characters are checked.
std::optional<board::Board> parsePuzzle(std::string_view line) {
  if (line.size() != 81) return std::nullopt;
  std::vector<board::Cell> cells;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    if (ch == '.' || ch == '0') continue;
    if (ch < '1' || ch > '9') return std::nullopt;
    cells.emplace_back(
        board::CellPos(static_cast<board::Int>(i / 9), static_cast<board::Int>(i % 9)),
        board::CellVal(ch - '0'));
  }
  return board::Board(std::move(cells));
}

void appendNumber(std::string& out, board::Int n) { out += std::to_string(n); }

// Rows and columns count from 0, so a 7 in the first row, fifth column is written "047".
void appendAnswer(std::string& out, const board::Board& answer) {
  bool first = true;
  for (const board::Cell& cell : answer.unBoard) {
    if (!first) out += ' ';
    first = false;
    const auto& [pos, val] = cell.unCell;
    appendNumber(out, pos.unCellPos.first);
    appendNumber(out, pos.unCellPos.second);
    appendNumber(out, val.unCellVal);
  }
  out += '\n';
}

}  // namespace

// Exit status is 2 for bad arguments, 1 if a line was malformed or the final flush failed,
// otherwise 0.
int main(int argc, char** argv) {
  std::size_t limit = 100;
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [LIMIT]\n", argv[0]);
    return 2;
  }
  if (argc == 2) {
    const std::optional<std::size_t> parsed = parseLimit(argv[1]);
    if (!parsed) {
      std::fprintf(stderr, "%s: LIMIT must be a whole number of 0 or more, not \"%s\"\n", argv[0],
                   argv[1]);
      return 2;
    }
    limit = *parsed;
  }

  std::ios::sync_with_stdio(false);
  bool anyMalformed = false;
  std::string line;
  std::string out;
  std::size_t lineNo = 0;
  while (std::getline(std::cin, line)) {
    ++lineNo;
    // Drops the carriage return of a CRLF line, which would otherwise make the length 82.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::optional<board::Board> puzzle = parsePuzzle(line);
    if (!puzzle) {
      std::fprintf(stderr, "line %zu: not a puzzle (81 characters of 1-9, '.' or '0')\n", lineNo);
      anyMalformed = true;
      // A malformed line, an empty one included, yields no output block, not even the empty line.
      continue;
    }
    out.clear();
    board::Solutions solutions = board::sudokuSolve(*puzzle);
    // Answers are requested one at a time, so the limit also bounds the search; with 0, next is
    // never called.
    for (std::size_t k = 0; k < limit; ++k) {
      const std::optional<board::Board> answer = solutions.next();
      if (!answer) break;
      appendAnswer(out, *answer);
    }
    // Written even when there are no answers, so each well-formed puzzle ends its own block.
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  if (std::fflush(stdout) != 0) return 1;
  return anyMalformed ? 1 : 0;
}
