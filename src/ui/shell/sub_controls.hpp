#pragma once

#include "gui/element.hpp"

namespace ui {

// The 17 page elements of one solve log, in a fixed order; built by the solve runs,
// one record per log, and never changed afterwards.
struct SubControls {
  gui::Element showSolveBoardIcon;
  gui::Element logPanel;
  gui::Element showSolveBoardButton;
  gui::Element deleteThisLogButton;
  gui::Element showFirstBoardButton;
  gui::Element showPrevBoardButton;
  gui::Element showNextBoardButton;
  gui::Element showLastBoardButton;
  gui::Element answerSudokuPanel;
  gui::Element solveSudokuPanel;
  gui::Element showControlButtonPanel;
  gui::Element logNoLabel;
  gui::Element logBoardNoLabel;
  gui::Element stateLabel;
  gui::Element computeEndTimeLabel;
  gui::Element solveActualNumLabel;
  gui::Element solveMaxNumLabel;
};

}  // namespace ui
