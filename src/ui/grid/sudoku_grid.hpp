#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"

#include <functional>
#include <optional>

namespace ui {

// Builds a new 9x9 board view in `window` and returns its parent panel, not yet
// placed. Editable when `operations` is present (the window's entered values become
// `cells`), read-only otherwise.
gui::Element createSudokuGrid(gui::Window& window,
                              const std::optional<CellEditOperations>& operations,
                              const board::CellMap& cells);

// The cell panels of flat index k = row * 9 + column that belong to area `areaNo`,
// in flat-index order.
ElementList cellsOfArea(const ElementList& flatCellPanels, board::Int areaNo);

using SudokuGridBuilder = std::function<gui::Element(
    gui::Window&, const std::optional<CellEditOperations>&, const board::CellMap&)>;

}  // namespace ui
