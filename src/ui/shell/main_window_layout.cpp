/*
 * Joins the ready-made controls into one tree under the page body. Every parent gets its children
 * before it is itself appended, and the order inside each append list is the order of the
 * children. The board grid is the one part built here, through the two builders passed in.
 */
#include "ui/shell/main_window_layout.hpp"

namespace ui {

void mainWindowLayout(gui::Window& window, const gui::Element& body, const Refs& refs,
                      const MainControls& c, const SudokuGridBuilder& createSudokuGrid,
                      const CellEditOperationsBuilder& cellEditOperations) {
  // Depth first, in page order: everything below mainSudokuPanel before subSudokuPanel.
  c.boardInitButton.append({c.boardInitOperationButtonLabel, c.boardInitButtonSudokuGridIcon,
                            c.boardInitButtonCleanBoardIcon});
  c.boardLoadButton.append({c.boardLoadOperationButtonLabel, c.boardLoadButtonSudokuGridIcon,
                            c.boardLoadButtonBottomArrowIcon});
  c.boardSaveButton.append({c.boardSaveOperationButtonLabel, c.boardSaveButtonSudokuGridIcon,
                            c.boardSaveButtonBottomArrowIcon});
  c.boardOperationButtonPanel.append({c.boardInitButton, c.boardLoadButton, c.boardSaveButton});

  // The main board, over the window's own cells and solve button.
  const CellEditOperations operations =
      cellEditOperations(refs.cellDataMapRef, refs.cellNotCandidateMapRef, c.startSolveButton);
  // The grid starts from an empty map, matching the empty cellDataMapRef that createRefs makes.
  c.sudokuPanel.append(createSudokuGrid(window, operations, board::CellMap{}));
  c.mainSudokuPanel.append({c.boardOperationButtonPanel, c.sudokuPanel});

  c.showPanelSelectButtonPanel.append(
      {c.explainAnswerPanelButton, c.solveProblemPanelButton, c.createSupportPanelButton});
  c.startSolveButton.append(
      {c.startSolveButtonLabel, c.startSolveButtonCalcLogIcon, c.startSolveButtonBottomArrowIcon});
  c.trashLogButton.append(c.trashLogButtonTrashLogIcon);
  c.solveLogsOperationButtonPanel.append({c.startSolveButton, c.trashLogButton});
  c.solveLogsPanel.append({c.sudokuLogCountLabel, c.sudokuLogCountTextLabel});
  // The scroll panel goes in without children; nothing is appended to it here.
  c.subSudokuLogsPanel.append(
      {c.solveLogsOperationButtonPanel, c.solveLogsPanel, c.subSudokuLogScrollPanel});
  c.subSudokuPanel.append({c.showPanelSelectButtonPanel, c.subSudokuLogsPanel});

  // Comes last, so the body receives two panels whose subtrees are already complete, the main
  // board's first.
  body.append({c.mainSudokuPanel, c.subSudokuPanel});
}

}  // namespace ui
