// The server in-process, on a free loopback port, driven by a plain-socket client:
// window life cycle, strands, refusals and the freeing of windows.
#include "gui/transport.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

using namespace std::chrono_literals;

// A connected loopback socket whose reads give up after a few seconds, so that a fault
// shows as a failed expectation rather than a hanging test.
class Socket {
 public:
  explicit Socket(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (fd_ < 0) throw std::runtime_error("socket");
    timeval timeout{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("connect");
    }
  }
  ~Socket() { ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  void write(const std::string& data) const {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;  // the server has gone; reads will tell
      done += static_cast<std::size_t>(n);
    }
  }
  // Up to `max` bytes; empty at the end of the stream, on a timeout or an error.
  std::string readSome(std::size_t max = 65536) const {
    std::string buffer(max, '\0');
    const ssize_t n = ::recv(fd_, buffer.data(), max, 0);
    buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return buffer;
  }
  std::string readAll() const {
    std::string all;
    for (std::string part = readSome(); !part.empty(); part = readSome()) all += part;
    return all;
  }

 private:
  int fd_;
};

struct Frame {
  int opcode = -1;  // -1: the connection ended
  std::string payload;
};

// A WebSocket client of the smallest kind: handshake, masked frames out, frames in.
class WsClient {
 public:
  WsClient(std::uint16_t port, const std::string& origin) : socket_(port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    socket_.write("GET /ws HTTP/1.1\r\nHost: " + host +
                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                  "Origin: " +
                  origin + "\r\n\r\n");
    while (buffer_.find("\r\n\r\n") == std::string::npos) {
      const std::string part = socket_.readSome();
      if (part.empty()) break;
      buffer_ += part;
    }
    const std::size_t end = buffer_.find("\r\n\r\n");
    response_ = buffer_.substr(0, end);
    buffer_.erase(0, end == std::string::npos ? buffer_.size() : end + 4);
  }

  bool upgraded() const { return response_.rfind("HTTP/1.1 101", 0) == 0; }
  const std::string& response() const { return response_; }

  void send(int opcode, const std::string& payload) {
    std::string frame;
    frame.push_back(static_cast<char>(0x80 | opcode));
    if (payload.size() < 126) {
      frame.push_back(static_cast<char>(0x80 | payload.size()));
    } else if (payload.size() < 65536) {
      frame.push_back(static_cast<char>(0x80 | 126));
      frame.push_back(static_cast<char>(payload.size() >> 8));
      frame.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
      frame.push_back(static_cast<char>(0x80 | 127));
      for (int i = 7; i >= 0; --i)
        frame.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame.push_back(payload[i] ^ mask[i % 4]);
    socket_.write(frame);
  }
  void sendText(const std::string& text) { send(0x1, text); }

  // The next frame from the server (answering pings on the way).
  Frame read() {
    while (true) {
      if (auto frame = parse()) {
        if (frame->opcode == 0x9) {
          send(0xA, frame->payload);
          continue;
        }
        return *frame;
      }
      const std::string part = socket_.readSome();
      if (part.empty()) return {};
      buffer_ += part;
    }
  }
  // The next text message, skipping nothing else: a close frame or the end gives nullopt.
  std::optional<std::string> readText() {
    const Frame f = read();
    if (f.opcode != 0x1) return std::nullopt;
    return f.payload;
  }
  // The close code the server sends next (after any text messages), or -1.
  int closeCode() {
    for (Frame f = read(); f.opcode != -1; f = read()) {
      if (f.opcode == 0x8) {
        return f.payload.size() >= 2 ? (static_cast<unsigned char>(f.payload[0]) << 8) |
                                           static_cast<unsigned char>(f.payload[1])
                                     : 1005;
      }
    }
    return -1;
  }

 private:
  std::optional<Frame> parse() {
    if (buffer_.size() < 2) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(buffer_[i]); };
    std::uint64_t length = byte(1) & 0x7F;
    std::size_t offset = 2;
    if (length == 126) {
      if (buffer_.size() < 4) return std::nullopt;
      length = (byte(2) << 8) | byte(3);
      offset = 4;
    } else if (length == 127) {
      if (buffer_.size() < 10) return std::nullopt;
      length = 0;
      for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
      offset = 10;
    }
    if (buffer_.size() < offset + length) return std::nullopt;
    Frame f{byte(0) & 0x0F, buffer_.substr(offset, length)};
    buffer_.erase(0, offset + length);
    return f;
  }

  Socket socket_;
  std::string buffer_;
  std::string response_;
};

// Something a window keeps alive; the test watches it go.
struct Tracker {};

// What the windows' set-ups publish to the test (they run on server threads).
struct Probe {
  std::mutex mutex;
  std::vector<std::weak_ptr<Tracker>> trackers;
  std::atomic<int> setups{0};
  // The handles of the buttons (the same in every window: each numbers its own elements).
  std::atomic<std::uint32_t> block{0}, ping{0}, fail{0};
  std::promise<void> release;  // lets the blocking handler finish
  std::shared_future<void> released = release.get_future().share();
};

// Every window: a button "block" whose handler waits for the test, a button "ping"
// that changes a label, and a button "throw" whose handler throws.
Setup probeSetup(Probe& probe) {
  return [&probe](Window& w) {
    auto tracker = std::make_shared<Tracker>();
    {
      const std::lock_guard lock(probe.mutex);
      probe.trackers.push_back(tracker);
    }
    w.keep(std::move(tracker));
    ++probe.setups;
    const Element label = w.createElement("label");
    label.setId("label").setText("0");
    const Element block = w.createElement("button");
    block.setId("block");
    block.onClick([&probe, label] {
      probe.released.wait();
      label.setText("unblocked");
    });
    const Element ping = w.createElement("button");
    ping.setId("ping");
    ping.onClick([label] { label.setText("pong"); });
    const Element fail = w.createElement("button");
    fail.setId("throw");
    fail.onClick([] { throw std::runtime_error("probe failure"); });
    w.body().append({label, block, ping, fail});
    probe.block = block.handle();
    probe.ping = ping.handle();
    probe.fail = fail.handle();
  };
}

std::string clickOn(std::uint32_t handle) {
  return "{\"t\":\"e\",\"h\":" + std::to_string(handle) + ",\"k\":\"click\"}";
}

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.staticRoot = "/nonexistent-static-root";
    options.setup = probeSetup(probe_);
    options.threads = 4;
    server_ = std::make_unique<Server>(std::move(options));
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    try {
      probe_.release.set_value();
    } catch (const std::future_error&) {
      // already released by the test
    }
    server_->stop();
    thread_.join();
    server_.reset();
  }

  std::uint16_t port() const { return server_->port(); }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port()); }

  // Waits (boundedly) until every window's kept objects are gone.
  bool allWindowsFreed() {
    for (int i = 0; i < 500; ++i) {
      {
        const std::lock_guard lock(probe_.mutex);
        bool freed = true;
        for (const auto& t : probe_.trackers) freed = freed && t.expired();
        if (freed) return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  Probe probe_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

TEST_F(TransportTest, AWindowGetsItsPageAndAnswersEvents) {
  WsClient ws(port(), origin());
  ASSERT_TRUE(ws.upgraded()) << ws.response();
  const auto page = ws.readText();
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find("\"block\""), std::string::npos) << *page;
  ws.sendText(clickOn(probe_.ping));
  const auto batch = ws.readText();
  ASSERT_TRUE(batch.has_value());
  EXPECT_NE(batch->find("pong"), std::string::npos) << *batch;
  EXPECT_EQ(probe_.setups.load(), 1);
}

TEST_F(TransportTest, AWindowBlockedInAHandlerStallsNoOtherWindow) {
  WsClient a(port(), origin());
  WsClient b(port(), origin());
  ASSERT_TRUE(a.readText() && b.readText());
  a.sendText(clickOn(probe_.block));  // holds A's strand until released
  b.sendText(clickOn(probe_.ping));
  const auto answer = b.readText();
  ASSERT_TRUE(answer.has_value()) << "B did not answer while A was blocked";
  EXPECT_NE(answer->find("pong"), std::string::npos);
  probe_.release.set_value();
  const auto late = a.readText();
  ASSERT_TRUE(late.has_value());
  EXPECT_NE(late->find("unblocked"), std::string::npos);
}

TEST_F(TransportTest, BadInputEndsOnlyThatWindowWithTheRightCloseCode) {
  struct Case {
    const char* what;
    int opcode;
    std::string payload;
    int closeCode;
  };
  const std::vector<Case> cases = {
      {"malformed", 0x1, "not json", 1008},
      {"unknown", 0x1, "{\"t\":\"zz\"}", 1008},
      {"binary", 0x2, "\x01\x02", 1003},
      {"oversize", 0x1, std::string(70 * 1024, 'x'), 1009},
      {"invalid UTF-8", 0x1, "{\xff}", 1007},
      {"handler throws", 0x1, "", 1008},  // a click on "throw", known once a window exists
  };
  WsClient bystander(port(), origin());
  ASSERT_TRUE(bystander.readText());
  for (const Case& c : cases) {
    WsClient ws(port(), origin());
    ASSERT_TRUE(ws.upgraded()) << c.what;
    ASSERT_TRUE(ws.readText()) << c.what;
    ws.send(c.opcode, c.payload.empty() ? clickOn(probe_.fail) : c.payload);
    EXPECT_EQ(ws.closeCode(), c.closeCode) << c.what;
  }
  bystander.sendText(clickOn(probe_.ping));
  const auto answer = bystander.readText();
  ASSERT_TRUE(answer.has_value());
  EXPECT_NE(answer->find("pong"), std::string::npos);
}

TEST_F(TransportTest, EveryWindowIsFreedWhenItsConnectionEnds) {
  {
    std::vector<std::unique_ptr<WsClient>> clients;
    for (int i = 0; i < 20; ++i) {
      clients.push_back(std::make_unique<WsClient>(port(), origin()));
      ASSERT_TRUE(clients.back()->readText());
    }
    // Some end badly, some mid-event, the rest simply disappear.
    clients[0]->sendText("garbage");
    clients[1]->sendText(clickOn(probe_.fail));
    clients[2]->sendText(clickOn(probe_.ping));
  }
  EXPECT_EQ(probe_.setups.load(), 20);
  EXPECT_TRUE(allWindowsFreed());
}

TEST_F(TransportTest, RefusedUpgradesCreateNoWindow) {
  for (const std::string& badOrigin :
       {std::string("http://evil.example"), "http://localhost:" + std::to_string(port()),
        std::string("null")}) {
    WsClient ws(port(), badOrigin);
    EXPECT_FALSE(ws.upgraded()) << badOrigin;
    EXPECT_EQ(ws.response().rfind("HTTP/1.1 403", 0), 0u) << ws.response();
  }
  EXPECT_EQ(probe_.setups.load(), 0);
}

TEST_F(TransportTest, HttpAnswersAndRefusals) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port()) + "\r\n";
  struct Case {
    std::string request;
    std::string statusLine;
  };
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", "HTTP/1.1 200 OK"},
      {"GET /gui/client.js HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", "HTTP/1.1 200 OK"},
      {"GET / HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n", "HTTP/1.1 403"},
      {"GET /static/x HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", "HTTP/1.1 404"},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\nab", "HTTP/1.1 405"},
      {"GET / HTTP/1.1\r\n" + host + "X: " + std::string(20000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
      {"BLAH\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const Case& c : cases) {
    Socket s(port());
    s.write(c.request);
    const std::string answer = s.readAll();
    EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << c.request.substr(0, 60) << "\n" << answer;
    EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos);
  }
}

}  // namespace
}  // namespace gui
