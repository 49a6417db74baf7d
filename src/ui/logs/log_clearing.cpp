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
  // 1. to 3. A missing entry is no error.
  refs.answerBoardMapRef.modify(without);
  refs.isShowAnswerBoardMapRef.modify(without);
  refs.nowShowAnswerBoardNoMapRef.modify(without);
  // 4. The count after the removal.
  controls.sudokuLogCountLabel.setText(std::to_string(refs.answerBoardMapRef.read().size()));
  // 5.
  logPanel.remove();
}

void trashSolveLogs(const Refs& refs, const MainControls& controls) {
  // 1. to 4.
  refs.answerBoardMapRef.write({});
  refs.isShowAnswerBoardMapRef.write({});
  refs.nowShowAnswerBoardNoMapRef.write({});
  refs.logNoRef.write(0);
  // 5. and 6.
  controls.sudokuLogCountLabel.setText("0");
  controls.subSudokuLogScrollPanel.replaceChildren({});
}

void registerTrashLogHandler(const Refs& refs, const MainControls& controls,
                             const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                             const IsErrorCell& isErrorCell, const IconAction& showMoreIcon) {
  // 1.
  controls.trashLogButton.onClick([&refs, &controls] { trashSolveLogs(refs, controls); });
  // 2.
  registerStartSolveHandler(refs, controls, createSudokuGrid, window, isErrorCell, showMoreIcon);
}

}  // namespace ui
