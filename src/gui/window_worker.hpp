#pragma once

#include "gui/protocol.hpp"
#include "gui/window.hpp"
#include "gui/window_driver.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace gui {

// One window's event thread. The window's driver is created, run and destroyed there, so
// the application's set-up, handlers and deferred actions never take a thread that serves
// connections, and a window busy for minutes holds back only itself. The connection side
// posts the window's work from any thread; it runs one item at a time, in the order posted.
class WindowWorker {
 public:
  // Work waiting for a busy window: a browser sends a few messages per user action, so these
  // are reached only by a client that floods a window in the middle of a long handler.
  static constexpr std::size_t maxWaitingMessages = 10000;
  static constexpr std::size_t maxWaitingBytes = 8 * 1024 * 1024;

  struct State;
  explicit WindowWorker(std::shared_ptr<State> state);

  // A message from the browser; false (and nothing queued) when too many already wait.
  bool receive(protocol::ClientMessage message, std::size_t bytes);
  // A flush tick; dropped while another one still waits.
  void flush();
  // Tells the driver that a message has been written: runs its `onSent` on the thread.
  void sent(std::function<void()> onSent);
  // The connection has ended: requests the window's stop at once, drops the waiting work,
  // and lets the thread free the window as soon as the running step (if any) returns.
  void close();

 private:
  std::shared_ptr<State> state_;
};

// The event threads of one server's windows. Every thread is joined: the destructor ends
// every window and waits for all of them.
class WindowWorkers {
 public:
  WindowWorkers() = default;
  ~WindowWorkers();
  WindowWorkers(const WindowWorkers&) = delete;
  WindowWorkers& operator=(const WindowWorkers&) = delete;

  // Starts a window's thread, which creates the driver and starts it (the set-up runs
  // there). `transport` and `fail` are called on that thread; `fail` reports a fault of the
  // runtime itself (out of memory, say), after which the window takes no more work.
  // Throws std::system_error when no thread can be started, std::logic_error after closeAll.
  std::shared_ptr<WindowWorker> start(WindowDriver::Transport transport, Setup setup,
                                      std::function<void(std::string_view reason)> fail);

  // Ends every window (as WindowWorker::close does), refuses new ones, and waits until all
  // threads have finished: as long as the slowest running handler takes to return.
  void closeAll();
  // Windows whose threads have not yet finished.
  std::size_t running() const;

 private:
  void finished(std::uint64_t id);

  struct Entry {
    std::shared_ptr<WindowWorker::State> state;
    std::thread thread;
  };
  mutable std::mutex mutex_;
  std::condition_variable allFinished_;
  std::map<std::uint64_t, Entry> entries_;
  std::uint64_t nextId_ = 0;
  // The thread that finished last, joined by the next one to finish (or by closeAll): no
  // finished thread stays unjoined for long, and none is ever detached.
  std::thread lastFinished_;
  bool closed_ = false;
};

}  // namespace gui
