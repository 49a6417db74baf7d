#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace gui {

// Writes one line to stderr in a single write, so lines of different threads never mix.
void logLine(std::string_view line);

// The message of a caught exception, for a log line.
std::string describe(const std::exception_ptr& e);

}  // namespace gui
