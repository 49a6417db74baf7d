// The decoder of the path below /static/ against a plain reference of its rules, written
// from them alone: the path is cut into units (a byte, or a byte given as %XY), the units
// that make a request bad are looked for, then the path is split at its raw slashes.
// Also, a path it lets through reads back the same when every byte is encoded again.

#include "gui/http_policy.hpp"

#include "check.hpp"
#include "utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using gui::http_policy::DecodedPath;
using gui::http_policy::decodeStaticPath;
using gui::http_policy::PathError;

constexpr std::size_t maxPathBytes = 4096;

struct Unit {
  unsigned char byte;
  bool escaped;  // written as %XY
};

std::optional<unsigned> hexDigit(char c) {
  constexpr std::string_view lower = "0123456789abcdef";
  constexpr std::string_view upper = "0123456789ABCDEF";
  if (const auto at = lower.find(c); at != std::string_view::npos) return at;
  if (const auto at = upper.find(c); at != std::string_view::npos) return at;
  return std::nullopt;
}

// The units of the path, or nothing when a "%" is not followed by two hex digits.
std::optional<std::vector<Unit>> cutIntoUnits(std::string_view encoded) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      units.push_back({static_cast<unsigned char>(encoded[i]), false});
      continue;
    }
    if (encoded.size() - i < 3) return std::nullopt;
    const auto hi = hexDigit(encoded[i + 1]);
    const auto lo = hexDigit(encoded[i + 2]);
    if (!hi || !lo) return std::nullopt;
    units.push_back({static_cast<unsigned char>(*hi * 16 + *lo), true});
    i += 2;
  }
  return units;
}

bool makesBadRequest(const Unit& u) {
  const bool separator = u.byte == '\\' || (u.byte == '/' && u.escaped);
  const bool control = u.byte < 0x20 || u.byte == 0x7F;
  return separator || control;
}

DecodedPath referenceDecode(std::string_view encoded) {
  if (encoded.size() > maxPathBytes) return {PathError::notFound, {}};
  const auto units = cutIntoUnits(encoded);
  if (!units) return {PathError::badRequest, {}};
  std::string bytes;
  for (const Unit& u : *units) {
    if (makesBadRequest(u)) return {PathError::badRequest, {}};
    bytes += static_cast<char>(u.byte);
  }
  if (!fuzz::decodeUtf8(bytes)) return {PathError::badRequest, {}};
  DecodedPath path;
  path.segments.emplace_back();
  for (const Unit& u : *units) {
    if (u.byte == '/' && !u.escaped) {
      path.segments.emplace_back();
    } else {
      path.segments.back() += static_cast<char>(u.byte);
    }
  }
  for (const std::string& segment : path.segments) {
    if (segment.empty() || segment.front() == '.') return {PathError::notFound, {}};
  }
  return path;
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
  const DecodedPath expected = referenceDecode(encoded);
  if (path.error != expected.error) fuzz::fail("the decoder and the reference judge differently");
  if (path.segments != expected.segments) fuzz::fail("the decoder and the reference differ");
  if (path.error != PathError::none) return 0;
  const std::string again = encodeAll(path);
  if (again.size() <= maxPathBytes) {  // longer paths are refused by length alone
    const DecodedPath back = decodeStaticPath(again);
    if (back.error != PathError::none || back.segments != path.segments) {
      fuzz::fail("the segments encoded again read back differently");
    }
  }
  return 0;
}
