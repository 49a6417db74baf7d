/*
 * Styles, labels and nests the answer part of a solve log, using elements that the caller has
 * already created. solveLogAnswerViewer does no work on them itself: it returns two closures, and
 * the elements change when those are called. The second closure builds the button row through
 * answerNavigationRow and puts it under the board panel. No click actions are registered here;
 * showSolveResult has them set up once the answers exist.
 */
#include "ui/solve/answer_viewer_frame.hpp"

namespace ui {

gui::Element answerNavigationRow(const gui::Element& showControlButtonPanel,
                                 const gui::Element& showFirstBoardButton,
                                 const gui::Element& showPrevBoardButton,
                                 const gui::Element& logBoardNoLabel,
                                 const gui::Element& showNextBoardButton,
                                 const gui::Element& showLastBoardButton) {
  // 1. The row's height.
  showControlButtonPanel.setStyle("height", "1.5em");
  // 2. The buttons' arrows and the number label's width; text before class on each button.
  showFirstBoardButton.setText("◀◀").setClass("showControlButton");
  showPrevBoardButton.setText("◀").setClass("showControlButton");
  // Grow 1, shrink 0, basis 20%: in a flex row the label keeps at least a fifth of the width.
  logBoardNoLabel.setStyle("flex", "1 0 20%");
  showNextBoardButton.setText("▶").setClass("showControlButton");
  showLastBoardButton.setText("▶▶").setClass("showControlButton");
  // 3. Buttons and number label into the row, left to right.
  showControlButtonPanel.append({showFirstBoardButton, showPrevBoardButton, logBoardNoLabel,
                                 showNextBoardButton, showLastBoardButton});
  return showControlButtonPanel;
}

SolveLogAnswerViewer solveLogAnswerViewer(const SubControls& subControls) {
  const SubControls& s = subControls;
  // `[s]` copies the whole record although `s` is a reference, so the closures do not depend on
  // the caller's `subControls` staying alive.
  return SolveLogAnswerViewer{
      .openButton =
          [s] {
            s.showSolveBoardButton.setId("showSolveBoardButton");
            s.showSolveBoardIcon.setStyle("height", "100%");
            s.showSolveBoardButton.append(s.showSolveBoardIcon);
            return s.showSolveBoardButton;
          },
      .answerPanel =
          [s] {
            s.answerSudokuPanel.setClass("columnDirection");
            // Starts closed, in step with the `false` that runSolve stores for this log in
            // isShowAnswerBoardMapRef.
            s.answerSudokuPanel.setStyle("display", "none");
            s.solveSudokuPanel.setId("solveSudokuPanel");
            const gui::Element navigationRow = answerNavigationRow(
                s.showControlButtonPanel, s.showFirstBoardButton, s.showPrevBoardButton,
                s.logBoardNoLabel, s.showNextBoardButton, s.showLastBoardButton);
            s.answerSudokuPanel.append({s.solveSudokuPanel, navigationRow});
            return s.answerSudokuPanel;
          },
  };
}

}  // namespace ui
