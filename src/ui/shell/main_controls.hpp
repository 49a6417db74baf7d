#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"
#include "ui/shell/icons.hpp"

namespace ui {

// The main window's 34 page elements, in a fixed order; created once per window.
struct MainControls {
  gui::Element boardInitButton;
  gui::Element boardLoadButton;
  gui::Element boardSaveButton;
  gui::Element explainAnswerPanelButton;
  gui::Element solveProblemPanelButton;
  gui::Element createSupportPanelButton;
  gui::Element startSolveButton;
  gui::Element trashLogButton;
  gui::Element boardInitOperationButtonLabel;
  gui::Element boardInitButtonSudokuGridIcon;
  gui::Element boardInitButtonCleanBoardIcon;
  gui::Element boardLoadOperationButtonLabel;
  gui::Element boardLoadButtonSudokuGridIcon;
  gui::Element boardLoadButtonBottomArrowIcon;
  gui::Element boardSaveOperationButtonLabel;
  gui::Element boardSaveButtonSudokuGridIcon;
  gui::Element boardSaveButtonBottomArrowIcon;
  gui::Element startSolveButtonCalcLogIcon;
  gui::Element startSolveButtonBottomArrowIcon;
  gui::Element trashLogButtonTrashLogIcon;
  gui::Element messageLabel;
  gui::Element startSolveButtonLabel;
  gui::Element sudokuLogCountLabel;
  gui::Element sudokuLogCountTextLabel;
  gui::Element mainSudokuPanel;
  gui::Element sudokuPanel;
  gui::Element massagePanel;
  gui::Element subSudokuPanel;
  gui::Element boardOperationButtonPanel;
  gui::Element showPanelSelectButtonPanel;
  gui::Element subSudokuLogsPanel;
  gui::Element solveLogsOperationButtonPanel;
  gui::Element solveLogsPanel;
  gui::Element subSudokuLogScrollPanel;
};

// Creates the 34 elements in field order, each with its text, id and class, using
// the given icon actions; places nothing and registers no handler.
MainControls createMainControls(gui::Window& window, const IconAction& trashLogIcon,
                                const IconAction& bottomArrowIcon, const IconAction& calcLogIcon,
                                const IconAction& sudokuGridIcon, const IconAction& cleanBoardIcon);

}  // namespace ui
