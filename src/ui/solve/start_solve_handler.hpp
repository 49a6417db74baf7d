#pragma once

#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"

namespace ui {

// The solve button's click action: makes the log's elements, lays them out as a panel
// that says "計算中...", places it unless the board clashes, registers the log's delete
// action and queues its run.
void createSolveLog(const Refs& refs, const MainControls& controls,
                    const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                    const IsErrorCell& isErrorCell, const IconAction& showMoreIcon);

// Registers createSolveLog on `startSolveButton`; the last link of the set-up.
void registerStartSolveHandler(const Refs& refs, const MainControls& controls,
                               const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                               const IsErrorCell& isErrorCell, const IconAction& showMoreIcon);

}  // namespace ui
