// For each puzzle file: the puzzles, the answers found (at most 100 per puzzle), the median time
// per puzzle of the fast solver and of the plain one (capped per puzzle), and their ratio. Then
// 1,000 random sparse boards with values outside 1..9: time to the first answer and to 100.
// Usage: board_bench [PUZZLE_FOLDER] [--reference-ms=N] [--sparse-cap-ms=N, 0 to skip]
// [--benchmark_...] The folder defaults to $SUDOKU_BENCH_PUZZLES, else the shared folder beside the
// repository.
#include "board/solver.hpp"
#include "random_boards.hpp"
#include "reference_solver.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// One cap for the warm-up, the timed runs, the plain solver, the sparse boards and the empty-board
// benchmark, so that their times cover the same amount of work.
constexpr std::size_t kAnswers = 100;

// Character i stands for row i / 9, column i % 9, both counted from 0: i = 40 gives (4,4). A
// character other than 1..9 adds no cell, and characters past the 81st are ignored.
board::Board boardFromLine(std::string_view line) {
  std::vector<board::Cell> cells;
  for (std::size_t i = 0; i < line.size() && i < 81; ++i) {
    if (line[i] >= '1' && line[i] <= '9')
      cells.emplace_back(
          board::CellPos(static_cast<board::Int>(i / 9), static_cast<board::Int>(i % 9)),
          board::CellVal(line[i] - '0'));
  }
  return board::Board(std::move(cells));
}

// Lines that are not exactly 81 characters long, such as headings or blank lines, are skipped. A
// file that cannot be opened yields an empty list, not an error.
std::vector<board::Board> readPuzzles(const std::filesystem::path& file) {
  std::vector<board::Board> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // Must come before the length test: with a Windows line ending the line would count 82
    // characters and be dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() == 81) out.push_back(boardFromLine(line));
  }
  return out;
}

// Takes a copy because it sorts. An even count averages the two middle values, so {1, 2, 4, 10}
// gives 3; an empty list gives 0, which printRow has to expect.
double median(std::vector<double> xs) {
  if (xs.empty()) return 0;
  std::sort(xs.begin(), xs.end());
  const std::size_t n = xs.size();
  return n % 2 == 1 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Median of a few runs, so that one preempted run does not count; a file of one puzzle gets
// more of them, since nothing else evens out the noise.
double timeFast(const board::Board& puzzle, std::size_t& answers, bool alone) {
  benchmark::DoNotOptimize(board::takeAnswers(puzzle, kAnswers).data());  // warm caches
  std::vector<double> runs;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(alone ? 50 : 2);
  const std::size_t most = alone ? 1000 : 15;
  // At least 3 runs are made however slow the puzzle is; after that either the time limit or the
  // run limit ends the loop. A 5 ms puzzle in a larger file therefore gets exactly 3 runs,
  // although its 2 ms are over after the first.
  do {
    const Clock::time_point t0 = Clock::now();
    const std::vector<board::Board> got = board::takeAnswers(puzzle, kAnswers);
    // The clock is read before push_back runs and before `got` is destroyed, so neither storing
    // the sample nor freeing the answers is timed.
    runs.push_back(micros(Clock::now() - t0));
    answers = got.size();
    benchmark::DoNotOptimize(got.data());
  } while (runs.size() < 3 || (runs.size() < most && Clock::now() < until));
  return median(runs);
}

// Times are in microseconds; `answers` sums the fast solver's counts, each at most kAnswers.
struct FileRow {
  std::string name;
  std::size_t puzzles = 0;
  std::size_t answers = 0;
  double fastMedian = 0;
  double referenceMedian = 0;
  std::size_t referenceCapped = 0;
  std::size_t mismatches = 0;
};

// Runs both solvers on each puzzle in turn. The fast one gets repeated runs through timeFast, the
// plain one a single run under a deadline.
FileRow measure(const std::string& name, const std::vector<board::Board>& puzzles,
                double referenceMs) {
  FileRow row;
  row.name = name;
  row.puzzles = puzzles.size();
  std::vector<double> fast;
  std::vector<double> reference;
  for (const board::Board& puzzle : puzzles) {
    std::size_t answers = 0;
    fast.push_back(timeFast(puzzle, answers, puzzles.size() == 1));
    row.answers += answers;

    board::reference::Limits limits;
    limits.maxAnswers = kAnswers;
    // Converted through microseconds so that a fractional limit survives the cast to whole
    // numbers: 0.5 ms becomes 500 us. The deadline is absolute and so has to be set anew for each
    // puzzle.
    limits.deadline =
        Clock::now() + std::chrono::microseconds(static_cast<long>(referenceMs * 1000));
    const Clock::time_point t0 = Clock::now();
    const board::reference::Result ref = board::reference::solve(puzzle, limits);
    // A capped run is recorded too, with the time it had used by then, which makes the median a
    // lower bound once enough runs are capped.
    reference.push_back(micros(Clock::now() - t0));
    // A run that reached 100 answers is complete for this comparison, whatever `finished` says;
    // only one that stopped short of them counts as capped.
    const bool capped = !ref.finished && ref.answers.size() < kAnswers;
    if (capped) ++row.referenceCapped;
    // The answers the plain solver did find must be the fast solver's first ones.
    const std::vector<board::Board> mine = board::takeAnswers(puzzle, ref.answers.size());
    // The comparison is sensitive to order. If the plain solver was capped after 7 answers, only
    // the fast solver's first 7 are compared; if it was not capped, the totals must agree as well.
    if (mine != ref.answers || (!capped && ref.answers.size() != answers)) ++row.mismatches;
  }
  row.fastMedian = median(fast);
  row.referenceMedian = median(reference);
  return row;
}

void printRow(const FileRow& r) {
  // With half or more of the runs capped, the median rests on a capped time: 2 of 3 qualify, 1 of
  // 3 does not. The second test keeps the mark off an empty file, where 0 >= 0 would hold.
  const bool lowerBound = r.referenceCapped * 2 >= r.puzzles && r.referenceCapped > 0;
  std::printf("%-24s %7zu %8zu %12.1f %14.1f%s %9.0f%s  capped %zu/%zu%s\n", r.name.c_str(),
              r.puzzles, r.answers, r.fastMedian, r.referenceMedian, lowerBound ? "+" : " ",
              r.fastMedian > 0 ? r.referenceMedian / r.fastMedian : 0.0, lowerBound ? "+" : " ",
              r.referenceCapped, r.puzzles, r.mismatches != 0 ? "  ANSWERS DIFFER" : "");
}

// Requests a stop on the armed source once its deadline has passed, so that one board the
// solver is lost on cannot hold the benchmark up.
class Watchdog {
 public:
  Watchdog()
      : thread_([this](std::stop_token quit) {
          // The lock is held except during the wait, so arm() gets in only between two checks. The
          // wait lasts about 1 ms, which bounds how late a deadline is noticed; repeated stop
          // requests on one source have no further effect.
          std::unique_lock lock(mutex_);
          while (!quit.stop_requested()) {
            if (Clock::now() >= deadline_) source_.request_stop();
            wake_.wait_for(lock, std::chrono::milliseconds(1));
          }
        }) {}
  // Only asks the thread to end; the jthread member joins when it is destroyed. A notification
  // that comes while the thread is not waiting is lost, but the timed wait ends soon anyway.
  ~Watchdog() {
    thread_.request_stop();
    wake_.notify_all();
  }

  std::stop_token arm(std::chrono::milliseconds after) {
    const std::lock_guard lock(mutex_);
    // A stop cannot be taken back, so each board needs a new source. Source and deadline change
    // under one lock; otherwise the thread could pair the new source with the old, expired
    // deadline and stop the new board at once.
    source_ = std::stop_source();
    deadline_ = Clock::now() + after;
    return source_.get_token();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::stop_source source_;
  // The maximum keeps the thread from requesting a stop before the first arm().
  Clock::time_point deadline_ = Clock::time_point::max();
  std::jthread thread_;  // last: it uses the members above
};

struct Spread {
  double median = 0;
  double max = 0;
};

Spread spread(std::vector<double> xs) {
  if (xs.empty()) return {};
  // Read before xs is moved into median().
  const double top = *std::max_element(xs.begin(), xs.end());
  return {median(std::move(xs)), top};
}

// Sparse boards (3..12 givens of random solved grids, 1..3 of them replaced by values outside
// 1..9), fixed seed: time to the first answer (or to the proof that there is none) and to 100.
void measureSparse(double capMs) {
  constexpr std::size_t kBoards = 1000;
  board::testing::RandomBoards gen(20261219);
  Watchdog watchdog;
  std::vector<double> first;
  std::vector<double> hundred;
  std::size_t without = 0;
  std::size_t stopped = 0;
  double slowest = 0;
  board::Board slowestBoard;
  for (std::size_t k = 0; k < kBoards; ++k) {
    const board::Board b = gen.sparseWithOddValues(3, 12);
    // Armed before t0, so replacing the source is not part of the measured time.
    const std::stop_token stop = watchdog.arm(std::chrono::milliseconds(static_cast<long>(capMs)));
    const Clock::time_point t0 = Clock::now();
    board::Solutions solutions = board::sudokuSolve(b, stop);
    std::size_t got = 0;
    // Timed on its own; an empty result means either that no answer exists or that the search was
    // stopped, which the token tells apart below.
    std::optional<board::Board> answer = solutions.next();
    const Clock::time_point t1 = Clock::now();
    while (answer && ++got < kAnswers) answer = solutions.next();
    const Clock::time_point t2 = Clock::now();
    if (stop.stop_requested()) ++stopped;
    // Only a search that ended by itself proves that there is no answer, so stopped boards are
    // left out. Their times still enter both lists and can set the maxima.
    if (got == 0 && !stop.stop_requested()) ++without;
    first.push_back(micros(t1 - t0));
    hundred.push_back(micros(t2 - t0));
    // Strictly greater, so the earliest of equally slow boards is kept for printing.
    if (micros(t2 - t0) > slowest) {
      slowest = micros(t2 - t0);
      slowestBoard = b;
    }
  }
  const Spread f = spread(first);
  const Spread h = spread(hundred);
  std::printf(
      "sparse boards with values outside 1..9: %zu boards, %zu without answers, %zu "
      "stopped at %.0f ms\n",
      kBoards, without, stopped, capMs);
  std::printf("  first answer   median %10.1f us   max %10.1f us\n", f.median, f.max);
  std::printf("  100 answers    median %10.1f us   max %10.1f us\n", h.median, h.max);
  std::printf("  slowest:");
  for (const board::Cell& cell : slowestBoard.unBoard)
    std::printf(" (%lld,%lld)=%lld", static_cast<long long>(cell.unCell.first.unCellPos.first),
                static_cast<long long>(cell.unCell.first.unCellPos.second),
                static_cast<long long>(cell.unCell.second.unCellVal));
  std::printf("\n\n");
}

void BM_EmptyBoardFirst100(benchmark::State& state) {
  for (auto _ : state) {
    // The empty board is built and the answers are freed inside the timed loop, unlike in
    // timeFast, so the two figures are not exactly alike.
    std::vector<board::Board> got = board::takeAnswers(board::Board(), kAnswers);
    benchmark::DoNotOptimize(got.data());
  }
}
BENCHMARK(BM_EmptyBoardFirst100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = BOARD_BENCH_PUZZLES;
  // The environment overrides the built-in folder, and a folder on the command line, read later,
  // overrides both.
  if (const char* env = std::getenv("SUDOKU_BENCH_PUZZLES")) folder = env;
  double referenceMs = 20;
  double sparseCapMs = 2000;
  // Collects the arguments for Google Benchmark, which expects the program name first.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The offsets 15 and 16 are the lengths of the two prefixes and must change with them.
    if (arg.starts_with("--reference-ms="))
      referenceMs = std::atof(argv[i] + 15);
    else if (arg.starts_with("--sparse-cap-ms="))
      sparseCapMs = std::atof(argv[i] + 16);
    else if (arg.starts_with("--benchmark"))
      rest.push_back(argv[i]);
    else
      folder = arg;
  }

  std::printf("answers per puzzle at most %zu; plain solver capped at %.0f ms per puzzle\n",
              kAnswers, referenceMs);
  std::printf("%-24s %7s %8s %12s %15s %10s\n", "file", "puzzles", "answers", "fast us/pz",
              "plain us/pz", "ratio");
  // A list of one puzzle, so timeFast samples it for longer.
  printRow(measure("(empty board)", {board::Board()}, referenceMs));
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and the other measurements still run.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) std::printf("no puzzle folder %s (%s)\n", folder.c_str(), ec.message().c_str());
  // Directory order is unspecified; sorting keeps the rows comparable between runs.
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    printRow(measure(file.filename().string(), readPuzzles(file), referenceMs));
  std::printf(
      "(medians over the puzzles of a file; '+' marks a plain median held down by its cap)\n\n");
  // Shows the table before the long sparse part starts, even when the output goes to a pipe.
  std::fflush(stdout);
  if (sparseCapMs > 0) measureSparse(sparseCapMs);
  std::fflush(stdout);

  int benchArgc = static_cast<int>(rest.size());
  benchmark::Initialize(&benchArgc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
