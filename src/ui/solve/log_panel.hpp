#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"
#include "ui/solve/sub_controls.hpp"

namespace ui {

// Makes `logPanel` the log's panel: id "logPanel", class "columnDirection", and five
// children: a top rule, the header row, the open button, the answer panel and a bottom
// rule. Returns `logPanel`.
gui::Element solveLogPanelLayout(const SubControls& subControls, board::Int logNo);

// Appends `logPanel` at the end of the log list unless some position of the board
// clashes (by `isErrorCell` over the two maps as read at the click).
void appendSolveLog(const MainControls& controls, const gui::Element& logPanel,
                    const board::CellMap& cellDataMap,
                    const CellNotCandidateMap& cellNotCandidateMap, const IsErrorCell& isErrorCell);

}  // namespace ui
