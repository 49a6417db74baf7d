#include "app/port_choice.hpp"
#include "app/sudoku_main.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  // 1. The arguments without the program's own name.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // 2. The program, on the port chosen from them.
  app::sudokuMain(app::choosePort(arguments));
}
