#pragma once

#include "board/cell_set.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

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

  // The root: per open cell the digits (bits 0..8) it may take, and per digit 0..8 the units
  // that must receive it. False when the root has no completion already by its singles.
  bool setRoot(const std::array<std::uint16_t, cells::kCells>& allowed, CellSet open,
               const std::array<std::uint32_t, 9>& needed);

  // The start of the next run: the root, then cells fixed or narrowed one by one. Fixing or
  // narrowing returns false when the start is left without completions.
  void startFromRoot() { start_ = root_; }
  bool fix(int cell, int digit);
  bool narrow(int cell, std::uint16_t digits);

  // Looks for up to `cap` (at most kMaxFound) completions of the start within about `budget`
  // search nodes; found() lists them.
  Result run(std::size_t cap, std::size_t budget);
  const Grid& found(std::size_t k) const { return found_[k]; }
  // Whether the last run ended at its budget.
  bool ranOut() const { return ranOut_; }
  std::size_t nodes() const { return nodes_; }

 private:
  struct State {
    std::array<CellSet, 9> cand;         // per digit the open cells that may still take it
    CellSet open;                        // cells without a digit yet
    std::array<std::uint32_t, 9> need;   // per digit the units that must still receive it
    std::array<std::uint32_t, 9> dirty;  // per digit the units to look at for hidden singles
  };

  void place(State& s, int cell, int digit);
  bool propagate(State& s);
  bool roomInLooseUnits(const State& s) const;
  bool search(int depth);

  State root_{};
  State start_{};
  std::array<State, cells::kCells + 1> states_;
  Grid values_{};  // digit of every cell placed on the current path (and stale ones elsewhere)
  std::uint32_t loose_ = 0;  // units with open cells that need fewer digits than they have
  std::array<Grid, kMaxFound> found_{};
  std::size_t foundCount_ = 0;
  std::size_t cap_ = 0;
  std::size_t nodes_ = 0;
  std::size_t budget_ = 0;
  bool ranOut_ = false;
};

}  // namespace board
