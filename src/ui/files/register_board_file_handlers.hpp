#pragma once

#include "gui/window.hpp"
#include "ui/files/board_file_dialog.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"

namespace ui {

// Link 2 of the window's click-handler chain: boardLoadButton opens the dialog with
// "読み込む" and loadBoard; then the chain goes on with registerSaveBoardHandler.
void registerLoadBoardHandler(const Refs& refs, const MainControls& controls,
                              const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                              const IsErrorCell& isErrorCell, const IconAction& showMoreIcon,
                              const OpenBoardFileDialog& openBoardFileDialog,
                              const CellEditOperationsBuilder& cellEditOperations);

// Link 3: boardSaveButton opens the dialog with "書き込む" and saveBoard.
void registerSaveBoardHandler(const Refs& refs, const MainControls& controls,
                              const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                              const IsErrorCell& isErrorCell, const IconAction& showMoreIcon,
                              const OpenBoardFileDialog& openBoardFileDialog);

}  // namespace ui
