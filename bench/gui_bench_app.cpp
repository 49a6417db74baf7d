// The application that the runtime's browser benchmarks (bench/browser/gui_*.mjs) drive:
// the benchmark page in every window. Usage: gui-bench-app [port]
#include "gui_bench_page.hpp"

#include "gui/run.hpp"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

std::int64_t portArgument(int argc, char** argv) {
  if (argc < 2) return 8023;
  const std::string_view text(argv[1]);
  std::int64_t port = 8023;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  return ec == std::errc() && end == text.data() + text.size() ? port : 8023;
}

}  // namespace

int main(int argc, char** argv) {
  gui::Config config;
  config.port = portArgument(argc, argv);
  gui::run(config, [](gui::Window& w) { gui_bench::benchSetup(w); });
}
