#pragma once

#include "board/types.hpp"

#include <chrono>
#include <cstddef>
#include <limits>
#include <vector>

namespace board::reference {

// When a board counts as complete: the literal cell count of 81, or no empty position left.
// Both agree for boards whose positions are distinct and on the board.
enum class Completeness { cellCount, noEmptyPosition };

struct Limits {
  std::size_t maxAnswers = std::numeric_limits<std::size_t>::max();
  std::size_t maxSteps = std::numeric_limits<std::size_t>::max();  // search nodes visited
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  Completeness completeness = Completeness::cellCount;
};

struct Result {
  std::vector<Board> answers;
  bool finished = false;  // false when stopped by a limit before the end
};

// The plain depth-first solver: every step rescans the whole cell list with usedNumber, chooses
// the empty position with the most distinct peer values (ties to the last in row-major order) and
// tries 1..9 minus the used values, putting the new cell in front of the list.
Result solve(const Board& board, const Limits& limits);

}  // namespace board::reference
