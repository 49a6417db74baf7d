#include "ui/grid/editable_view.hpp"

#include "board/geometry.hpp"
#include "ui/grid/candidate_digit_handlers.hpp"
#include "ui/grid/layout_cell.hpp"
#include "ui/grid/value_label_handlers.hpp"

#include <cstddef>

namespace ui {

ElementList editableBoardView(gui::Window& window, const CellEditOperations& operations,
                              const board::CellMap& cells, const ElementLists& cellPanels) {
  auto board = std::make_shared<EditableBoard>();
  board->operations = operations;
  const auto cellCount = static_cast<std::size_t>(board::gridCellNum);
  const auto lineLength = static_cast<std::size_t>(board::gridLineLength);

  // 1. Value labels.
  for (std::size_t k = 0; k < cellCount; ++k)
    board->valueLabels.push_back(window.createElement("label"));
  // 2. Candidate panels.
  for (std::size_t k = 0; k < cellCount; ++k)
    board->candidatePanels.push_back(window.createElement("div"));
  // 3. Sub-cell panels, each with its id before the next is made.
  for (std::size_t k = 0; k < cellCount; ++k) {
    ElementList group;
    for (std::size_t j = 0; j < lineLength; ++j) {
      const gui::Element subCell = window.createElement("div");
      subCell.setId("sudokuGridCellSubCellPanel");
      group.push_back(subCell);
    }
    board->subCellPanels.push_back(std::move(group));
  }
  // 4. Candidate labels.
  for (std::size_t k = 0; k < cellCount; ++k) {
    ElementList group;
    for (std::size_t j = 0; j < lineLength; ++j) group.push_back(window.createElement("label"));
    board->candidateLabelLists.push_back(std::move(group));
  }

  // 5. Clear the entered values.
  for (const board::CellPos& p : board::gridIndexs) operations.deleteCellData(p);
  // 6. Enter the given values, in key order, as they stand.
  for (const auto& [p, v] : cells) operations.insertCellData(p, v);
  // 7. Refresh every cell.
  for (const board::CellPos& p : board::gridIndexs) {
    operations.refreshCellView(board->valueLabels, board->candidateLabelLists, p);
  }
  // 8. The handlers of the value labels and of the candidate digits.
  registerValueLabelHandlers(board);
  registerCandidateDigitHandlers(board);

  // 9. Lay out every cell.
  ElementList flatCellPanels;
  for (const ElementList& group : cellPanels) {
    flatCellPanels.insert(flatCellPanels.end(), group.begin(), group.end());
  }
  ElementList results;
  for (std::size_t k = 0; k < flatCellPanels.size() && k < board::gridIndexs.size(); ++k) {
    results.push_back(layoutCell(cells, flatCellPanels[k], board->valueLabels[k],
                                 board->candidatePanels[k], board->subCellPanels[k],
                                 board->candidateLabelLists[k], board::gridIndexs[k]));
  }
  return results;
}

}  // namespace ui
