/*
 * Creates the elements of one solve log and returns them as a record. Each call makes a new set,
 * so two logs share no element. Apart from the labels' class nothing is filled in here;
 * solveLogPanelLayout and the functions it calls add texts, ids and nesting.
 */
#include "ui/solve/sub_controls.hpp"

namespace ui {

// A field added to SubControls needs its entry at the same place here, because C++ rejects
// designated initialisers that are out of declaration order.
SubControls createSubControls(gui::Window& window, const IconAction& showMoreIcon) {
  const auto label = [&window] {
    const gui::Element e = window.createElement("label");
    e.setClass("autoWidthLabel");
    return e;
  };
  // Designated initialisers run in field order, which is the order of creation.
  return SubControls{
      .showSolveBoardIcon = showMoreIcon(window),
      .logPanel = window.createElement("div"),
      .showSolveBoardButton = window.createElement("button"),
      .deleteThisLogButton = window.createElement("button"),
      .showFirstBoardButton = window.createElement("button"),
      .showPrevBoardButton = window.createElement("button"),
      .showNextBoardButton = window.createElement("button"),
      .showLastBoardButton = window.createElement("button"),
      .answerSudokuPanel = window.createElement("div"),
      .solveSudokuPanel = window.createElement("div"),
      .showControlButtonPanel = window.createElement("div"),
      .logNoLabel = label(),
      .logBoardNoLabel = label(),
      .stateLabel = label(),
      .computeEndTimeLabel = label(),
      .solveActualNumLabel = label(),
      .solveMaxNumLabel = label(),
  };
}

}  // namespace ui
