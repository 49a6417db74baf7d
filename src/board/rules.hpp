#pragma once

#include "board/types.hpp"

#include <cstdint>
#include <vector>

namespace board {

constexpr Int containRowNo(CellPos pos) { return pos.unCellPos.first; }
constexpr Int containColumnNo(CellPos pos) { return pos.unCellPos.second; }

namespace detail {

// Integer division rounding towards negative infinity, so that positions left of or above the
// board never share an area number with a position on it.
constexpr Int floorDiv(Int a, Int b) {
  const Int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace detail

// (row div 3) * 3 + (column div 3): 0..8 on the board, numbered row by row. Off the board the sum
// wraps instead of overflowing, so any position gives a defined number.
constexpr Int containAreaNo(CellPos pos) {
  const auto rowPart = static_cast<std::uint64_t>(detail::floorDiv(containRowNo(pos), 3)) * 3U;
  const auto colPart = static_cast<std::uint64_t>(detail::floorDiv(containColumnNo(pos), 3));
  return static_cast<Int>(rowPart + colPart);
}

// True when p and q share the row, the column or the area (a position sees itself).
constexpr bool isAroundCell(CellPos p, CellPos q) {
  return containRowNo(p) == containRowNo(q) || containColumnNo(p) == containColumnNo(q) ||
         containAreaNo(p) == containAreaNo(q);
}

// The distinct values of the cells at other positions that see pos, in board-list order.
std::vector<CellVal> usedNumber(const Board& board, CellPos pos);

// True when no value held at pos is among the values of its peers.
bool checkSafeCell(const Board& board, CellPos pos);

// The positions that see pos, itself included, in row-major order.
std::vector<CellPos> aroundCellPos(CellPos pos);

}  // namespace board
