/*
 * Lists the completions of a board by depth-first recursion. solve creates one Runner, whose step
 * counter and result are shared by all levels of the recursion. Answers are appended as they are
 * found, and a `false` from any level unwinds the whole search and ends up in `finished`.
 */
#include "reference_solver.hpp"

#include "board/geometry.hpp"
#include "board/rules.hpp"

#include <algorithm>
#include <optional>

namespace board::reference {
namespace {

class Runner {
 public:
  Runner(const Limits& limits, Result& result) : limits_(limits), result_(result) {}

  // Returns false once the search has to stop early.
  bool run(const Board& board) {
    if (++steps_ > limits_.maxSteps) return false;
    // The clock is read on every 64th step only, so a search of fewer steps never notices the
    // deadline.
    if (steps_ % 64 == 0 && std::chrono::steady_clock::now() >= limits_.deadline) return false;
    std::vector<CellPos> empties;
    for (const CellPos& pos : gridIndexs) {
      const bool held = std::any_of(board.unBoard.begin(), board.unBoard.end(),
                                    [&](const Cell& cell) { return cell.unCell.first == pos; });
      if (!held) empties.push_back(pos);
    }
    // The two rules differ when positions repeat: 81 held positions plus one duplicate make 82
    // cells, complete for noEmptyPosition but not for cellCount, which then ends at the check
    // below.
    const bool complete = limits_.completeness == Completeness::cellCount
                              ? board.unBoard.size() == static_cast<std::size_t>(gridCellNum)
                              : empties.empty();
    if (complete) {
      result_.answers.push_back(board);
      // Reaching the limit counts as stopping early: with `maxAnswers` 1, a board with a single
      // solution still reports `finished` as false.
      return result_.answers.size() < limits_.maxAnswers;
    }
    if (empties.empty()) return true;  // nothing to choose: no answers

    std::optional<CellPos> chosen;
    std::size_t best = 0;
    for (const CellPos& pos : empties) {
      const std::size_t count = usedNumber(board, pos).size();
      // `>=` lets a later position win a tie: counts 3, 5, 5 choose the third.
      if (!chosen || count >= best) {
        chosen = pos;
        best = count;
      }
    }
    const std::vector<CellVal> used = usedNumber(board, *chosen);
    for (const Int x : cellPosRange) {
      const CellVal v(x + 1);
      // If all nine values are used, no branch is tried and the `true` below lets the caller go on
      // with its next value.
      if (std::find(used.begin(), used.end(), v) != used.end()) continue;
      std::vector<Cell> cells;
      cells.reserve(board.unBoard.size() + 1);
      cells.emplace_back(*chosen, v);
      cells.insert(cells.end(), board.unBoard.begin(), board.unBoard.end());
      // Each branch gets its own board, so nothing has to be undone on return.
      if (!run(Board(std::move(cells)))) return false;
    }
    return true;
  }

 private:
  const Limits& limits_;
  Result& result_;
  std::size_t steps_ = 0;
};

}  // namespace

Result solve(const Board& board, const Limits& limits) {
  Result result;
  // Needed because run stores an answer before it compares the count; `finished` stays false here.
  if (limits.maxAnswers == 0) return result;
  Runner runner(limits, result);
  result.finished = runner.run(board);
  return result;
}

}  // namespace board::reference
