/*
 * Tests the board rules on small hand-made boards: which row, column and area a position falls in,
 * which positions are peers, which values the peers use, and whether a cell clashes with them. The
 * expectations build on each other, from area numbers to peer sets to used values to the safety
 * check, so a wrong area number tends to fail several tests at once.
 */
#include "board/rules.hpp"

#include "board/geometry.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace board {
namespace {

Board boardOf(std::initializer_list<std::tuple<Int, Int, Int>> cells) {
  std::vector<Cell> out;
  for (const auto& [r, c, v] : cells) out.emplace_back(CellPos(r, c), CellVal(v));
  return Board(std::move(out));
}

std::vector<CellVal> valuesOf(std::initializer_list<Int> vs) {
  std::vector<CellVal> out;
  for (const Int v : vs) out.emplace_back(v);
  return out;
}

TEST(Rules, RowColumnArea) {
  struct Case {
    CellPos pos;
    Int area;
  };
  const std::vector<Case> cases = {{CellPos(0, 0), 0}, {CellPos(0, 8), 2}, {CellPos(3, 3), 4},
                                   {CellPos(4, 7), 5}, {CellPos(8, 8), 8}, {CellPos(6, 2), 6}};
  for (const Case& c : cases) EXPECT_EQ(containAreaNo(c.pos), c.area);
  EXPECT_EQ(containRowNo(CellPos(4, 7)), 4);
  EXPECT_EQ(containColumnNo(CellPos(4, 7)), 7);
}

TEST(Rules, AreaOffBoardIsDefinedAndNeverOnBoardForNegatives) {
  constexpr Int lo = std::numeric_limits<Int>::min();
  constexpr Int hi = std::numeric_limits<Int>::max();
  // Area numbers follow r / 3 * 3 + c / 3 with division rounding down: (-1, -1) gives -1 * 3 + -1
  // = -4. Rounding toward zero would give 0 and put the position in the top left area.
  EXPECT_EQ(containAreaNo(CellPos(-1, -1)), -4);
  // Extreme positions must not overflow (checked by the sanitizer build).
  for (const CellPos& p : {CellPos(lo, lo), CellPos(hi, hi), CellPos(lo, hi), CellPos(hi, lo)}) {
    const Int area = containAreaNo(p);
    (void)area;
    EXPECT_TRUE(isAroundCell(p, p));
  }
}

TEST(Rules, IsAroundCell) {
  struct Case {
    CellPos p, q;
    bool expected;
  };
  // A cell counts as its own peer. (2, 2) and (3, 3) touch at a corner but lie in areas 0 and 4,
  // so they are not peers, while (0, 2) and (0, 3) are peers through their row alone.
  const std::vector<Case> cases = {
      {CellPos(2, 2), CellPos(2, 2), true}, {CellPos(0, 0), CellPos(1, 1), true},
      {CellPos(0, 3), CellPos(8, 3), true}, {CellPos(0, 0), CellPos(4, 4), false},
      {CellPos(5, 0), CellPos(5, 8), true}, {CellPos(2, 2), CellPos(3, 3), false},
      {CellPos(8, 6), CellPos(6, 8), true}, {CellPos(0, 2), CellPos(0, 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isAroundCell(c.p, c.q), c.expected);
    EXPECT_EQ(isAroundCell(c.q, c.p), c.expected);
  }
}

TEST(Rules, AroundCellPos) {
  EXPECT_EQ(
      aroundCellPos(CellPos(0, 0)),
      (std::vector<CellPos>{
          CellPos(0, 0), CellPos(0, 1), CellPos(0, 2), CellPos(0, 3), CellPos(0, 4), CellPos(0, 5),
          CellPos(0, 6), CellPos(0, 7), CellPos(0, 8), CellPos(1, 0), CellPos(1, 1), CellPos(1, 2),
          CellPos(2, 0), CellPos(2, 1), CellPos(2, 2), CellPos(3, 0), CellPos(4, 0), CellPos(5, 0),
          CellPos(6, 0), CellPos(7, 0), CellPos(8, 0)}));
  EXPECT_EQ(
      aroundCellPos(CellPos(4, 4)),
      (std::vector<CellPos>{
          CellPos(0, 4), CellPos(1, 4), CellPos(2, 4), CellPos(3, 3), CellPos(3, 4), CellPos(3, 5),
          CellPos(4, 0), CellPos(4, 1), CellPos(4, 2), CellPos(4, 3), CellPos(4, 4), CellPos(4, 5),
          CellPos(4, 6), CellPos(4, 7), CellPos(4, 8), CellPos(5, 3), CellPos(5, 4), CellPos(5, 5),
          CellPos(6, 4), CellPos(7, 4), CellPos(8, 4)}));
  // The position itself is included and overlaps are listed once: 9 in the row, 8 more in the
  // column and 4 more in the area make 21.
  for (const CellPos& p : gridIndexs) EXPECT_EQ(aroundCellPos(p).size(), 21U);
}

TEST(Rules, UsedNumber) {
  struct Case {
    const char* name;
    Board board;
    CellPos pos;
    std::vector<CellVal> expected;
  };
  // In the first case (0, 1) gives 5 through the row, (4, 0) repeats it through the column and (1,
  // 1) gives 3 through the area, which leaves {5, 3} in list order.
  const std::vector<Case> cases = {
      {"row, column, area; repeat dropped; own cell and non-peer skipped",
       boardOf({{0, 1, 5}, {4, 0, 5}, {1, 1, 3}, {0, 0, 7}, {8, 8, 2}}), CellPos(0, 0),
       valuesOf({5, 3})},
      {"empty board", Board(), CellPos(3, 3), {}},
      {"only cells at the position itself", boardOf({{3, 3, 1}, {3, 3, 2}}), CellPos(3, 3), {}},
      {"first appearance order, values outside 1-9 kept",
       boardOf({{2, 8, 0}, {2, 0, -4}, {0, 2, 0}, {5, 2, 12}}), CellPos(2, 2),
       valuesOf({0, -4, 12})},
  };
  for (const Case& c : cases) EXPECT_EQ(usedNumber(c.board, c.pos), c.expected) << c.name;
}

TEST(Rules, CheckSafeCell) {
  struct Case {
    Board board;
    CellPos pos;
    bool expected;
  };
  // A position without a cell is safe. In the last case (0, 0) holds both 1 and 4, and only the 4
  // clashes with (8, 0), so looking at the first value alone would wrongly give true.
  const std::vector<Case> cases = {
      {boardOf({{0, 1, 5}, {4, 0, 5}, {1, 1, 3}, {0, 0, 7}, {8, 8, 2}}), CellPos(0, 0), true},
      {boardOf({{0, 1, 5}, {4, 0, 5}, {1, 1, 3}, {0, 0, 5}, {8, 8, 2}}), CellPos(0, 0), false},
      {boardOf({{0, 1, 5}, {4, 0, 5}}), CellPos(0, 0), true},
      {boardOf({{0, 0, 1}, {0, 0, 4}, {8, 0, 4}}), CellPos(0, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(checkSafeCell(c.board, c.pos), c.expected);
}

}  // namespace
}  // namespace board
