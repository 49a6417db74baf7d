#pragma once

#include "gui/protocol.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The server's HTTP decisions, free of sockets: which requests are allowed, what they get,
// and where a static file lies. The transport only carries them out.
namespace gui::http_policy {

// Limits of one request.
inline constexpr std::size_t maxHeaderBytes = 16 * 1024;
inline constexpr std::size_t maxHeaderFields = 64;
inline constexpr std::size_t maxWebSocketMessage = protocol::maxMessageBytes;

// `host` (a Host header) names this machine the way a browser at the page does:
// "localhost" or an IPv4 literal or a bracketed IPv6 literal, with the listening port
// (which may be left out only when it is 80). Anything else may be a rebinding attack.
bool isAllowedHost(std::string_view host, std::uint16_t port);

// A WebSocket upgrade's Origin must be the page's own origin: "http://" + the request's
// Host, exactly, and that Host must be allowed.
bool isAllowedOrigin(std::string_view origin, std::string_view host, std::uint16_t port);

enum class PathError { none, badRequest, notFound };

// The URL path below "/static/" (still percent-encoded, without query) decoded once into
// its segments. Malformed encodings, encoded slashes or backslashes, control characters
// and invalid UTF-8 are bad requests; empty, "." and ".." segments and hidden names
// (starting with a dot) are not found.
struct DecodedPath {
  PathError error = PathError::none;
  std::vector<std::string> segments;
};
DecodedPath decodeStaticPath(std::string_view encoded);

// The regular file that `segments` name below `root` (itself canonical), following
// symbolic links only while they stay inside `root` and lead to no hidden name;
// nothing for directories, missing files and anything outside.
std::optional<std::filesystem::path> resolveStaticFile(const std::filesystem::path& root,
                                                       const std::vector<std::string>& segments);

// The Content-Type for a file name, by its extension (application/octet-stream if unknown).
std::string_view mimeType(std::string_view fileName);

// What the transport needs to know of one request (after reading its header).
struct Request {
  std::string_view method;
  std::string_view target;
  std::size_t hostFields = 0;  // number of Host header fields
  std::string_view host;
  std::optional<std::string_view> origin;
  bool webSocketUpgrade = false;  // Connection: upgrade + Upgrade: websocket
  bool hasBody = false;           // a Content-Length above 0 or a chunked body
  std::size_t fieldCount = 0;
};

enum class Resource { none, startPage, clientScript, staticFile, webSocket };

struct Decision {
  unsigned status = 200;
  Resource resource = Resource::none;
  std::filesystem::path file;    // for staticFile
  std::string_view contentType;  // for startPage, clientScript, staticFile
  bool close = false;            // the connection cannot go on after the response
  std::string_view reason;       // a short text for refusals
};

// The server as a request sees it: its listening port and its canonical static folder.
struct Site {
  std::uint16_t port = 0;
  std::filesystem::path staticRoot;
};

Decision decide(const Request& request, const Site& site);

// The port to listen on, or nothing when `port` lies outside 0..65535 (0: any free port).
std::optional<std::uint16_t> listeningPort(std::int64_t port);

// The address to bind to, from the value of ADDR: an IPv4 literal, an IPv6 literal (with or
// without brackets) or "localhost"; unset or empty means 127.0.0.1. Nothing for anything else.
std::optional<std::string> bindAddress(std::optional<std::string_view> addr);

// The URL of the start page for a bound address; an unspecified address (0.0.0.0, ::) is
// shown as the loopback address of its family, which it includes.
std::string pageUrl(std::string_view address, std::uint16_t port);

// The canonical form of the static folder ("" means the working folder), or its absolute
// form when it does not exist (then nothing is found in it).
std::filesystem::path staticRootOf(const std::string& folder);

}  // namespace gui::http_policy
