/*
 * Picks the answer to an HTTP request from its parsed fields and the site's port and static root;
 * nothing is sent here. decide runs its checks in order, from field count, Host, body and method
 * to the path, and the first one that fails fixes the status. A WebSocket also needs a matching
 * Origin. Static paths pass through decodeStaticPath, which splits them into segments, and then
 * resolveStaticFile, which consults the file system. The remaining functions prepare the port,
 * bind address, page URL and static root a server needs. No state is kept between calls.
 */
#include "gui/http_policy.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <system_error>

namespace gui::http_policy {
namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A dotted quad in its canonical form: four decimal numbers 0..255 without leading zeros.
bool isIpv4Literal(std::string_view s) {
  // Each round reads up to three digits and then needs a dot or the end. A fourth digit therefore
  // fails as a missing dot, "01" fails as a leading zero, and "1.2.3." fails because the last
  // number is empty.
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    int value = 0;
    while (i < s.size() && isDigit(s[i]) && i - start < 3) value = value * 10 + (s[i++] - '0');
    const std::size_t len = i - start;
    if (len == 0 || value > 255 || (len > 1 && s[start] == '0')) return false;
    ++parts;
    if (i == s.size()) return parts == 4;
    if (s[i] != '.' || parts == 4) return false;
    ++i;
  }
}

bool isIpv6Literal(std::string_view s) {
  // 45 characters is the longest textual IPv6 address. The copy gives inet_pton the terminated
  // string it needs.
  if (s.empty() || s.size() > 45) return false;
  const std::string text(s);
  std::array<unsigned char, 16> address{};
  return inet_pton(AF_INET6, text.c_str(), address.data()) == 1;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // The lead byte gives the number of continuation bytes and the top bits of the code point.
    // 0xC0 and 0xC1 are left out since they could only start overlong forms. The bytes E2 82 AC
    // build up 0x2, then 0x82, then 0x20AC.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      code = (code << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points above U+10FFFF.
    if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

// The host must be localhost or an address literal, so a DNS name that happens to resolve to this
// machine is refused. The port is compared as text and may be missing only on port 80.
// "[::1]:8080" splits into "::1" and ":8080"; an IPv6 address without brackets is cut at its first
// colon and fails the port comparison.
bool isAllowedHost(std::string_view host, std::uint16_t port) {
  std::string_view name;
  std::string_view rest;
  bool bracketed = false;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    name = host.substr(1, close - 1);
    rest = host.substr(close + 1);
    bracketed = true;
  } else {
    const std::size_t colon = host.find(':');
    name = host.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : host.substr(colon);
  }
  if (rest.empty()) {
    if (port != 80) return false;
  } else if (rest.front() != ':' || rest.substr(1) != std::to_string(port)) {
    return false;
  }
  if (bracketed) return isIpv6Literal(name);
  return equalsIgnoreCase(name, "localhost") || isIpv4Literal(name);
}

bool isAllowedOrigin(std::string_view origin, std::string_view host, std::uint16_t port) {
  constexpr std::string_view scheme = "http://";
  return isAllowedHost(host, port) && origin.size() == scheme.size() + host.size() &&
         origin.substr(0, scheme.size()) == scheme && origin.substr(scheme.size()) == host;
}

DecodedPath decodeStaticPath(std::string_view encoded) {
  constexpr std::size_t maxPathBytes = 4096;
  if (encoded.size() > maxPathBytes) return {PathError::notFound, {}};
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '%') {
      if (i + 2 >= encoded.size()) return {PathError::badRequest, {}};
      const int hi = hexValue(encoded[i + 1]);
      const int lo = hexValue(encoded[i + 2]);
      if (hi < 0 || lo < 0) return {PathError::badRequest, {}};
      const char byte = static_cast<char>(hi * 16 + lo);
      // An encoded separator would let a segment hide a path; refuse it outright.
      if (byte == '/' || byte == '\\') return {PathError::badRequest, {}};
      decoded.push_back(byte);
      i += 2;
    } else if (c == '\\') {
      return {PathError::badRequest, {}};
    } else {
      decoded.push_back(c);
    }
  }
  // Checked on the decoded bytes, so escapes such as %00 are caught too. Decoding happens once:
  // "%252e" becomes the text "%2e", not a dot.
  if (std::any_of(decoded.begin(), decoded.end(),
                  [](char c) { return isControl(static_cast<unsigned char>(c)); }) ||
      !isValidUtf8(decoded)) {
    return {PathError::badRequest, {}};
  }
  DecodedPath result;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = decoded.find('/', start);
    // "a%20b/c.css" yields "a b" and "c.css". An empty path or a trailing slash leaves an empty
    // segment and ends as notFound.
    std::string segment =
        decoded.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty, "." and ".." segments and hidden names all start badly; none is ever served.
    if (segment.empty() || segment.front() == '.') return {PathError::notFound, {}};
    result.segments.push_back(std::move(segment));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return result;
}

std::optional<std::filesystem::path> resolveStaticFile(const std::filesystem::path& root,
                                                       const std::vector<std::string>& segments) {
  namespace fs = std::filesystem;
  if (segments.empty()) return std::nullopt;
  fs::path candidate = root;
  for (const std::string& segment : segments) candidate /= segment;
  std::error_code ec;
  // canonical follows symbolic links and fails for a missing file, so the checks below see the
  // place the file really has.
  const fs::path real = fs::canonical(candidate, ec);
  if (ec) return std::nullopt;
  // The resolved file must lie below the root, and no resolved name may be hidden.
  auto r = root.begin();
  auto p = real.begin();
  // Compared name by name, since a text prefix would let /srv/app2 pass for the root /srv/app. The
  // root has to be canonical as well; staticRootOf resolves it for this.
  for (; r != root.end(); ++r, ++p) {
    if (p == real.end() || *p != *r) return std::nullopt;
  }
  if (p == real.end()) return std::nullopt;
  // Repeated on the resolved names, because a link with a plain name may point to a hidden one.
  // Names within the root's own path are exempt.
  for (; p != real.end(); ++p) {
    const std::string name = p->string();
    if (name.empty() || name.front() == '.') return std::nullopt;
  }
  if (!fs::is_regular_file(real, ec) || ec) return std::nullopt;
  return real;
}

std::string_view mimeType(std::string_view fileName) {
  struct Type {
    std::string_view extension;
    std::string_view type;
  };
  // Keep the count equal to the rows: a larger one would add empty entries, and a name ending in a
  // dot would then match them.
  static constexpr std::array<Type, 27> types{{
      {"css", "text/css; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"txt", "text/plain; charset=utf-8"},
      {"csv", "text/csv; charset=utf-8"},
      {"md", "text/markdown; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"xml", "application/xml"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"ico", "image/x-icon"},
      {"bmp", "image/bmp"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
      {"zip", "application/zip"},
  }};
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.find_last_of("/\\");
  // A dot before the last slash belongs to a folder, so "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const std::string_view extension = fileName.substr(dot + 1);
  for (const Type& t : types) {
    if (equalsIgnoreCase(t.extension, extension)) return t.type;
  }
  return "application/octet-stream";
}

Decision decide(const Request& request, const Site& site) {
  Decision d;
  const auto refuse = [&](unsigned status, std::string_view reason, bool close = false) {
    d.status = status;
    d.resource = Resource::none;
    d.reason = reason;
    d.close = close;
    return d;
  };
  if (request.fieldCount > maxHeaderFields) {
    return refuse(431, "too many header fields", true);
  }
  // Later checks, including the origin comparison, rely on a single Host, so this one precedes
  // them.
  if (request.hostFields != 1) return refuse(400, "missing or repeated Host", true);
  if (!isAllowedHost(request.host, site.port)) return refuse(403, "host not allowed");
  const bool readOnly = request.method == "GET" || request.method == "HEAD";
  // A body is never read, so the connection cannot carry another request after it.
  if (request.hasBody) {
    return readOnly ? refuse(413, "request bodies are not accepted", true)
                    : refuse(405, "method not allowed", true);
  }
  if (!readOnly) return refuse(405, "method not allowed");
  if (request.target.empty() || request.target.front() != '/') {
    return refuse(400, "bad request target");
  }
  const std::string_view path = request.target.substr(0, request.target.find_first_of("?#"));
  if (path == "/ws") {
    if (!request.webSocketUpgrade || request.method != "GET") {
      return refuse(426, "WebSocket upgrade required");
    }
    if (!request.origin || !isAllowedOrigin(*request.origin, request.host, site.port)) {
      return refuse(403, "origin not allowed");
    }
    d.resource = Resource::webSocket;
    d.status = 101;
    return d;
  }
  if (path == "/") {
    d.resource = Resource::startPage;
    d.contentType = "text/html; charset=utf-8";
    return d;
  }
  if (path == "/gui/client.js") {
    d.resource = Resource::clientScript;
    d.contentType = "text/javascript; charset=utf-8";
    return d;
  }
  constexpr std::string_view staticPrefix = "/static/";
  if (path.substr(0, staticPrefix.size()) == staticPrefix) {
    const DecodedPath decoded = decodeStaticPath(path.substr(staticPrefix.size()));
    if (decoded.error == PathError::badRequest) return refuse(400, "bad path");
    if (decoded.error == PathError::notFound) return refuse(404, "not found");
    auto file = resolveStaticFile(site.staticRoot, decoded.segments);
    if (!file) return refuse(404, "not found");
    d.resource = Resource::staticFile;
    // Read before the path is moved into the decision. mimeType returns a view of a literal, so
    // the temporary name may go.
    d.contentType = mimeType(file->filename().string());
    d.file = std::move(*file);
    return d;
  }
  return refuse(404, "not found");
}

std::optional<std::uint16_t> listeningPort(std::int64_t port) {
  // Tested before the cast, which would turn 65536 into 0. Port 0 passes; on bind the system then
  // picks a free port.
  if (port < 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

std::optional<std::string> bindAddress(std::optional<std::string_view> addr) {
  if (!addr || addr->empty()) return std::string("127.0.0.1");
  std::string_view a = *addr;
  if (equalsIgnoreCase(a, "localhost")) return std::string("127.0.0.1");
  if (isIpv4Literal(a)) return std::string(a);
  if (a.size() >= 2 && a.front() == '[' && a.back() == ']') a = a.substr(1, a.size() - 2);
  if (isIpv6Literal(a)) return std::string(a);
  return std::nullopt;
}

std::string pageUrl(std::string_view address, std::uint16_t port) {
  const bool v6 = address.find(':') != std::string_view::npos;
  std::string host(address);
  if (host == "0.0.0.0") host = "127.0.0.1";
  if (v6) {
    std::array<unsigned char, 16> bytes{};
    // A wildcard address can be bound but is not one to open in a browser, so loopback replaces
    // it. Comparing the bytes catches each spelling of zero: "::" and "0:0:0:0:0:0:0:0" both end
    // as "[::1]".
    if (inet_pton(AF_INET6, host.c_str(), bytes.data()) == 1 &&
        std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; })) {
      host = "::1";
    }
    host = "[" + host + "]";
  }
  return "http://" + host + ":" + std::to_string(port) + "/";
}

std::filesystem::path staticRootOf(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = folder.empty() ? fs::current_path(ec) : fs::path(folder);
  fs::path root = fs::canonical(base, ec);
  // canonical fails when the folder does not exist; the absolute, normalised path is used instead,
  // so the caller still gets a root.
  if (ec) root = fs::absolute(base, ec).lexically_normal();
  return root;
}

}  // namespace gui::http_policy
