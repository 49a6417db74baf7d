/*
 * Checks that createRefs hands out empty maps and a zero counter, and that copying the result
 * shares the cells behind it while a second call makes separate ones.
 */
#include "ui/shell/refs.hpp"
#include "ui/shell/ref.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CreateRefs, StartsWithFiveEmptyMapsCounterZeroAndNoElements) {
  const ui::Refs refs = ui::createRefs();
  EXPECT_TRUE(refs.cellDataMapRef.read().empty());
  EXPECT_TRUE(refs.cellNotCandidateMapRef.read().empty());
  EXPECT_TRUE(refs.answerBoardMapRef.read().empty());
  EXPECT_TRUE(refs.isShowAnswerBoardMapRef.read().empty());
  EXPECT_TRUE(refs.nowShowAnswerBoardNoMapRef.read().empty());
  EXPECT_EQ(refs.logNoRef.read(), 0);
  EXPECT_TRUE(refs.elementsRef.read().empty());
}

TEST(CreateRefs, CopiesShareTheirCellsAndEachCallMakesNewOnes) {
  const ui::Refs a = ui::createRefs();
  const ui::Refs copy = a;
  const ui::Refs b = ui::createRefs();
  // Writing works through a const copy because the copy refers to the same cells: a then reads 1
  // and one entry, while b stays at 0.
  copy.logNoRef.modify([](board::Int n) { return n + 1; });
  copy.cellDataMapRef.write({{board::CellPos(1, 2), board::CellVal(3)}});
  EXPECT_EQ(a.logNoRef.read(), 1);
  EXPECT_EQ(a.cellDataMapRef.read().size(), 1u);
  EXPECT_EQ(b.logNoRef.read(), 0);
  EXPECT_TRUE(b.cellDataMapRef.read().empty());
  EXPECT_TRUE(a.logNoRef == copy.logNoRef);
  EXPECT_FALSE(a.logNoRef == b.logNoRef);
}

}  // namespace
