// The present solver against an older one in one program (see board_compare.sh), on one puzzle
// file or "empty" for the empty board: the median over the puzzles of each solver's median time
// per puzzle, their ratio, and how many puzzles got other answers or another order.
// Usage: board_compare FILE|empty [ROUNDS] [--alternate]
// Each round times every puzzle several times, by default in blocks (the present solver's runs,
// then the older one's), with --alternate one run of each by turns, which keeps the branch
// predictors and caches from learning the puzzle.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace present {
double timeOne(const std::string& line, std::vector<std::string>* out);
}
namespace older {
double timeOne(const std::string& line, std::vector<std::string>* out);
}

namespace {

double median(std::vector<double> xs) {
  if (xs.empty()) return 0;
  std::sort(xs.begin(), xs.end());
  return xs[xs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE|empty [ROUNDS] [--alternate]\n", argv[0]);
    return 2;
  }
  const std::string_view source = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const bool alternate = argc > 3 && std::string_view(argv[3]) == "--alternate";
  std::vector<std::string> lines;
  if (source == "empty") {
    lines.emplace_back(81, '.');
  } else {
    std::ifstream in{std::string(source)};
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() == 81) lines.push_back(line);
    }
  }
  // A file of one puzzle gets more runs, since nothing else evens out the noise.
  const int runs = lines.size() == 1 ? 200 : 9;
  std::vector<double> presentRounds;
  std::vector<double> olderRounds;
  std::size_t differ = 0;
  std::vector<std::string> mine;
  std::vector<std::string> theirs;
  for (int r = 0; r < rounds; ++r) {
    std::vector<double> p;
    std::vector<double> o;
    for (const std::string& line : lines) {
      present::timeOne(line, &mine);  // also warms the caches
      older::timeOne(line, &theirs);
      if (r == 0 && mine != theirs) ++differ;
      std::vector<double> pt;
      std::vector<double> ot;
      if (alternate) {
        for (int k = 0; k < runs; ++k) {
          pt.push_back(present::timeOne(line, nullptr));
          ot.push_back(older::timeOne(line, nullptr));
        }
      } else {
        for (int k = 0; k < runs; ++k) pt.push_back(present::timeOne(line, nullptr));
        for (int k = 0; k < runs; ++k) ot.push_back(older::timeOne(line, nullptr));
      }
      p.push_back(median(pt));
      o.push_back(median(ot));
    }
    presentRounds.push_back(median(p));
    olderRounds.push_back(median(o));
  }
  const double p = median(presentRounds);
  const double o = median(olderRounds);
  const std::size_t slash = source.rfind('/');
  std::printf("%-24.*s present %8.1f us  older %8.1f us  older/present %5.2f  %zu differ  rounds:",
              static_cast<int>(source.size() - (slash == std::string_view::npos ? 0 : slash + 1)),
              source.data() + (slash == std::string_view::npos ? 0 : slash + 1), p, o,
              p > 0 ? o / p : 0.0, differ);
  for (int r = 0; r < rounds; ++r) std::printf(" %.0f/%.0f", presentRounds[r], olderRounds[r]);
  std::printf("\n");
  return differ == 0 ? 0 : 1;
}
