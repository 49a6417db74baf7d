#pragma once

#include "board/types.hpp"

namespace app {

// Starts the runtime on `port`, serving the working folder under /static, with the
// window set-up for every connecting window. Does not return.
[[noreturn]] void sudokuMain(board::Int port);

}  // namespace app
