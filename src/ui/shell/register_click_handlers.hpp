#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"

namespace ui {

// The window set-up's last step: registers the click handlers of the five action
// buttons, in this order: clear board, load, save, clear all logs, solve. Each
// link comes with its action; the three analysis-mode buttons never get one.
void registerClickHandlers(const Refs& refs, const MainControls& controls,
                           const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                           const IsErrorCell& isErrorCell, const IconAction& showMoreIcon,
                           const CellEditOperationsBuilder& cellEditOperations,
                           const gui::Element& body);

}  // namespace ui
