#include "app/port_choice.hpp"

#include "ui/shell/read_integer.hpp"

namespace app {

board::Int choosePort(std::span<const std::string_view> arguments) {
  // 1. Only the first argument counts.
  const std::optional<std::string_view> first = safeHead(arguments);
  // 2. It is the port when the whole of it reads as an integer;
  if (first) {
    if (const std::optional<board::Int> port = ui::readInteger(*first)) return *port;
  }
  // 3. Otherwise the default.
  return defaultPort;
}

}  // namespace app
