#include "ui/logs/answer_viewer.hpp"

#include "board/solver.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace ui {

void showAnswerBoard(gui::Window& window, const SudokuGridBuilder& createSudokuGrid,
                     board::Int logNo, const gui::Element& solveSudokuPanel,
                     const gui::Element& logBoardNoLabel, const AnswerStep& step,
                     const AnswerList& answers, const Refs& refs) {
  const auto n = static_cast<board::Int>(answers->size());
  // 1. The stored position moved by `step`, limited to the answers: raised to 0 first and
  // lowered last, so an empty list stores -1.
  refs.nowShowAnswerBoardNoMapRef.modify([&](NowShowAnswerBoardNoMap positions) {
    if (const auto it = positions.find(logNo); it != positions.end()) {
      it->second = std::min(std::max(step(it->second), board::Int{0}), n - 1);
    }
    return positions;
  });
  // 2. The position now stored, if the log has one.
  const NowShowAnswerBoardNoMap& positions = refs.nowShowAnswerBoardNoMapRef.read();
  const auto found = positions.find(logNo);
  if (found == positions.end()) {
    // Without a position: no board and no number.
    solveSudokuPanel.replaceChildren({});
    logBoardNoLabel.setText("");
    return;
  }
  const board::Int k = found->second;
  // 3. A read-only board of the answer there, new on every call, also when the position did
  // not change.
  const board::CellMap cells =
      0 <= k && k < n ? board::convertBoardToCellMap((*answers)[static_cast<std::size_t>(k)])
                      : board::CellMap{};
  const gui::Element view = createSudokuGrid(window, std::nullopt, cells);
  // 4. The new board in place of the shown one.
  solveSudokuPanel.replaceChildren({view});
  // 5. The position as "k / n", counted from 1.
  logBoardNoLabel.setText(std::to_string(k + 1) + " / " + std::to_string(n));
}

ShowAnswerBoard bindShowAnswerBoard(gui::Window& window, SudokuGridBuilder createSudokuGrid,
                                    board::Int logNo, gui::Element solveSudokuPanel,
                                    gui::Element logBoardNoLabel) {
  return [&window, createSudokuGrid = std::move(createSudokuGrid), logNo, solveSudokuPanel,
          logBoardNoLabel](const AnswerStep& step, const AnswerList& answers, const Refs& refs) {
    showAnswerBoard(window, createSudokuGrid, logNo, solveSudokuPanel, logBoardNoLabel, step,
                    answers, refs);
  };
}

void toggleAnswerBoardPanel(const Refs& refs, board::Int logNo,
                            const gui::Element& answerSudokuPanel,
                            const gui::Element& showSolveBoardIcon) {
  // 1. Open only when the entry exists and is true.
  const IsShowAnswerBoardMap& flags = refs.isShowAnswerBoardMapRef.read();
  const auto it = flags.find(logNo);
  const bool open = it != flags.end() && it->second;
  // 2. An open panel closes, a closed one opens; the icon turns to match.
  answerSudokuPanel.setStyle("display", open ? "none" : "flex");
  showSolveBoardIcon.setClass(open ? "" : "verticalReverseIcon");
  // 3. The new state stored; a missing entry is added.
  refs.isShowAnswerBoardMapRef.modify([&](IsShowAnswerBoardMap m) {
    m.insert_or_assign(logNo, !open);
    return m;
  });
}

void setupAnswerBrowsing(
    const AnswerList& answers, const Refs& refs, const ShowAnswerBoard& showAnswerBoard,
    board::Int logNo, const gui::Element& showSolveBoardIcon,
    const gui::Element& showSolveBoardButton, const gui::Element& answerSudokuPanel,
    const gui::Element& showFirstBoardButton, const gui::Element& showPrevBoardButton,
    const gui::Element& showNextBoardButton, const gui::Element& showLastBoardButton) {
  // 1. Draw the answer at the stored position, unchanged: the first answer.
  showAnswerBoard([](board::Int p) { return p; }, answers, refs);
  // 2. The open button only when there are answers.
  showSolveBoardButton.setStyle("display", answers->empty() ? "none" : "flex");
  // 3. The open button opens and closes the answer panel.
  showSolveBoardButton.onClick([&refs, logNo, answerSudokuPanel, showSolveBoardIcon] {
    toggleAnswerBoardPanel(refs, logNo, answerSudokuPanel, showSolveBoardIcon);
  });
  // 4. Each navigation handler steps the viewer with its own change.
  const auto navigate = [&](const gui::Element& button, AnswerStep step) {
    button.onClick([&refs, answers, showAnswerBoard, step = std::move(step)] {
      showAnswerBoard(step, answers, refs);
    });
  };
  const auto n = static_cast<board::Int>(answers->size());
  navigate(showFirstBoardButton, [](board::Int) { return board::Int{0}; });
  navigate(showPrevBoardButton, [](board::Int p) { return p - 1; });
  navigate(showNextBoardButton, [](board::Int p) { return p + 1; });
  navigate(showLastBoardButton, [n](board::Int) { return n - 1; });
}

}  // namespace ui
