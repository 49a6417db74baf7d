/*
 * Wires the value labels so that a click turns a filled cell back into its candidate view; the
 * handlers run after registration returns, so they capture copies and share ownership of the
 * board.
 */
#include "ui/grid/value_label_handlers.hpp"

#include "board/geometry.hpp"
#include "board/rules.hpp"
#include "ui/grid/colors.hpp"

#include <cstddef>

namespace ui {

void registerValueLabelHandlers(const std::shared_ptr<const EditableBoard>& board) {
  for (std::size_t k = 0; k < board->valueLabels.size() && k < board->candidatePanels.size() &&
                          k < board::gridIndexs.size();
       ++k) {
    const gui::Element valueLabel = board->valueLabels[k];
    const gui::Element candidatePanel = board->candidatePanels[k];
    const board::CellPos p = board::gridIndexs[k];

    valueLabel.onMouseEnter(
        [valueLabel] { valueLabel.setStyle("background", hoverCellBackgroundColor); });
    valueLabel.onMouseLeave([valueLabel] { valueLabel.setStyle("background", "transparent"); });
    valueLabel.onClick([board, valueLabel, candidatePanel, p] {
      // 1. Remove the cell's value.
      board->operations.deleteCellData(p);
      // 2. The cell and its peers, row-major.
      for (const board::CellPos& q : board::aroundCellPos(p)) {
        // Needs the deletion done first: excluded digits are recomputed from the entered values,
        // so a removed 5 turns grey again in a peer unless another 5 still excludes it.
        board->operations.refreshCellView(board->valueLabels, board->candidateLabelLists, q);
      }
      // 3. Hide the emptied value label and show the candidates.
      valueLabel.setText("");
      // The refresh sets only colours and the solve button, so the display switch happens here.
      valueLabel.setStyle("display", "none");
      candidatePanel.setStyle("display", "flex");
    });
  }
}

}  // namespace ui
