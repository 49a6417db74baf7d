#pragma once

// Plain-socket HTTP and WebSocket clients for in-process tests and benchmarks of the
// server on a loopback port (no Beast: the client must not share the server's code).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace gui::raw {

// A connected loopback socket whose reads give up after a few seconds, so that a fault
// shows as a failed expectation rather than a hanging test.
class Socket {
 public:
  explicit Socket(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (fd_ < 0) throw std::runtime_error("socket");
    timeval timeout{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Small messages go out at once, as a browser sends them.
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("connect");
    }
  }
  ~Socket() { ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  void write(const std::string& data) const {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;  // the server has gone; reads will tell
      done += static_cast<std::size_t>(n);
    }
  }
  // Up to `max` bytes; empty at the end of the stream, on a timeout or an error.
  std::string readSome(std::size_t max = 65536) const {
    std::string buffer(max, '\0');
    const ssize_t n = ::recv(fd_, buffer.data(), max, 0);
    buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return buffer;
  }
  std::string readAll() const {
    std::string all;
    for (std::string part = readSome(); !part.empty(); part = readSome()) all += part;
    return all;
  }

 private:
  int fd_;
};

struct Frame {
  int opcode = -1;  // -1: the connection ended
  std::string payload;
};

// A WebSocket client of the smallest kind: handshake, masked frames out, frames in.
class WsClient {
 public:
  WsClient(std::uint16_t port, const std::string& origin) : socket_(port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    socket_.write("GET /ws HTTP/1.1\r\nHost: " + host +
                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                  // Offered like a browser does; the server must decline it.
                  "Sec-WebSocket-Extensions: permessage-deflate; client_max_window_bits\r\n"
                  "Origin: " +
                  origin + "\r\n\r\n");
    while (buffer_.find("\r\n\r\n") == std::string::npos) {
      const std::string part = socket_.readSome();
      if (part.empty()) break;
      buffer_ += part;
    }
    const std::size_t end = buffer_.find("\r\n\r\n");
    response_ = buffer_.substr(0, end);
    buffer_.erase(0, end == std::string::npos ? buffer_.size() : end + 4);
  }

  bool upgraded() const { return response_.rfind("HTTP/1.1 101", 0) == 0; }
  const std::string& response() const { return response_; }

  void send(int opcode, const std::string& payload) { sendFrame(opcode, payload, true); }
  // One frame; `fin` false leaves the message open for continuation frames (opcode 0).
  void sendFrame(int opcode, const std::string& payload, bool fin) {
    std::string frame;
    frame.push_back(static_cast<char>((fin ? 0x80 : 0x00) | opcode));
    if (payload.size() < 126) {
      frame.push_back(static_cast<char>(0x80 | payload.size()));
    } else if (payload.size() < 65536) {
      frame.push_back(static_cast<char>(0x80 | 126));
      frame.push_back(static_cast<char>(payload.size() >> 8));
      frame.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
      frame.push_back(static_cast<char>(0x80 | 127));
      for (int i = 7; i >= 0; --i)
        frame.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame.push_back(payload[i] ^ mask[i % 4]);
    socket_.write(frame);
  }
  void sendText(const std::string& text) { send(0x1, text); }

  // The next frame from the server (answering pings on the way).
  Frame read() {
    while (true) {
      if (auto frame = parse()) {
        if (frame->opcode == 0x9) {
          send(0xA, frame->payload);
          continue;
        }
        return *frame;
      }
      const std::string part = socket_.readSome();
      if (part.empty()) return {};
      buffer_ += part;
    }
  }
  // The next text message, skipping nothing else: a close frame or the end gives nullopt.
  std::optional<std::string> readText() {
    const Frame f = read();
    if (f.opcode != 0x1) return std::nullopt;
    return f.payload;
  }
  // The close code the server sends next (after any text messages), or -1.
  int closeCode() {
    for (Frame f = read(); f.opcode != -1; f = read()) {
      if (f.opcode == 0x8) {
        return f.payload.size() >= 2 ? (static_cast<unsigned char>(f.payload[0]) << 8) |
                                           static_cast<unsigned char>(f.payload[1])
                                     : 1005;
      }
    }
    return -1;
  }

 private:
  std::optional<Frame> parse() {
    if (buffer_.size() < 2) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(buffer_[i]); };
    std::uint64_t length = byte(1) & 0x7F;
    std::size_t offset = 2;
    if (length == 126) {
      if (buffer_.size() < 4) return std::nullopt;
      length = (byte(2) << 8) | byte(3);
      offset = 4;
    } else if (length == 127) {
      if (buffer_.size() < 10) return std::nullopt;
      length = 0;
      for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
      offset = 10;
    }
    if (buffer_.size() < offset + length) return std::nullopt;
    Frame f{byte(0) & 0x0F, buffer_.substr(offset, length)};
    buffer_.erase(0, offset + length);
    return f;
  }

  Socket socket_;
  std::string buffer_;
  std::string response_;
};

}  // namespace gui::raw
