#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace gui_apps {

// The port of a test or benchmark program: its first argument (8023 when there is none).
// The whole argument must read as an integer; anything else ends the program with status 2,
// like a port out of range does in gui::run, instead of serving on a port nobody asked for.
inline std::int64_t portArgument(int argc, char** argv) {
  if (argc < 2) return 8023;
  const std::string_view text(argv[1]);
  std::int64_t port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc() || end != text.data() + text.size()) {
    std::fprintf(stderr, "error: port \"%s\" is not an integer\n", argv[1]);
    std::exit(2);
  }
  return port;
}

}  // namespace gui_apps
