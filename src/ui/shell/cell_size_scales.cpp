#include "ui/shell/cell_size_scales.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace ui {

namespace {

// A decimal d1..dn x 10^(e-n): its digits without trailing zeros, and e.
struct Digits {
  std::string digits;
  int e = 0;
};

// N x 10^k as Digits (N > 0).
Digits normalise(std::uint64_t n, int k) {
  std::string s = std::to_string(n);
  while (s.size() > 1 && s.back() == '0') {
    s.pop_back();
    ++k;
  }
  const int e = static_cast<int>(s.size()) + k;
  return {s, e};
}

// Just enough of an unsigned big integer to compare a x 2^i with b x 10^j exactly.
class BigUint {
 public:
  explicit BigUint(std::uint64_t v)
      : words_{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)} {}
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& w : words_) {
      const std::uint64_t x = std::uint64_t{w} * factor + carry;
      w = static_cast<std::uint32_t>(x);
      carry = x >> 32;
    }
    if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
  }
  void multiplyPow2(int n) {
    for (; n >= 16; n -= 16) multiply(1u << 16);
    if (n > 0) multiply(1u << n);
  }
  void multiplyPow10(int n) {
    for (; n > 0; --n) multiply(10);
  }
  friend int compare(BigUint a, BigUint b) {
    a.trim();
    b.trim();
    if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
    for (std::size_t i = a.words_.size(); i-- > 0;) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (words_.size() > 1 && words_.back() == 0) words_.pop_back();
  }
  std::vector<std::uint32_t> words_;
};

// The sign of a x 2^i - b x 10^j, computed exactly.
int compareScaled(std::uint64_t a, int i, std::uint64_t b, int j) {
  BigUint left(a);
  BigUint right(b);
  // Multiply both sides by 2^max(0,-i) x 10^max(0,-j) so that no exponent is negative.
  left.multiplyPow2(std::max(i, 0));
  right.multiplyPow2(std::max(-i, 0));
  right.multiplyPow10(std::max(j, 0));
  left.multiplyPow10(std::max(-j, 0));
  return compare(left, right);
}

// v rounded to `length` significant digits by the library (exactly rounded), as N x 10^k.
std::pair<std::uint64_t, int> rounded(float v, int length) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, length - 1);
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t ePos = text.find('e');
  std::uint64_t n = 0;
  for (const char c : text.substr(0, ePos)) {
    if (c != '.') n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  int exponent = 0;
  const std::string_view exp = text.substr(ePos + 1);
  std::from_chars(exp.data() + (exp[0] == '+' ? 1 : 0), exp.data() + exp.size(), exponent);
  return {n, exponent - (length - 1)};
}

// The number of digits of the library's shortest round-trip form: a lower bound,
// since that form may sit exactly on a bound of the interval (it reads back by
// round-half-even), which the strict rule excludes.
int shortestLength(float v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  int digits = 0;
  for (const char* p = buf; p != r.ptr && *p != 'e'; ++p) digits += (*p >= '0' && *p <= '9');
  return digits;
}

// The shortest digits whose value lies strictly inside the interval of reals that
// round to v (v > 0, finite); of equally short ones the nearest, then the greater.
Digits shortestDigits(float v) {
  // v = m x 2^q exactly; with s = 2^(q-2) the bounds are (4m - below) s and (4m + 2) s.
  int q = 0;
  const float fraction = std::frexp(v, &q);  // v = fraction x 2^q, 0.5 <= fraction < 1
  auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  q -= 24;
  if (q < -149) {  // subnormal: m x 2^q with q = -149
    m >>= (-149 - q);
    q = -149;
  }
  // The gap below is half as wide at a power of two (not for the smallest exponent).
  const bool narrowBelow = m == (std::uint64_t{1} << 23) && q > -149;
  const std::uint64_t low = 4 * m - (narrowBelow ? 1 : 2);
  const std::uint64_t high = 4 * m + 2;
  const int s = q - 2;
  const auto inside = [&](std::uint64_t n, int k) {
    return compareScaled(low, s, n, k) < 0 && compareScaled(high, s, n, k) > 0;
  };
  // The sign of v - (n + half) x 10^k, as 8m x 2^s against (2n + 1) x 10^k.
  const auto aboveMidpoint = [&](std::uint64_t n, int k) {
    return compareScaled(8 * m, s, 2 * n + 1, k);
  };

  for (int length = shortestLength(v); length <= 17; ++length) {
    const auto [n, k] = rounded(v, length);
    // n is the nearest length-digit number; the interval is narrower than one
    // unit on n's side, so only n - 1 and n + 1 can stand in for it.
    const int vsBelowMid = aboveMidpoint(n - 1, k);  // v against (n - 1/2) x 10^k
    const int vsAboveMid = aboveMidpoint(n, k);      // v against (n + 1/2) x 10^k
    if (vsAboveMid == 0 && inside(n + 1, k)) return normalise(n + 1, k);  // tie: the greater
    if (inside(n, k)) return normalise(n, k);
    if (vsBelowMid == 0 && n > 1 && inside(n - 1, k)) return normalise(n - 1, k);
    // n is outside: the one on v's side of n is the nearer.
    const bool vAboveN = compareScaled(4 * m, s, n, k) > 0;
    if (vAboveN && inside(n + 1, k)) return normalise(n + 1, k);
    if (!vAboveN && n > 1 && inside(n - 1, k)) return normalise(n - 1, k);
  }
  const auto [n, k] = rounded(v, 9);  // not reached: nine digits always lie inside
  return normalise(n, k);
}

}  // namespace

std::string showFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  std::string text;
  if (std::signbit(v)) {
    text.push_back('-');  // not `text = "-"`, which GCC 12 warns about wrongly (-Wrestrict)
    v = -v;
  }
  if (v == 0.0f) return text.append("0.0");

  const auto [digits, e] = shortestDigits(v);
  const auto n = static_cast<int>(digits.size());
  const auto at = [&](int i) { return static_cast<std::size_t>(i); };
  if (0 <= e && e <= 7) {
    // Positional: the first e digits (zero-filled), the point, the rest or a 0.
    if (e == 0) return text.append("0.").append(digits);
    text.append(digits, 0, at(std::min(e, n)));
    text.append(at(std::max(0, e - n)), '0');
    text.push_back('.');
    return e < n ? text.append(digits, at(e)) : text.append("0");
  }
  // Exponent: d1, the point, the other digits or a 0, "e" and e - 1.
  text.push_back(digits[0]);
  text.push_back('.');
  text.append(n > 1 ? digits.substr(1) : "0");
  text.push_back('e');
  return text.append(std::to_string(e - 1));
}

std::string showPercent(float x) { return showFloat(x * 100.0f); }

}  // namespace ui
