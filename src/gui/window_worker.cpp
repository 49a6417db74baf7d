#include "gui/window_worker.hpp"

#include "gui/log.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <deque>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>

namespace gui {
namespace {

// One piece of a window's work.
struct Item {
  enum class Kind { message, flush, sent };
  Kind kind;
  protocol::ClientMessage message;  // message
  std::size_t bytes = 0;            // message
  std::function<void()> onSent;     // sent
};

// Hands the freed pages of the last window back to the system (glibc keeps them in its
// arenas otherwise, for windows that may never come).
void releaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

struct WindowWorker::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Item> items;
  std::size_t waitingMessages = 0;
  std::size_t waitingBytes = 0;
  bool flushWaiting = false;
  bool closed = false;
  // The window's, once its driver exists: close() requests it from the connection's side.
  std::optional<std::stop_source> stop;

  // Queues `item` unless closed; the caller holds the lock.
  void push(Item item) {
    if (closed) return;
    items.push_back(std::move(item));
    wake.notify_one();
  }

  void close() {
    const std::lock_guard lock(mutex);
    if (closed) return;
    closed = true;
    items.clear();
    waitingMessages = waitingBytes = 0;
    if (stop) stop->request_stop();
    wake.notify_one();
  }

  // Takes the next item, waiting for one; false once closed.
  bool next(Item& item) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return closed || !items.empty(); });
    if (closed) return false;
    item = std::move(items.front());
    items.pop_front();
    if (item.kind == Item::Kind::message) {
      --waitingMessages;
      waitingBytes -= item.bytes;
    } else if (item.kind == Item::Kind::flush) {
      flushWaiting = false;
    }
    return true;
  }

  // The thread's whole life: the driver lives and dies here.
  void run(WindowDriver::Transport transport, Setup setup) {
    WindowDriver driver(std::move(transport), std::move(setup));
    {
      const std::lock_guard lock(mutex);
      stop = driver.window().stopSource();
      if (closed) return;
    }
    driver.start();
    Item item{Item::Kind::flush, {}, 0, {}};
    while (next(item)) {
      switch (item.kind) {
        case Item::Kind::message:
          driver.receive(std::move(item.message), item.bytes);
          break;
        case Item::Kind::flush:
          driver.flush();
          break;
        case Item::Kind::sent:
          std::exchange(item.onSent, {})();
          break;
      }
    }
  }
};

WindowWorker::WindowWorker(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool WindowWorker::receive(protocol::ClientMessage message, std::size_t bytes) {
  State& s = *state_;
  const std::lock_guard lock(s.mutex);
  if (s.closed) return true;
  if (s.waitingMessages >= maxWaitingMessages || s.waitingBytes + bytes > maxWaitingBytes) {
    return false;
  }
  ++s.waitingMessages;
  s.waitingBytes += bytes;
  s.push({Item::Kind::message, std::move(message), bytes, {}});
  return true;
}

void WindowWorker::flush() {
  State& s = *state_;
  const std::lock_guard lock(s.mutex);
  if (s.flushWaiting || s.closed) return;
  s.flushWaiting = true;
  s.push({Item::Kind::flush, {}, 0, {}});
}

void WindowWorker::sent(std::function<void()> onSent) {
  if (!onSent) return;
  State& s = *state_;
  const std::lock_guard lock(s.mutex);
  s.push({Item::Kind::sent, {}, 0, std::move(onSent)});
}

void WindowWorker::close() { state_->close(); }

WindowWorkers::~WindowWorkers() { closeAll(); }

std::shared_ptr<WindowWorker> WindowWorkers::start(
    WindowDriver::Transport transport, Setup setup,
    std::function<void(std::string_view reason)> fail) {
  auto state = std::make_shared<WindowWorker::State>();
  const std::lock_guard lock(mutex_);
  if (closed_) throw std::logic_error("gui: the server is shutting down");
  const std::uint64_t id = nextId_++;
  // The thread cannot finish (and take its entry out) before this lock is released.
  std::thread thread([this, id, state, transport = std::move(transport), setup = std::move(setup),
                      fail = std::move(fail)]() mutable {
    try {
      state->run(std::move(transport), std::move(setup));
    } catch (...) {
      state->close();
      const std::string reason = "internal error: " + describe(std::current_exception());
      try {
        if (fail) fail(reason);
      } catch (...) {
        logLine(reason);
      }
    }
    finished(id);
  });
  entries_.emplace(id, Entry{state, std::move(thread)});
  return std::make_shared<WindowWorker>(std::move(state));
}

void WindowWorkers::finished(std::uint64_t id) {
  std::thread previous;
  bool last = false;
  {
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(id);
    previous = std::exchange(lastFinished_, std::move(entry->second.thread));
    entries_.erase(entry);
    last = entries_.empty();
    if (last) allFinished_.notify_all();
  }
  if (last) releaseFreeMemory();
  // It has left the lock and does nothing more: this join returns at once.
  if (previous.joinable()) previous.join();
}

void WindowWorkers::closeAll() {
  std::thread last;
  {
    std::unique_lock lock(mutex_);
    closed_ = true;
    for (auto& [id, entry] : entries_) entry.state->close();
    allFinished_.wait(lock, [&] { return entries_.empty(); });
    last = std::move(lastFinished_);
  }
  // The last one joins the one before it: all are joined when this returns.
  if (last.joinable()) last.join();
}

std::size_t WindowWorkers::running() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace gui
