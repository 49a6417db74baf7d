#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"

namespace ui {

// Nests the main controls into the main window's tree, builds the editable main
// board (no value entered) into `sudokuPanel`, and appends the two top-level panels
// to the page body. Sets nothing on the elements it places.
void mainWindowLayout(gui::Window& window, const gui::Element& body, const Refs& refs,
                      const MainControls& controls, const SudokuGridBuilder& createSudokuGrid,
                      const CellEditOperationsBuilder& cellEditOperations);

}  // namespace ui
