// HTTP/1.1 over Beast: the start page, the client script and the static folder.
#include "gui/http_session.hpp"

#include "gui/assets.hpp"
#include "gui/http_policy.hpp"
#include "gui/log.hpp"
#include "gui/window_session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace gui {
namespace {

using namespace std::chrono_literals;

// A request's header must arrive in full within this time (also the keep-alive idle time).
constexpr auto headerTimeout = 10s;
// Covers the whole of one response: a peer that takes it in more slowly fails the write, and the
// connection is then closed.
constexpr auto writeTimeout = 30s;
// The start page runs only the runtime's own script and talks only to its own server;
// inline styles stay allowed for the style pairs that the page sets.
constexpr std::string_view startPagePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; connect-src 'self'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

// One HTTP connection: reads request headers, answers them, and hands a WebSocket
// upgrade over to a WindowSession.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, ConnectionSlot slot)
      : slot_(std::move(slot)), stream_(std::move(socket)) {}

  // Needs an owning shared_ptr already, so it cannot be part of the constructor. From here on the
  // handler of the pending operation keeps the session alive.
  void start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
  }

 private:
  // Begins one round of read, answer, write. buffer_ outlives the round, so bytes of a following
  // request that arrived early are parsed next.
  void readHeader() {
    // A Beast parser serves one message only. Replacing it also ends the previous request, into
    // which answer's views point.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(http_policy::maxHeaderBytes));
    // With Beast's default limit a large Content-Length would already fail the header read, and
    // decide would never see the request.
    parser_->body_limit(boost::none);  // bodies are refused from the header alone
    stream_.expires_after(headerTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
  }

  // Catches everything here, since an exception leaving a handler would come out of the I/O
  // context's run call.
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
    // Compares against Beast's HTTP error category. End of stream and a partial message belong to
    // it too, but mean that the peer has stopped sending, so they get no answer.
    if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message) {
      return refuse(400, "malformed request");
    }
    closeSocket();  // end of stream, timeout, reset: nobody to answer
  }

  // Turns the parsed header into a http_policy::Request, lets decide choose, and carries the
  // decision out. The views in r point into parser_, which must stay untouched while they are
  // used.
  void answer() {
    const auto& req = parser_->get();
    http_policy::Request r;
    r.method = std::string_view(req.method_string().data(), req.method_string().size());
    r.target = std::string_view(req.target().data(), req.target().size());
    // The lookup below yields just the first Host field, so the count is what reveals a duplicate.
    r.hostFields = req.count(http::field::host);
    const auto host = req[http::field::host];
    r.host = std::string_view(host.data(), host.size());
    // A missing Origin stays nullopt, which differs from one that is present but empty.
    if (const auto origin = req.find(http::field::origin); origin != req.end()) {
      r.origin = std::string_view(origin->value().data(), origin->value().size());
    }
    r.webSocketUpgrade = websocket::is_upgrade(req);
    r.hasBody = parser_->chunked() || parser_->content_length().value_or(0) > 0;
    r.fieldCount = static_cast<std::size_t>(std::distance(req.begin(), req.end()));
    const http_policy::Decision d = http_policy::decide(r, slot_.state().site);
    const bool head = req.method() == http::verb::head;
    const bool keepAlive = req.keep_alive() && !d.close;
    const unsigned version = req.version();

    switch (d.resource) {
      case http_policy::Resource::webSocket: {
        // Lifts the header deadline before the socket leaves this stream. No further operation is
        // started here, so the session ends with this handler.
        stream_.expires_never();
        startWindowSession(stream_.release_socket(), std::move(slot_), parser_->release());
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
        // For HEAD the body stays empty while the length below still states what a GET would send;
        // a length computed from the response itself would be 0.
        if (!head) res.body().assign(body.data(), body.size());
        res.content_length(body.size());
        res.keep_alive(keepAlive);
        return write(std::move(res), !keepAlive);
      }
      case http_policy::Resource::staticFile: {
        beast::error_code ec;
        http::file_body::value_type file;
        file.open(d.file.c_str(), beast::file_mode::scan, ec);
        // The file may be gone or unreadable by now. The default arguments of refuse also close
        // the connection.
        if (ec) return refuse(404, "not found");
        // Read before the file is moved into the body, and used for HEAD and GET alike.
        const std::uint64_t size = file.size();
        http::response<http::file_body> res{http::status::ok, version};
        addCommonHeaders(res);
        res.set(http::field::content_type, d.contentType);
        // A document from the folder that is opened directly gets an opaque origin and runs no
        // scripts.
        res.set("Content-Security-Policy", "sandbox");
        res.keep_alive(keepAlive);
        if (head) {
          // Copies the header fields set so far, including the keep-alive choice, so that no file
          // content is sent.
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

  // Closes by default, because after a malformed header the start of the next request is unknown.
  void refuse(unsigned status, std::string_view reason, bool close = true, bool head = false) {
    // After a failed read the version may not have been parsed; 11 stands for HTTP/1.1.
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
    // The size must be taken before the body is moved away below.
    res.content_length(body.size());
    if (!head) res.body() = std::move(body);
    // Comes after the Connection field of a 426: this call edits that field's tokens, while a
    // later set would overwrite a "close".
    res.keep_alive(!close);
    write(std::move(res), close);
  }

  // The handler shares ownership of the response, since async_write needs it until completion. The
  // next read starts only after that, so reads and writes never overlap.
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

  // Errors are ignored because the peer may already be gone.
  void closeSocket() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  ConnectionSlot slot_;
  beast::tcp_stream stream_;
  // The argument is a maximum: 16384 + 1024 = 17408 bytes. The surplus lets the parser reach its
  // own header limit first, which leads to the 431.
  beast::flat_buffer buffer_{http_policy::maxHeaderBytes + 1024};
  std::optional<http::request_parser<http::empty_body>> parser_;
};

}  // namespace

void startHttpSession(tcp::socket socket, ConnectionSlot slot) {
  std::make_shared<HttpSession>(std::move(socket), std::move(slot))->start();
}

}  // namespace gui
