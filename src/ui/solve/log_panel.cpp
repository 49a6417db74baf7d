#include "ui/solve/log_panel.hpp"

#include "board/geometry.hpp"
#include "gui/window.hpp"
#include "ui/solve/answer_viewer_frame.hpp"
#include "ui/solve/log_header_row.hpp"

#include <algorithm>

namespace ui {

gui::Element solveLogPanelLayout(const SubControls& subControls, board::Int logNo) {
  const SubControls& s = subControls;
  gui::Window& window = *s.logPanel.window();
  // 1. The panel's id and class.
  s.logPanel.setId("logPanel");
  s.logPanel.setClass("columnDirection");
  // 2. The five children, each complete before the next is begun.
  const gui::Element topRule = window.createElement("label");
  topRule.setStyle("background", "black").setStyle("height", "1px");
  const gui::Element headerRow =
      solveLogHeaderRow(s.logNoLabel, s.stateLabel, s.computeEndTimeLabel, s.solveActualNumLabel,
                        s.solveMaxNumLabel, s.deleteThisLogButton, logNo);
  const SolveLogAnswerViewer viewer = solveLogAnswerViewer(s);
  const gui::Element openButton = viewer.openButton();
  const gui::Element answerPanel = viewer.answerPanel();
  const gui::Element bottomRule = window.createElement("div");
  bottomRule.setStyle("background", "black").setStyle("height", "0.1em");
  // 3. The children into the panel, top to bottom.
  s.logPanel.append({topRule, headerRow, openButton, answerPanel, bottomRule});
  return s.logPanel;
}

void appendSolveLog(const MainControls& controls, const gui::Element& logPanel,
                    const board::CellMap& cellDataMap,
                    const CellNotCandidateMap& cellNotCandidateMap,
                    const IsErrorCell& isErrorCell) {
  // 1. The log list.
  const gui::Element& subSudokuLogScrollPanel = controls.subSudokuLogScrollPanel;
  // 2. Whether any position clashes; stops at the first position in error.
  const bool clashes = std::any_of(
      board::gridIndexs.begin(), board::gridIndexs.end(),
      [&](const auto& pos) { return isErrorCell(cellDataMap, cellNotCandidateMap, pos); });
  // 3. The log into the list; a clashing board places nothing and says nothing.
  if (!clashes) subSudokuLogScrollPanel.append(logPanel);
}

}  // namespace ui
