#include "ui/shell/register_click_handlers.hpp"

#include "ui/files/board_file_dialog.hpp"
#include "ui/files/main_board.hpp"
#include "ui/files/register_board_file_handlers.hpp"

namespace ui {

void registerClickHandlers(const Refs& refs, const MainControls& controls,
                           const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                           const IsErrorCell& isErrorCell, const IconAction& showMoreIcon,
                           const CellEditOperationsBuilder& cellEditOperations,
                           const gui::Element& body) {
  // The window's one board file dialog, over its page body.
  const OpenBoardFileDialog openBoardFileDialog = boardFileDialogOpener(body);
  // 1. Clear the board.
  controls.boardInitButton.onClick([refs, controls, createSudokuGrid, cellEditOperations] {
    initBoard(refs, controls, createSudokuGrid, cellEditOperations);
  });
  // 2. Load and save; the chain goes on from there (clear all logs, solve).
  registerLoadBoardHandler(refs, controls, createSudokuGrid, window, isErrorCell, showMoreIcon,
                           openBoardFileDialog, cellEditOperations);
}

}  // namespace ui
