#pragma once

#include "board/types.hpp"
#include "gui/window.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/logs/answer_viewer.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"
#include "ui/solve/sub_controls.hpp"

#include <chrono>

namespace ui {

// Queues the log's run behind the current handler: it solves the board entered at that
// moment (at most solveMaxNum answers), times it, raises the log counter, stores the
// answers and the closed viewer at position 0 under `logNo`, and shows the result.
void runSolve(gui::Window& window, const Refs& refs, const MainControls& controls,
              const SudokuGridBuilder& createSudokuGrid, board::Int logNo,
              const SubControls& subControls);

// Writes a finished run into the page: the log count, the emptied state, the elapsed
// time and the number of answers; then sets up the log's answer viewer.
void showSolveResult(const AnswerList& answers, const Refs& refs, const MainControls& controls,
                     const SubControls& subControls, const ShowAnswerBoard& showAnswerBoard,
                     board::Int logNo, std::chrono::steady_clock::time_point startTime,
                     std::chrono::steady_clock::time_point endTime);

}  // namespace ui
