#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace board {

using Int = std::int64_t;

// A cell's position: (row, column), both 0..8 on the board. Ordered by row, then column.
struct CellPos {
  std::pair<Int, Int> unCellPos;

  constexpr CellPos() = default;
  constexpr CellPos(Int row, Int column) : unCellPos(row, column) {}
  friend constexpr auto operator<=>(const CellPos&, const CellPos&) = default;
};

// A cell's value: the editor enters 1..9, a board file may bring in any integer.
struct CellVal {
  Int unCellVal = 0;

  constexpr CellVal() = default;
  constexpr explicit CellVal(Int value) : unCellVal(value) {}
  friend constexpr auto operator<=>(const CellVal&, const CellVal&) = default;
};

// A filled cell; ordered by position, then value.
struct Cell {
  std::pair<CellPos, CellVal> unCell;

  constexpr Cell() = default;
  constexpr Cell(CellPos pos, CellVal val) : unCell(pos, val) {}
  friend constexpr auto operator<=>(const Cell&, const Cell&) = default;
};

// The filled cells of a board in the order they were built; empty cells are absent.
// Boards are equal only when their lists are equal element by element; not ordered.
struct Board {
  std::vector<Cell> unBoard;

  Board() = default;
  explicit Board(std::vector<Cell> cells) : unBoard(std::move(cells)) {}
  friend bool operator==(const Board&, const Board&) = default;
};

using CellMap = std::map<CellPos, CellVal>;

}  // namespace board
