#pragma once

#include "ui/grid/editable_view.hpp"

#include <memory>

namespace ui {

// Registers mouse-enter, mouse-leave and click on each of the board's 81 value
// labels, cell by cell. A click clears the cell's value, refreshes the cell and its
// peers and shows the cell's candidates.
void registerValueLabelHandlers(const std::shared_ptr<const EditableBoard>& board);

}  // namespace ui
