/*
 * Runs the step that shows one answer of a log in a headless window and checks its three effects:
 * the stored position, the position label and the digits drawn in the panel. A case puts the
 * position map into its starting state, calls the step with a function that gives the wanted
 * position, flushes the window and only then reads the page. The map is shared by the logs, so a
 * second log's entry stands beside the tested one.
 */
#include "board/solver.hpp"
#include "grid_fixture.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/logs/answer_viewer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// One log's board panel and position label in a window of their own, over Refs of the test.
struct Viewer {
  ui::Refs refs = ui::createRefs();
  gui::Element panel;
  gui::Element label;
  ui::ShowAnswerBoard step;
  // The callback stores into panel, label and step, so they are declared above w: members are
  // initialised in declaration order, and those below w would be set to their defaults after a
  // callback run by its constructor.
  gui::HeadlessWindow w{[this](gui::Window& window) {
    panel = window.createElement("div");
    label = window.createElement("label");
    window.body().append({panel, label});
    step = ui::bindShowAnswerBoard(window, &ui::createSudokuGrid, logNo, panel, label);
  }};
  static constexpr board::Int logNo = 3;
};

ui::AnswerList firstAnswers(std::size_t n) {
  return std::make_shared<const std::vector<board::Board>>(board::takeAnswers(board::Board{}, n));
}

TEST(ShowAnswerBoard, LimitsThePositionToTheListAndDrawsThatAnswer) {
  struct Case {
    const char* name;
    std::size_t n;
    std::optional<board::Int> stored;
    board::Int wanted;  // what the step gives
    std::optional<board::Int> after;
    std::string label;
  };
  const Case cases[] = {
      {"first drawing", 100, 0, 0, 0, "1 / 100"},
      {"next", 100, 4, 5, 5, "6 / 100"},
      {"next at the last", 100, 99, 100, 99, "100 / 100"},
      {"previous at the first", 100, 0, -1, 0, "1 / 100"},
      {"far beyond the end", 100, 7, 1000, 99, "100 / 100"},
      {"far below zero", 100, 7, -5, 0, "1 / 100"},
      {"one answer", 1, 0, 5, 0, "1 / 1"},
      {"no answers", 0, 0, 0, -1, "0 / 0"},
      {"no answers, any step", 0, 0, 7, -1, "0 / 0"},
      {"no entry", 100, std::nullopt, 5, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v;
    v.refs.nowShowAnswerBoardNoMapRef.write({{Viewer::logNo + 1, 42}});
    if (c.stored) {
      v.refs.nowShowAnswerBoardNoMapRef.modify([&](ui::NowShowAnswerBoardNoMap m) {
        m[Viewer::logNo] = *c.stored;
        return m;
      });
    }
    const ui::AnswerList answers = firstAnswers(c.n);
    const board::Int wanted = c.wanted;
    // The position handed in is ignored, so the case alone fixes what the limit is applied to.
    // Wanting 1000 of 100 answers stores 99 and shows "100 / 100"; with no answers the upper limit
    // 0 - 1 wins, which stores -1 and shows "0 / 0".
    v.step([wanted](board::Int) { return wanted; }, answers, v.refs);
    v.w.flush();

    const ui::NowShowAnswerBoardNoMap& positions = v.refs.nowShowAnswerBoardNoMapRef.read();
    const auto found = positions.find(Viewer::logNo);
    EXPECT_EQ(found == positions.end() ? std::nullopt : std::optional(found->second), c.after);
    EXPECT_EQ(positions.at(Viewer::logNo + 1), 42);  // another log's place is its own
    EXPECT_EQ(v.w.node(v.label).text, c.label);
    const std::vector<gui::Element> children = v.w.node(v.panel).children;
    // An empty list still gets a board, a blank one; only a missing entry leaves the panel empty.
    // The assertion must hold before children[0] is read.
    ASSERT_EQ(children.size(), c.after ? 1u : 0u);
    if (!c.after) continue;
    const uitest::BoardView b = uitest::findBoard(v.w, children[0]);
    const board::CellMap want =
        *c.after >= 0 ? board::convertBoardToCellMap((*answers)[static_cast<std::size_t>(*c.after)])
                      : board::CellMap{};
    for (board::Int r = 0; r < 9; ++r)
      for (board::Int col = 0; col < 9; ++col) {
        const auto it = want.find(board::CellPos(r, col));
        EXPECT_EQ(v.w.node(b.valueLabel(r, col)).text,
                  it == want.end() ? "" : std::to_string(it->second.unCellVal));
      }
  }
}

TEST(ShowAnswerBoard, WithoutEntryEmptiesTheBoardAreaAndAddsNoEntry) {
  Viewer v;
  v.refs.nowShowAnswerBoardNoMapRef.write({{Viewer::logNo, 0}});
  const ui::AnswerList answers = firstAnswers(3);
  v.step([](board::Int p) { return p; }, answers, v.refs);
  v.w.flush();
  ASSERT_EQ(v.w.node(v.panel).children.size(), 1u);
  // Dropping the entry after a board was drawn makes the second step take down what the first one
  // put up.
  v.refs.nowShowAnswerBoardNoMapRef.write({});
  v.step([](board::Int p) { return p + 1; }, answers, v.refs);
  v.w.flush();
  EXPECT_TRUE(v.w.node(v.panel).children.empty());
  EXPECT_EQ(v.w.node(v.label).text, "");
  EXPECT_TRUE(v.refs.nowShowAnswerBoardNoMapRef.read().empty());
}

}  // namespace
