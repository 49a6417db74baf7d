#pragma once

#include "gui/protocol.hpp"
#include "gui/window.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gui {

// Drives one window over some transport: runs the set-up, turns client messages into
// handler calls in arrival order, sends each handler's changes as one batch, runs
// deferred actions once their batch has been written, and releases removed elements
// once the browser has confirmed the batch that removed them.
// Every call must come from the window's own thread (one at a time); so must `onSent`.
// Once the window's stop has been requested (its connection has ended), nothing more is
// handled, run or sent.
class WindowDriver {
 public:
  struct Transport {
    // Writes one message to the browser; `onSent` runs once it has been written
    // (or dropped, when the connection is gone).
    std::function<void(std::string message, std::function<void()> onSent)> send;
    // Ends the connection, e.g. after a malformed message or a handler that threw.
    std::function<void(std::string_view reason)> close;
  };

  WindowDriver(Transport transport, Setup setup);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  // Runs the set-up and sends its batch (the initial page).
  void start();
  // One message from the browser, in arrival order.
  void receive(std::string_view message);
  // The same, parsed already (by the connection side); `bytes` is its size as received.
  void receive(protocol::ClientMessage message, std::size_t bytes);
  // Sends changes made outside an event (then runs actions deferred outside an event, once
  // that batch is written); the transport calls it at most 300 ms apart.
  void flush();

  Window& window();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui
