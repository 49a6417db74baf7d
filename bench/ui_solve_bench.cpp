// Solve logs in-process, through the headless window (page model, batch encoding and a
// simulated browser included): the heap a window holds per log of 100 answers, after 200
// solves, and what is left of it after clearing the logs and after closing the window;
// the solve click with its run and the step to the next answer.
// Usage: ui_solve_bench [--benchmark_... flags]
//        ui_solve_bench --slowest-puzzle FILE   prints the puzzle line that takes longest
//                                               for its first 100 answers
// The puzzle file defaults to hardest_11plus_300.txt of the shared folder beside the repository.
#include "board/geometry.hpp"
#include "board/solver.hpp"
#include "gui/headless.hpp"
#include "ui/shell/setup.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kAnswers = 100;

std::vector<std::string> readLines(const std::string& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() == 81) out.push_back(line);
  }
  return out;
}

board::Board boardFromLine(std::string_view line) {
  std::vector<board::Cell> cells;
  for (std::size_t i = 0; i < 81; ++i)
    if (line[i] >= '1' && line[i] <= '9')
      cells.emplace_back(board::gridIndexs[i], board::CellVal(line[i] - '0'));
  return board::Board(std::move(cells));
}

// The line whose first 100 answers take longest (best of five runs each).
std::string slowestPuzzle(const std::string& file) {
  std::string slowest;
  double worst = -1;
  for (const std::string& line : readLines(file)) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(board::takeAnswers(boardFromLine(line), kAnswers));
      best = std::min(best,
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (best > worst) {
      worst = best;
      slowest = line;
    }
  }
  return slowest;
}

std::size_t heap() { return mallinfo2().uordblks; }

// The main controls and the latest log's viewer buttons, found through the page tree.
struct MainWindow {
  gui::HeadlessWindow w{ui::setup};
  gui::Element solve = w.findById("startSolveButton").at(0);
  gui::Element trash = w.findById("trashLogButton").at(0);
  gui::Element logs = w.findById("solveLogsScrollPanel").at(0);

  gui::Element child(const gui::Element& e, std::size_t i) const {
    return w.node(e).children.at(i);
  }
  gui::Element lastLog() const { return w.node(logs).children.back(); }
  gui::Element openButton() const { return child(lastLog(), 2); }
  gui::Element nextButton() const { return child(child(child(lastLog(), 3), 1), 3); }

  // Enters the puzzle's digits through their candidates, as the user does.
  void enter(std::string_view line) {
    const gui::Element board = w.findById("sudokuGridParentPanel").at(0);
    for (std::size_t k = 0; k < 81; ++k) {
      if (line[k] < '1' || line[k] > '9') continue;
      const std::size_t r = k / 9, c = k % 9;
      const gui::Element cell = child(child(board, (r / 3) * 3 + c / 3), (r % 3) * 3 + c % 3);
      const gui::Element sub = child(child(cell, 1), static_cast<std::size_t>(line[k] - '1'));
      w.click(child(sub, 0));
    }
  }
};

void BM_SolveLogMemory(benchmark::State& state) {
  double perLog = 0, after200 = 0, afterClear = 0, afterSecondClear = 0, afterClose = 0;
  for (auto _ : state) {
    const std::size_t beforeWindow = heap();
    auto m = std::make_unique<MainWindow>();
    m->w.takeMessages();
    const std::size_t withWindow = heap();
    m->w.click(m->solve);
    m->w.takeMessages();
    perLog = static_cast<double>(heap() - withWindow);
    for (int i = 1; i < 200; ++i) {
      m->w.click(m->solve);
      m->w.takeMessages();
    }
    after200 = static_cast<double>(heap() - withWindow);
    m->w.click(m->trash);
    m->w.takeMessages();
    afterClear = static_cast<double>(heap()) - static_cast<double>(withWindow);
    // A second round reuses what the first left: the page keeps its element slots.
    for (int i = 0; i < 200; ++i) {
      m->w.click(m->solve);
      m->w.takeMessages();
    }
    m->w.click(m->trash);
    m->w.takeMessages();
    afterSecondClear = static_cast<double>(heap()) - static_cast<double>(withWindow);
    m.reset();
    afterClose = static_cast<double>(heap()) - static_cast<double>(beforeWindow);
  }
  state.counters["heapBytesOneLog"] = perLog;
  state.counters["heapBytes200Logs"] = after200;
  state.counters["heapBytesLeftAfterClear"] = afterClear;
  state.counters["heapBytesLeftAfter2ndClear"] = afterSecondClear;
  state.counters["heapBytesLeftAfterClose"] = afterClose;
  // of a log's bytes, those of its 100 answers
  const auto answers = board::takeAnswers(board::Board{}, kAnswers);
  double answerBytes =
      sizeof(std::vector<board::Board>) + answers.capacity() * sizeof(board::Board);
  for (const board::Board& b : answers) answerBytes += b.unBoard.capacity() * sizeof(board::Cell);
  state.counters["answerBytesOneLog"] = answerBytes;
}
BENCHMARK(BM_SolveLogMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// A solve click with its deferred run, on an empty board or on the slowest puzzle; the
// logs are cleared every 50 clicks (not timed) so that the page stays small.
void solveClicks(benchmark::State& state, const std::string& puzzle) {
  MainWindow m;
  m.enter(puzzle);
  m.w.takeMessages();
  int n = 0;
  for (auto _ : state) {
    m.w.click(m.solve);
    m.w.takeMessages();
    if (++n % 50 == 0) {
      state.PauseTiming();
      m.w.click(m.trash);
      m.w.takeMessages();
      state.ResumeTiming();
    }
  }
}

void BM_NextAnswerClick(benchmark::State& state) {
  MainWindow m;
  m.w.click(m.solve);
  m.w.click(m.openButton());
  const gui::Element next = m.nextButton();
  const gui::Element first = m.child(m.child(m.child(m.lastLog(), 3), 1), 0);
  m.w.takeMessages();
  int n = 0;
  for (auto _ : state) {
    m.w.click(++n % 99 == 0 ? first : next);
    m.w.takeMessages();
  }
}
BENCHMARK(BM_NextAnswerClick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::string file = std::string(UI_SOLVE_BENCH_PUZZLES) + "/hardest_11plus_300.txt";
  if (const char* env = std::getenv("SUDOKU_BENCH_PUZZLES"))
    file = std::string(env) + "/hardest_11plus_300.txt";
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--slowest-puzzle" && i + 1 < argc) {
      std::printf("%s\n", slowestPuzzle(argv[i + 1]).c_str());
      return 0;
    }
    rest.push_back(argv[i]);
  }
  const std::string slowest = slowestPuzzle(file);
  std::printf("slowest puzzle of %s: %s\n", file.c_str(), slowest.c_str());
  benchmark::RegisterBenchmark("BM_SolveClick/emptyBoard", solveClicks, std::string(81, '.'))
      ->Unit(benchmark::kMicrosecond);
  if (!slowest.empty())
    benchmark::RegisterBenchmark("BM_SolveClick/slowestHardest", solveClicks, slowest)
        ->Unit(benchmark::kMicrosecond);
  int benchArgc = static_cast<int>(rest.size());
  benchmark::Initialize(&benchArgc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
