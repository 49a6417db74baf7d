// The application that the runtime's browser benchmarks (bench/browser/gui_*.mjs) drive:
// the benchmark page in every window. Usage: gui-bench-app [port]
#include "gui_bench_page.hpp"
#include "port_argument.hpp"

#include "gui/run.hpp"

int main(int argc, char** argv) {
  gui::Config config;
  config.port = gui_apps::portArgument(argc, argv);
  gui::run(config, [](gui::Window& w) { gui_bench::benchSetup(w); });
}
