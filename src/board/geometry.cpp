/*
 * Lists a square's positions at run time: n = 2 gives (0,0), (0,1), (1,0), (1,1).
 */
#include "board/geometry.hpp"

namespace board {

std::vector<CellPos> indexs(Int n) {
  std::vector<CellPos> out;
  for (Int x = 0; x < n; ++x)
    for (Int y = 0; y < n; ++y) out.emplace_back(x, y);
  return out;
}

}  // namespace board
