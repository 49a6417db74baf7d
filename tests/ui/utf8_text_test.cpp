#include "ui/files/utf8_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsValidUtf8, TakesWellFormedTextOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ASCII, 1-9", true},
      {"テスト 1", true},
      {"\xC2\xA0 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true},
      {"\xEF\xBB\xBF", true},  // a byte-order mark is a character like any other
      {"\x80", false},         // continuation byte without a lead
      {"\xC3", false},         // cut short
      {"\xE3\x81", false},
      {"\xF0\x90\x80", false},
      {"\xC3(", false},             // lead without its continuation
      {"\xC0\xAF", false},          // overlong "/"
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xF0\x80\x80\xAF", false},  // overlong
      {"\xED\xA0\x80", false},      // surrogate U+D800
      {"\xED\x9F\xBF", true},       // U+D7FF, just below
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF\xFE", false},
      {"\xE9t\xE9", false},  // Latin-1
  };
  for (const auto& [bytes, valid] : cases) {
    EXPECT_EQ(ui::isValidUtf8(bytes), valid) << testing::PrintToString(bytes);
  }
}

}  // namespace
