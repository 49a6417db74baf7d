#include "ui/files/main_board.hpp"

namespace ui {

void replaceMainBoard(const Refs& refs, const MainControls& controls,
                      const SudokuGridBuilder& createSudokuGrid,
                      const CellEditOperationsBuilder& cellEditOperations,
                      const board::CellMap& cells) {
  // A new editable view; building it enters `cells` and refreshes all 81 cells.
  const gui::Element grid =
      createSudokuGrid(*controls.sudokuPanel.window(),
                       cellEditOperations(refs.cellDataMapRef, refs.cellNotCandidateMapRef,
                                          controls.startSolveButton),
                       cells);
  // It takes the old view's place.
  controls.sudokuPanel.replaceChildren({grid});
  // The entered digits are `cells`, as the build has already made them.
  refs.cellDataMapRef.write(cells);
}

void initBoard(const Refs& refs, const MainControls& controls,
               const SudokuGridBuilder& createSudokuGrid,
               const CellEditOperationsBuilder& cellEditOperations) {
  replaceMainBoard(refs, controls, createSudokuGrid, cellEditOperations, board::CellMap{});
}

}  // namespace ui
