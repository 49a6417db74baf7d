// What the server's HTTP decisions cost per request: Host check, path decoding and
// resolution of a static file (with its file-system look-ups), and a whole decision.
#include "gui/http_policy.hpp"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace gui::http_policy;

// A static folder with css/style.css, removed when the benchmark ends.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "bench-static-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = fs::canonical(pattern);
    fs::create_directories(root / "css");
    std::ofstream(root / "css" / "style.css") << "body{}";
  }
  ~Folder() { fs::remove_all(root); }
  fs::path root;
};

void hostCheck(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(isAllowedHost("127.0.0.1:8023", 8023));
    benchmark::DoNotOptimize(isAllowedHost("[::1]:8023", 8023));
  }
}
BENCHMARK(hostCheck);

void decodePath(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decodeStaticPath("data/my%20board%E6%95%B0.board"));
}
BENCHMARK(decodePath);

void decideStaticFile(benchmark::State& state) {
  const Folder folder;
  const Site site{8023, folder.root};
  Request r;
  r.method = "GET";
  r.target = "/static/css/style.css";
  r.hostFields = 1;
  r.host = "127.0.0.1:8023";
  r.fieldCount = 12;
  for (auto _ : state) benchmark::DoNotOptimize(decide(r, site));
}
BENCHMARK(decideStaticFile);

void decideWebSocket(benchmark::State& state) {
  const Site site{8023, fs::path("/nonexistent")};
  Request r;
  r.method = "GET";
  r.target = "/ws";
  r.hostFields = 1;
  r.host = "127.0.0.1:8023";
  r.origin = "http://127.0.0.1:8023";
  r.webSocketUpgrade = true;
  r.fieldCount = 14;
  for (auto _ : state) benchmark::DoNotOptimize(decide(r, site));
}
BENCHMARK(decideWebSocket);

}  // namespace
