#include "app/sudoku_main.hpp"

#include "gui/run.hpp"
#include "ui/shell/setup.hpp"

namespace app {

void sudokuMain(board::Int port) {
  // Only the port and the static folder are given; "" resolves against the working folder.
  gui::run(gui::Config{port, ""}, ui::setup);
}

}  // namespace app
