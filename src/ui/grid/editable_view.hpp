#pragma once

#include "board/types.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"

#include <memory>

namespace ui {

// The elements and operations of one editable board that its handlers share; one
// object per board, held by the board's handlers and dropped with them.
struct EditableBoard {
  CellEditOperations operations;
  ElementList valueLabels;           // 81
  ElementList candidatePanels;       // 81
  ElementLists subCellPanels;        // 81 lists of 9
  ElementLists candidateLabelLists;  // 81 lists of 9; label j shows the digit j + 1
};

// Fills the cell panels of an editable board: makes the cells' elements, makes the
// window's entered values equal to `cells`, refreshes all 81 cells, registers the
// handlers and lays out every cell. Returns the cell panels in flat-index order.
ElementList editableBoardView(gui::Window& window, const CellEditOperations& operations,
                              const board::CellMap& cells, const ElementLists& cellPanels);

}  // namespace ui
