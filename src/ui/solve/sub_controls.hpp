#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"
#include "ui/shell/icons.hpp"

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

// Makes a fresh set of the 17 elements, detached, in field order: a new show-more icon,
// one div, six buttons, three divs and six labels of class "autoWidthLabel".
SubControls createSubControls(gui::Window& window, const IconAction& showMoreIcon);

}  // namespace ui
