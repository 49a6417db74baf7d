#include "gui/run.hpp"

#include "gui/http_policy.hpp"
#include "gui/log.hpp"
#include "gui/transport.hpp"

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace gui {
namespace {

// Lets the process hold many windows: the soft limit of open files goes up to the hard one.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, 65536);
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Every window has a thread of its own; glibc would give each one a malloc arena of its
// own too (up to eight per core), and the pages of closed windows would stay spread over
// them. As many arenas as threads that can run at once is enough.
void limitMallocArenas(unsigned cores) {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, static_cast<int>(cores));
#else
  (void)cores;
#endif
}

}  // namespace

void run(const Config& config, const Setup& setup) {
  const std::optional<std::uint16_t> port = http_policy::listeningPort(config.port);
  if (!port) {
    logLine("error: port " + std::to_string(config.port) + " is outside 0..65535");
    std::exit(2);
  }
  const char* addrEnv = std::getenv("ADDR");
  const std::optional<std::string> address =
      http_policy::bindAddress(addrEnv ? std::optional<std::string_view>(addrEnv) : std::nullopt);
  if (!address) {
    logLine("error: ADDR=" + std::string(addrEnv) +
            " is not an IP address (use e.g. 127.0.0.1, ::1 or 0.0.0.0)");
    std::exit(2);
  }
  // A browser that goes away mid-write must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  raiseOpenFileLimit();
  const unsigned cores = std::max(4u, std::thread::hardware_concurrency());
  limitMallocArenas(cores);

  ServerOptions options;
  options.address = *address;
  options.port = *port;
  options.staticRoot = http_policy::staticRootOf(config.staticFolder);
  options.setup = setup;
  options.threads = cores;
  try {
    Server server(std::move(options));
    logLine(server.url());
    server.run();
  } catch (const std::system_error& e) {
    const std::string where = address->find(':') != std::string::npos
                                  ? "[" + *address + "]:" + std::to_string(*port)
                                  : *address + ":" + std::to_string(*port);
    logLine("error: cannot listen on " + where + ": " + e.code().message());
    std::exit(1);
  } catch (const std::exception& e) {
    logLine(std::string("error: ") + e.what());
    std::exit(1);
  }
  std::exit(0);
}

}  // namespace gui
