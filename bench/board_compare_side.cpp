// One side of the side-by-side solver comparison: compiled once against the present solver and
// once against an older one, whose namespace `board` the build renames so that both link into
// one program. SIDE names the namespace these functions go in.
#include "board/solver.hpp"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace SIDE {

// Microseconds to take the first 100 answers of the puzzle (81 characters, digits for givens);
// with `out`, the answers as such lines, in the order found.
double timeOne(const std::string& line, std::vector<std::string>* out) {
  std::vector<board::Cell> cells;
  for (int i = 0; i < 81; ++i)
    if (line[i] >= '1' && line[i] <= '9')
      cells.emplace_back(board::CellPos(i / 9, i % 9), board::CellVal(line[i] - '0'));
  const board::Board puzzle(std::move(cells));
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<board::Board> got = board::takeAnswers(puzzle, 100);
  const auto t1 = std::chrono::steady_clock::now();
  if (out != nullptr) {
    out->clear();
    for (const board::Board& b : got) {
      std::string s(81, '.');
      for (const board::Cell& c : b.unBoard)
        s[static_cast<std::size_t>(c.unCell.first.unCellPos.first * 9 +
                                   c.unCell.first.unCellPos.second)] =
            static_cast<char>('0' + c.unCell.second.unCellVal);
      out->push_back(s);
    }
  }
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

}  // namespace SIDE
