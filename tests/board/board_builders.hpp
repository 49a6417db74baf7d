#pragma once

#include "board/types.hpp"

#include <string_view>
#include <tuple>
#include <vector>

namespace board::testing {

inline Board boardOf(std::initializer_list<std::tuple<Int, Int, Int>> cells) {
  std::vector<Cell> out;
  for (const auto& [r, c, v] : cells) out.emplace_back(CellPos(r, c), CellVal(v));
  return Board(std::move(out));
}

// 81 characters, row-major: '1'..'9' a given, anything else empty; givens in position order.
inline Board boardFromLine(std::string_view line) {
  std::vector<Cell> out;
  for (std::size_t i = 0; i < line.size() && i < 81; ++i) {
    if (line[i] >= '1' && line[i] <= '9')
      out.emplace_back(CellPos(static_cast<Int>(i / 9), static_cast<Int>(i % 9)),
                       CellVal(line[i] - '0'));
  }
  return Board(std::move(out));
}

// The values of a board with distinct on-board positions, row by row; 0 where empty.
inline std::vector<Int> gridValues(const Board& board) {
  std::vector<Int> grid(81, 0);
  for (const Cell& cell : board.unBoard) {
    const auto& [pos, val] = cell.unCell;
    grid[static_cast<std::size_t>(pos.unCellPos.first * 9 + pos.unCellPos.second)] = val.unCellVal;
  }
  return grid;
}

}  // namespace board::testing
