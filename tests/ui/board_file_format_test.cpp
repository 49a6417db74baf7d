/*
 * Checks the conversion between a board and its file text in both directions, and then both
 * together on random boards. Writing is strict: nine lines of nine comma-separated fields, a space
 * for an empty cell and plain decimal for a value. Reading is lenient: what is no number becomes
 * an empty cell, surplus fields and lines are ignored, and several notations are accepted. Text
 * written from a map on the grid therefore reads back to the same map, while a foreign text may
 * change on its first rewrite.
 */
#include "ui/files/board_file_format.hpp"
#include "board/geometry.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using board::CellMap;
using board::CellPos;
using board::CellVal;
using board::Int;

constexpr Int int64Min = std::numeric_limits<Int>::min();
constexpr Int int64Max = std::numeric_limits<Int>::max();

CellMap cells(std::initializer_list<std::pair<CellPos, Int>> entries) {
  CellMap map;
  for (const auto& [pos, value] : entries) map.emplace(pos, CellVal(value));
  return map;
}

const std::string blankLine = " , , , , , , , , ";

std::string joinLines(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? end : "") + lines[i];
  return text;
}

// Nine lines: the given ones first, blank lines after them.
std::string boardText(std::vector<std::string> lines) {
  // Pads to nine lines and would cut any beyond, which is why the case of the ignored 10th line
  // appends it to the result.
  lines.resize(9, blankLine);
  return joinLines(lines);
}

TEST(BoardToText, WritesNineLinesOfNineFieldsWithoutAFinalLineEnd) {
  struct Case {
    const char* what;
    CellMap map;
    std::string text;
  };
  const Case cases[] = {
      {"the empty board", {}, boardText({})},
      {"a few digits, the last cell filled",
       cells({{{0, 0}, 5}, {{0, 1}, 3}, {{0, 4}, 7}, {{1, 0}, 6}, {{8, 8}, 9}}),
       "5,3, , ,7, , , , \n6, , , , , , , , \n" + joinLines(std::vector(6, blankLine)) +
           "\n , , , , , , , ,9"},
      {"values outside 1-9 in plain decimal",
       cells({{{0, 0}, 0}, {{0, 1}, -3}, {{0, 2}, 10}, {{4, 8}, int64Min}, {{8, 0}, int64Max}}),
       boardText({"0,-3,10, , , , , , ", blankLine, blankLine, blankLine,
                  " , , , , , , , ,-9223372036854775808", blankLine, blankLine, blankLine,
                  "9223372036854775807, , , , , , , , "})},
      {"positions off the board are not written",
       cells({{{-1, 0}, 1}, {{0, 9}, 2}, {{9, 0}, 3}, {{int64Min, int64Max}, 4}}), boardText({})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::boardToText(c.map), c.text) << c.what;
  }
  // A blank line has 9 spaces and 8 commas, 17 characters; 9 * 17 plus 8 line feeds gives 161.
  EXPECT_EQ(ui::boardToText({}).size(), 161u);
  // Written out in full, so that the helpers above are checked as well.
  EXPECT_EQ(ui::boardToText({}),
            " , , , , , , , , \n , , , , , , , , \n , , , , , , , , \n"
            " , , , , , , , , \n , , , , , , , , \n , , , , , , , , \n"
            " , , , , , , , , \n , , , , , , , , \n , , , , , , , , ");
}

// A file of 11 lines: surplus fields and lines, and fields of every kind.
const std::vector<std::string> elevenLines = {"1, 2 ,(3),-4,0x1F,+5,6.0,,7,8,9",
                                              "",
                                              "x,0o17, - 8 ,10",
                                              " , ,",
                                              ",,,,,,,,,,,",
                                              "  ",
                                              " , , , , , , , , ",
                                              ",",
                                              ", , ,",
                                              "5,5,5,5,5,5,5,5,5",
                                              "6"};
const CellMap elevenLinesCells = cells({{{0, 0}, 1},
                                        {{0, 1}, 2},
                                        {{0, 2}, 3},
                                        {{0, 3}, -4},
                                        {{0, 4}, 31},
                                        {{0, 8}, 7},
                                        {{2, 1}, 15},
                                        {{2, 2}, -8},
                                        {{2, 3}, 10}});

TEST(TextToCellMap, ReadsTheFirstNineFieldsOfTheFirstNineLines) {
  struct Case {
    const char* what;
    std::string text;
    CellMap map;
  };
  // In the lone-CR case the first field is "1\r2\r", with a CR between two digits, so it is no
  // number, while "3\r" is 3. In the wrap case 2^64 + 1 becomes 1 and 2^63 becomes the smallest
  // 64-bit value.
  const Case cases[] = {
      {"11 lines", joinLines(elevenLines), elevenLinesCells},
      {"11 lines, CR LF line ends", joinLines(elevenLines, "\r\n"), elevenLinesCells},
      {"11 lines, final line end", joinLines(elevenLines) + "\n", elevenLinesCells},
      {"11 lines, final CR LF", joinLines(elevenLines, "\r\n") + "\r\n", elevenLinesCells},
      {"the empty board", ui::boardToText({}), {}},
      {"the empty text", "", {}},
      {"line feeds only", "\n\n\n\n\n\n\n\n\n\n\n", {}},
      {"CR LF only", "\r\n\r\n\r\n", {}},
      {"an empty line keeps the later lines in place", "\n\n7", cells({{{2, 0}, 7}})},
      {"short lines and few lines leave cells empty", "1\n,2\n,,3",
       cells({{{0, 0}, 1}, {{1, 1}, 2}, {{2, 2}, 3}})},
      {"a comma at the end gives an empty last field", "1,2,3,4,5,6,7,8,",
       cells({{{0, 0}, 1},
              {{0, 1}, 2},
              {{0, 2}, 3},
              {{0, 3}, 4},
              {{0, 4}, 5},
              {{0, 5}, 6},
              {{0, 6}, 7},
              {{0, 7}, 8}})},
      {"the 10th field and the 10th line are ignored",
       boardText({" , , , , , , , , ,1"}) + "\n2",
       {}},
      {"a lone CR is white space at the end of a field, not a line end", "1\r2\r,3\r",
       cells({{{0, 1}, 3}})},
      {"beyond 64 bits the value wraps", "18446744073709551617,9223372036854775808",
       cells({{{0, 0}, 1}, {{0, 1}, int64Min}})},
      {"a byte-order mark is part of the first field",
       "\xEF\xBB\xBF"
       "5,6",
       cells({{{0, 1}, 6}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::textToCellMap(c.text), c.map) << c.what;
  }
}

TEST(TextToCellMap, ValuesReadFromAFileAreWrittenBackInPlainDecimal) {
  EXPECT_EQ(ui::boardToText(ui::textToCellMap(joinLines(elevenLines))),
            boardText({"1,2,3,-4,31, , , ,7", blankLine, " ,15,-8,10, , , , , "}));
  // Parentheses may be nested and spaced, and notation is not kept: 007 comes back as 7 and -0o7
  // as -7.
  EXPECT_EQ(ui::boardToText(ui::textToCellMap("(3),0x1F,007, 5 ,( ( -0o7 ) )")),
            boardText({"3,31,7,5,-7, , , , "}));
}

TEST(BoardFileFormat, RandomMapsSurviveARoundTrip) {
  // A fixed seed repeats the same 300 maps in every run, so a failure can be reproduced.
  std::mt19937_64 random(20261219);
  const Int special[] = {int64Min, int64Max, int64Min + 1, int64Max - 1, 0, -1, 10, 1, 9};
  for (int round = 0; round < 300; ++round) {
    CellMap map;
    const std::uint64_t fill = random() % 82;  // how many cells, on average
    for (const CellPos& pos : board::gridIndexs) {
      // fill runs from 0 to 81 and the remainder from 0 to 80, so 0 leaves the board empty and 81
      // fills it.
      if (random() % 81 >= fill) continue;
      const std::uint64_t kind = random() % 3;
      // About a third each: ordinary digits, edge values, and any 64-bit pattern, negative ones
      // included.
      const Int value = kind == 0   ? static_cast<Int>(random() % 9 + 1)
                        : kind == 1 ? special[random() % std::size(special)]
                                    : static_cast<Int>(random());
      map.emplace(pos, CellVal(value));
    }
    const std::string text = ui::boardToText(map);
    ASSERT_EQ(ui::textToCellMap(text), map) << text;
    // Equal maps are not enough; the text must also come back byte for byte.
    EXPECT_EQ(ui::boardToText(ui::textToCellMap(text)), text);
  }
}

}  // namespace
