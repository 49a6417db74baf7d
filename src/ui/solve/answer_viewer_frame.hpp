#pragma once

#include "gui/element.hpp"
#include "ui/solve/sub_controls.hpp"

#include <functional>

namespace ui {

// The navigation row: "◀◀", "◀", the position label, "▶", "▶▶" in
// `showControlButtonPanel`, which it returns.
gui::Element answerNavigationRow(const gui::Element& showControlButtonPanel,
                                 const gui::Element& showFirstBoardButton,
                                 const gui::Element& showPrevBoardButton,
                                 const gui::Element& logBoardNoLabel,
                                 const gui::Element& showNextBoardButton,
                                 const gui::Element& showLastBoardButton);

// The two child builders of a log's answer viewer, run by the panel layout in this order.
struct SolveLogAnswerViewer {
  // Gives `showSolveBoardButton` its id and the icon; returns the button.
  std::function<gui::Element()> openButton;
  // Gives `answerSudokuPanel` its class, the closed display, the board panel and the
  // navigation row; returns the panel.
  std::function<gui::Element()> answerPanel;
};

SolveLogAnswerViewer solveLogAnswerViewer(const SubControls& subControls);

}  // namespace ui
