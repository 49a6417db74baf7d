#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"

namespace ui {

// The status column: a state row (`stateLabel` saying "計算中...", then the empty
// `computeEndTimeLabel`) above a count row ("探索:", `solveActualNumLabel` "0", and
// `solveMaxNumLabel` with the answer limit). Returns the new column.
gui::Element solveLogStatusColumn(const gui::Element& stateLabel,
                                  const gui::Element& computeEndTimeLabel,
                                  const gui::Element& solveActualNumLabel,
                                  const gui::Element& solveMaxNumLabel);

// The header row: "LogNo." with the log number plus 1, the status column, and the
// delete button "×". Returns the new row.
gui::Element solveLogHeaderRow(const gui::Element& logNoLabel, const gui::Element& stateLabel,
                               const gui::Element& computeEndTimeLabel,
                               const gui::Element& solveActualNumLabel,
                               const gui::Element& solveMaxNumLabel,
                               const gui::Element& deleteThisLogButton, board::Int logNo);

}  // namespace ui
