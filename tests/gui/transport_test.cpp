// The server in-process, on a free loopback port, driven by a plain-socket client:
// window life cycle, event threads, refusals and the freeing of windows.
#include "gui/transport.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

#include "raw_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

using namespace std::chrono_literals;

using raw::Socket;
using raw::WsClient;

// Something a window keeps alive; the test watches it go.
struct Tracker {};

// What the windows' set-ups publish to the test (they run on server threads).
struct Probe {
  std::mutex mutex;
  std::vector<std::weak_ptr<Tracker>> trackers;
  std::atomic<int> setups{0};
  // The handles of the buttons (the same in every window: each numbers its own elements).
  std::atomic<std::uint32_t> block{0}, ping{0}, fail{0}, deferBlock{0}, deferUntilStop{0};
  std::promise<void> release;  // lets the blocking handlers finish
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> blocked{0};  // deferred actions waiting for the release
  std::atomic<int> unblocked{0};
  std::atomic<int> looping{0};          // deferred actions working until their window's stop
  std::atomic<int> stopped{0};          // ... that saw it and returned
  std::atomic<std::size_t> padding{0};  // bytes of text that make the page as large
};

// Every window: a button "block" whose handler waits for the test, a button "ping"
// that changes a label, a button "throw" whose handler throws, and two buttons whose
// handlers queue long work: "defer-block" waits for the test, "defer-loop" works until
// the window's stop is requested.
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
    const Element deferBlock = w.createElement("button");
    deferBlock.onClick([&probe, &w, label] {
      label.setText("deferred");
      w.defer([&probe, label] {
        ++probe.blocked;
        probe.released.wait();
        ++probe.unblocked;
        label.setText("unblocked");
      });
    });
    const Element deferUntilStop = w.createElement("button");
    deferUntilStop.onClick([&probe, &w, label] {
      label.setText("looping");
      w.defer([&probe, stop = w.stopToken()] {
        ++probe.looping;
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        ++probe.stopped;
      });
    });
    const Element pad = w.createElement("label");
    pad.setText(std::string(probe.padding, 'p'));
    w.body().append({label, block, ping, fail, deferBlock, deferUntilStop, pad});
    probe.block = block.handle();
    probe.ping = ping.handle();
    probe.fail = fail.handle();
    probe.deferBlock = deferBlock.handle();
    probe.deferUntilStop = deferUntilStop.handle();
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
    stopServer();
  }

  void stopServer() {
    if (!server_) return;
    server_->stop();
    thread_.join();
    server_.reset();
  }

  std::uint16_t port() const { return server_->port(); }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port()); }

  bool windowsFreed() {
    const std::lock_guard lock(probe_.mutex);
    return std::all_of(probe_.trackers.begin(), probe_.trackers.end(),
                       [](const std::weak_ptr<Tracker>& t) { return t.expired(); });
  }
  // Waits until every window's kept objects are gone (boundedly, against a hang).
  bool allWindowsFreed() {
    return eventually([&] { return windowsFreed(); });
  }

  // Waits until `done` holds; a few seconds only guard against a hang.
  template <class Predicate>
  static bool eventually(Predicate done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return done();
  }

  // A window with its page read.
  std::unique_ptr<WsClient> openWindow() {
    auto ws = std::make_unique<WsClient>(port(), origin());
    EXPECT_TRUE(ws->upgraded()) << ws->response();
    EXPECT_TRUE(ws->readText()) << "no page";
    return ws;
  }

  Probe probe_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

TEST_F(TransportTest, AWindowGetsItsPageAndAnswersEvents) {
  WsClient ws(port(), origin());
  ASSERT_TRUE(ws.upgraded()) << ws.response();
  EXPECT_NE(ws.response().find("X-Content-Type-Options: nosniff"), std::string::npos);
  EXPECT_EQ(ws.response().find("Sec-WebSocket-Extensions"), std::string::npos) << "no compression";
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

// More windows busy in long deferred actions than the server has connection threads: the
// others are served all the same, since no window's work runs on those threads.
TEST_F(TransportTest, WindowsBusyInDeferredActionsHoldBackNoOtherWindow) {
  const int busy = static_cast<int>(std::max(4u, std::thread::hardware_concurrency())) + 4;
  const auto idle = openWindow();
  std::vector<std::unique_ptr<WsClient>> windows;
  for (int i = 0; i < busy; ++i) {
    windows.push_back(openWindow());
    windows.back()->sendText(clickOn(probe_.deferBlock));
  }
  ASSERT_TRUE(eventually([&] { return probe_.blocked == busy; })) << probe_.blocked;

  idle->sendText(clickOn(probe_.ping));
  const auto answer = idle->readText();
  ASSERT_TRUE(answer.has_value()) << "no answer while the others are busy";
  EXPECT_NE(answer->find("pong"), std::string::npos) << *answer;
  const auto late = openWindow();
  EXPECT_EQ(probe_.unblocked, 0) << "the busy windows are still busy";

  probe_.release.set_value();
  for (const auto& w : windows) {
    // The click's batch, then the deferred action's.
    const auto clicked = w->readText();
    ASSERT_TRUE(clicked && clicked->find("deferred") != std::string::npos);
    const auto done = w->readText();
    ASSERT_TRUE(done && done->find("unblocked") != std::string::npos);
  }
  EXPECT_EQ(probe_.unblocked, busy);
}

// However the connection ends, the window's stop is requested at once: work that watches
// it returns, and the window is freed, while the server goes on serving.
TEST_F(TransportTest, AWindowWhoseConnectionEndsIsStoppedAndFreed) {
  struct Case {
    const char* how;
    std::function<void(WsClient&)> end;
  };
  const std::vector<Case> cases = {
      {"socket closed", [](WsClient&) {}},
      {"close frame",
       [](WsClient& ws) {
         ws.send(0x8, std::string("\x03\xe9", 2));  // 1001 going away
         EXPECT_EQ(ws.closeCode(), 1001);
       }},
      {"protocol error",
       [](WsClient& ws) {
         ws.sendText("not json");
         EXPECT_EQ(ws.closeCode(), 1008);
       }},
  };
  int ended = 0;
  for (const Case& c : cases) {
    {
      auto ws = openWindow();
      ws->sendText(clickOn(probe_.deferUntilStop));
      ASSERT_TRUE(eventually([&] { return probe_.looping == ended + 1; })) << c.how;
      c.end(*ws);
    }
    ++ended;
    EXPECT_TRUE(eventually([&] { return probe_.stopped == ended; })) << c.how;
    EXPECT_TRUE(allWindowsFreed()) << c.how;
  }
  EXPECT_TRUE(openWindow());
}

// The server's end waits for every window's thread, after asking each to stop.
TEST_F(TransportTest, StoppingTheServerEndsBusyWindowsAndWaitsForThem) {
  auto ws = openWindow();
  ws->sendText(clickOn(probe_.deferUntilStop));
  ASSERT_TRUE(eventually([&] { return probe_.looping == 1; }));
  stopServer();
  EXPECT_EQ(probe_.stopped, 1);
  EXPECT_TRUE(windowsFreed());
}

// A client that floods a window while it is busy is cut off; the messages do not pile up.
TEST_F(TransportTest, MessagesWaitingForABusyWindowAreBounded) {
  auto ws = openWindow();
  ws->sendText(clickOn(probe_.deferBlock));
  ASSERT_TRUE(eventually([&] { return probe_.blocked == 1; }));
  for (int i = 0; i <= 10000; ++i) ws->sendText("{\"t\":\"a\",\"b\":1}");
  EXPECT_EQ(ws->closeCode(), 1008);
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

// A close frame is answered with the browser's code when the code is a valid one, and with
// 1002 (protocol error) when not; either way the connection ends.
TEST_F(TransportTest, CloseCodesAreEchoedOnlyWhenValid) {
  struct Case {
    int code;
    int answer;
  };
  const std::vector<Case> cases = {
      {1000, 1000}, {1001, 1001}, {3000, 3000},  {4999, 4999},  // valid: echoed
      {999, 1002},  {1004, 1002}, {1005, 1002},  {1006, 1002},  // reserved or unused
      {1015, 1002}, {5000, 1002}, {65535, 1002},                // beyond the range
  };
  for (const Case& c : cases) {
    const auto ws = openWindow();
    ws->send(0x8, {static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)});
    EXPECT_EQ(ws->closeCode(), c.answer) << c.code;
    EXPECT_EQ(ws->read().opcode, -1) << c.code << ": the server ends the connection";
  }
  EXPECT_TRUE(allWindowsFreed());
}

// A message over the size cap gets a close frame (1009) also when it comes at once, before
// the window's page has been sent, and also when the client sends more after it.
TEST_F(TransportTest, AnOversizeMessageBeforeThePageGetsTooBig) {
  struct Case {
    const char* what;
    std::size_t bytes;
    bool fragmented;
  };
  const std::vector<Case> cases = {
      {"just over the cap", 64 * 1024 + 1, false},
      {"far over the cap", 1024 * 1024, false},
      {"over the cap in fragments", 20 * 8 * 1024, true},
  };
  probe_.padding = 256 * 1024;  // a board's page is of this size: it takes a while to write
  for (const Case& c : cases) {
    for (int round = 0; round < 10; ++round) {
      WsClient ws(port(), origin());
      ASSERT_TRUE(ws.upgraded());
      if (c.fragmented) {
        const std::string part(8 * 1024, 'y');
        for (std::size_t sent = 0; sent < c.bytes; sent += part.size()) {
          ws.sendFrame(sent == 0 ? 0x1 : 0x0, part, false);
        }
      } else {
        ws.send(0x1, std::string(c.bytes, 'x'));
      }
      EXPECT_EQ(ws.closeCode(), 1009) << c.what << ", round " << round;
    }
  }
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
  const std::string upgrade = "GET /ws HTTP/1.1\r\n" + host +
                              "Origin: http://127.0.0.1:" + std::to_string(port()) +
                              "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n";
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
      // Upgrades from the page's origin that the WebSocket handshake itself refuses.
      {upgrade + "Sec-WebSocket-Version: 13\r\n\r\n", "HTTP/1.1 400"},
      {upgrade + "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 8\r\n\r\n",
       "HTTP/1.1 426"},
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
