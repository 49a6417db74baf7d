#pragma once

#include "board/types.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"

namespace ui {

// Gives each cell panel one value label showing the cell's value from `cells`, or
// nothing; no colour, no handler. Returns the cell panels in flat-index order.
ElementList readOnlyBoardView(gui::Window& window, const board::CellMap& cells,
                              const ElementLists& cellPanels);

}  // namespace ui
