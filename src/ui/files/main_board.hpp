#pragma once

#include "board/types.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"

namespace ui {

// Puts a new editable board view over `cells` into `sudokuPanel` in place of the old one,
// and makes `cells` the entered digits. The build recomputes every cell's excluded digits
// and the solve button's state.
void replaceMainBoard(const Refs& refs, const MainControls& controls,
                      const SudokuGridBuilder& createSudokuGrid,
                      const CellEditOperationsBuilder& cellEditOperations,
                      const board::CellMap& cells);

// The click action of boardInitButton: a new, empty board.
void initBoard(const Refs& refs, const MainControls& controls,
               const SudokuGridBuilder& createSudokuGrid,
               const CellEditOperationsBuilder& cellEditOperations);

}  // namespace ui
