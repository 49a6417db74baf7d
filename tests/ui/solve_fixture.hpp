/*
 * Gives the solve tests a window made by the application's set-up, the clicks of a user, and named
 * access to the parts of each log panel. findLog goes from the outer panel inwards, so each parent
 * has to be assigned before its children are looked up. childAt turns a missing place into a null
 * element, which carries on to everything below it. A LogView keeps elements, not their contents:
 * text and style are read from the window when asked for, but logs added later need a new call of
 * logs.
 */
#pragma once

#include "grid_fixture.hpp"
#include "gui/element.hpp"
#include "gui/headless.hpp"
#include "ui/shell/setup.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace uitest {

// The elements of one log panel, found through its tree (every log repeats the same ids,
// so nothing is looked up by id). Missing places stay null handles.
struct LogView {
  gui::Element logPanel, topRule, headerRow, showSolveBoardButton, answerSudokuPanel, bottomRule;
  gui::Element logNoLabel, statusColumn, deleteThisLogButton;
  gui::Element stateRow, countRow, stateLabel, computeEndTimeLabel;
  gui::Element countCaptionLabel, solveActualNumLabel, solveMaxNumLabel;
  gui::Element showSolveBoardIcon, solveSudokuPanel, showControlButtonPanel;
  gui::Element showFirstBoardButton, showPrevBoardButton, logBoardNoLabel, showNextBoardButton,
      showLastBoardButton;
};

inline gui::Element childAt(const gui::HeadlessWindow& w, const gui::Element& e, std::size_t i) {
  if (!e) return {};
  const std::vector<gui::Element> children = w.node(e).children;
  return i < children.size() ? children[i] : gui::Element{};
}

inline LogView findLog(const gui::HeadlessWindow& w, const gui::Element& logPanel) {
  const auto at = [&w](const gui::Element& e, std::size_t i) { return childAt(w, e, i); };
  LogView v;
  v.logPanel = logPanel;
  v.topRule = at(logPanel, 0);
  v.headerRow = at(logPanel, 1);
  v.showSolveBoardButton = at(logPanel, 2);
  v.answerSudokuPanel = at(logPanel, 3);
  v.bottomRule = at(logPanel, 4);
  v.logNoLabel = at(v.headerRow, 0);
  v.statusColumn = at(v.headerRow, 1);
  v.deleteThisLogButton = at(v.headerRow, 2);
  v.stateRow = at(v.statusColumn, 0);
  v.countRow = at(v.statusColumn, 1);
  v.stateLabel = at(v.stateRow, 0);
  v.computeEndTimeLabel = at(v.stateRow, 1);
  v.countCaptionLabel = at(v.countRow, 0);
  v.solveActualNumLabel = at(v.countRow, 1);
  v.solveMaxNumLabel = at(v.countRow, 2);
  v.showSolveBoardIcon = at(v.showSolveBoardButton, 0);
  v.solveSudokuPanel = at(v.answerSudokuPanel, 0);
  v.showControlButtonPanel = at(v.answerSudokuPanel, 1);
  v.showFirstBoardButton = at(v.showControlButtonPanel, 0);
  v.showPrevBoardButton = at(v.showControlButtonPanel, 1);
  v.logBoardNoLabel = at(v.showControlButtonPanel, 2);
  v.showNextBoardButton = at(v.showControlButtonPanel, 3);
  v.showLastBoardButton = at(v.showControlButtonPanel, 4);
  return v;
}

// A window made by the application's own set-up, with the main controls the solve runs use.
struct SolveWindow {
  // Has to stay the first member: those below are initialised in the order of declaration by
  // searching this window, and only reads nothing but w.
  gui::HeadlessWindow w{ui::setup};
  gui::Element startSolveButton = only("startSolveButton");
  gui::Element trashLogButton = only("trashLogButton");
  gui::Element subSudokuLogScrollPanel = only("solveLogsScrollPanel");
  gui::Element sudokuLogCountLabel = childAt(w, only("solveLogsPanel"), 0);
  // Looked up while there is just one board. Every log brings a board with the same id, so this
  // search would fail after the first solve.
  BoardView board = findBoard(w, only("sudokuGridParentPanel"));

  // Any number other than one fails the test without ending it; the result is then the first
  // match, or a null element if there is none.
  gui::Element only(std::string_view id) const {
    const std::vector<gui::Element> found = w.findById(id);
    EXPECT_EQ(found.size(), 1u) << id;
    return found.empty() ? gui::Element{} : found[0];
  }
  // Reads the panel anew on each call, in page order, so an index means the place among the logs
  // shown now and not the log number.
  std::vector<LogView> logs() const {
    std::vector<LogView> out;
    for (const gui::Element& panel : w.node(subSudokuLogScrollPanel).children)
      out.push_back(findLog(w, panel));
    return out;
  }
  std::vector<std::string> logNumbers() const {
    std::vector<std::string> out;
    for (const LogView& log : logs()) out.push_back(text(log.logNoLabel));
    return out;
  }
  std::string text(const gui::Element& e) const { return w.node(e).text; }
  std::string count() const { return text(sudokuLogCountLabel); }

  // The tests read the results right after this click; no waiting step is needed.
  void solve() { w.click(startSolveButton); }
  // Enters `digit` at (r, c) through its candidate, as the user does.
  void enter(board::Int r, board::Int c, int digit) { w.click(board.candidate(r, c, digit)); }
  // Meant for a cell that holds a digit: the value label of an empty cell is hidden.
  void erase(board::Int r, board::Int c) { w.click(board.valueLabel(r, c)); }
};

}  // namespace uitest
