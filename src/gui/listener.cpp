#include "gui/listener.hpp"

#include "gui/http_session.hpp"
#include "gui/log.hpp"

#include <boost/asio/strand.hpp>

#include <chrono>
#include <cstddef>
#include <system_error>
#include <utility>

namespace gui {
namespace {

using namespace std::chrono_literals;

// Connections beyond this are closed at once, before any allocation of their own.
constexpr std::size_t maxConnections = 2000;

}  // namespace

Listener::Listener(asio::io_context& ioc, const std::string& address, std::uint16_t port,
                   std::shared_ptr<ServerState> state)
    : ioc_(ioc), acceptor_(ioc), retry_(ioc), state_(std::move(state)) {
  beast::error_code ec;
  const auto fail = [&ec](const char* what) {
    if (ec) throw std::system_error(static_cast<std::error_code>(ec), what);
  };
  const tcp::endpoint endpoint(asio::ip::make_address(address, ec), port);
  fail("address");
  acceptor_.open(endpoint.protocol(), ec);
  fail("open");
  // Lets a restarted server take its port back at once (no second listener is allowed).
  acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  fail("reuse address");
  acceptor_.bind(endpoint, ec);
  fail("bind");
  acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  fail("listen");
}

std::uint16_t Listener::port() const { return acceptor_.local_endpoint().port(); }

void Listener::accept() {
  acceptor_.async_accept(asio::make_strand(ioc_), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors, say: wait a little instead of spinning on the error.
      logLine("accept failed: " + ec.message());
      retry_.expires_after(100ms);
      retry_.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    if (state_->connections.load() >= maxConnections) {
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      startHttpSession(std::move(socket), ConnectionSlot(state_));
    }
    accept();
  });
}

}  // namespace gui
