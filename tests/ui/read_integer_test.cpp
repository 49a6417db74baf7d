#include "ui/shell/read_integer.hpp"
#include "ui/files/board_file_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

// The port argument and a board file's fields are read by the same rules; every
// case below holds for both readers.
struct Reader {
  const char* name;
  std::optional<std::int64_t> (*read)(std::string_view);
};
const Reader readers[] = {{"readInteger", ui::readInteger}, {"readFieldValue", ui::readFieldValue}};

struct Case {
  std::string text;
  std::optional<std::int64_t> expected;
};

TEST(ReadInteger, ReadsWholeTextsAsIntegers) {
  const Case cases[] = {
      // plain, signed and with leading zeros
      {"9000", 9000},
      {"0", 0},
      {"-0", 0},
      {"00", 0},
      {"09000", 9000},
      {"-1", -1},
      {"- 9000", -9000},
      {"-\t9000", -9000},
      // white space around the number: ASCII and Unicode space separators
      {" 9000 ", 9000},
      {"\t\n\v\f\r9000\r\n", 9000},
      {"\u00A09000\u3000", 9000},
      {"\u20009000\u200A", 9000},
      {"\u1680\u202F\u205F9000\u2005", 9000},
      // parentheses, the sign inside the innermost pair
      {"(9000)", 9000},
      {"((9000))", 9000},
      {"( 9000 )", 9000},
      {"(-9000)", -9000},
      {"(( -  0x10 ) )", -16},
      // hexadecimal and octal
      {"0x2328", 9000},
      {"0X2328", 9000},
      {"0x1f", 31},
      {"0xAbC", 0xabc},
      {"0o21450", 9000},
      {"0O21450", 9000},
      {"-0o17", -15},
      // beyond 64 bits: the low 64 bits, two's complement, then the sign
      {"18446744073709559639", 8023},  // 2^64 + 8023
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", int64Min},  // 2^63
      {"-9223372036854775808", int64Min},
      {"-9223372036854775809", std::numeric_limits<std::int64_t>::max()},
      {"0xFFFFFFFFFFFFFFFF", -1},
      {"0x10000000000000001", 1},
      {"-0x8000000000000000", int64Min},
      {"340282366920938463463374607431768211457", 1},  // 2^128 + 1
  };
  for (const Reader& reader : readers) {
    for (const Case& c : cases) {
      EXPECT_EQ(reader.read(c.text), c.expected) << reader.name << " \"" << c.text << "\"";
    }
  }
}

TEST(ReadInteger, RejectsEverythingElse) {
  const std::string rejected[] = {
      "",
      " ",
      "\t\r\n",
      "\u3000",
      "+9000",
      "9000.0",
      "9.",
      ".5",
      "9e3",
      "1e",
      "9000abc",
      "abc",
      "x9000",
      "9 000",
      "1_000",
      "1,000",
      "1'000",
      "0b101",
      "0x",
      "0xg",
      "0x-1",
      "0x1_0",
      "0o",
      "0o8",
      "0 x10",
      "-",
      "--9000",
      "- -9000",
      "-(9000)",
      "(9000",
      "9000)",
      "((9000)",
      "(9000))",
      "()",
      "( )",
      "(-)",
      "9000 -",
      "9000-",
      "(9000) 1",
      "1 2",
      // not white space: zero-width space, next line, line separator; other digits
      "\u200B9000",
      "\u00859000",
      "\u20289000",
      "\uFEFF9000",
      "\uFF19\uFF10\uFF10\uFF10",
      "\u0663",
      // a truncated or invalid UTF-8 sequence
      "\xE3\x80"
      "9000",
      "\xC2"
      "9000",
      "9000\xE2\x80",
  };
  for (const Reader& reader : readers) {
    for (const std::string& text : rejected) {
      EXPECT_EQ(reader.read(text), std::nullopt) << reader.name << " \"" << text << "\"";
    }
  }
}

TEST(ReadInteger, DeepNestingReadsWithoutRecursion) {
  const std::size_t depth = 100000;
  const std::string text = std::string(depth, '(') + " -7 " + std::string(depth, ')');
  EXPECT_EQ(ui::readInteger(text), -7);
  EXPECT_EQ(ui::readInteger(std::string(depth, '(') + "7" + std::string(depth - 1, ')')),
            std::nullopt);
}

}  // namespace
