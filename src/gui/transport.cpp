// The server's I/O: a pool of threads running one I/O context, and the listener.
#include "gui/transport.hpp"

#include "gui/http_policy.hpp"
#include "gui/listener.hpp"
#include "gui/log.hpp"
#include "gui/server_state.hpp"

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gui {

struct Server::Impl {
  // The windows' threads end (each once its running handler returns) before the sessions
  // that they post to go with the I/O context.
  ~Impl() {
    ioc.stop();
    state->workers.closeAll();
  }

  explicit Impl(ServerOptions options)
      : threads(std::max(1u, options.threads)),
        ioc(static_cast<int>(threads)),
        state(std::make_shared<ServerState>()),
        listener(ioc, options.address, options.port, state),
        address(options.address) {
    state->site.port = listener.port();
    state->site.staticRoot = std::move(options.staticRoot);
    state->setup = std::move(options.setup);
  }

  // Runs handlers until stopped; an exception that escapes one is logged, and serving goes on.
  void serve() {
    while (true) {
      try {
        ioc.run();
        return;
      } catch (...) {
        logLine("internal error: " + describe(std::current_exception()));
      }
    }
  }

  unsigned threads;
  asio::io_context ioc;
  std::shared_ptr<ServerState> state;
  Listener listener;
  std::string address;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { stop(); }

std::uint16_t Server::port() const { return impl_->state->site.port; }

std::string Server::url() const { return http_policy::pageUrl(impl_->address, port()); }

void Server::run() {
  impl_->listener.accept();
  std::vector<std::thread> pool;
  pool.reserve(impl_->threads - 1);
  for (unsigned i = 1; i < impl_->threads; ++i) pool.emplace_back([this] { impl_->serve(); });
  impl_->serve();
  for (std::thread& t : pool) t.join();
}

void Server::stop() { impl_->ioc.stop(); }

}  // namespace gui
