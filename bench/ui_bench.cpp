// In-process costs of the main window, through the headless window (page model,
// batch encoding and a simulated browser included).
#include "board/geometry.hpp"
#include "gui/headless.hpp"
#include "gui/page.hpp"
#include "gui/protocol.hpp"
#include "gui/window_driver.hpp"
#include "ui/grid/refresh_cell_view.hpp"
#include "ui/shell/cell_size_scales.hpp"
#include "ui/shell/refs.hpp"
#include "ui/shell/setup.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::size_t totalSize(const std::vector<std::string>& messages) {
  std::size_t n = 0;
  for (const std::string& m : messages) n += m.size();
  return n;
}

// One browser window connecting: the whole set-up with its editable board.
void BM_WindowSetup(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    gui::HeadlessWindow w(ui::setup);
    bytes = totalSize(w.takeMessages());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["initialPageBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WindowSetup)->Unit(benchmark::kMillisecond);

// Heap held per headless window over 20 windows: the page model, handlers and state, and
// also the simulated browser side, which a real server does not hold.
void BM_WindowMemory(benchmark::State& state) {
  double perWindow = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    std::vector<std::unique_ptr<gui::HeadlessWindow>> windows;
    for (int i = 0; i < 20; ++i) {
      windows.push_back(std::make_unique<gui::HeadlessWindow>(ui::setup));
      windows.back()->takeMessages();
    }
    perWindow = static_cast<double>(mallinfo2().uordblks - before) / 20;
  }
  state.counters["heapBytesPerWindow"] = perWindow;
}
BENCHMARK(BM_WindowMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The server's side of a window alone (no simulated browser): the set-up with its board and
// the encoding of the first batch, as a connecting browser costs the server.
std::unique_ptr<gui::WindowDriver> serverWindow(std::size_t& firstMessageBytes) {
  auto driver = std::make_unique<gui::WindowDriver>(
      gui::WindowDriver::Transport{
          [&firstMessageBytes](std::string message, std::function<void()> onSent) {
            if (firstMessageBytes == 0) firstMessageBytes = message.size();
            onSent();
          },
          [](std::string_view) {}},
      ui::setup);
  driver->start();
  driver->receive(gui::protocol::encodeAck(1));
  return driver;
}

void BM_ServerWindowSetup(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    auto driver = serverWindow(bytes);
    benchmark::DoNotOptimize(driver);
  }
  state.counters["firstMessageBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ServerWindowSetup)->Unit(benchmark::kMillisecond);

// Heap held per window by the server over 50 windows, and what one page model holds.
void BM_ServerWindowMemory(benchmark::State& state) {
  double perWindow = 0;
  std::size_t elements = 0, strings = 0, lists = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    std::vector<std::unique_ptr<gui::WindowDriver>> windows;
    std::size_t bytes = 0;
    for (int i = 0; i < 50; ++i) windows.push_back(serverWindow(bytes));
    perWindow = static_cast<double>(mallinfo2().uordblks - before) / 50;
    const gui::Page& page = windows.front()->window().page();
    elements = page.liveElements();
    strings = page.distinctStrings();
    lists = page.distinctPairLists();
  }
  state.counters["heapBytesPerWindow"] = perWindow;
  state.counters["heapBytesPerElement"] = perWindow / static_cast<double>(elements);
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["distinctStrings"] = static_cast<double>(strings);
  state.counters["distinctStyleAndAttributeLists"] = static_cast<double>(lists);
}
BENCHMARK(BM_ServerWindowMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The candidate label of `digit` in the cell at flat index k, found through the page.
gui::Element candidate(const gui::HeadlessWindow& w, std::size_t k, int digit) {
  const gui::Element body = const_cast<gui::HeadlessWindow&>(w).body();
  const auto top = w.node(body).children;
  const auto board = w.node(w.node(top[0]).children[1]).children[0];
  const auto r = k / 9, c = k % 9;
  const auto area = w.node(board).children[(r / 3) * 3 + c / 3];
  const auto cell = w.node(area).children[(r % 3) * 3 + c % 3];
  const auto panel = w.node(cell).children[1];
  return w.node(w.node(panel).children[static_cast<std::size_t>(digit - 1)]).children[0];
}

gui::Element valueLabel(const gui::HeadlessWindow& w, std::size_t k) {
  const gui::Element body = const_cast<gui::HeadlessWindow&>(w).body();
  const auto top = w.node(body).children;
  const auto board = w.node(w.node(top[0]).children[1]).children[0];
  const auto r = k / 9, c = k % 9;
  const auto area = w.node(board).children[(r / 3) * 3 + c / 3];
  return w.node(w.node(area).children[(r % 3) * 3 + c % 3]).children[0];
}

// A candidate click (enter) followed by a value click (clear), each a 21-cell refresh.
void BM_CandidateClickAndClear(benchmark::State& state) {
  gui::HeadlessWindow w(ui::setup);
  const gui::Element enter = candidate(w, 40, 5);
  const gui::Element clear = valueLabel(w, 40);
  w.takeMessages();
  std::size_t bytes = 0;
  for (auto _ : state) {
    w.click(enter);
    bytes = totalSize(w.takeMessages());
    w.click(clear);
    w.takeMessages();
  }
  state.counters["clickBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CandidateClickAndClear)->Unit(benchmark::kMicrosecond);

// One cell refresh on a half-filled board, page changes buffered but not sent.
void BM_RefreshCellView(benchmark::State& state) {
  ui::Refs refs = ui::createRefs();
  gui::Element button;
  ui::ElementList values;
  ui::ElementLists candidates;
  gui::HeadlessWindow w([&](gui::Window& window) {
    button = window.createElement("button");
    for (int k = 0; k < 81; ++k) {
      values.push_back(window.createElement("label"));
      ui::ElementList nine;
      for (int j = 0; j < 9; ++j) nine.push_back(window.createElement("label"));
      candidates.push_back(nine);
    }
  });
  board::CellMap cells;
  for (std::size_t k = 0; k < 81; k += 2) {
    cells[board::gridIndexs[k]] = board::CellVal(static_cast<board::Int>(k % 9 + 1));
  }
  refs.cellDataMapRef.write(cells);
  std::size_t k = 0;
  for (auto _ : state) {
    ui::refreshCellView(refs.cellDataMapRef, refs.cellNotCandidateMapRef, button, values,
                        candidates, board::gridIndexs[k]);
    k = (k + 1) % 81;
    if (k == 0) w.takeMessages();  // keep the buffer small
  }
}
BENCHMARK(BM_RefreshCellView)->Unit(benchmark::kMicrosecond);

void BM_SubCellSizeText(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = ui::showPercent(ui::subCellSizeScale) + "%";
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SubCellSizeText);

}  // namespace
