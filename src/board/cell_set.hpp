#pragma once

#include <array>
#include <bit>
#include <cstdint>

// Cell sets of the 81 positions (row-major index r * 9 + c) and the fixed sets of the grid, shared
// by the searches of the solver.
namespace board::cells {

inline constexpr int kCells = 81;
inline constexpr int kUnits = 27;  // rows 0..8, columns 9..17, areas 18..26

constexpr int rowOf(int i) { return i / 9; }
constexpr int colOf(int i) { return i % 9; }
constexpr int boxOf(int i) { return (i / 27) * 3 + (i % 9) / 3; }

// A set of cell indexes 0..80.
struct CellSet {
  std::array<std::uint64_t, 2> w;  // left uninitialised by default: write it whole, or use {}

  constexpr bool test(int i) const { return ((w[i >> 6] >> (i & 63)) & 1U) != 0; }
  constexpr void flip(int i) { w[i >> 6] ^= std::uint64_t{1} << (i & 63); }
  friend constexpr CellSet operator&(CellSet a, CellSet b) {
    return {{a.w[0] & b.w[0], a.w[1] & b.w[1]}};
  }
  friend constexpr CellSet operator|(CellSet a, CellSet b) {
    return {{a.w[0] | b.w[0], a.w[1] | b.w[1]}};
  }
  friend constexpr CellSet operator^(CellSet a, CellSet b) {
    return {{a.w[0] ^ b.w[0], a.w[1] ^ b.w[1]}};
  }
  constexpr CellSet operator~() const { return {{~w[0], ~w[1]}}; }
  constexpr bool empty() const { return (w[0] | w[1]) == 0; }
  // Exactly one cell.
  constexpr bool single() const {
    return (w[0] == 0) != (w[1] == 0) && (w[0] & (w[0] - 1)) == 0 && (w[1] & (w[1] - 1)) == 0;
  }
  static constexpr CellSet of(int i) {
    CellSet s{};
    s.flip(i);
    return s;
  }
  constexpr int lowest() const {
    return w[0] != 0 ? std::countr_zero(w[0]) : 64 + std::countr_zero(w[1]);
  }
  constexpr int highest() const {
    return w[1] != 0 ? 127 - std::countl_zero(w[1]) : 63 - std::countl_zero(w[0]);
  }
  // Calls f(i) for every cell i of the set, in ascending order.
  template <typename F>
  constexpr void forEach(F&& f) const {
    for (int half = 0; half < 2; ++half)
      for (std::uint64_t bits = w[half]; bits != 0; bits &= bits - 1)
        f(std::countr_zero(bits) + 64 * half);
  }
};

constexpr bool sees(int i, int j) {
  return j != i && (rowOf(j) == rowOf(i) || colOf(j) == colOf(i) || boxOf(j) == boxOf(i));
}

// The 20 positions that see each position.
inline constexpr std::array<CellSet, kCells> kPeerSets = [] {
  std::array<CellSet, kCells> t{};
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j)
      if (sees(i, j)) t[i].flip(j);
  return t;
}();

inline constexpr std::array<CellSet, kCells> kCellBits = [] {
  std::array<CellSet, kCells> t{};
  for (int i = 0; i < kCells; ++i) t[i] = CellSet::of(i);
  return t;
}();

inline constexpr std::array<CellSet, kUnits> kUnitSets = [] {
  std::array<CellSet, kUnits> t{};
  for (int i = 0; i < kCells; ++i) {
    t[rowOf(i)].flip(i);
    t[9 + colOf(i)].flip(i);
    t[18 + boxOf(i)].flip(i);
  }
  return t;
}();

// Bit u set when the cell lies in unit u; a table, since the searches ask it for every cell they
// fill and the area takes two divisions.
inline constexpr std::array<std::uint32_t, kCells> kUnitsOf = [] {
  std::array<std::uint32_t, kCells> t{};
  for (int i = 0; i < kCells; ++i)
    t[i] = (1U << rowOf(i)) | (1U << (9 + colOf(i))) | (1U << (18 + boxOf(i)));
  return t;
}();

constexpr std::uint32_t unitsOf(int i) { return kUnitsOf[i]; }

}  // namespace board::cells
