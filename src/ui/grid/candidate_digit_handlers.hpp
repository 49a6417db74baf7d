#pragma once

#include "ui/grid/editable_view.hpp"

#include <memory>

namespace ui {

// Registers mouse-enter, mouse-leave and click on each of the board's 729
// candidate labels, cell by cell and digit by digit. A click enters the label's
// digit, refreshes the cell and its peers and shows the digit.
void registerCandidateDigitHandlers(const std::shared_ptr<const EditableBoard>& board);

}  // namespace ui
