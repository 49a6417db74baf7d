#pragma once

#include "board/geometry.hpp"

#include <string>

namespace ui {

// The share of one sub-cell in its cell's side, and of one cell in the board's
// side, both divided in single precision.
inline constexpr float subCellSizeScale = 1.0f / static_cast<float>(board::areaLineLength);
inline constexpr float cellSizeScale = 1.0f / static_cast<float>(board::gridLineLength);

// The text of a single-precision number: its shortest round-trip digits, in
// positional notation for 0.1 <= |v| < 10^7 ("33.333336", "100.0") and in
// exponent notation otherwise ("1.0e7", "9.765625e-2"); "NaN", "Infinity".
std::string showFloat(float v);

// x * 100 in x's own (single) precision, as text; callers append the "%".
std::string showPercent(float x);

}  // namespace ui
