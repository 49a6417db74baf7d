#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/shell/ref.hpp"
#include "ui/shell/refs.hpp"

namespace ui {

// Brings one cell of an editable board up to date with the entered values: stores
// pos's excluded values, colours pos's nine candidate labels and its value label,
// and enables the solve button exactly when no cell clashes.
void refreshCellView(const Ref<board::CellMap>& cellDataMapRef,
                     const Ref<CellNotCandidateMap>& cellNotCandidateMapRef,
                     const gui::Element& startSolveButton, const ElementList& valueLabels,
                     const ElementLists& candidateLabels, board::CellPos pos);

}  // namespace ui
