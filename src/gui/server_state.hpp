#pragma once

#include "gui/http_policy.hpp"
#include "gui/window.hpp"
#include "gui/window_worker.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace gui {

// What all connections of one server share; immutable but for the counters and threads.
struct ServerState {
  http_policy::Site site;
  Setup setup;
  std::atomic<std::uint64_t> nextWindow{1};
  std::atomic<std::size_t> connections{0};
  WindowWorkers workers;
};

// Counts one open connection for as long as it lives.
class ConnectionSlot {
 public:
  explicit ConnectionSlot(std::shared_ptr<ServerState> state) : state_(std::move(state)) {
    ++state_->connections;
  }
  ~ConnectionSlot() {
    if (state_) --state_->connections;
  }
  ConnectionSlot(ConnectionSlot&&) = default;
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  ServerState& state() const { return *state_; }

 private:
  std::shared_ptr<ServerState> state_;
};

// Headers that every response carries (HTTP answers and the WebSocket handshake's).
template <class Message>
void addCommonHeaders(Message& m) {
  m.set("X-Content-Type-Options", "nosniff");
  m.set("Cross-Origin-Resource-Policy", "same-origin");
  m.set("Referrer-Policy", "no-referrer");
  m.set("Cache-Control", "no-cache");
}

}  // namespace gui
