/*
 * Checks how the basic types compare: positions by row and then column, cells by position and then
 * value, and boards as lists in which the order of the cells counts.
 */
#include "board/types.hpp"
#include "board/geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace board {
namespace {

TEST(CellPosOrder, RowFirstThenColumn) {
  EXPECT_LT(CellPos(0, 8), CellPos(1, 0));
  EXPECT_LT(CellPos(3, 2), CellPos(3, 5));
  EXPECT_EQ(CellPos(4, 4), CellPos(4, 4));
  EXPECT_NE(CellPos(4, 4), CellPos(4, 5));
  EXPECT_EQ(std::max(CellPos(2, 7), CellPos(3, 0)), CellPos(3, 0));
}

TEST(CellOrder, PositionThenValue) {
  EXPECT_LT(Cell(CellPos(2, 2), CellVal(5)), Cell(CellPos(2, 2), CellVal(7)));
  // The position decides before the value does, so a 9 in row 0 sorts ahead of a 1 in row 1.
  EXPECT_LT(Cell(CellPos(0, 8), CellVal(9)), Cell(CellPos(1, 0), CellVal(1)));
}

TEST(CellValOrder, AnyIntegerKeptAndOrdered) {
  EXPECT_EQ(CellVal(-4).unCellVal, -4);
  EXPECT_LT(CellVal(-4), CellVal(0));
  EXPECT_LT(CellVal(0), CellVal(12));
}

TEST(BoardEquality, ListOrderMatters) {
  const Cell a(CellPos(0, 0), CellVal(5));
  const Cell b(CellPos(0, 1), CellVal(3));
  EXPECT_NE(Board({a, b}), Board({b, a}));
  EXPECT_EQ(Board({a, b}), Board({a, b}));
  EXPECT_EQ(Board(), Board());
  EXPECT_NE(Board({a}), Board({a, b}));
}

TEST(CellPosOrder, SortingAllPositionsGivesGridOrder) {
  // Starts from the reversed grid, so the sort has to do real work to restore the order.
  std::vector<CellPos> all(gridIndexs.rbegin(), gridIndexs.rend());
  std::sort(all.begin(), all.end());
  EXPECT_TRUE(std::equal(all.begin(), all.end(), gridIndexs.begin(), gridIndexs.end()));
}

}  // namespace
}  // namespace board
