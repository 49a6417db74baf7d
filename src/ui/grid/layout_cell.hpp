#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "ui/grid/cell_edit_operations.hpp"

namespace ui {

// Puts one editable cell together: its value label and candidate panel into the
// cell panel, the nine sub-cell panels with their candidate labels into the
// candidate panel, with the texts, ids and styles that show the value when `cells`
// holds one at `pos`, else the candidates. Returns the cell panel.
gui::Element layoutCell(const board::CellMap& cells, const gui::Element& cellPanel,
                        const gui::Element& valueLabel, const gui::Element& candidatePanel,
                        const ElementList& subCellPanels, const ElementList& candidateLabels,
                        board::CellPos pos);

}  // namespace ui
