#pragma once

#include "board/cell_set.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <utility>

namespace board {

// Free-order search for completions of a partly filled grid: every open cell takes a digit 1..9
// allowed to it, no two open cells that see each other take the same digit, and in the units
// marked as needing a digit that digit goes into one of the unit's open cells. Units that need
// no digit (those with a clash or a value outside 1..9) only keep their digits distinct. It
// answers whether completions exist and gives some of them, in an order of its own.
class CompletionSearch {
 public:
  using CellSet = cells::CellSet;
  // A completion: the digit of each cell that was open at the root, 0 elsewhere.
  using Grid = std::array<std::uint8_t, cells::kCells>;
  static constexpr std::size_t kMaxFound = 64;

  struct Result {
    std::size_t found = 0;
    bool exhausted = false;  // every completion of the start is among those found
  };

  // The root. Per digit 0..8: units are masks of bit u for unit u.
  struct Root {
    CellSet open{};
    std::array<std::uint16_t, cells::kCells> allowed{};  // per open cell its digits, bits 0..8
    std::array<std::uint32_t, 9> needed{};               // units that must receive the digit
    std::array<std::uint32_t, 9> held{};                 // units that hold it already
    std::array<std::uint32_t, 9> clashed{};              // units that hold it more than once
  };
  // False when the root has no completion already by what it implies at once.
  bool setRoot(const Root& root);

  // The start of the next run: node `depth` of a path of fixed cells from the root, where
  // fixed(k) gives the cell and digit (0..8) fixed at step k; then perhaps one cell more fixed
  // or narrowed. The nodes of the path are kept with their consequences drawn, up to the
  // first step that changes (forget(k)). Each returns false when the start has no completion.
  template <typename Fixed>
  bool startAt(int depth, Fixed&& fixed);
  void forget(int step) { pathDepth_ = step < pathDepth_ ? step : pathDepth_; }
  bool fix(int cell, int digit) { return fixIn(start_, cell, digit); }
  bool narrow(int cell, std::uint16_t digits);

  // Looks for up to `cap` (at most kMaxFound) completions of the start within about `budget`
  // search nodes; found() lists them.
  Result run(std::size_t cap, std::size_t budget);
  const Grid& found(std::size_t k) const { return found_[k]; }
  // A run also ends, as if its budget were spent, soon after a stop is requested.
  void stopOn(std::stop_token stop) { stop_ = std::move(stop); }
  // Whether the last run ended at its budget.
  bool ranOut() const { return ranOut_; }
  // Search nodes the last run visited.
  std::size_t nodes() const { return spent_; }

 private:
  struct State {
    std::array<CellSet, 9> cand;         // per digit the open cells that may still take it
    CellSet open;                        // cells without a digit yet
    std::array<std::uint32_t, 9> need;   // per digit the units that must still receive it
    std::array<std::uint32_t, 9> dirty;  // per digit the units to look at for hidden singles
    std::array<std::uint32_t, 9> has;    // per digit the units that hold it
    std::uint16_t touched;  // digits whose places changed since locked digits were last sought
  };

  bool fixIn(State& s, int cell, int digit);
  void place(State& s, int cell, int digit);
  void placeAmong(State& s, int cell, int digit, std::uint16_t had);
  void placeSingle(State& s, int cell, int digit);
  bool propagate(State& s, bool withLocked);
  bool lockedDigits(State& s, std::uint16_t digits, bool& narrowed) const;
  bool roomInLooseUnits(State& s, bool& tightened) const;
  bool countInBands(State& s, std::uint16_t digits, bool& tightened) const;
  bool search(int depth);
  int randomCellOf(const CellSet& set);

  State start_{};
  // The nodes of the path: path_[0] is the root.
  std::array<State, cells::kCells + 1> path_;
  std::array<bool, cells::kCells + 1> pathOk_{};
  int pathDepth_ = 0;  // nodes known beyond the root
  Grid pathValues_{};  // digits of the cells the path's nodes have settled
  std::array<State, cells::kCells + 1> states_;
  Grid values_{};  // digit of every cell placed on the current path (and stale ones elsewhere)
  std::uint32_t loose_ = 0;  // units with open cells that need fewer digits than they have
  std::array<std::uint32_t, 9> clashed_{};
  std::array<Grid, kMaxFound> found_;
  std::size_t foundCount_ = 0;
  std::size_t cap_ = 0;
  std::size_t nodes_ = 0;
  std::size_t budget_ = 0;
  std::size_t spent_ = 0;
  bool ranOut_ = false;
  std::stop_token stop_;
  static constexpr std::size_t kFirstAttempt = 1024;  // nodes before a first restart
  bool shuffled_ = false;                             // this attempt picks at random
  std::uint64_t rng_ = 0x9E3779B97F4A7C15;            // xorshift state
};

template <typename Fixed>
bool CompletionSearch::startAt(int depth, Fixed&& fixed) {
  for (; pathDepth_ < depth; ++pathDepth_) {
    const int k = pathDepth_;
    State& next = path_[k + 1];
    next = path_[k];
    pathOk_[k + 1] = false;
    if (!pathOk_[k]) continue;
    values_ = pathValues_;
    const auto [cell, digit] = fixed(k);
    pathOk_[k + 1] = fixIn(next, cell, digit) && propagate(next, loose_ != 0);
    (path_[k].open & ~next.open).forEach([&](int c) { pathValues_[c] = values_[c]; });
  }
  start_ = path_[depth];
  values_ = pathValues_;
  return pathOk_[depth];
}

}  // namespace board
