#include "gui/string_pool.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using gui::StringPool;

TEST(StringPool, HoldsEachTextOnceUntilItsLastUseIsDropped) {
  StringPool pool;
  const StringPool::Id a = pool.add("sudokuGridCellSubCellLabel");
  EXPECT_EQ(pool.add("sudokuGridCellSubCellLabel"), a);
  pool.retain(a);
  const StringPool::Id b = pool.add("33.333336%");
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.view(a), "sudokuGridCellSubCellLabel");
  EXPECT_EQ(pool.distinct(), 3u);  // with the empty string

  EXPECT_EQ(pool.drop(a), std::nullopt);
  EXPECT_EQ(pool.drop(a), std::nullopt);
  EXPECT_EQ(pool.drop(a), std::optional<std::string>("sudokuGridCellSubCellLabel"));
  EXPECT_EQ(pool.distinct(), 2u);
  EXPECT_THROW(pool.drop(a), std::logic_error);

  // A freed id goes to the next new text; a text added again after its last drop is new.
  const StringPool::Id c = pool.add("hidden");
  EXPECT_EQ(c, a);
  EXPECT_EQ(pool.view(c), "hidden");
  EXPECT_EQ(pool.add("33.333336%"), b);
  EXPECT_EQ(pool.idLimit(), 3u);

  // The empty string is always there and never counted.
  EXPECT_EQ(pool.add(""), StringPool::emptyId);
  EXPECT_EQ(pool.drop(StringPool::emptyId), std::nullopt);
  EXPECT_EQ(pool.view(StringPool::emptyId), "");
}

}  // namespace
