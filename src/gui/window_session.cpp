// The WebSocket side of a window: Beast's stream on the connection's strand, fed to and from
// the window's event thread.
#include "gui/window_session.hpp"

#include "gui/log.hpp"
#include "gui/protocol.hpp"
#include "gui/window_worker.hpp"

#include <boost/asio/compose.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace gui {
namespace {

using namespace std::chrono_literals;

// Changes made outside an event go out at least this often (well within 300 ms; each
// wake-up of an idle window costs a little CPU, so not much more often).
constexpr auto flushInterval = 200ms;
// A closing handshake that the browser does not finish in this time ends with the socket.
constexpr auto closeTimeout = 5s;
constexpr auto webSocketHandshakeTimeout = 10s;
// A silent connection is pinged after half of this and dropped after all of it.
constexpr auto webSocketIdleTimeout = 60s;
// A browser that reads slower than its window writes is dropped past these.
constexpr std::size_t maxQueuedMessages = 1000;
constexpr std::size_t maxQueuedBytes = 16 * 1024 * 1024;  // over a hundred board-sized pages

// The TCP stream under a WebSocket. Its rate policy is a type of this file only, so that the
// WebSocket stream finds the teardown below for it.
struct UnlimitedRate : beast::unlimited_rate_policy {};
using WebSocketTcp = beast::basic_stream<tcp, asio::any_io_executor, UnlimitedRate>;

// Ends a WebSocket's connection after its close frame: stops sending, then reads and drops
// what the browser still sends until it closes its side. (Beast's own teardown reads once at
// most; a socket closed with unread data resets the connection, which throws away the close
// frame still on its way, such as the answer to an oversize message.) Bounded by the
// WebSocket's close timeout and the session's.
class Drain {
 public:
  explicit Drain(tcp::socket& socket) : socket_(socket) {}

  template <class Self>
  void operator()(Self& self, beast::error_code ec = {}, std::size_t = 0) {
    if (!started_) {
      started_ = true;
      beast::error_code ignored;
      socket_.shutdown(tcp::socket::shutdown_send, ignored);
    } else if (ec) {
      if (ec == asio::error::eof) ec = {};
      beast::error_code ignored;
      socket_.close(ignored);
      return self.complete(ec);
    }
    socket_.async_read_some(asio::buffer(*buffer_), std::move(self));
  }

 private:
  tcp::socket& socket_;
  std::unique_ptr<std::array<char, 4096>> buffer_ = std::make_unique<std::array<char, 4096>>();
  bool started_ = false;
};

template <class Handler>
auto async_teardown(beast::role_type, WebSocketTcp& stream, Handler&& handler) {
  return asio::async_compose<Handler, void(beast::error_code)>(Drain(stream.socket()), handler,
                                                               stream.socket());
}

// One window's connection: the WebSocket, its send queue and its flush timer, all on the
// connection's strand (the executor of its stream). The window itself (its driver) lives
// on its event thread, which this session feeds and which posts its sends back here.
class WindowSession : public std::enable_shared_from_this<WindowSession> {
 public:
  WindowSession(tcp::socket socket, ConnectionSlot slot, http::request<http::empty_body> request)
      : slot_(std::move(slot)),
        ws_(std::move(socket)),
        timer_(ws_.get_executor()),
        request_(std::move(request)),
        id_(slot_.state().nextWindow++) {}

  ~WindowSession() {
    if (worker_) worker_->close();
  }

  void start() {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = webSocketHandshakeTimeout;
    timeouts.idle_timeout = webSocketIdleTimeout;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    websocket::permessage_deflate deflate;
    deflate.server_enable = false;
    deflate.client_enable = false;
    ws_.set_option(deflate);
    ws_.read_message_max(http_policy::maxWebSocketMessage);
    // The handshake's own answers (101, or Beast's refusal of a bad key or version) carry
    // the headers of every other response too.
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { addCommonHeaders(res); }));
    ws_.auto_fragment(false);
    // Close codes that Beast lets through although no endpoint may send them.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::close || ws_.reason().code < 5000) return;
      guarded([&] {
        shutdown("protocol error: close code " + std::to_string(ws_.reason().code),
                 websocket::close_code::protocol_error);
      });
    });
    ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
      self->guarded([&] { self->onAccept(ec); });
    });
  }

 private:
  enum class State { accepting, open, closing, closed };
  struct Outgoing {
    std::string message;
    std::function<void()> onSent;
  };

  // Runs `step` on the strand; whatever escapes it ends this connection only.
  template <class Step>
  void guarded(Step&& step) {
    try {
      step();
    } catch (...) {
      const std::string what = describe(std::current_exception());
      try {
        shutdown("internal error: " + what, websocket::close_code::internal_error);
      } catch (...) {
        abort();
      }
    }
  }

  void onAccept(beast::error_code ec) {
    request_ = {};
    if (ec) {
      state_ = State::closed;
      logLine("window " + std::to_string(id_) + " refused: " + ec.message());
      return;
    }
    state_ = State::open;
    logLine("window " + std::to_string(id_) + " connected");
    // Called on the window's thread: everything is posted to this strand. The session may
    // be gone by then (the window outlives its connection until its handler returns).
    const std::weak_ptr<WindowSession> weak = weak_from_this();
    const auto executor = ws_.get_executor();
    const auto closeWith = [weak, executor](websocket::close_code code) {
      return [weak, executor, code](std::string_view reason) {
        asio::post(executor, [weak, code, reason = std::string(reason)] {
          if (const auto self = weak.lock()) self->guarded([&] { self->shutdown(reason, code); });
        });
      };
    };
    WindowDriver::Transport transport;
    transport.send = [weak, executor](std::string message, std::function<void()> onSent) {
      asio::post(executor,
                 [weak, message = std::move(message), onSent = std::move(onSent)]() mutable {
                   if (const auto self = weak.lock()) {
                     self->guarded([&] { self->send(std::move(message), std::move(onSent)); });
                   }
                 });
    };
    transport.close = closeWith(websocket::close_code::policy_error);
    worker_ = slot_.state().workers.start(std::move(transport), slot_.state().setup,
                                          closeWith(websocket::close_code::internal_error));
    read();
    armFlush();
  }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->guarded([&] { self->onRead(ec); });
    });
  }

  void onRead(beast::error_code ec) {
    if (ec) {
      if (state_ == State::open) shutdown(readFailure(ec), std::nullopt);
      finish();
      return;
    }
    if (state_ == State::open) {
      if (!ws_.got_text()) {
        shutdown("binary message", websocket::close_code::unknown_data);
      } else {
        const auto data = buffer_.cdata();
        const std::string_view message(static_cast<const char*>(data.data()), data.size());
        deliver(message);
      }
    }
    buffer_.consume(buffer_.size());
    // Reading goes on while closing, until the browser's close frame or an error.
    if (state_ == State::open || state_ == State::closing) read();
  }

  // Parsed here, so that a malformed message ends the window at once, even while its
  // thread is busy.
  void deliver(std::string_view message) {
    protocol::ClientMessage parsed = protocol::parseClientMessage(message);
    if (const auto* error = std::get_if<protocol::ParseError>(&parsed)) {
      return shutdown("protocol error: " + error->reason, websocket::close_code::policy_error);
    }
    if (!worker_->receive(std::move(parsed), message.size())) {
      shutdown("protocol error: too many messages waiting", websocket::close_code::policy_error);
    }
  }

  static std::string readFailure(beast::error_code ec) {
    if (ec == websocket::error::closed) return "closed by the browser";
    if (ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == asio::error::not_connected) {
      return "connection ended";
    }
    if (ec == beast::error::timeout) return "no answer from the browser (timed out)";
    return "connection failed: " + ec.message();
  }

  void send(std::string message, std::function<void()> onSent) {
    // After the connection has ended the driver is about to be destroyed; nothing waits.
    if (state_ != State::open) return;
    queuedBytes_ += message.size();
    queue_.push_back({std::move(message), std::move(onSent)});
    if (queue_.size() > maxQueuedMessages || queuedBytes_ > maxQueuedBytes) {
      shutdown("the browser reads too slowly (send queue full)", std::nullopt);
      return;
    }
    if (!writing_) writeNext();
  }

  void writeNext() {
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(queue_.front().message),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      self->guarded([&] { self->onWritten(ec); });
                    });
  }

  void onWritten(beast::error_code ec) {
    writing_ = false;
    if (state_ != State::open) {
      queue_.clear();
      queuedBytes_ = 0;
      return;
    }
    if (ec) {
      shutdown("write failed: " + ec.message(), std::nullopt);
      return;
    }
    Outgoing sent = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= sent.message.size();
    if (!queue_.empty()) writeNext();
    worker_->sent(std::move(sent.onSent));
  }

  void armFlush() {
    timer_.expires_after(flushInterval);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->state_ != State::open) return;
      self->guarded([&] {
        self->worker_->flush();
        self->armFlush();
      });
    });
  }

  // Ends the window: logs why, stops it (its thread frees it once the running step has
  // returned), and closes the connection, with a close frame of `code` when one is given.
  void shutdown(const std::string& reason, std::optional<websocket::close_code> code) {
    if (state_ != State::open) return;
    state_ = State::closing;
    logLine("window " + std::to_string(id_) + " closed: " + reason);
    timer_.cancel();
    if (!writing_) {
      queue_.clear();
      queuedBytes_ = 0;
    } else {
      queue_.erase(std::next(queue_.begin()), queue_.end());  // keep the message being written
    }
    if (worker_) worker_->close();
    if (!code) {
      abort();
      return;
    }
    ws_.async_close(websocket::close_reason(*code),
                    [self = shared_from_this()](beast::error_code) {});
    // A browser that never answers (or never reads) must not keep the socket.
    timer_.expires_after(closeTimeout);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->abort();
    });
  }

  void abort() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close();
  }

  void finish() {
    state_ = State::closed;
    timer_.cancel();
  }

  ConnectionSlot slot_;
  websocket::stream<WebSocketTcp> ws_;
  asio::steady_timer timer_;
  http::request<http::empty_body> request_;
  beast::flat_buffer buffer_;
  std::deque<Outgoing> queue_;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;
  State state_ = State::accepting;
  std::uint64_t id_;
  std::shared_ptr<WindowWorker> worker_;
};

}  // namespace

void startWindowSession(tcp::socket socket, ConnectionSlot slot,
                        http::request<http::empty_body> request) {
  std::make_shared<WindowSession>(std::move(socket), std::move(slot), std::move(request))->start();
}

}  // namespace gui
