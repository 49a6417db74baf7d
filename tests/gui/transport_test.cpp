// The server in-process, on a free loopback port, driven by a plain-socket client:
// window life cycle, strands, refusals and the freeing of windows.
#include "gui/transport.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

#include "raw_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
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
