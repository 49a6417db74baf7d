#pragma once

#include "board/types.hpp"

#include <optional>
#include <string_view>

namespace ui {

// Reads the whole of `text` (UTF-8) as one integer, or gives nothing.
// Accepted: white space (tab, LF, VT, FF, CR and every Unicode space separator)
// around and between the tokens; any number of enclosing parentheses; one minus
// sign inside the innermost pair; a decimal number, or 0x/0X hexadecimal, or 0o/0O
// octal. A number beyond 64 bits keeps its low 64 bits (two's complement) before
// the sign is applied. No range check.
std::optional<board::Int> readInteger(std::string_view text);

}  // namespace ui
