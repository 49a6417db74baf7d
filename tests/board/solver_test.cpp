/*
 * Checks the lazy sudoku search in two ways: fixed boards with stated answers, and seeded random
 * boards whose answers are compared in order with those of a plain reference search. In an answer
 * the givens stay as the tail of the list and newly placed cells go in front, so an index into the
 * list tells when a cell was placed. RandomBoards makes the boards and expectSameAsReference runs
 * them under several tunings, which must not change the answers. The last tests use repeated and
 * off-board positions, where an answer is complete once no position is empty.
 */
#include "board/solver.hpp"

#include "board/geometry.hpp"
#include "board_builders.hpp"
#include "reference_solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace board {
namespace {

using testing::boardFromLine;
using testing::boardOf;
using testing::gridValues;

constexpr Int kMin = std::numeric_limits<Int>::min();
constexpr Int kMax = std::numeric_limits<Int>::max();

// Flattens the rows in reading order, the layout in which the tests compare a grid with
// gridValues.
std::vector<Int> rowValues(std::initializer_list<std::initializer_list<Int>> rows) {
  std::vector<Int> out;
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// --- cases straight from the rules of the search --------------------------------------------

TEST(SudokuSolve, CompleteBoardIsItsOnlyAnswer) {
  const std::string solved =
      "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  Board shuffled = boardFromLine(solved);
  std::reverse(shuffled.unBoard.begin(), shuffled.unBoard.end());
  Board clashing = boardFromLine(solved);
  clashing.unBoard[1] = Cell(CellPos(0, 1), CellVal(5));  // two 5s in row 0
  Board odd = boardFromLine(solved);
  odd.unBoard[40] = Cell(CellPos(4, 4), CellVal(kMin));
  // With all 81 positions filled there is nothing to place, so the input comes back as it is, with
  // its list order, its clash or its odd value. The limit of 5 leaves room for a surplus answer to
  // show up.
  for (const Board& b : {boardFromLine(solved), shuffled, clashing, odd}) {
    const std::vector<Board> answers = takeAnswers(b, 5);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0], b);
  }
}

TEST(SudokuSolve, EmptyBoardFirstAnswer) {
  Solutions solutions = sudokuSolve(Board());
  const std::optional<Board> first = solutions.next();
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->unBoard.size(), 81U);
  EXPECT_EQ(gridValues(*first), rowValues({{2, 7, 5, 1, 4, 3, 8, 6, 9},
                                           {1, 3, 6, 7, 9, 8, 2, 4, 5},
                                           {8, 4, 9, 5, 6, 2, 7, 1, 3},
                                           {7, 1, 2, 8, 3, 5, 4, 9, 6},
                                           {4, 6, 3, 2, 1, 9, 5, 7, 8},
                                           {5, 9, 8, 4, 7, 6, 1, 3, 2},
                                           {6, 5, 4, 3, 2, 1, 9, 8, 7},
                                           {3, 2, 1, 9, 8, 7, 6, 5, 4},
                                           {9, 8, 7, 6, 5, 4, 3, 2, 1}}));
  // The cell placed last is at the front, so (0, 0) was the final choice of the search.
  EXPECT_EQ(first->unBoard.front(), Cell(CellPos(0, 0), CellVal(2)));
  // Placed first sits last: (8,8)=1, (8,7)=2, ..., (8,0)=9, then (7,8) with the least of 4..9.
  for (Int k = 0; k < 9; ++k)
    EXPECT_EQ(first->unBoard[80 - static_cast<std::size_t>(k)],
              Cell(CellPos(8, 8 - k), CellVal(k + 1)));
  EXPECT_EQ(first->unBoard[71], Cell(CellPos(7, 8), CellVal(4)));
}

TEST(SudokuSolve, FirstChosenCellAndItsCandidates) {
  struct Case {
    const char* name;
    Board input;
    CellPos firstPlaced;
    std::vector<Int> row0;  // row 0 of the first answer, when checked
  };
  // The search picks the empty cell that sees the most distinct values, and on a tie the last
  // position. With 1 and 2 in row 0, the cells (0, 1) to (0, 7) all see two values, so (0, 7) goes
  // first and takes 3, then (0, 6) takes 4, and so on to 9 at (0, 1).
  const std::vector<Case> cases = {
      {"two givens in row 0",
       boardOf({{0, 0, 1}, {0, 8, 2}}),
       CellPos(0, 7),
       {1, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"a zero counts but removes nothing", boardOf({{4, 4, 0}}), CellPos(8, 4), {}},
  };
  for (const Case& c : cases) {
    const std::vector<Board> answers = takeAnswers(c.input, 1);
    ASSERT_EQ(answers.size(), 1U) << c.name;
    const Board& a = answers[0];
    // Givens fill the tail, so the placed cells take indexes 0 to placed - 1, and the first one
    // placed has the highest of these. Two givens make placed 79 and put that cell at index 78.
    const std::size_t placed = 81 - c.input.unBoard.size();
    EXPECT_EQ(a.unBoard[placed - 1].unCell.first, c.firstPlaced) << c.name;
    EXPECT_TRUE(std::equal(c.input.unBoard.begin(), c.input.unBoard.end(),
                           a.unBoard.begin() + static_cast<std::ptrdiff_t>(placed)))
        << c.name;
    if (!c.row0.empty()) {
      const std::vector<Int> grid = gridValues(a);
      EXPECT_EQ(std::vector<Int>(grid.begin(), grid.begin() + 9), c.row0) << c.name;
    }
  }
  // (4,4)=0: the first chosen cell (8,4) takes each of 1..9 in turn, as the answers show.
  const reference::Result ref = reference::solve(boardOf({{4, 4, 0}}), {.maxAnswers = 1});
  EXPECT_EQ(ref.answers, takeAnswers(boardOf({{4, 4, 0}}), 1));
}

TEST(SudokuSolve, EightyCells) {
  const std::string solved =
      "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  std::string oneCleared = solved;
  oneCleared[40] = '.';
  std::string deadEnd = oneCleared;
  // Index 41 is (4, 5), in the same row as the hole at (4, 4). It now shows 5, and column 4 still
  // holds the other eight digits, so the hole has no candidate left.
  deadEnd[41] = solved[40];  // a peer of the hole now shows the hole's digit as well
  const std::vector<Board> one = takeAnswers(boardFromLine(oneCleared), 10);
  ASSERT_EQ(one.size(), 1U);
  EXPECT_EQ(one[0].unBoard.front(), Cell(CellPos(4, 4), CellVal(solved[40] - '0')));
  EXPECT_TRUE(takeAnswers(boardFromLine(deadEnd), 10).empty());
}

TEST(SudokuSolve, NoCompletionAndClashKeptInAnswers) {
  // Row 0 holds 1..8 apart from (0,8), and column 8 holds a 9: (0,8) has no candidate.
  EXPECT_TRUE(takeAnswers(boardFromLine("12345678.........9"), 3).empty());
  // Two 1s in row 0 leave rows 1 and 2 their 1 only in the middle area, which takes one 1: no
  // answer, although no single cell runs out of candidates early.
  EXPECT_TRUE(takeAnswers(boardFromLine("1.......1"), 3).empty());
  // With a 0 in row 1, row 1 needs no 1: the clash of row 0 stays in every answer, and the
  // placed cells avoid it.
  const Board clash = boardOf({{0, 0, 1}, {0, 8, 1}, {1, 4, 0}});
  const std::vector<Board> answers = takeAnswers(clash, 3);
  ASSERT_EQ(answers.size(), 3U);
  for (const Board& a : answers) {
    ASSERT_EQ(a.unBoard.size(), 81U);
    // Three givens leave 78 placed cells, so the tail with both 1s starts at index 78.
    EXPECT_TRUE(std::equal(clash.unBoard.begin(), clash.unBoard.end(), a.unBoard.begin() + 78));
  }
  EXPECT_EQ(answers, reference::solve(clash, {.maxAnswers = 3}).answers);
}

TEST(SudokuSolve, StoppingEarlyGivesThePrefix) {
  const std::vector<Board> hundred = takeAnswers(Board(), 100);
  ASSERT_EQ(hundred.size(), 100U);
  const reference::Result ref = reference::solve(Board(), {.maxAnswers = 100});
  EXPECT_EQ(hundred, ref.answers);
  // The limit may only cut the sequence short, never change it. A limit of 0 has to give an empty
  // list.
  for (const std::size_t k : {0U, 1U, 7U, 99U})
    EXPECT_EQ(takeAnswers(Board(), k), std::vector<Board>(hundred.begin(), hundred.begin() + k));
}

TEST(Solutions, LazyObjectResumesAcrossMovesAndRangeFor) {
  const std::vector<Board> expected = takeAnswers(Board(), 6);
  Solutions solutions = sudokuSolve(Board());
  std::vector<Board> got;
  got.push_back(*solutions.next());
  Solutions moved = std::move(solutions);
  got.push_back(*moved.next());
  // The loop has to carry on from the third answer, since two were already taken, one of them
  // before the move. If iteration started afresh, the first answers would appear twice in got.
  for (const Board& b : moved) {
    got.push_back(b);
    if (got.size() == 6) break;
  }
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(solutions.next().has_value());  // a moved-from enumeration is empty

  Solutions finite = sudokuSolve(boardFromLine(
      "534678912672195348198342567859761423426853791713924856961537284287419635345286..."));
  std::size_t count = 0;
  for (const Board& b : finite) {
    EXPECT_EQ(b.unBoard.size(), 81U);
    ++count;
  }
  EXPECT_EQ(count, 1U);
  // Running to the end is final: asking again after the loop gives no answer and does not start a
  // new search.
  EXPECT_FALSE(finite.next().has_value());
}

TEST(Solutions, StopRequestEndsASearchWithoutAnswers) {
  // A sparse board with values outside 1..9 on which the plain walk, without cuts, runs for ages
  // without an answer.
  const Board noAnswer = boardOf({{1, 1, 5},
                                  {1, 4, 3},
                                  {2, 2, 8},
                                  {2, 4, 2},
                                  {2, 5, 11},
                                  {4, 2, 1000},
                                  {4, 8, 9},
                                  {6, 8, 2},
                                  {7, 2, 3},
                                  {8, 2, 2}});
  // Both thresholds at their maximum keep the cuts out of the way, so the search is still busy
  // when the stop arrives and only the stop token can end it in reasonable time.
  const SearchTuning noCuts{.auditAfter = std::numeric_limits<std::size_t>::max(),
                            .cutsAfter = std::numeric_limits<std::size_t>::max()};
  for (const bool stopFirst : {true, false}) {
    std::stop_source source;
    Solutions solutions(noAnswer, noCuts, source.get_token());
    if (stopFirst) source.request_stop();
    std::atomic<bool> started = false;
    // Starts out holding a board, so that an empty value after the join can only come from next()
    // having returned without an answer.
    std::optional<Board> got = Board();
    std::thread worker([&] {
      started = true;
      got = solutions.next();
    });
    while (!started) std::this_thread::yield();
    // Most likely the search is under way by now; either way it has to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // When stopFirst is set this repeats the earlier request, which has no further effect.
    source.request_stop();
    // The worker writes got, so it may be read only after the join.
    worker.join();
    EXPECT_FALSE(got.has_value()) << (stopFirst ? "stopped before" : "stopped during");
    // A stopped enumeration stays ended and does not resume on the next call.
    EXPECT_FALSE(solutions.next().has_value());
  }
  // Between answers: the answers before the stop are the usual ones, none come after it.
  std::stop_source source;
  Solutions solutions = sudokuSolve(Board(), source.get_token());
  EXPECT_EQ(solutions.next(), takeAnswers(Board(), 1).at(0));
  source.request_stop();
  EXPECT_FALSE(solutions.next().has_value());
  EXPECT_TRUE(takeAnswers(Board(), 5, source.get_token()).empty());
}

TEST(ConvertBoardToCellMap, LaterCellWins) {
  EXPECT_TRUE(convertBoardToCellMap(Board()).empty());
  // (0, 0) is listed with 3 and then with 4, and the map keeps the 4.
  const CellMap map = convertBoardToCellMap(boardOf({{0, 0, 3}, {2, 1, 9}, {0, 0, 4}}));
  EXPECT_EQ(map, (CellMap{{CellPos(0, 0), CellVal(4)}, {CellPos(2, 1), CellVal(9)}}));
  const std::vector<Board> answers = takeAnswers(Board(), 1);
  EXPECT_EQ(convertBoardToCellMap(answers.at(0)).size(), 81U);
}

// --- the fast search against the plain one, answer by answer ---------------------------------

class RandomBoards {
 public:
  // The same seed gives the same sequence of draws, so a failing board can be made again from its
  // label.
  explicit RandomBoards(std::uint64_t seed) : rng_(seed) {}

  // Gives 0 to n - 1. n must not be 0, so callers that pass a list's size need a list with at
  // least one cell.
  std::uint64_t below(std::uint64_t n) { return rng_() % n; }

  // A random solved grid: a fixed pattern with its digits, rows, bands, columns and stacks
  // shuffled, maybe transposed.
  std::array<Int, 81> solvedGrid() {
    std::array<int, 9> digits{}, rows{}, cols{};
    std::iota(digits.begin(), digits.end(), 1);
    shuffle(digits);
    // Fills out with a permutation of 0..8 that keeps each group of three together. Bands {2, 0,
    // 1} with a first inner order of {1, 0, 2} start it with 7, 6, 8. Lines mixed across groups
    // would break the 3x3 areas of the pattern.
    const auto lines = [&](std::array<int, 9>& out) {
      std::array<int, 3> bands{0, 1, 2};
      shuffle(bands);
      for (int b = 0; b < 3; ++b) {
        std::array<int, 3> inner{0, 1, 2};
        shuffle(inner);
        for (int k = 0; k < 3; ++k)
          out[static_cast<std::size_t>(b * 3 + k)] = bands[b] * 3 + inner[k];
      }
    };
    lines(rows);
    lines(cols);
    const bool transpose = below(2) == 1;
    std::array<Int, 81> grid{};
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        // The base pattern shifts each row by 3 within a band and by 1 more from band to band, so
        // rows, columns and areas each hold nine different indexes. For rr = 4 and cc = 5 the
        // index is (12 + 1 + 5) % 9 = 0. Transposing swaps the roles of r and c and keeps the grid
        // solved.
        const int rr = transpose ? cols[c] : rows[r];
        const int cc = transpose ? rows[r] : cols[c];
        grid[static_cast<std::size_t>(r * 9 + c)] =
            digits[static_cast<std::size_t>((rr * 3 + rr / 3 + cc) % 9)];
      }
    return grid;
  }

  // `count` givens of a solved grid, in position order.
  Board givens(std::size_t count) {
    const std::array<Int, 81> grid = solvedGrid();
    std::array<int, 81> order{};
    std::iota(order.begin(), order.end(), 0);
    shuffle(order);
    // After the shuffle the first count entries are a random choice of distinct positions, and
    // sorting just these restores position order. count must not exceed 81.
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<Cell> cells;
    for (std::size_t k = 0; k < count; ++k) {
      const int i = order[k];
      cells.emplace_back(CellPos(i / 9, i % 9), CellVal(grid[static_cast<std::size_t>(i)]));
    }
    return Board(std::move(cells));
  }

  // Draws a value outside 1..9, among them the neighbours 0 and 10 and both ends of the integer
  // range.
  Int oddValue() {
    static constexpr std::array<Int, 8> odd{0, -1, 10, 11, -7, kMin, kMax, 1000};
    return odd[below(odd.size())];
  }

  template <typename A>
  void shuffle(A& a) {
    // Walks down from the end and swaps each element with one at or below it. Lists of fewer than
    // two elements are left alone without a draw.
    for (std::size_t i = a.size(); i > 1; --i) std::swap(a[i - 1], a[below(i)]);
  }

 private:
  std::mt19937_64 rng_;
};

// Collects up to limit answers under a given tuning. Fewer come back when the search ends first,
// and a limit of 0 never calls next().
std::vector<Board> take(const Board& input, std::size_t limit, SearchTuning tuning) {
  Solutions solutions(input, tuning);
  std::vector<Board> out;
  while (out.size() < limit) {
    std::optional<Board> answer = solutions.next();
    if (!answer) break;
    out.push_back(std::move(*answer));
  }
  return out;
}

struct Outcome {
  bool finished = false;
  std::size_t answers = 0;
};

// Runs the plain search within its limits, then the fast one under each tuning, and compares the
// answers in order. If the reference finished with 2 answers, the fast search is asked for 3, so
// that a surplus one shows; if it was cut off after 5, only those 5 are compared. The result lets
// a caller check that there was something to compare.
Outcome expectSameAsReference(
    const Board& input, std::size_t maxAnswers, const std::string& label,
    reference::Completeness completeness = reference::Completeness::cellCount) {
  reference::Limits limits;
  limits.maxAnswers = maxAnswers;
  // Bounds the work of the plain search, which could otherwise run far too long on sparse boards.
  limits.maxSteps = 3000;
  limits.completeness = completeness;
  const reference::Result ref = reference::solve(input, limits);
  // When the plain search ran to its end the fast one must stop there too.
  const std::size_t wanted = ref.finished ? ref.answers.size() + 1 : ref.answers.size();
  // Also with the dead-subtree checks made at every try, so that they cut as much as they can,
  // once with domains narrowed at every try and once with domains left behind the path.
  const std::array<SearchTuning, 3> tunings = {SearchTuning{},
                                               SearchTuning{.auditAfter = 1, .cutsAfter = 0},
                                               SearchTuning{.auditAfter = 1, .cutsAfter = 3}};
  for (const SearchTuning& tuning : tunings) {
    const std::string with = ", checks after " + std::to_string(tuning.auditAfter) +
                             ", cuts after " + std::to_string(tuning.cutsAfter);
    const std::vector<Board> fast = take(input, wanted, tuning);
    EXPECT_EQ(fast.size(), ref.answers.size()) << label << with;
    // A difference in length is already reported above, so the loop stays within the shorter list
    // and stops at the first differing answer to keep the output short.
    const std::size_t common = std::min(fast.size(), ref.answers.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (fast[i] != ref.answers[i]) {
        ADD_FAILURE() << label << ": answer " << i << " differs" << with;
        break;
      }
    }
  }
  if (std::getenv("BOARD_TEST_STATS") != nullptr)
    std::printf("%s: %s, %zu answers\n", label.c_str(), ref.finished ? "finished" : "capped",
                ref.answers.size());
  return {ref.finished, ref.answers.size()};
}

// Names the failing board. All rounds of a test draw from one generator, so replaying round n
// means running the rounds before it too.
std::string describe(const char* kind, std::uint64_t seed, int round) {
  return std::string(kind) + " seed " + std::to_string(seed) + " round " + std::to_string(round);
}

TEST(SudokuSolveAgainstReference, GivensOfSolvedGrids) {
  RandomBoards gen(20261218);
  for (int round = 0; round < 80; ++round) {
    const std::size_t count = 24 + gen.below(58);  // 24..81 givens
    expectSameAsReference(gen.givens(count), 12, describe("givens", 20261218, round));
  }
  // The ends of the range, which the random counts above hit rarely or not at all: an empty or
  // nearly empty board, one hole and none.
  for (const std::size_t count : {0U, 1U, 2U, 5U, 80U, 81U})
    expectSameAsReference(gen.givens(count), 12, "givens count " + std::to_string(count));
}

TEST(SudokuSolveAgainstReference, WithClashes) {
  RandomBoards gen(77);
  for (int round = 0; round < 80; ++round) {
    Board b = gen.givens(22 + gen.below(50));
    // Copy one given's value onto a peer of it (placed or replacing one).
    const std::size_t k = gen.below(b.unBoard.size());
    // Copies the pair, so pos and val stay valid when the list is changed or reallocated below.
    const auto [pos, val] = b.unBoard[k].unCell;
    const Int r = pos.unCellPos.first;
    const Int c = pos.unCellPos.second;
    // One peer each through row, column and area. The added 1 to 8 modulo 9 can reach any other
    // column or row but never the cell itself; the third moves one step in both directions inside
    // the area, so (4, 4) gives (5, 5) and (5, 5) gives (3, 3).
    const std::array<CellPos, 3> peers{CellPos(r, (c + 1 + static_cast<Int>(gen.below(8))) % 9),
                                       CellPos((r + 1 + static_cast<Int>(gen.below(8))) % 9, c),
                                       CellPos(r / 3 * 3 + (r + 1) % 3, c / 3 * 3 + (c + 1) % 3)};
    const CellPos target = peers[gen.below(3)];
    const auto at = std::find_if(b.unBoard.begin(), b.unBoard.end(),
                                 [&](const Cell& cell) { return cell.unCell.first == target; });
    // Replacing a cell already at the target keeps positions distinct, so 81 cells still means a
    // full board, which the default completeness relies on.
    if (at != b.unBoard.end())
      *at = Cell(target, val);
    else
      b.unBoard.insert(
          b.unBoard.begin() + static_cast<std::ptrdiff_t>(gen.below(b.unBoard.size() + 1)),
          Cell(target, val));
    expectSameAsReference(b, 12, describe("clash", 77, round));
  }
}

TEST(SudokuSolveAgainstReference, WithValuesOutsideOneToNine) {
  RandomBoards gen(4242);
  for (int round = 0; round < 80; ++round) {
    Board b = gen.givens(18 + gen.below(60));
    const std::size_t changes = 1 + gen.below(3);
    for (std::size_t n = 0; n < changes && !b.unBoard.empty(); ++n) {
      Cell& cell = b.unBoard[gen.below(b.unBoard.size())];
      cell = Cell(cell.unCell.first, CellVal(gen.oddValue()));
    }
    expectSameAsReference(b, 12, describe("odd value", 4242, round));
  }
  // The same odd value in a cell's row and in its column counts once for that cell.
  expectSameAsReference(boardOf({{0, 5, 0}, {5, 0, 0}, {1, 1, 0}, {8, 8, -3}}), 8, "zeros");
  expectSameAsReference(boardOf({{0, 5, kMin}, {5, 0, kMax}, {1, 1, kMin}, {2, 2, 10}}), 8,
                        "extremes");
}

TEST(SudokuSolveAgainstReference, ChangedCellsInRandomOrder) {
  // Givens of a solved grid with a few values changed to anything, listed in random order.
  RandomBoards gen(99);
  for (int round = 0; round < 120; ++round) {
    Board b = gen.givens(30 + gen.below(45));
    const std::size_t changes = gen.below(4);
    for (std::size_t n = 0; n < changes; ++n) {
      Cell& cell = b.unBoard[gen.below(b.unBoard.size())];
      // One draw in four gives an odd value, the others a digit from 1 to 9, which may clash with
      // a peer or happen to equal the old one.
      const Int v = gen.below(4) == 0 ? gen.oddValue() : static_cast<Int>(1 + gen.below(9));
      cell = Cell(cell.unCell.first, CellVal(v));
    }
    // Board equality depends on list order, so both searches must carry the givens along in this
    // shuffled order.
    gen.shuffle(b.unBoard);
    expectSameAsReference(b, 6, describe("changed cells", 99, round));
  }
}

// Expects 81 values in reading order. Each u checks one row, one column and one area together: u =
// 5, k = 7 reads (5, 7) as the area's cell, from 3 + 2 and 6 + 1.
bool isSolvedGrid(const std::vector<Int>& g) {
  for (int u = 0; u < 9; ++u) {
    std::array<bool, 10> row{}, col{}, box{};
    for (int k = 0; k < 9; ++k) {
      const auto at = [&](int r, int c) { return g[static_cast<std::size_t>(r * 9 + c)]; };
      // The range tests come first in the condition below, so the values are known to be 1..9
      // before they index the arrays of ten.
      const Int a = at(u, k), b = at(k, u), c = at(u / 3 * 3 + k / 3, u % 3 * 3 + k % 3);
      if (a < 1 || a > 9 || b < 1 || b > 9 || c < 1 || c > 9 || row[a] || col[b] || box[c])
        return false;
      row[a] = col[b] = box[c] = true;
    }
  }
  return true;
}

TEST(SudokuSolveAgainstReference, HardPuzzles) {
  // Too hard for the plain search within a test: the answers must be the one solution, keep the
  // givens as the tail, and not depend on how often dead subtrees are checked for.
  const std::vector<std::string> lines = {
      "4.....8.5.3..........7......2.....6.....8.4......1.......6.3.7.5..2.....1.4......",
      "52...6.........7.13...........4..8..6......5...........418.........3..2...87.....",
      "6.....8.3.4.7.................5.4.7.3..2.....1.6.......2.....5.....8.6......1....",
      ".................1.....2.3......3.2...1.4......5....6..3......4.7..8...962...7...",
      "98.7..6..75..4......3..8.7.5....7.3...94.........2.1..3.......1.9...5.8...52....6",
  };
  for (const std::string& line : lines) {
    const Board puzzle = boardFromLine(line);
    // Asking for 3 answers while expecting 1 also shows that the puzzle has no second solution.
    const std::vector<Board> answers = takeAnswers(puzzle, 3);
    ASSERT_EQ(answers.size(), 1U) << line;
    EXPECT_TRUE(isSolvedGrid(gridValues(answers[0]))) << line;
    EXPECT_TRUE(
        std::equal(puzzle.unBoard.begin(), puzzle.unBoard.end(),
                   answers[0].unBoard.end() - static_cast<std::ptrdiff_t>(puzzle.unBoard.size())))
        << line;
    for (const std::size_t auditAfter : {std::size_t{1}, std::size_t{1} << 40})
      for (const std::size_t cutsAfter : {std::size_t{0}, std::size_t{5}})
        EXPECT_EQ(take(puzzle, 3, {.auditAfter = auditAfter, .cutsAfter = cutsAfter}), answers)
            << line;
  }
}

// --- input no caller produces: repeated or off-board positions --------------------------------

TEST(SudokuSolveOddInput, RepeatedAndOffBoardPositionsFillEveryPosition) {
  RandomBoards gen(5150);
  for (int round = 0; round < 80; ++round) {
    Board b = gen.givens(20 + gen.below(55));
    const std::size_t extra = 1 + gen.below(4);
    for (std::size_t n = 0; n < extra; ++n) {
      CellPos pos;
      // Besides repeats, the cases give a column of 9 to 13, a row of -1 to -4, and a position at
      // both integer extremes, where careless arithmetic would overflow.
      switch (gen.below(4)) {
        case 0:  // a repeated position
          pos = b.unBoard[gen.below(b.unBoard.size())].unCell.first;
          break;
        case 1:
          pos = CellPos(static_cast<Int>(gen.below(9)), 9 + static_cast<Int>(gen.below(5)));
          break;
        case 2:
          pos = CellPos(-1 - static_cast<Int>(gen.below(4)), static_cast<Int>(gen.below(9)));
          break;
        default:
          pos = CellPos(kMin, kMax);
          break;
      }
      const Int v = gen.below(4) == 0 ? gen.oddValue() : static_cast<Int>(1 + gen.below(9));
      b.unBoard.insert(
          b.unBoard.begin() + static_cast<std::ptrdiff_t>(gen.below(b.unBoard.size() + 1)),
          Cell(pos, CellVal(v)));
    }
    // Repeated and off-board cells lengthen the list without filling a position, so the reference
    // must look for empty positions instead of counting cells.
    expectSameAsReference(b, 6, describe("odd positions", 5150, round),
                          reference::Completeness::noEmptyPosition);
  }
}

TEST(SudokuSolveOddInput, CountsBeyondAThousand) {
  // Two filled positions repeated with over a thousand distinct values outside 1..9: the holes
  // around them have counts far apart, some close together, and holes elsewhere small ones.
  const std::string solved =
      "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  std::string holes = solved;
  for (const int i : {5, 45, 75, 35, 8, 40, 20, 60, 17}) holes[static_cast<std::size_t>(i)] = '.';
  // (0, 0) gets 1200 extra values and (8, 8) gets topOfB - 100, from 1003 to 1209, so the two
  // counts are far apart, nearly equal or equal (at 1300). The hole (0, 8) sees both sets, (0, 5)
  // only the first, (8, 3) only the second and (4, 4) neither.
  for (const Int topOfB : {1103, 1290, 1294, 1297, 1300, 1305, 1309}) {
    Board b = boardFromLine(holes);
    for (Int v = 100; v < 1300; ++v) b.unBoard.push_back(Cell(CellPos(0, 0), CellVal(v)));
    // Negated, so that no value is shared with (0, 0) and a hole that sees both positions counts
    // the two sets in full.
    for (Int v = 100; v < topOfB; ++v) b.unBoard.push_back(Cell(CellPos(8, 8), CellVal(-v)));
    const Outcome outcome =
        expectSameAsReference(b, 6, "counts beyond a thousand, B up to " + std::to_string(topOfB),
                              reference::Completeness::noEmptyPosition);
    // Guards against a comparison that passes because the reference found no answer within its
    // limits.
    EXPECT_GT(outcome.answers, 0U);
  }
}

TEST(SudokuSolveOddInput, ExtremeCases) {
  const std::string solved =
      "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  Board moreThanAll = boardFromLine(solved);
  moreThanAll.unBoard.push_back(Cell(CellPos(0, 0), CellVal(7)));
  Board eightyOneWithHole = boardFromLine(solved);
  // The list still has 81 cells, but (0, 0) appears twice, so counting cells would take the board
  // for complete.
  eightyOneWithHole.unBoard[40] = Cell(CellPos(0, 0), CellVal(5));  // (4,4) empty, 81 cells
  // None of the four cells lies on the board, so all 81 positions still have to be filled.
  Board offOnly = boardOf({{kMin, kMin, 1}, {kMax, kMax, 2}, {-1, -1, 3}, {9, 9, 4}});
  // One position repeated with seventy distinct values outside 1..9: counts beyond twenty.
  Board manyAtOne = boardOf({{4, 4, 5}, {0, 0, 3}});
  for (Int v = 100; v < 170; ++v) manyAtOne.unBoard.push_back(Cell(CellPos(0, 1), CellVal(v)));
  for (const Board& b : {moreThanAll, eightyOneWithHole, offOnly, manyAtOne}) {
    const reference::Result ref = reference::solve(
        b, {.maxAnswers = 4, .completeness = reference::Completeness::noEmptyPosition});
    EXPECT_EQ(takeAnswers(b, 4), ref.answers);
    for (const Board& a : takeAnswers(b, 4)) EXPECT_GE(a.unBoard.size(), b.unBoard.size());
  }
  EXPECT_EQ(takeAnswers(moreThanAll, 3), std::vector<Board>{moreThanAll});
  const std::vector<Board> filled = takeAnswers(eightyOneWithHole, 3);
  ASSERT_EQ(filled.size(), 1U);
  // The 81 given cells stay, the repeated one included, and the single placed cell makes 82.
  EXPECT_EQ(filled[0].unBoard.size(), 82U);
  EXPECT_EQ(filled[0].unBoard.front(), Cell(CellPos(4, 4), CellVal(5)));
}

}  // namespace
}  // namespace board
