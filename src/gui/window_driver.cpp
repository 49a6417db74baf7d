#include "gui/window_driver.hpp"

#include "gui/page.hpp"
#include "gui/protocol.hpp"

#include <deque>
#include <exception>
#include <stop_token>
#include <variant>

namespace gui {

namespace {

// Messages that may wait while a deferred action waits for its batch to be written. The
// browser sends a few per user action, so this is only reached by a misbehaving client.
constexpr std::size_t maxQueuedMessages = 10000;
// The same in bytes (of the messages as received): a WebSocket message may be 64 KiB.
constexpr std::size_t maxQueuedBytes = 8 * 1024 * 1024;
// Batches sent and not yet confirmed; a browser that stops confirming would otherwise keep
// every removed element alive on the server.
constexpr std::size_t maxUnconfirmedBatches = 10000;

}  // namespace

struct WindowDriver::Impl {
  Impl(Transport t, Setup s) : transport(std::move(t)), setup(std::move(s)) {}

  Transport transport;
  Setup setup;
  Window window{std::make_unique<Page>()};
  // Requested when the connection has ended: the window is about to be freed.
  const std::stop_token stop = window.stopToken();
  // Expires with the driver: callbacks that outlive it (a late onSent) check it first.
  std::shared_ptr<int> token = std::make_shared<int>(0);
  struct Waiting {
    protocol::ClientMessage message;
    std::size_t bytes;
  };
  std::deque<Waiting> inbox;
  std::size_t inboxBytes = 0;
  bool started = false;
  bool closed = false;
  bool pumping = false;
  // A batch is being written and deferred actions wait for its onSent.
  bool awaitingSent = false;

  Page& page() { return window.page(); }

  // Returns false when the driver was destroyed by the call (the transport may end the
  // connection and drop the driver from inside close or send).
  template <class F>
  bool callOut(F&& f) {
    const std::weak_ptr<int> alive = token;
    f();
    return !alive.expired();
  }

  bool fail(std::string reason) {
    if (closed) return true;
    closed = true;
    dropQueued();
    return callOut([&] { transport.close(reason); });
  }

  // Runs one handler, deferred action or the set-up, then sends its batch.
  // Returns false when the driver is gone.
  template <class F>
  bool runTurn(F&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      return fail(std::string("handler failed: ") + e.what());
    } catch (...) {
      return fail("handler failed: unknown exception");
    }
    return sendBatch(!page().deferred().empty());
  }

  bool ended() const { return closed || stop.stop_requested(); }

  // Drops the work that waits once the window has ended.
  void dropQueued() {
    inbox.clear();
    inboxBytes = 0;
    page().deferred().clear();
  }

  bool sendBatch(bool gate) {
    if (ended() || !page().hasChanges()) return true;
    if (page().unconfirmedBatches() >= maxUnconfirmedBatches) {
      return fail("protocol error: the browser does not confirm its batches");
    }
    std::string message = page().takeBatch();
    if (gate) awaitingSent = true;
    std::weak_ptr<int> alive = token;
    return callOut([&] {
      transport.send(std::move(message), [this, alive, gate] {
        if (alive.expired() || !gate || !awaitingSent) return;
        awaitingSent = false;
        pump();
      });
    });
  }

  bool handle(protocol::ClientMessage& message) {
    if (auto* event = std::get_if<protocol::EventMessage>(&message)) {
      // Unknown and released handles are ignored: such events may race with a release.
      const std::vector<Handler> handlers = page().handlersFor(event->handle, event->event);
      if (handlers.empty()) return true;
      return runTurn([&] {
        for (const Handler& handler : handlers) handler();
      });
    }
    if (auto* input = std::get_if<protocol::InputMessage>(&message)) {
      page().reportInput(input->handle, std::move(input->value), input->cut);
      return true;
    }
    if (auto* ack = std::get_if<protocol::AckMessage>(&message)) {
      if (!page().confirm(ack->batch)) {
        return fail("protocol error: unexpected confirmation of batch " +
                    std::to_string(ack->batch));
      }
      return true;
    }
    return true;
  }

  void pump() {
    if (pumping || !started) return;
    pumping = true;
    const std::weak_ptr<int> alive = token;
    while (!ended() && !awaitingSent) {
      bool present = true;
      if (!page().deferred().empty()) {
        std::function<void()> action = std::move(page().deferred().front());
        page().deferred().pop_front();
        present = runTurn(action);
      } else if (!inbox.empty()) {
        protocol::ClientMessage message = std::move(inbox.front().message);
        inboxBytes -= inbox.front().bytes;
        inbox.pop_front();
        present = handle(message);
      } else {
        break;
      }
      if (!present || alive.expired()) return;
    }
    if (stop.stop_requested()) dropQueued();
    pumping = false;
  }
};

WindowDriver::WindowDriver(Transport transport, Setup setup)
    : impl_(std::make_unique<Impl>(std::move(transport), std::move(setup))) {}

WindowDriver::~WindowDriver() = default;

void WindowDriver::start() {
  Impl& impl = *impl_;
  if (impl.started || impl.ended()) return;
  impl.started = true;
  impl.pumping = true;
  const std::weak_ptr<int> alive = impl.token;
  const bool present = impl.runTurn([&] {
    if (impl.setup) impl.setup(impl.window);
  });
  if (!present || alive.expired()) return;
  impl.pumping = false;
  impl.pump();
}

void WindowDriver::receive(std::string_view message) {
  if (impl_->ended()) return;
  receive(protocol::parseClientMessage(message), message.size());
}

void WindowDriver::receive(protocol::ClientMessage message, std::size_t bytes) {
  Impl& impl = *impl_;
  if (impl.ended()) return;
  if (auto* error = std::get_if<protocol::ParseError>(&message)) {
    impl.fail("protocol error: " + error->reason);
    return;
  }
  if (impl.inbox.size() >= maxQueuedMessages || impl.inboxBytes + bytes > maxQueuedBytes) {
    impl.fail("protocol error: too many messages waiting");
    return;
  }
  impl.inboxBytes += bytes;
  impl.inbox.push_back({std::move(message), bytes});
  impl.pump();
}

void WindowDriver::flush() {
  Impl& impl = *impl_;
  if (impl.ended() || impl.pumping || !impl.started) return;
  // Actions deferred outside any event also wait for these changes to be written.
  if (!impl.sendBatch(!impl.page().deferred().empty())) return;
  impl.pump();
}

Window& WindowDriver::window() { return impl_->window; }

}  // namespace gui
