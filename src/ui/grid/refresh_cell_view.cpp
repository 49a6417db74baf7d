#include "ui/grid/refresh_cell_view.hpp"

#include "board/geometry.hpp"
#include "board/rules.hpp"
#include "ui/grid/colors.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ui {
namespace {

// Entry k of a list, or nothing when the list has none.
template <class T>
const T* entryAt(const std::vector<T>& list, board::Int k) {
  return k >= 0 && static_cast<std::size_t>(k) < list.size() ? &list[static_cast<std::size_t>(k)]
                                                             : nullptr;
}

}  // namespace

void refreshCellView(const Ref<board::CellMap>& cellDataMapRef,
                     const Ref<CellNotCandidateMap>& cellNotCandidateMapRef,
                     const gui::Element& startSolveButton, const ElementList& valueLabels,
                     const ElementLists& candidateLabels, board::CellPos pos) {
  const auto [row, column] = pos.unCellPos;

  // 1. The entered values; nothing below changes them, so a reference will do.
  const board::CellMap& e = cellDataMapRef.read();

  // 2. pos's excluded values, from a board of E's entries in position order.
  std::vector<board::Cell> cells;
  cells.reserve(e.size());
  for (const auto& [p, v] : e) cells.emplace_back(p, v);
  std::vector<board::CellVal> used = board::usedNumber(board::Board(std::move(cells)), pos);
  cellNotCandidateMapRef.modify([pos, &used](CellNotCandidateMap map) {
    map.insert_or_assign(pos, std::move(used));
    return map;
  });

  // 3. The excluded values as now stored.
  const CellNotCandidateMap& x = cellNotCandidateMapRef.read();
  const std::vector<board::CellVal>& excluded = x.at(pos);

  // 4. Candidate labels: an excluded digit is transparent, the others grey.
  const board::Int k = row * board::gridLineLength + column;
  if (const ElementList* labels = entryAt(candidateLabels, k)) {
    // Digits paired with the labels, digit 1 first; a short list colours fewer.
    const std::size_t n = std::min(labels->size(), board::cellValues.size());
    for (std::size_t j = 0; j < n; ++j) {
      const bool isExcluded =
          std::find(excluded.begin(), excluded.end(), board::cellValues[j]) != excluded.end();
      (*labels)[j].setStyle("color", isExcluded ? "transparent" : subCellForegroundColor);
    }
  }

  // 5. Value label: red when pos clashes.
  if (const gui::Element* valueLabel = entryAt(valueLabels, k)) {
    valueLabel->setStyle("color",
                         isErrorCell(e, x, pos) ? errorCellForegroundColor : cellForegroundColor);
  }

  // 6. Solve button: enabled exactly when no position clashes.
  const bool noClash = std::none_of(board::gridIndexs.begin(), board::gridIndexs.end(),
                                    [&](const board::CellPos& q) { return isErrorCell(e, x, q); });
  startSolveButton.setEnabled(noClash);
}

}  // namespace ui
