#include "ui/grid/cell_edit_operations.hpp"

#include "ui/grid/refresh_cell_view.hpp"

#include <algorithm>

namespace ui {

bool isErrorCell(const board::CellMap& entered, const CellNotCandidateMap& excluded,
                 const board::CellPos& pos) {
  // 1. no entered value: no clash, the excluded values are not looked at
  const auto value = entered.find(pos);
  if (value == entered.end()) return false;
  // 2. pos's excluded list, empty when pos has none
  const auto list = excluded.find(pos);
  if (list == excluded.end()) return false;
  // 3. the value is among them
  return std::find(list->second.begin(), list->second.end(), value->second) != list->second.end();
}

void deleteCellData(const Ref<board::CellMap>& cellDataMapRef, board::CellPos pos) {
  cellDataMapRef.modify([pos](board::CellMap map) {
    map.erase(pos);
    return map;
  });
}

void insertCellData(const Ref<board::CellMap>& cellDataMapRef, board::CellPos pos,
                    board::CellVal value) {
  cellDataMapRef.modify([pos, value](board::CellMap map) {
    map.insert_or_assign(pos, value);
    return map;
  });
}

CellEditOperations cellEditOperations(const Ref<board::CellMap>& cellDataMapRef,
                                      const Ref<CellNotCandidateMap>& cellNotCandidateMapRef,
                                      const gui::Element& startSolveButton) {
  return CellEditOperations{
      // 1. Remove a cell's entered value.
      [cellDataMapRef](board::CellPos pos) { deleteCellData(cellDataMapRef, pos); },
      // 2. Enter a value into a cell.
      [cellDataMapRef](board::CellPos pos, board::CellVal value) {
        insertCellData(cellDataMapRef, pos, value);
      },
      // 3. Redraw one cell from the stored state.
      [cellDataMapRef, cellNotCandidateMapRef, startSolveButton](
          const ElementList& valueLabels, const ElementLists& candidateLabels, board::CellPos pos) {
        refreshCellView(cellDataMapRef, cellNotCandidateMapRef, startSolveButton, valueLabels,
                        candidateLabels, pos);
      },
  };
}

}  // namespace ui
