#include "ui/solve/start_solve_handler.hpp"

#include "ui/logs/log_clearing.hpp"
#include "ui/solve/log_panel.hpp"
#include "ui/solve/run_solve.hpp"
#include "ui/solve/sub_controls.hpp"

namespace ui {

void createSolveLog(const Refs& refs, const MainControls& controls,
                    const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                    const IsErrorCell& isErrorCell, const IconAction& showMoreIcon) {
  // 1. The new log's controls.
  const SubControls subControls = createSubControls(window, showMoreIcon);
  // 2. The log number and the board's state; each state cell is read once per click.
  const board::Int logNo = refs.logNoRef.read();
  const board::CellMap cellDataMap = refs.cellDataMapRef.read();
  const CellNotCandidateMap cellNotCandidateMap = refs.cellNotCandidateMapRef.read();
  // 3. The log's panel, laid out.
  const gui::Element logPanel = solveLogPanelLayout(subControls, logNo);
  // 4. The panel into the log list unless the board clashes.
  appendSolveLog(controls, logPanel, cellDataMap, cellNotCandidateMap, isErrorCell);
  // 5. The delete button removes the log, also when the panel was not placed.
  subControls.deleteThisLogButton.onClick(
      [&refs, &controls, logPanel, logNo] { deleteThisLog(refs, controls, logPanel, logNo); });
  // 6. The search, run once this click's changes are in the browser.
  runSolve(window, refs, controls, createSudokuGrid, logNo, subControls);
}

void registerStartSolveHandler(const Refs& refs, const MainControls& controls,
                               const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                               const IsErrorCell& isErrorCell, const IconAction& showMoreIcon) {
  // The builders are the set-up's own values, gone when it returns: the handler keeps copies.
  controls.startSolveButton.onClick(
      [&refs, &controls, createSudokuGrid, &window, isErrorCell, showMoreIcon] {
        createSolveLog(refs, controls, createSudokuGrid, window, isErrorCell, showMoreIcon);
      });
}

}  // namespace ui
