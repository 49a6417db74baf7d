/*
 * Lays out the top row of a solve log: number, status column and delete button. The labels and the
 * button come from the caller, while the row, the column, its two inner rows and the caption are
 * created here, in the window of a label passed in. The texts are starting values: showSolveResult
 * later overwrites the state, time and count through the same elements.
 */
#include "ui/solve/log_header_row.hpp"

#include "gui/window.hpp"
#include "ui/solve/solve_max_num.hpp"

#include <string>

namespace ui {

gui::Element solveLogStatusColumn(const gui::Element& stateLabel,
                                  const gui::Element& computeEndTimeLabel,
                                  const gui::Element& solveActualNumLabel,
                                  const gui::Element& solveMaxNumLabel) {
  // The pointer is dereferenced at once, so `stateLabel` must already belong to a window.
  gui::Window& window = *stateLabel.window();
  // 1. The column.
  const gui::Element column = window.createElement("div");
  column.setClass("columnDirection");
  // The bases in the header row are 10%, 50% and 0. In a flex row, margins aside, the remaining
  // 40% is split equally by the three grow factors of 1.
  column.setStyle("flex", "1 0 50%");
  // 2. The state row.
  const gui::Element stateRow = window.createElement("div");
  stateLabel.setText("計算中...");
  stateRow.append({stateLabel, computeEndTimeLabel});
  // 3. The count row.
  const gui::Element countRow = window.createElement("div");
  const gui::Element countCaptionLabel = window.createElement("label");
  countCaptionLabel.setText("探索:");
  countCaptionLabel.setClass("autoWidthLabel");
  solveActualNumLabel.setText("0");
  // Uses the same constant that runSolve passes to takeAnswers, so the limit shown and the limit
  // applied stay equal; with 100 the row reads "探索:0件 / 100件まで".
  solveMaxNumLabel.setText("件 / " + std::to_string(solveMaxNum) + "件まで");
  countRow.append({countCaptionLabel, solveActualNumLabel, solveMaxNumLabel});
  // 4. Both rows into the column.
  column.append({stateRow, countRow});
  return column;
}

// Only the caption is shifted by one: a `logNo` of 0 shows "LogNo.1", while runSolve files the
// answers under the unshifted number.
gui::Element solveLogHeaderRow(const gui::Element& logNoLabel, const gui::Element& stateLabel,
                               const gui::Element& computeEndTimeLabel,
                               const gui::Element& solveActualNumLabel,
                               const gui::Element& solveMaxNumLabel,
                               const gui::Element& deleteThisLogButton, board::Int logNo) {
  // 1. The row.
  const gui::Element row = logNoLabel.window()->createElement("div");
  // 2. The log number, counted from 1.
  logNoLabel.setText("LogNo." + std::to_string(logNo + 1));
  logNoLabel.setStyle("flex", "1 0 10%");
  // 3. The status column.
  const gui::Element statusColumn =
      solveLogStatusColumn(stateLabel, computeEndTimeLabel, solveActualNumLabel, solveMaxNumLabel);
  // 4. The delete button.
  deleteThisLogButton.setText("×");
  // A line height of 0 keeps the 4em glyph from adding its own height to the button, and hidden
  // overflow cuts off what sticks out.
  deleteThisLogButton.setStyles(
      {{"font-size", "4em"}, {"line-height", "0"}, {"overflow", "hidden"}, {"flex", "1 0 0"}});
  deleteThisLogButton.setId("deleteThisLogButton");
  // 5. Number, status and delete button into the row.
  row.append({logNoLabel, statusColumn, deleteThisLogButton});
  return row;
}

}  // namespace ui
