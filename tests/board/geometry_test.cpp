/*
 * Pins down the constant tables of the board geometry and the function `indexs`. The tests fix the
 * order of the positions as well as their number, since other code walks these tables in sequence.
 */
#include "board/geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace board {
namespace {

TEST(Geometry, Constants) {
  EXPECT_EQ(areaLineLength, 3);
  EXPECT_EQ(gridLineLength, 9);
  EXPECT_EQ(gridCellNum, 81);
  EXPECT_EQ(cellPosRange.front(), 0);
  EXPECT_EQ(cellPosRange.back(), 8);
  EXPECT_TRUE(std::is_sorted(cellPosRange.begin(), cellPosRange.end()));
  EXPECT_EQ(areaPosRange, (std::array<Int, 3>{0, 1, 2}));
  for (std::size_t i = 0; i < cellValues.size(); ++i)
    EXPECT_EQ(cellValues[i], CellVal(static_cast<Int>(i) + 1));
}

// Index i stands for row i / 9 and column i % 9, so 41 is row 4, column 5. The set shows that no
// position occurs twice, and the sorted check that comparing CellPos values gives the same
// row-major order.
TEST(Geometry, GridIndexsAreRowMajor) {
  const std::set<CellPos> distinct(gridIndexs.begin(), gridIndexs.end());
  EXPECT_EQ(distinct.size(), 81U);
  EXPECT_EQ(gridIndexs[0], CellPos(0, 0));
  EXPECT_EQ(gridIndexs[9], CellPos(1, 0));
  EXPECT_EQ(gridIndexs[41], CellPos(4, 5));
  EXPECT_EQ(gridIndexs[80], CellPos(8, 8));
  for (std::size_t i = 0; i < gridIndexs.size(); ++i)
    EXPECT_EQ(gridIndexs[i], CellPos(static_cast<Int>(i / 9), static_cast<Int>(i % 9)));
  EXPECT_TRUE(std::is_sorted(gridIndexs.begin(), gridIndexs.end()));
}

TEST(Geometry, AreaIndexs) {
  // ASSERT ends this test on a wrong size, before the lines below index into the table.
  ASSERT_EQ(areaIndexs.size(), 9U);
  EXPECT_EQ(areaIndexs.front(), CellPos(0, 0));
  EXPECT_EQ(areaIndexs[3], CellPos(1, 0));
  EXPECT_EQ(areaIndexs.back(), CellPos(2, 2));
}

TEST(Geometry, Indexs) {
  struct Case {
    Int n;
    std::vector<CellPos> expected;
  };
  // n gives the n × n positions from the top left corner, the column running fastest. Zero and
  // negative sizes must give an empty list, and 3 and 9 must reproduce the two constant tables
  // exactly.
  const std::vector<Case> cases = {
      {1, {CellPos(0, 0)}},
      {0, {}},
      {-5, {}},
      {2, {CellPos(0, 0), CellPos(0, 1), CellPos(1, 0), CellPos(1, 1)}},
      {3, std::vector<CellPos>(areaIndexs.begin(), areaIndexs.end())},
      {9, std::vector<CellPos>(gridIndexs.begin(), gridIndexs.end())},
  };
  for (const Case& c : cases) EXPECT_EQ(indexs(c.n), c.expected) << "n = " << c.n;
}

}  // namespace
}  // namespace board
