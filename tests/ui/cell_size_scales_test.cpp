#include "ui/shell/cell_size_scales.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct Case {
  float value;
  std::string text;
};

TEST(ShowPercent, WritesTheSinglePrecisionProductInShortestForm) {
  const Case cases[] = {
      {ui::subCellSizeScale, "33.333336"},
      {1.0f, "100.0"},
      {0.5f, "50.0"},
      {0.0f, "0.0"},
      {-0.5f, "-50.0"},
      {-0.0f, "-0.0"},
      {0.3f, "30.000002"},  // the product is rounded to single precision
      {0.001f, "0.1"},
      {100000.0f, "1.0e7"},
      {1.0f / 1024.0f, "9.765625e-2"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::max(), "Infinity"},  // the product overflows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::showPercent(c.value), c.text) << "value " << c.value;
  }
}

TEST(ShowFloat, ChoosesPositionalOrExponentNotation) {
  const Case cases[] = {
      {ui::subCellSizeScale, "0.33333334"},  // e = 0: "0." and the digits
      {0.1f, "0.1"},
      {0.099999994f, "9.9999994e-2"},  // just below 0.1
      {1.0f, "1.0"},
      {9999999.0f, "9999999.0"},
      {10000000.0f, "1.0e7"},
      {16777216.0f, "1.6777216e7"},
      {123456.7f, "123456.7"},
      {1234.5f, "1234.5"},
      {1.0e-3f, "1.0e-3"},
      {-2.5e-5f, "-2.5e-5"},
      {std::numeric_limits<float>::max(), "3.4028235e38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1.0e-45"},
      // Where the shortest round-trip form lies exactly on a bound of the interval
      // that rounds to v, a longer one is written: 33554450 reads back as 33554448
      // only by round-half-even.
      {33554448.0f, "3.3554448e7"},
      // Two equally short digit strings equally near: the greater.
      {171657.625f, "171657.63"},
      {std::bit_cast<float>(std::uint32_t{0x15ae43fd}), "7.038531e-26"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::showFloat(c.value), c.text) << "value " << c.value;
  }
}

TEST(CellSizeScales, AreDividedInSinglePrecision) {
  EXPECT_EQ(ui::subCellSizeScale, 1.0f / 3.0f);
  EXPECT_NE(static_cast<double>(ui::subCellSizeScale), 1.0 / 3.0);
  EXPECT_EQ(ui::cellSizeScale, 1.0f / 9.0f);
  EXPECT_EQ(ui::showPercent(ui::subCellSizeScale) + "%", "33.333336%");
}

}  // namespace
