#pragma once

#include "board/types.hpp"

#include <array>
#include <vector>

namespace board {

inline constexpr Int areaLineLength = 3;
inline constexpr Int gridLineLength = areaLineLength * areaLineLength;
inline constexpr Int gridCellNum = gridLineLength * gridLineLength;

namespace detail {

template <std::size_t N>
constexpr std::array<Int, N> ascendingFromZero() {
  std::array<Int, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<Int>(i);
  return out;
}

template <std::size_t N>
constexpr std::array<CellPos, N * N> squareIndexs() {
  std::array<CellPos, N * N> out{};
  std::size_t k = 0;
  for (std::size_t x = 0; x < N; ++x)
    for (std::size_t y = 0; y < N; ++y)
      out[k++] = CellPos(static_cast<Int>(x), static_cast<Int>(y));
  return out;
}

}  // namespace detail

// Row and column numbers, ascending.
inline constexpr std::array<Int, 9> cellPosRange = detail::ascendingFromZero<9>();
inline constexpr std::array<Int, 3> areaPosRange = detail::ascendingFromZero<3>();

// The digits 1..9: each element of cellPosRange plus one.
inline constexpr std::array<CellVal, 9> cellValues = [] {
  std::array<CellVal, 9> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = CellVal(cellPosRange[i] + 1);
  return out;
}();

// Every position of an n × n square, row by row; empty for n <= 0.
std::vector<CellPos> indexs(Int n);

inline constexpr std::array<CellPos, 9> areaIndexs = detail::squareIndexs<3>();
// The 81 positions in row-major order: (r, c) stands at index r * 9 + c.
inline constexpr std::array<CellPos, 81> gridIndexs = detail::squareIndexs<9>();

}  // namespace board
