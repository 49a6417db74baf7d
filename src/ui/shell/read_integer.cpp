#include "ui/shell/read_integer.hpp"

#include <cstddef>
#include <cstdint>

namespace ui {
namespace {

// Length in bytes of the white-space character at the start of `s`, or 0.
std::size_t whiteSpaceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 == ' ' || (b0 >= '\t' && b0 <= '\r')) return 1;
  auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  // U+00A0: C2 A0
  if (b0 == 0xC2 && byte(1) == 0xA0) return 2;
  // U+1680: E1 9A 80
  if (b0 == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;
  if (b0 == 0xE2) {
    // U+2000..U+200A: E2 80 80..8A; U+202F: E2 80 AF; U+205F: E2 81 9F
    if (byte(1) == 0x80 && ((byte(2) >= 0x80 && byte(2) <= 0x8A) || byte(2) == 0xAF)) return 3;
    if (byte(1) == 0x81 && byte(2) == 0x9F) return 3;
  }
  // U+3000: E3 80 80
  if (b0 == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;
  return 0;
}

std::string_view skipWhiteSpace(std::string_view s) {
  while (const std::size_t n = whiteSpaceLength(s)) s.remove_prefix(n);
  return s;
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads the number at the start of `s` (its prefix and digits), modulo 2^64.
// On success removes it from `s`.
std::optional<std::uint64_t> readNumber(std::string_view& s) {
  unsigned base = 10;
  std::size_t start = 0;
  if (s.size() >= 2 && s[0] == '0') {
    if (s[1] == 'x' || s[1] == 'X') base = 16, start = 2;
    if (s[1] == 'o' || s[1] == 'O') base = 8, start = 2;
  }
  std::uint64_t value = 0;
  std::size_t i = start;
  for (; i < s.size(); ++i) {
    const int d = digitValue(s[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base) break;
    value = value * base + static_cast<unsigned>(d);  // unsigned: wraps modulo 2^64
  }
  if (i == start) return std::nullopt;
  s.remove_prefix(i);
  return value;
}

}  // namespace

std::optional<board::Int> readInteger(std::string_view text) {
  // The form nests, "(" form ")", so it reads as: k opening parentheses, an
  // optional minus sign, the number, k closing parentheses; white space between
  // any two tokens. Counting instead of recursing keeps deep nesting safe.
  std::string_view s = skipWhiteSpace(text);
  std::size_t open = 0;
  while (!s.empty() && s[0] == '(') {
    ++open;
    s = skipWhiteSpace(s.substr(1));
  }
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s = skipWhiteSpace(s.substr(1));
  }
  const std::optional<std::uint64_t> magnitude = readNumber(s);
  if (!magnitude) return std::nullopt;
  s = skipWhiteSpace(s);
  for (std::size_t closed = 0; closed < open; ++closed) {
    if (s.empty() || s[0] != ')') return std::nullopt;
    s = skipWhiteSpace(s.substr(1));
  }
  if (!s.empty()) return std::nullopt;
  const std::uint64_t bits = negative ? ~*magnitude + 1 : *magnitude;
  return static_cast<board::Int>(bits);
}

}  // namespace ui
