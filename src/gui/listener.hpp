#pragma once

#include "gui/net.hpp"
#include "gui/server_state.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace gui {

// Accepts connections and starts an HTTP session for each, on a strand of its own.
class Listener {
 public:
  // Binds and listens; throws std::system_error when that fails.
  Listener(asio::io_context& ioc, const std::string& address, std::uint16_t port,
           std::shared_ptr<ServerState> state);

  std::uint16_t port() const;
  // Accepts until the I/O context stops.
  void accept();

 private:
  asio::io_context& ioc_;
  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  std::shared_ptr<ServerState> state_;
};

}  // namespace gui
