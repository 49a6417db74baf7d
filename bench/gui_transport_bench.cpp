// The server's share of a round trip, without a browser: a plain-socket client on loopback
// clicks a button of the benchmark page and waits for the batch (handler, encoding, write,
// and the loopback hop both ways). Compare with bench/browser/gui_latency.mjs, which adds
// the client script and the DOM.
#include "gui_bench_page.hpp"

#include "gui/transport.hpp"

#include "raw_client.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using gui::raw::WsClient;

// A server with the benchmark page and one connected window.
class Session {
 public:
  Session() {
    gui::ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.staticRoot = "/nonexistent";
    options.setup = [this](gui::Window& w) {
      const gui_bench::BenchHandles h = gui_bench::benchSetup(w);
      cells_ = h.cells;
      board_ = h.board;
      ping_ = h.ping;
    };
    options.threads = 4;
    server_ = std::make_unique<gui::Server>(std::move(options));
    thread_ = std::thread([this] { server_->run(); });
    client_ = std::make_unique<WsClient>(server_->port(),
                                         "http://127.0.0.1:" + std::to_string(server_->port()));
    if (!client_->upgraded()) throw std::runtime_error("no WebSocket: " + client_->response());
    page = next();
  }
  ~Session() {
    client_.reset();
    server_->stop();
    thread_.join();
  }

  // The next batch, confirmed as the browser confirms it.
  std::string next() {
    auto message = client_->readText();
    if (!message) throw std::runtime_error("the window closed");
    const std::size_t at = message->find("\"b\":");
    const std::size_t end = message->find_first_of(",}", at);
    client_->sendText("{\"t\":\"a\",\"b\":" + message->substr(at + 4, end - at - 4) + "}");
    return *message;
  }
  std::string click(std::uint32_t handle) {
    client_->sendText("{\"t\":\"e\",\"h\":" + std::to_string(handle) + ",\"k\":\"click\"}");
    return next();
  }

  std::uint32_t cells() const { return cells_; }
  std::uint32_t board() const { return board_; }
  std::uint32_t ping() const { return ping_; }
  std::string page;

 private:
  std::atomic<std::uint32_t> cells_{0}, board_{0}, ping_{0};
  std::unique_ptr<gui::Server> server_;
  std::thread thread_;
  std::unique_ptr<WsClient> client_;
};

void clickOneChange(benchmark::State& state) {
  Session s;
  for (auto _ : state) benchmark::DoNotOptimize(s.click(s.ping()));
}
BENCHMARK(clickOneChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

void clickTwentyOneCells(benchmark::State& state) {
  Session s;
  std::size_t bytes = 0;
  for (auto _ : state) bytes = s.click(s.cells()).size();
  state.counters["batchBytes"] = static_cast<double>(bytes);
}
BENCHMARK(clickTwentyOneCells)->Unit(benchmark::kMicrosecond)->UseRealTime();

void clickBuildBoard(benchmark::State& state) {
  Session s;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = s.click(s.board()).size();
    // The old board's release follows the confirmation; it is not part of the round trip.
    state.PauseTiming();
    s.next();
    state.ResumeTiming();
  }
  state.counters["batchBytes"] = static_cast<double>(bytes);
  state.counters["bytesPerElement"] = static_cast<double>(bytes) / 2000.0;
  state.counters["pageBytes"] = static_cast<double>(s.page.size());
}
BENCHMARK(clickBuildBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
