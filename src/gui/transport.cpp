// The only file that knows Boost.Beast and Boost.Asio: it carries out the decisions of
// http_policy over sockets and connects each WebSocket to its window's event thread.
#include "gui/transport.hpp"

#include "gui/assets.hpp"
#include "gui/http_policy.hpp"
#include "gui/log.hpp"
#include "gui/protocol.hpp"
#include "gui/window_worker.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <atomic>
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
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace gui {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A request's header must arrive in full within this time (also the keep-alive idle time).
constexpr auto headerTimeout = 10s;
constexpr auto writeTimeout = 30s;
// The start page runs only the runtime's own script and talks only to its own server;
// inline styles stay allowed for the style pairs that the page sets.
constexpr std::string_view startPagePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; connect-src 'self'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";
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
// Connections beyond this are closed at once, before any allocation of their own.
constexpr std::size_t maxConnections = 2000;

// What all connections of one server share; immutable but for the counters and threads.
struct Shared {
  http_policy::Site site;
  Setup setup;
  std::atomic<std::uint64_t> nextWindow{1};
  std::atomic<std::size_t> connections{0};
  WindowWorkers workers;
};

// Counts one open connection for as long as it lives.
class ConnectionSlot {
 public:
  explicit ConnectionSlot(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    ++shared_->connections;
  }
  ~ConnectionSlot() {
    if (shared_) --shared_->connections;
  }
  ConnectionSlot(ConnectionSlot&&) = default;
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  Shared& shared() const { return *shared_; }

 private:
  std::shared_ptr<Shared> shared_;
};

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

// Headers that every response carries.
template <class Message>
void addCommonHeaders(Message& m) {
  m.set("X-Content-Type-Options", "nosniff");
  m.set("Cross-Origin-Resource-Policy", "same-origin");
  m.set("Referrer-Policy", "no-referrer");
  m.set(http::field::cache_control, "no-cache");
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
        id_(slot_.shared().nextWindow++) {}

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
    worker_ = slot_.shared().workers.start(std::move(transport), slot_.shared().setup,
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

// One HTTP connection: reads request headers, answers them, and hands a WebSocket
// upgrade over to a WindowSession.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, ConnectionSlot slot)
      : slot_(std::move(slot)), stream_(std::move(socket)) {}

  void start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
  }

 private:
  void readHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(http_policy::maxHeaderBytes));
    parser_->body_limit(boost::none);  // bodies are refused from the header alone
    stream_.expires_after(headerTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
  }

  void onHeader(beast::error_code ec) {
    try {
      if (ec) return onReadError(ec);
      answer();
    } catch (...) {
      logLine("http: internal error: " + describe(std::current_exception()));
      closeSocket();
    }
  }

  void onReadError(beast::error_code ec) {
    if (ec == http::error::header_limit) return refuse(431, "header too large");
    if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message) {
      return refuse(400, "malformed request");
    }
    closeSocket();  // end of stream, timeout, reset: nobody to answer
  }

  void answer() {
    const auto& req = parser_->get();
    http_policy::Request r;
    r.method = std::string_view(req.method_string().data(), req.method_string().size());
    r.target = std::string_view(req.target().data(), req.target().size());
    r.hostFields = req.count(http::field::host);
    const auto host = req[http::field::host];
    r.host = std::string_view(host.data(), host.size());
    if (const auto origin = req.find(http::field::origin); origin != req.end()) {
      r.origin = std::string_view(origin->value().data(), origin->value().size());
    }
    r.webSocketUpgrade = websocket::is_upgrade(req);
    r.hasBody = parser_->chunked() || parser_->content_length().value_or(0) > 0;
    r.fieldCount = static_cast<std::size_t>(std::distance(req.begin(), req.end()));
    const http_policy::Decision d = http_policy::decide(r, slot_.shared().site);
    const bool head = req.method() == http::verb::head;
    const bool keepAlive = req.keep_alive() && !d.close;
    const unsigned version = req.version();

    switch (d.resource) {
      case http_policy::Resource::webSocket: {
        stream_.expires_never();
        auto window = std::make_shared<WindowSession>(stream_.release_socket(), std::move(slot_),
                                                      parser_->release());
        window->start();
        return;
      }
      case http_policy::Resource::startPage:
      case http_policy::Resource::clientScript: {
        const bool page = d.resource == http_policy::Resource::startPage;
        const std::string_view body = page ? startPage() : clientScript();
        http::response<http::string_body> res{http::status::ok, version};
        addCommonHeaders(res);
        res.set(http::field::content_type, d.contentType);
        if (page) {
          res.set("X-Frame-Options", "DENY");
          res.set("Content-Security-Policy", startPagePolicy);
        }
        if (!head) res.body().assign(body.data(), body.size());
        res.content_length(body.size());
        res.keep_alive(keepAlive);
        return write(std::move(res), !keepAlive);
      }
      case http_policy::Resource::staticFile: {
        beast::error_code ec;
        http::file_body::value_type file;
        file.open(d.file.c_str(), beast::file_mode::scan, ec);
        if (ec) return refuse(404, "not found");
        const std::uint64_t size = file.size();
        http::response<http::file_body> res{http::status::ok, version};
        addCommonHeaders(res);
        res.set(http::field::content_type, d.contentType);
        res.set("Content-Security-Policy", "sandbox");
        res.keep_alive(keepAlive);
        if (head) {
          http::response<http::empty_body> headRes{res.base()};
          headRes.content_length(size);
          return write(std::move(headRes), !keepAlive);
        }
        res.body() = std::move(file);
        res.content_length(size);
        return write(std::move(res), !keepAlive);
      }
      case http_policy::Resource::none:
        return refuse(d.status, d.reason, !keepAlive, head);
    }
  }

  void refuse(unsigned status, std::string_view reason, bool close = true, bool head = false) {
    const unsigned version = parser_ && parser_->is_header_done() ? parser_->get().version() : 11;
    http::response<http::string_body> res{static_cast<http::status>(status), version};
    addCommonHeaders(res);
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    if (status == 405) res.set(http::field::allow, "GET, HEAD");
    if (status == 426) {
      res.set(http::field::upgrade, "websocket");
      res.set(http::field::connection, "Upgrade");
    }
    std::string body(reason);
    body.push_back('\n');
    res.content_length(body.size());
    if (!head) res.body() = std::move(body);
    res.keep_alive(!close);
    write(std::move(res), close);
  }

  template <class Body>
  void write(http::response<Body>&& response, bool close) {
    auto res = std::make_shared<http::response<Body>>(std::move(response));
    stream_.expires_after(writeTimeout);
    http::async_write(stream_, *res,
                      [self = shared_from_this(), res, close](beast::error_code ec, std::size_t) {
                        if (ec || close) return self->closeSocket();
                        self->readHeader();
                      });
  }

  void closeSocket() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  ConnectionSlot slot_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_{http_policy::maxHeaderBytes + 1024};
  std::optional<http::request_parser<http::empty_body>> parser_;
};

}  // namespace

struct Server::Impl {
  // The windows' threads end (each once its running handler returns) before the sessions
  // that they post to go with the I/O context.
  ~Impl() {
    ioc.stop();
    shared->workers.closeAll();
  }

  explicit Impl(ServerOptions options)
      : threads(std::max(1u, options.threads)),
        ioc(static_cast<int>(threads)),
        acceptor(ioc),
        retry(ioc),
        shared(std::make_shared<Shared>()) {
    beast::error_code ec;
    const auto fail = [&ec](const char* what) {
      if (ec) throw std::system_error(static_cast<std::error_code>(ec), what);
    };
    const tcp::endpoint endpoint(asio::ip::make_address(options.address, ec), options.port);
    fail("address");
    acceptor.open(endpoint.protocol(), ec);
    fail("open");
    // Lets a restarted server take its port back at once (no second listener is allowed).
    acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    fail("reuse address");
    acceptor.bind(endpoint, ec);
    fail("bind");
    acceptor.listen(asio::socket_base::max_listen_connections, ec);
    fail("listen");
    address = options.address;
    shared->site.port = acceptor.local_endpoint().port();
    shared->site.staticRoot = std::move(options.staticRoot);
    shared->setup = std::move(options.setup);
  }

  void accept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (ec) {
        // Out of descriptors, say: wait a little instead of spinning on the error.
        logLine("accept failed: " + ec.message());
        retry.expires_after(100ms);
        retry.async_wait([this](beast::error_code e) {
          if (!e) accept();
        });
        return;
      }
      if (shared->connections.load() >= maxConnections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpSession>(std::move(socket), ConnectionSlot(shared))->start();
      }
      accept();
    });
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
  tcp::acceptor acceptor;
  asio::steady_timer retry;
  std::shared_ptr<Shared> shared;
  std::string address;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { stop(); }

std::uint16_t Server::port() const { return impl_->shared->site.port; }

std::string Server::url() const { return http_policy::pageUrl(impl_->address, port()); }

void Server::run() {
  impl_->accept();
  std::vector<std::thread> pool;
  pool.reserve(impl_->threads - 1);
  for (unsigned i = 1; i < impl_->threads; ++i) pool.emplace_back([this] { impl_->serve(); });
  impl_->serve();
  for (std::thread& t : pool) t.join();
}

void Server::stop() { impl_->ioc.stop(); }

}  // namespace gui
