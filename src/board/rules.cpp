/*
 * Answers peer questions by plain scans of the board's cell list or the 81 grid positions;
 * checkSafeCell builds on usedNumber.
 */
#include "board/rules.hpp"

#include "board/geometry.hpp"

#include <algorithm>

namespace board {

std::vector<CellVal> usedNumber(const Board& board, CellPos pos) {
  std::vector<CellVal> used;
  for (const Cell& cell : board.unBoard) {
    const auto& [q, v] = cell.unCell;
    // Cells at pos are skipped, as isAroundCell holds for them too and checkSafeCell would then
    // reject every filled position.
    if (q == pos || !isAroundCell(pos, q)) continue;
    if (std::find(used.begin(), used.end(), v) == used.end()) used.push_back(v);
  }
  return used;
}

bool checkSafeCell(const Board& board, CellPos pos) {
  const std::vector<CellVal> used = usedNumber(board, pos);
  // Repeated entries at pos are each tested; a pos without a cell passes.
  return std::none_of(board.unBoard.begin(), board.unBoard.end(), [&](const Cell& cell) {
    return cell.unCell.first == pos &&
           std::find(used.begin(), used.end(), cell.unCell.second) != used.end();
  });
}

std::vector<CellPos> aroundCellPos(CellPos pos) {
  std::vector<CellPos> out;
  for (const CellPos& q : gridIndexs)
    if (isAroundCell(pos, q)) out.push_back(q);
  return out;
}

}  // namespace board
