/*
 * Drives whole solve runs by clicks and checks both what the page ends up showing and in which
 * batch each change is sent. A click on the solve button places a log panel that says it is
 * computing, and a later batch brings the results. Tests that look at batches first take and drop
 * the earlier ones, so that only their own click is left; the others read the final state through
 * LogView. Further tests step through the answers of a log, delete single logs and clear them all.
 * The duration text is checked on its own, without a window.
 */
#include "board/solver.hpp"
#include "grid_fixture.hpp"
#include "solve_fixture.hpp"
#include "ui/solve/duration_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using K = gui::Change::Kind;
using uitest::LogView;
using uitest::SolveWindow;
using Style = std::vector<std::pair<std::string, std::string>>;

// The batch index of the first change of `kind` on `element` with `value`, or npos.
std::size_t batchOf(const std::vector<std::vector<gui::Change>>& batches, K kind,
                    const gui::Element& element, const std::string& value) {
  // Two equal results mean that the changes are sent together, and a smaller one means sent
  // earlier. npos is larger than any index, so callers rule it out before they compare the order.
  for (std::size_t i = 0; i < batches.size(); ++i)
    for (const gui::Change& c : batches[i])
      if (c.kind == kind && c.element == element.handle() && c.value == value) return i;
  return std::string::npos;
}

// A board whose cell (0, 8) has no candidate left, without any clash: 1..8 in row 0, 9 below.
void enterDeadEnd(SolveWindow& s) {
  // Column c gets the digit c + 1, so row 0 holds 1 to 8 and only 9 is left for (0, 8). The 9 at
  // (1, 8) is in the same column and block and rules that out, while no unit holds a digit twice.
  for (int c = 0; c < 8; ++c) s.enter(0, c, c + 1);
  s.enter(1, 8, 9);
}

TEST(DurationText, TotalSecondsWithTheExactFractionAndNoTrailingZeros) {
  using namespace std::chrono;
  struct Case {
    ui::Picoseconds elapsed;
    std::string text;
  };
  // The first case is 15,625,300,000 ps, that is 0.015625300000 s, shown as 0.0156253 once the
  // trailing zeros are gone. Whole seconds lose the decimal point as well. The last case is the
  // lowest 64-bit count, whose positive counterpart does not fit in the type, so a sign handled by
  // plain negation would overflow there.
  const Case cases[] = {
      {duration_cast<ui::Picoseconds>(nanoseconds(15'625'300)), "計算所要時間:0.0156253秒"},
      {seconds(2), "計算所要時間:2秒"},
      {ui::Picoseconds(0), "計算所要時間:0秒"},
      {milliseconds(1500), "計算所要時間:1.5秒"},
      {milliseconds(75'100), "計算所要時間:75.1秒"},
      {nanoseconds(100), "計算所要時間:0.0000001秒"},
      {milliseconds(-250), "計算所要時間:-0.25秒"},
      // all twelve digits, and no rounding
      {ui::Picoseconds(1), "計算所要時間:0.000000000001秒"},
      {ui::Picoseconds(3'999'999'999'999), "計算所要時間:3.999999999999秒"},
      {ui::Picoseconds(-1'000'000'000'000), "計算所要時間:-1秒"},
      {ui::Picoseconds::min(), "計算所要時間:-9223372.036854775808秒"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::durationText(c.elapsed), c.text) << c.elapsed.count();
}

// The click's batch holds the new panel saying "計算中..."; the results come in a later one.
TEST(SolveRun, ThePanelSayingComputingIsSentBeforeTheResults) {
  SolveWindow s;
  // Drops the batches of the set-up, so that the indexes below count from the click.
  s.w.takeBatches();
  s.solve();
  const auto batches = s.w.takeBatches();
  ASSERT_EQ(s.logs().size(), 1u);
  const LogView log = s.logs()[0];
  const std::size_t computing = batchOf(batches, K::setText, log.stateLabel, "計算中...");
  // batchOf compares the value of a change, but an append is known by its parent and its children,
  // so this one is searched for by hand.
  const std::size_t placed = [&] {
    for (std::size_t i = 0; i < batches.size(); ++i)
      for (const gui::Change& c : batches[i])
        if (c.kind == K::append && c.element == s.subSudokuLogScrollPanel.handle() &&
            c.children == std::vector{log.logPanel.handle()})
          return i;
    return std::string::npos;
  }();
  // An empty board has far more than 100 completions, so the run stops at its limit and the label
  // reads 100.
  const std::size_t results = batchOf(batches, K::setText, log.solveActualNumLabel, "100");
  ASSERT_NE(computing, std::string::npos);
  // The panel must reach the page in the batch that says it is computing; otherwise the user would
  // see nothing until the results are there.
  EXPECT_EQ(placed, computing);
  ASSERT_NE(results, std::string::npos);
  EXPECT_LT(computing, results);
  // The state text is emptied together with the results, so the page never shows both the results
  // and the computing text.
  EXPECT_EQ(batchOf(batches, K::setText, log.stateLabel, ""), results);
}

// The 17 elements of a log are made first, in field order, and end up in this tree.
TEST(SolveLog, MakesSeventeenElementsAndBuildsThePanelTree) {
  SolveWindow s;
  s.w.takeBatches();
  s.solve();
  const auto batches = s.w.takeBatches();
  ASSERT_FALSE(batches.empty());
  std::vector<std::string> made;
  // Seventeen elements and the path inside the svg make 18 create changes. LogView names 24
  // elements; the remaining seven, such as the rows and the rules, are made after these.
  for (const gui::Change& c : batches[0])
    if (c.kind == K::create && made.size() < 18) made.push_back(c.name);
  EXPECT_EQ(made, (std::vector<std::string>{"svg", "path", "div", "button", "button", "button",
                                            "button", "button", "button", "div", "div", "div",
                                            "label", "label", "label", "label", "label", "label"}));

  const LogView v = s.logs().at(0);
  struct Expect {
    const char* name;
    gui::Element e;
    std::string tag;
    std::optional<std::string> id;
    std::optional<std::string> cls;
    std::string text;
    // A list and not a map, so the order of the properties is compared along with their values.
    Style style;
    // The number of direct children. Where it is 0, the text is compared too.
    std::size_t children;
  };
  using O = std::optional<std::string>;
  const O none;
  // The duration differs from run to run, so the time label is listed with its own current text;
  // the fixed start and end of that text are checked after the loop.
  const Expect expects[] = {
      {"logPanel", v.logPanel, "div", "logPanel", "columnDirection", "", {}, 5},
      {"topRule",
       v.topRule,
       "label",
       none,
       none,
       "",
       {{"background", "black"}, {"height", "1px"}},
       0},
      {"headerRow", v.headerRow, "div", none, none, "", {}, 3},
      {"logNoLabel",
       v.logNoLabel,
       "label",
       none,
       "autoWidthLabel",
       "LogNo.1",
       {{"flex", "1 0 10%"}},
       0},
      {"statusColumn",
       v.statusColumn,
       "div",
       none,
       "columnDirection",
       "",
       {{"flex", "1 0 50%"}},
       2},
      {"stateRow", v.stateRow, "div", none, none, "", {}, 2},
      {"stateLabel", v.stateLabel, "label", none, "autoWidthLabel", "", {}, 0},
      {"computeEndTimeLabel",
       v.computeEndTimeLabel,
       "label",
       none,
       "autoWidthLabel",
       s.text(v.computeEndTimeLabel),
       {},
       0},
      {"countRow", v.countRow, "div", none, none, "", {}, 3},
      {"countCaptionLabel", v.countCaptionLabel, "label", none, "autoWidthLabel", "探索:", {}, 0},
      {"solveActualNumLabel", v.solveActualNumLabel, "label", none, "autoWidthLabel", "100", {}, 0},
      {"solveMaxNumLabel",
       v.solveMaxNumLabel,
       "label",
       none,
       "autoWidthLabel",
       "件 / 100件まで",
       {},
       0},
      {"deleteThisLogButton",
       v.deleteThisLogButton,
       "button",
       "deleteThisLogButton",
       none,
       "×",
       {{"font-size", "4em"}, {"line-height", "0"}, {"overflow", "hidden"}, {"flex", "1 0 0"}},
       0},
      {"showSolveBoardButton",
       v.showSolveBoardButton,
       "button",
       "showSolveBoardButton",
       none,
       "",
       {{"display", "flex"}},
       1},
      {"showSolveBoardIcon", v.showSolveBoardIcon, "svg", none, none, "", {{"height", "100%"}}, 1},
      {"answerSudokuPanel",
       v.answerSudokuPanel,
       "div",
       none,
       "columnDirection",
       "",
       {{"display", "none"}},
       2},
      {"solveSudokuPanel", v.solveSudokuPanel, "div", "solveSudokuPanel", none, "", {}, 1},
      {"showControlButtonPanel",
       v.showControlButtonPanel,
       "div",
       none,
       none,
       "",
       {{"height", "1.5em"}},
       5},
      {"showFirstBoardButton",
       v.showFirstBoardButton,
       "button",
       none,
       "showControlButton",
       "◀◀",
       {},
       0},
      {"showPrevBoardButton",
       v.showPrevBoardButton,
       "button",
       none,
       "showControlButton",
       "◀",
       {},
       0},
      {"logBoardNoLabel",
       v.logBoardNoLabel,
       "label",
       none,
       "autoWidthLabel",
       "1 / 100",
       {{"flex", "1 0 20%"}},
       0},
      {"showNextBoardButton",
       v.showNextBoardButton,
       "button",
       none,
       "showControlButton",
       "▶",
       {},
       0},
      {"showLastBoardButton",
       v.showLastBoardButton,
       "button",
       none,
       "showControlButton",
       "▶▶",
       {},
       0},
      {"bottomRule",
       v.bottomRule,
       "div",
       none,
       none,
       "",
       {{"background", "black"}, {"height", "0.1em"}},
       0},
  };
  for (const Expect& x : expects) {
    SCOPED_TRACE(x.name);
    // findLog leaves a missing place null, so the test stops here with the name of the place
    // instead of asking the window for a null element.
    ASSERT_TRUE(x.e);
    const gui::Node n = s.w.node(x.e);
    EXPECT_EQ(n.tag, x.tag);
    EXPECT_EQ(n.id, x.id);
    EXPECT_EQ(n.cls, x.cls);
    if (x.children == 0) {
      EXPECT_EQ(n.text, x.text);
    }
    EXPECT_EQ(n.style, x.style);
    EXPECT_EQ(n.children.size(), x.children);
  }
  EXPECT_EQ(s.w.node(v.showSolveBoardIcon).attributeOf("viewBox"), "0 0 512 128");
  EXPECT_EQ(s.w.node(v.solveSudokuPanel).children.size(), 1u);
  EXPECT_EQ(s.w.node(s.w.node(v.solveSudokuPanel).children[0]).id, "sudokuGridParentPanel");
  // the time label: "計算所要時間:" + seconds + "秒"
  const std::string time = s.text(v.computeEndTimeLabel);
  // rfind with position 0 can match at the very start only, which makes this a test for the
  // prefix.
  EXPECT_EQ(time.rfind("計算所要時間:", 0), 0u) << time;
  EXPECT_TRUE(time.ends_with("秒")) << time;
  // handlers: the delete button from the click on, the viewer buttons after the run
  for (const gui::Element& b :
       {v.deleteThisLogButton, v.showSolveBoardButton, v.showFirstBoardButton,
        v.showPrevBoardButton, v.showNextBoardButton, v.showLastBoardButton})
    EXPECT_EQ(s.w.node(b).events, std::vector{gui::Event::click});
}

// Each click makes a set of its own: no element of the second log belongs to the first.
TEST(SolveLog, TwoClicksShareNoElement) {
  SolveWindow s;
  s.solve();
  s.solve();
  const std::vector<LogView> logs = s.logs();
  ASSERT_EQ(logs.size(), 2u);
  const std::vector<gui::Element> first = s.w.descendants(logs[0].logPanel);
  // The descendants include the board in each viewer, so a view shared by two logs would be found
  // as well.
  for (const gui::Element& e : s.w.descendants(logs[1].logPanel))
    EXPECT_EQ(std::count(first.begin(), first.end(), e), 0);
  // Both runs solved the same empty board, so the panels must be equally large. This also rules
  // out that the loop passed merely because the second panel was nearly empty.
  EXPECT_EQ(first.size(), s.w.descendants(logs[1].logPanel).size());
  EXPECT_EQ(s.logNumbers(), (std::vector<std::string>{"LogNo.1", "LogNo.2"}));
}

// Log numbers, shown logs and the log count through solves, deletions and clears.
TEST(SolveLog, NumbersAndCountThroughSolveDeleteAndClear) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // "s" solve, "dK" delete the K-th shown log, "c" clear all
    std::vector<std::string> shown;
    std::string count;
  };
  // Two numbers are followed here. The log number only goes up until a clear sets it back, while
  // the count falls with each deletion. In the steps s, s, s, d1, s the deletion takes LogNo.2 and
  // the next log is LogNo.4, with a count of 3.
  const Case cases[] = {
      {"first log", {"s"}, {"LogNo.1"}, "1"},
      {"in click order", {"s", "s", "s"}, {"LogNo.1", "LogNo.2", "LogNo.3"}, "3"},
      {"delete the only log", {"s", "d0"}, {}, "0"},
      {"a deleted number is not given again", {"s", "d0", "s"}, {"LogNo.2"}, "1"},
      {"delete the middle one", {"s", "s", "s", "d1"}, {"LogNo.1", "LogNo.3"}, "2"},
      {"then the next", {"s", "s", "s", "d1", "s"}, {"LogNo.1", "LogNo.3", "LogNo.4"}, "3"},
      {"two, delete the first, one more", {"s", "s", "d0", "s"}, {"LogNo.2", "LogNo.3"}, "2"},
      {"clear with no logs", {"c"}, {}, "0"},
      {"clear twice", {"s", "s", "c", "c"}, {}, "0"},
      {"numbers restart after a clear", {"s", "s", "s", "d1", "c", "s"}, {"LogNo.1"}, "1"},
      {"delete every log", {"s", "s", "d0", "d0"}, {}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so that the numbers start at 1 again.
    SolveWindow s;
    for (const std::string& step : c.steps) {
      if (step == "s") s.solve();
      if (step == "c") s.w.click(s.trashLogButton);
      // The logs are read anew at each step, so K counts the panels shown at that moment: in s, s,
      // d0, d0 the second d0 deletes LogNo.2.
      if (step[0] == 'd') s.w.click(s.logs().at(std::stoul(step.substr(1))).deleteThisLogButton);
    }
    EXPECT_EQ(s.logNumbers(), c.shown);
    EXPECT_EQ(s.count(), c.count);
  }
}

TEST(SolveLog, ABoardWithoutCompletionGivesNoAnswerAndHidesTheOpenButton) {
  SolveWindow s;
  enterDeadEnd(s);
  // The button depends on clashes and not on whether the board can be solved, so this run is
  // allowed to start.
  ASSERT_TRUE(s.w.node(s.startSolveButton).enabled);
  s.solve();
  const LogView v = s.logs().at(0);
  EXPECT_EQ(s.text(v.solveActualNumLabel), "0");
  EXPECT_EQ(s.text(v.stateLabel), "");
  EXPECT_EQ(s.text(v.computeEndTimeLabel).rfind("計算所要時間:", 0), 0u);
  EXPECT_EQ(s.w.node(v.showSolveBoardButton).styleOf("display"), "none");
  // Without answers the place is 0 as well, while a run that found some starts at 1.
  EXPECT_EQ(s.text(v.logBoardNoLabel), "0 / 0");
  // A run that found nothing is still a log and is counted.
  EXPECT_EQ(s.count(), "1");
  // the viewer holds a board without digits; its handlers are registered all the same
  const uitest::BoardView shown =
      uitest::findBoard(s.w, s.w.node(v.solveSudokuPanel).children.at(0));
  for (const gui::Element& label : shown.valueLabels) EXPECT_EQ(s.text(label), "");
  EXPECT_EQ(s.w.node(v.showLastBoardButton).events, std::vector{gui::Event::click});
}

// The button is disabled while a cell clashes; a click that comes all the same builds a
// panel that is never shown, yet its run counts and uses up a number.
TEST(SolveLog, AClickWhileTheBoardClashesPlacesNoPanelButCounts) {
  SolveWindow s;
  s.solve();
  // Two 5s in row 4 clash, which disables the solve button.
  s.enter(4, 0, 5);
  s.enter(4, 8, 5);
  ASSERT_FALSE(s.w.node(s.startSolveButton).enabled);
  s.startSolveButton.setEnabled(true);  // only possible in-process
  s.solve();
  // The run during the clash took number 2 and raised the count to 2, though one panel is shown.
  // After one 5 is erased, the next run is LogNo.3 and the count is 3, with two panels on the
  // page.
  EXPECT_EQ(s.logNumbers(), std::vector<std::string>{"LogNo.1"});
  EXPECT_EQ(s.count(), "2");
  s.erase(4, 8);
  s.solve();
  EXPECT_EQ(s.logNumbers(), (std::vector<std::string>{"LogNo.1", "LogNo.3"}));
  EXPECT_EQ(s.count(), "3");
  // a clear forgets the hidden log too
  s.w.click(s.trashLogButton);
  s.solve();
  // If the hidden entry had outlived the clear, the count would be 2 here.
  EXPECT_EQ(s.count(), "1");
}

// A window whose connection ends while its solve click is handled runs no search and sends
// nothing more: the run's answers could never be shown.
TEST(SolveRun, AWindowThatClosesDuringTheClickRunsNoSolve) {
  SolveWindow s;
  s.startSolveButton.onClick([&] { s.w.close(); });  // after the solve handler, in its turn
  s.w.takeBatches();
  s.solve();
  // Not even the panel that says it is computing is handed out, because the window was closed
  // within the same click.
  EXPECT_TRUE(s.w.takeBatches().empty());
  // solve is nothing but a click, so the exception comes from the closed window itself.
  EXPECT_THROW(s.solve(), std::runtime_error);
}

// The digits of a read-only board view, by position.
board::CellMap shownCells(const gui::HeadlessWindow& w, const gui::Element& solveSudokuPanel) {
  const uitest::BoardView b = uitest::findBoard(w, w.node(solveSudokuPanel).children.at(0));
  // Cells without text get no entry, so a complete answer gives 81 entries, and a blank cell makes
  // the comparison with the solver's map fail.
  board::CellMap out;
  for (board::Int r = 0; r < 9; ++r)
    for (board::Int c = 0; c < 9; ++c)
      if (const std::string t = w.node(b.valueLabel(r, c)).text; !t.empty())
        out[board::CellPos(r, c)] = board::CellVal(std::stoll(t));
  return out;
}

TEST(AnswerViewer, OpensClosesAndStepsThroughTheAnswersWithANewBoardEachTime) {
  SolveWindow s;
  s.solve();
  s.solve();
  const LogView v = s.logs().at(0);
  const LogView other = s.logs().at(1);
  // Computed again from an empty board with the same limit as the page uses. The steps below
  // compare by index, so the solver has to give the same answers in the same order each time.
  const std::vector<board::Board> answers = board::takeAnswers(board::Board{}, 100);

  // open: display before class; the panel and icon of the other log stay as they were
  s.w.takeBatches();
  s.w.click(v.showSolveBoardButton);
  const auto opened = s.w.takeBatches();
  const std::size_t shown = batchOf(opened, K::setStyle, v.answerSudokuPanel, "flex");
  ASSERT_NE(shown, std::string::npos);
  // Exactly two changes, the display style and then the class, so the click touches nothing else
  // in this batch.
  EXPECT_EQ(opened[shown].size(), 2u);
  EXPECT_EQ(opened[shown].at(1), uitest::change::cls(v.showSolveBoardIcon, "verticalReverseIcon"));
  EXPECT_EQ(s.w.node(other.answerSudokuPanel).styleOf("display"), "none");

  struct Step {
    gui::Element button;
    std::string label;
    // Counts from 0 while the label counts from 1, so "2 / 100" belongs to index 1.
    std::size_t index;
  };
  // The steps also press against both ends: previous at place 1 stays at 1 and next at place 100
  // stays at 100, without wrapping round.
  const Step steps[] = {
      {v.showNextBoardButton, "2 / 100", 1},    {v.showNextBoardButton, "3 / 100", 2},
      {v.showNextBoardButton, "4 / 100", 3},    {v.showPrevBoardButton, "3 / 100", 2},
      {v.showFirstBoardButton, "1 / 100", 0},   {v.showPrevBoardButton, "1 / 100", 0},
      {v.showLastBoardButton, "100 / 100", 99}, {v.showNextBoardButton, "100 / 100", 99},
      {v.showFirstBoardButton, "1 / 100", 0},   {v.showLastBoardButton, "100 / 100", 99},
  };
  gui::Element previous = s.w.node(v.solveSudokuPanel).children.at(0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    s.w.click(step.button);
    EXPECT_EQ(s.text(v.logBoardNoLabel), step.label);
    const gui::Element board = s.w.node(v.solveSudokuPanel).children.at(0);
    EXPECT_NE(board, previous);  // a new view, also when the place did not change
    // The replaced view has to be released, or each step would leave another board of elements
    // behind.
    EXPECT_FALSE(s.w.isAlive(previous));
    EXPECT_EQ(shownCells(s.w, v.solveSudokuPanel),
              board::convertBoardToCellMap(answers[step.index]));
    // 729 is 81 cells times 9 candidates, which the main board alone accounts for.
    EXPECT_TRUE(s.w.findById("sudokuGridCellSubCellLabel").size() ==
                729u);  // read-only: none added
    previous = board;
  }
  // Each log keeps a place of its own, so ten steps in the first must not move the second.
  EXPECT_EQ(s.text(other.logBoardNoLabel), "1 / 100");

  // close: display "none", the empty class; reopening keeps the place
  s.w.click(v.showSolveBoardButton);
  EXPECT_EQ(s.w.node(v.answerSudokuPanel).styleOf("display"), "none");
  // Closing sets the class to an empty string and does not remove it, so the node reports "" and
  // not nullopt.
  EXPECT_EQ(s.w.node(v.showSolveBoardIcon).cls, "");
  s.w.click(v.showSolveBoardButton);
  EXPECT_EQ(s.w.node(v.answerSudokuPanel).styleOf("display"), "flex");
  EXPECT_EQ(s.w.node(v.showSolveBoardIcon).cls, "verticalReverseIcon");
  EXPECT_EQ(s.text(v.logBoardNoLabel), "100 / 100");
}

// Deleting a log takes only its panel and entries: the others keep their viewers.
TEST(DeleteThisLog, RemovesThatLogOnlyAndReleasesItsElements) {
  SolveWindow s;
  s.solve();
  s.solve();
  s.solve();
  const std::vector<LogView> logs = s.logs();
  // The three logs are put in different states: the first open at place 2, the second open at
  // place 1, the third never opened. If the deletion mixed up the viewers that remain, one of the
  // checks below would differ.
  s.w.click(logs[0].showSolveBoardButton);
  s.w.click(logs[0].showNextBoardButton);
  s.w.click(logs[1].showSolveBoardButton);
  s.w.click(logs[1].deleteThisLogButton);
  EXPECT_EQ(s.logNumbers(), (std::vector<std::string>{"LogNo.1", "LogNo.3"}));
  EXPECT_EQ(s.count(), "2");
  // logs was read before the deletion, so its elements can still be used to ask whether they are
  // alive.
  EXPECT_FALSE(s.w.isAlive(logs[1].logPanel));
  EXPECT_FALSE(s.w.isAlive(logs[1].solveSudokuPanel));
  EXPECT_EQ(s.text(logs[0].logBoardNoLabel), "2 / 100");
  EXPECT_EQ(s.w.node(logs[0].answerSudokuPanel).styleOf("display"), "flex");
  // the first log is still open: one click closes it
  s.w.click(logs[0].showSolveBoardButton);
  EXPECT_EQ(s.w.node(logs[0].answerSudokuPanel).styleOf("display"), "none");
  // The third log was never opened; a click that reached the wrong log would have opened it.
  EXPECT_EQ(s.w.node(logs[2].answerSudokuPanel).styleOf("display"), "none");
}

// Clearing all logs leaves the board, its colours and the solve button as they were.
TEST(TrashSolveLogs, ClearsEveryLogAndNothingOfTheBoard) {
  SolveWindow s;
  // One digit on the board gives the later comparison a text that the clear could wrongly remove.
  s.enter(0, 0, 3);
  s.solve();
  s.solve();
  const std::vector<LogView> logs = s.logs();
  // Copies the nodes, so the first result stays as it was while the page changes; the same lambda
  // is called again after the clear.
  const auto before = [&] {
    std::vector<gui::Node> nodes;
    for (const gui::Element& e : s.w.descendants(s.board.parent)) nodes.push_back(s.w.node(e));
    return nodes;
  };
  const std::vector<gui::Node> board = before();
  s.w.takeBatches();
  s.w.click(s.trashLogButton);
  const auto batches = s.w.takeBatches();
  ASSERT_FALSE(batches.empty());
  // The count is set first, and a single replaceChildren with an empty list takes all the logs off
  // the page, however many there are. Nothing else is in this batch.
  EXPECT_EQ(batches[0], (std::vector<gui::Change>{
                            uitest::change::text(s.sudokuLogCountLabel, "0"),
                            {K::replaceChildren, s.subSudokuLogScrollPanel.handle(), "", "", {}}}));
  EXPECT_TRUE(s.logs().empty());
  // Leaving the page is not enough: the elements of every cleared log must be released too.
  for (const LogView& log : logs) EXPECT_FALSE(s.w.isAlive(log.logPanel));
  const std::vector<gui::Node> after = before();
  // Fatal, because the loop below indexes both lists with the same i.
  ASSERT_EQ(after.size(), board.size());
  for (std::size_t i = 0; i < board.size(); ++i) {
    EXPECT_EQ(after[i].text, board[i].text);
    EXPECT_EQ(after[i].style, board[i].style);
  }
  EXPECT_TRUE(s.w.node(s.startSolveButton).enabled);
}

}  // namespace
