#pragma once

#include <string_view>

namespace gui {

// Writes one line to stderr in a single write, so lines of different threads never mix.
void logLine(std::string_view line);

}  // namespace gui
