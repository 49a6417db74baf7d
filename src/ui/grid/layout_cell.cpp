#include "ui/grid/layout_cell.hpp"

#include "board/geometry.hpp"
#include "ui/shell/cell_size_scales.hpp"

#include <cstddef>
#include <string>

namespace ui {

gui::Element layoutCell(const board::CellMap& cells, const gui::Element& cellPanel,
                        const gui::Element& valueLabel, const gui::Element& candidatePanel,
                        const ElementList& subCellPanels, const ElementList& candidateLabels,
                        board::CellPos pos) {
  // 1. The cell's entered value, if any.
  const auto entry = cells.find(pos);
  const bool entered = entry != cells.end();

  // 2. Value label.
  valueLabel.setText(entered ? std::to_string(entry->second.unCellVal) : std::string());
  valueLabel.setStyle("display", entered ? "flex" : "none");
  valueLabel.setId("sudokuGridCellLabel");

  // 3. Candidate panel.
  candidatePanel.setStyles({{"flex-wrap", "wrap"}, {"height", "100%"}});
  if (entered) candidatePanel.setStyle("display", "none");

  // 4. Sub-cell panels and their candidate labels, digit 1 first.
  const std::string sizeText = showPercent(subCellSizeScale) + "%";
  ElementList subCells;
  for (std::size_t j = 0;
       j < board::cellPosRange.size() && j < subCellPanels.size() && j < candidateLabels.size();
       ++j) {
    const gui::Element& subCell = subCellPanels[j];
    const gui::Element& label = candidateLabels[j];
    subCell.setStyles({{"overflow", "hidden"}, {"width", sizeText}, {"height", sizeText}});
    label.setText(std::to_string(board::cellPosRange[j] + 1));
    label.setId("sudokuGridCellSubCellLabel");
    subCell.append(label);
    subCells.push_back(subCell);
  }

  // 5. The sub-cells into the candidate panel.
  candidatePanel.append(subCells);
  // 6. Value label and candidate panel into the cell panel.
  cellPanel.append({valueLabel, candidatePanel});
  // 7. The finished cell panel.
  return cellPanel;
}

}  // namespace ui
