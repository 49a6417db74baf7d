#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "ui/shell/ref.hpp"
#include "ui/shell/refs.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

// Per-cell element lists: entry k belongs to the position at index k of gridIndexs.
using ElementList = std::vector<gui::Element>;
using ElementLists = std::vector<ElementList>;

// True exactly when `entered` holds a value at `pos` that occurs in pos's excluded list.
bool isErrorCell(const board::CellMap& entered, const CellNotCandidateMap& excluded,
                 const board::CellPos& pos);

// A board's three edit operations, bound to one window's state. Present: the
// board is editable; absent (std::nullopt): read-only.
struct CellEditOperations {
  std::function<void(board::CellPos)> deleteCellData;
  std::function<void(board::CellPos, board::CellVal)> insertCellData;
  std::function<void(const ElementList& valueLabels, const ElementLists& candidateLabels,
                     board::CellPos)>
      refreshCellView;
};

// Removes pos's entry from the entered values (no entry: unchanged).
void deleteCellData(const Ref<board::CellMap>& cellDataMapRef, board::CellPos pos);
// Sets pos's entry to `value`, replacing any value that pos held.
void insertCellData(const Ref<board::CellMap>& cellDataMapRef, board::CellPos pos,
                    board::CellVal value);

// Binds the three operations to the window's two cells and its solve button.
// Makes no page change and reads nothing.
CellEditOperations cellEditOperations(const Ref<board::CellMap>& cellDataMapRef,
                                      const Ref<CellNotCandidateMap>& cellNotCandidateMapRef,
                                      const gui::Element& startSolveButton);

// The builder types handed around by the window set-up.
using IsErrorCell =
    std::function<bool(const board::CellMap&, const CellNotCandidateMap&, const board::CellPos&)>;
using CellEditOperationsBuilder = std::function<CellEditOperations(
    const Ref<board::CellMap>&, const Ref<CellNotCandidateMap>&, const gui::Element&)>;

}  // namespace ui
