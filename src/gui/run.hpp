#pragma once

#include "gui/window.hpp"

#include <cstdint>
#include <string>

namespace gui {

struct Config {
  std::int64_t port = 8023;  // outside 0..65535: message on stderr, exit status 2; 0: any free port
  std::string staticFolder;  // served under /static; empty: the working folder
};

// Serves windows until the process is ended: binds to $ADDR (default 127.0.0.1),
// logs to stderr (first line: the URL it listens on) and runs `setup` once for every
// window that connects. Does not return; a port that cannot be bound ends the process.
[[noreturn]] void run(const Config& config, const Setup& setup);

}  // namespace gui
