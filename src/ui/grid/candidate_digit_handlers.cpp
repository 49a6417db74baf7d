#include "ui/grid/candidate_digit_handlers.hpp"

#include "board/geometry.hpp"
#include "board/rules.hpp"
#include "ui/grid/colors.hpp"

#include <cstddef>
#include <string>

namespace ui {

void registerCandidateDigitHandlers(const std::shared_ptr<const EditableBoard>& board) {
  // 1. Cells in flat-index order.
  for (std::size_t k = 0; k < board->candidateLabelLists.size() && k < board->valueLabels.size() &&
                          k < board->candidatePanels.size() && k < board::gridIndexs.size();
       ++k) {
    const gui::Element valueLabel = board->valueLabels[k];
    const gui::Element candidatePanel = board->candidatePanels[k];
    const board::CellPos p = board::gridIndexs[k];
    const ElementList& labels = board->candidateLabelLists[k];
    // 2. Label j enters the digit j + 1.
    for (std::size_t j = 0; j < labels.size() && j < board::cellPosRange.size(); ++j) {
      const gui::Element label = labels[j];
      const board::CellVal d(board::cellPosRange[j] + 1);
      // 3. Its handlers: hover highlight on enter, cleared on leave, the digit on click.
      label.onMouseEnter([label] { label.setStyle("background", hoverCellBackgroundColor); });
      label.onMouseLeave([label] { label.setStyle("background", "transparent"); });
      label.onClick([board, valueLabel, candidatePanel, p, d] {
        // 1. Enter the digit.
        board->operations.insertCellData(p, d);
        // 2. The cell and its peers, row-major.
        for (const board::CellPos& q : board::aroundCellPos(p)) {
          board->operations.refreshCellView(board->valueLabels, board->candidateLabelLists, q);
        }
        // 3. Hide the candidates.
        candidatePanel.setStyle("display", "none");
        // 4. Show the digit.
        valueLabel.setText(std::to_string(d.unCellVal));
        valueLabel.setStyle("display", "flex");
      });
    }
  }
}

}  // namespace ui
