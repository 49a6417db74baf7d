#pragma once

#include "gui/window.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace gui {

struct ServerOptions {
  std::string address = "127.0.0.1";  // an IP literal
  std::uint16_t port = 0;             // 0: any free port
  std::filesystem::path staticRoot;   // canonical; served under /static/
  Setup setup;
  unsigned threads = 4;
};

// The HTTP and WebSocket server: serves the start page, the client script and the static
// folder, and drives one window per WebSocket connection on its own strand.
class Server {
 public:
  // Binds and listens; throws std::system_error when that fails.
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t port() const;
  std::string url() const;

  // Serves on the thread pool (the calling thread among them) until stop().
  void run();
  // Ends run(); may be called from any thread.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui
