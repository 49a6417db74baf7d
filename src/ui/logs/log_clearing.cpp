#include "ui/logs/log_clearing.hpp"

#include "ui/solve/start_solve_handler.hpp"

#include <string>

namespace ui {

void deleteThisLog(const Refs& refs, const MainControls& controls, const gui::Element& logPanel,
                   board::Int logNo) {
  const auto without = [logNo](auto map) {
    map.erase(logNo);
    return map;
  };
  // 1. The log out of the three log maps; a missing entry is no error.
  refs.answerBoardMapRef.modify(without);
  refs.isShowAnswerBoardMapRef.modify(without);
  refs.nowShowAnswerBoardNoMapRef.modify(without);
  // 2. The number of stored logs, after the removal, into the log count.
  controls.sudokuLogCountLabel.setText(std::to_string(refs.answerBoardMapRef.read().size()));
  // 3. The log's panel out of the page.
  logPanel.remove();
}

void trashSolveLogs(const Refs& refs, const MainControls& controls) {
  // 1. Empty the three log maps and number new logs from 0 again.
  refs.answerBoardMapRef.write({});
  refs.isShowAnswerBoardMapRef.write({});
  refs.nowShowAnswerBoardNoMapRef.write({});
  refs.logNoRef.write(0);
  // 2. A zero log count and an empty log list.
  controls.sudokuLogCountLabel.setText("0");
  controls.subSudokuLogScrollPanel.replaceChildren({});
}

void registerTrashLogHandler(const Refs& refs, const MainControls& controls,
                             const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                             const IsErrorCell& isErrorCell, const IconAction& showMoreIcon) {
  // 1. The trash button clears every log.
  controls.trashLogButton.onClick([&refs, &controls] { trashSolveLogs(refs, controls); });
  // 2. The chain goes on with the solve button's handler.
  registerStartSolveHandler(refs, controls, createSudokuGrid, window, isErrorCell, showMoreIcon);
}

}  // namespace ui
