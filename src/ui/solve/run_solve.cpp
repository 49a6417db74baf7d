#include "ui/solve/run_solve.hpp"

#include "board/solver.hpp"
#include "ui/solve/duration_text.hpp"
#include "ui/solve/solve_max_num.hpp"

#include <chrono>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace ui {

namespace {

board::Board boardOf(const board::CellMap& cells) {
  std::vector<board::Cell> list;
  list.reserve(cells.size());
  for (const auto& [pos, val] : cells) list.emplace_back(pos, val);
  return board::Board(std::move(list));
}

}  // namespace

void runSolve(gui::Window& window, const Refs& refs, const MainControls& controls,
              const SudokuGridBuilder& createSudokuGrid, board::Int logNo,
              const SubControls& subControls) {
  const ShowAnswerBoard showAnswerBoard = bindShowAnswerBoard(
      window, createSudokuGrid, logNo, subControls.solveSudokuPanel, subControls.logBoardNoLabel);
  window.defer([&window, &refs, &controls, logNo, subControls, showAnswerBoard] {
    // 1. A monotonic clock: setting the wall clock during a run cannot skew the time.
    const auto startTime = std::chrono::steady_clock::now();
    // 2. The board as entered now, in position order.
    const board::Board board = boardOf(refs.cellDataMapRef.read());
    // 3. The answers, at most solveMaxNum; no time limit and no cancel while the window is
    // open, its closing ends the search.
    const std::stop_token stop = window.stopToken();
    const AnswerList answers = std::make_shared<const std::vector<board::Board>>(
        board::takeAnswers(board, solveMaxNum, stop));
    // 4. The end of the run, before anything is shown.
    const auto endTime = std::chrono::steady_clock::now();
    // A closed window is not shown anything, and a cut-off list must not pass for a result.
    if (stop.stop_requested()) return;
    // 5. The next log number; this log's answers, closed panel and first position stored.
    refs.logNoRef.modify([](board::Int n) { return n + 1; });
    refs.answerBoardMapRef.modify([&](AnswerBoardMap m) {
      m.insert_or_assign(logNo, answers);
      return m;
    });
    refs.isShowAnswerBoardMapRef.modify([&](IsShowAnswerBoardMap m) {
      m.insert_or_assign(logNo, false);
      return m;
    });
    refs.nowShowAnswerBoardNoMapRef.modify([&](NowShowAnswerBoardNoMap m) {
      m.insert_or_assign(logNo, 0);
      return m;
    });
    // 6. The result into the log's panel.
    showSolveResult(answers, refs, controls, subControls, showAnswerBoard, logNo, startTime,
                    endTime);
  });
}

void showSolveResult(const AnswerList& answers, const Refs& refs, const MainControls& controls,
                     const SubControls& subControls, const ShowAnswerBoard& showAnswerBoard,
                     board::Int logNo, std::chrono::steady_clock::time_point startTime,
                     std::chrono::steady_clock::time_point endTime) {
  const SubControls& s = subControls;
  // 1. The number of stored logs into the main window's log count.
  controls.sudokuLogCountLabel.setText(std::to_string(refs.answerBoardMapRef.read().size()));
  // 2. The state label cleared: no longer computing.
  s.stateLabel.setText("");
  // 3. The run's duration in seconds.
  s.computeEndTimeLabel.setText(
      durationText(std::chrono::duration_cast<Picoseconds>(endTime - startTime)));
  // 4. The number of answers found.
  s.solveActualNumLabel.setText(std::to_string(answers->size()));
  // 5. The first answer and the buttons to browse the others.
  setupAnswerBrowsing(answers, refs, showAnswerBoard, logNo, s.showSolveBoardIcon,
                      s.showSolveBoardButton, s.answerSudokuPanel, s.showFirstBoardButton,
                      s.showPrevBoardButton, s.showNextBoardButton, s.showLastBoardButton);
}

}  // namespace ui
