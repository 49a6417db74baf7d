// The decoder of the path below /static/: whatever the URL holds, it never crashes, and a
// path it lets through is only plain segments (no separators, controls, dots in front or
// invalid UTF-8) that read back the same when encoded again.

#include "gui/http_policy.hpp"

#include "check.hpp"
#include "utf8.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using gui::http_policy::DecodedPath;
using gui::http_policy::decodeStaticPath;
using gui::http_policy::PathError;

bool isPlainSegment(const std::string& segment) {
  if (segment.empty() || segment.front() == '.') return false;
  return std::none_of(segment.begin(), segment.end(),
                      [](char c) {
                        const auto b = static_cast<unsigned char>(c);
                        return c == '/' || c == '\\' || b < 0x20 || b == 0x7F;
                      }) &&
         fuzz::decodeUtf8(segment).has_value();
}

// Every byte percent-encoded, the segments joined with "/".
std::string encodeAll(const DecodedPath& path) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const std::string& segment : path.segments) {
    if (!out.empty()) out += '/';
    for (const char c : segment) {
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 0xF];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view encoded(reinterpret_cast<const char*>(data), size);
  const DecodedPath path = decodeStaticPath(encoded);
  if (path.error != PathError::none) {
    if (!path.segments.empty()) fuzz::fail("a refused path still has segments");
    return 0;
  }
  if (encoded.find('\\') != std::string_view::npos) fuzz::fail("a backslash got through");
  if (path.segments.empty()) fuzz::fail("an accepted path without segments");
  if (!std::all_of(path.segments.begin(), path.segments.end(), isPlainSegment)) {
    fuzz::fail("an accepted segment is not plain");
  }
  const std::string again = encodeAll(path);
  if (again.size() <= 4096) {  // longer paths are refused by length alone
    const DecodedPath back = decodeStaticPath(again);
    if (back.error != PathError::none || back.segments != path.segments) {
      fuzz::fail("the segments encoded again read back differently");
    }
  }
  return 0;
}
