/*
 * Generates random test boards, from full solved grids to sparse boards with values outside 1..9.
 * solvedGrid is the base, givens keeps some of its cells, and sparseWithOddValues spoils a few of
 * those. All draws come from one generator, so a board depends on the seed and on every call made
 * before it; an added or moved draw changes the boards that follow.
 */
#pragma once

#include "board/types.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace board::testing {

// Boards built from random solved grids, reproducible from a seed.
class RandomBoards {
 public:
  explicit RandomBoards(std::uint64_t seed) : rng_(seed) {}

  // `n` must not be 0. The plain remainder, unlike the standard distributions, gives the same
  // numbers with every standard library.
  std::uint64_t below(std::uint64_t n) { return rng_() % n; }

  // A random solved grid: a fixed pattern with its digits, rows, bands, columns and stacks
  // shuffled, maybe transposed.
  std::array<Int, 81> solvedGrid() {
    std::array<int, 9> digits{}, rows{}, cols{};
    std::iota(digits.begin(), digits.end(), 1);
    shuffle(digits);
    // Shuffles the three bands and the lines inside each, but never moves a line to another band,
    // which would break the 3 × 3 boxes. Bands {2, 0, 1} with a first inner order {1, 0, 2} start
    // the result with 7, 6, 8.
    const auto lines = [&](std::array<int, 9>& out) {
      std::array<int, 3> bands{0, 1, 2};
      shuffle(bands);
      for (int b = 0; b < 3; ++b) {
        std::array<int, 3> inner{0, 1, 2};
        shuffle(inner);
        for (int k = 0; k < 3; ++k)
          out[static_cast<std::size_t>(b * 3 + k)] = bands[b] * 3 + inner[k];
      }
    };
    lines(rows);
    lines(cols);
    const bool transpose = below(2) == 1;
    std::array<Int, 81> grid{};
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const int rr = transpose ? cols[c] : rows[r];
        const int cc = transpose ? rows[r] : cols[c];
        // Each row of the pattern is shifted by 3 and each band by 1 more: rows 0 to 3 start at 0,
        // 3, 6 and 1. So no digit repeats in a row, column or box.
        grid[static_cast<std::size_t>(r * 9 + c)] =
            digits[static_cast<std::size_t>((rr * 3 + rr / 3 + cc) % 9)];
      }
    return grid;
  }

  // `count` givens of a solved grid, in position order.
  Board givens(std::size_t count) {
    const std::array<Int, 81> grid = solvedGrid();
    std::array<int, 81> order{};
    std::iota(order.begin(), order.end(), 0);
    shuffle(order);
    // The first `count` entries are the random choice, and sorting just those restores position
    // order. `count` must be at most 81.
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<Cell> cells;
    for (std::size_t k = 0; k < count; ++k) {
      const int i = order[k];
      cells.emplace_back(CellPos(i / 9, i % 9), CellVal(grid[static_cast<std::size_t>(i)]));
    }
    return Board(std::move(cells));
  }

  // Picks one of eight values outside 1..9, among them both limits of Int, where a step of one
  // further would overflow.
  Int oddValue() {
    static constexpr std::array<Int, 8> odd{
        0, -1, 10, 11, -7, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), 1000};
    return odd[below(odd.size())];
  }

  // A few givens of a solved grid (minGivens..maxGivens), one to three of them replaced by values
  // outside 1..9.
  Board sparseWithOddValues(std::size_t minGivens, std::size_t maxGivens) {
    // `minGivens` must not exceed `maxGivens`, or the unsigned difference wraps. For 5 and 8,
    // below(4) adds 0 to 3.
    Board b = givens(minGivens + below(maxGivens - minGivens + 1));
    std::vector<std::size_t> picks(b.unBoard.size());
    std::iota(picks.begin(), picks.end(), std::size_t{0});
    shuffle(picks);
    // Capped by the number of cells, so an empty board stays unchanged; the shuffled picks make
    // the replaced cells distinct.
    const std::size_t changes = std::min<std::size_t>(1 + below(3), picks.size());
    for (std::size_t n = 0; n < changes; ++n) {
      Cell& cell = b.unBoard[picks[n]];
      static constexpr std::array<Int, 6> outside{0, -3, 10, 1000, -1, 11};
      cell = Cell(cell.unCell.first, CellVal(outside[below(outside.size())]));
    }
    return b;
  }

  template <typename A>
  void shuffle(A& a) {
    // Fisher-Yates from the back; a[i - 1] may swap with itself, and sizes 0 and 1 draw nothing.
    for (std::size_t i = a.size(); i > 1; --i) std::swap(a[i - 1], a[below(i)]);
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace board::testing
