#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/refs.hpp"

#include <functional>

namespace ui {

// A change of a log's viewer position: from the stored position to the wanted one.
using AnswerStep = std::function<board::Int(board::Int)>;

// A log's viewer step: showAnswerBoard bound to the log's number, its board panel, its
// position label and the window's board view builder.
using ShowAnswerBoard = std::function<void(const AnswerStep&, const AnswerList&, const Refs&)>;

// Moves the log's stored position by `step`, limited to 0 .. n-1 (-1 without answers; no
// entry stays none), then draws a new read-only board of that answer (an empty board
// outside the list, nothing without an entry) and writes "k / n" (empty without entry).
void showAnswerBoard(gui::Window& window, const SudokuGridBuilder& createSudokuGrid,
                     board::Int logNo, const gui::Element& solveSudokuPanel,
                     const gui::Element& logBoardNoLabel, const AnswerStep& step,
                     const AnswerList& answers, const Refs& refs);

ShowAnswerBoard bindShowAnswerBoard(gui::Window& window, SudokuGridBuilder createSudokuGrid,
                                    board::Int logNo, gui::Element solveSudokuPanel,
                                    gui::Element logBoardNoLabel);

// Opens the log's answer panel when its flag is not true, closes it otherwise: display,
// then the icon's class, then the flag.
void toggleAnswerBoardPanel(const Refs& refs, board::Int logNo,
                            const gui::Element& answerSudokuPanel,
                            const gui::Element& showSolveBoardIcon);

// The last step of a log's run: draws the first answer, shows the open button only when
// there are answers, and registers the open/close handler and the four navigation
// handlers (first, previous, next, last).
void setupAnswerBrowsing(
    const AnswerList& answers, const Refs& refs, const ShowAnswerBoard& showAnswerBoard,
    board::Int logNo, const gui::Element& showSolveBoardIcon,
    const gui::Element& showSolveBoardButton, const gui::Element& answerSudokuPanel,
    const gui::Element& showFirstBoardButton, const gui::Element& showPrevBoardButton,
    const gui::Element& showNextBoardButton, const gui::Element& showLastBoardButton);

}  // namespace ui
