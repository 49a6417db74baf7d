/*
 * Writes log lines straight to stderr with the POSIX write call, and turns a caught exception into
 * text for such a line.
 */
#include "gui/log.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace gui {

void logLine(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // stderr is gone: nothing better to do than drop the line
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Rethrows to find out the exception's type, so `e` must not be null.
std::string describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace gui
