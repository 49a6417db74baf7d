// ui::readInteger against a slow, plain reader of the same grammar, written from the
// grammar alone: decode the UTF-8 text into code points, cut it into tokens, then parse the
// tokens by recursive descent. Any disagreement stops the fuzzer.

#include "ui/shell/read_integer.hpp"

#include "check.hpp"
#include "utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isWhiteSpace(char32_t c) {
  // The five controls, then the Unicode general category Zs (space separator).
  constexpr char32_t spaces[] = {
      0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x0020, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002,
      0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000,
  };
  for (const char32_t s : spaces) {
    if (c == s) return true;
  }
  return false;
}

bool isAsciiAlnum(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct Token {
  enum Kind { open, close, minus, number } kind;
  std::u32string text;  // for a number: the whole run of letters and digits
};

// Tokens of the text, or nothing when some character is none of white space, "(", ")",
// "-" or a run of ASCII letters and digits starting with a digit.
std::optional<std::vector<Token>> tokenize(const std::vector<char32_t>& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    if (isWhiteSpace(c)) {
      ++i;
    } else if (c == '(') {
      tokens.push_back({Token::open, {}}), ++i;
    } else if (c == ')') {
      tokens.push_back({Token::close, {}}), ++i;
    } else if (c == '-') {
      tokens.push_back({Token::minus, {}}), ++i;
    } else if (c >= '0' && c <= '9') {
      std::u32string run;
      while (i < text.size() && isAsciiAlnum(text[i])) run += text[i++];
      tokens.push_back({Token::number, run});
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

int digitIn(char32_t c, unsigned base) {
  int d = 99;
  if (c >= '0' && c <= '9') d = static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'z') d = static_cast<int>(c - 'a') + 10;
  if (c >= 'A' && c <= 'Z') d = static_cast<int>(c - 'A') + 10;
  return d < static_cast<int>(base) ? d : -1;
}

// The value modulo 2^64 of a number token, or nothing when the run is no number.
std::optional<std::uint64_t> numberValue(const std::u32string& run) {
  unsigned base = 10;
  std::u32string digits = run;
  if (run.size() >= 2 && run[0] == '0' && (run[1] == 'x' || run[1] == 'X')) {
    base = 16, digits = run.substr(2);
  } else if (run.size() >= 2 && run[0] == '0' && (run[1] == 'o' || run[1] == 'O')) {
    base = 8, digits = run.substr(2);
  }
  if (digits.empty()) return std::nullopt;
  // Horner's scheme in 128 bits, reduced modulo 2^64 after every step.
  unsigned __int128 value = 0;
  for (const char32_t c : digits) {
    const int d = digitIn(c, base);
    if (d < 0) return std::nullopt;
    value = (value * base + static_cast<unsigned>(d)) % (static_cast<unsigned __int128>(1) << 64);
  }
  return static_cast<std::uint64_t>(value);
}

struct Parsed {
  std::uint64_t bits;  // the value modulo 2^64
  std::size_t next;    // the first token after the form
};

// form := number | "-" number | "(" form ")"
std::optional<Parsed> parseForm(const std::vector<Token>& tokens, std::size_t i) {
  if (i >= tokens.size()) return std::nullopt;
  switch (tokens[i].kind) {
    case Token::number: {
      const auto value = numberValue(tokens[i].text);
      if (!value) return std::nullopt;
      return Parsed{*value, i + 1};
    }
    case Token::minus: {
      if (i + 1 >= tokens.size() || tokens[i + 1].kind != Token::number) return std::nullopt;
      const auto value = numberValue(tokens[i + 1].text);
      if (!value) return std::nullopt;
      return Parsed{0 - *value, i + 2};  // 2^64 - value, modulo 2^64
    }
    case Token::open: {
      const auto inner = parseForm(tokens, i + 1);
      if (!inner || inner->next >= tokens.size() || tokens[inner->next].kind != Token::close) {
        return std::nullopt;
      }
      return Parsed{inner->bits, inner->next + 1};
    }
    case Token::close:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int64_t> referenceReadInteger(std::string_view text) {
  const auto codePoints = fuzz::decodeUtf8(text);
  if (!codePoints) return std::nullopt;
  const auto tokens = tokenize(*codePoints);
  if (!tokens) return std::nullopt;
  const auto parsed = parseForm(*tokens, 0);
  if (!parsed || parsed->next != tokens->size()) return std::nullopt;
  // Two's complement: the upper half of the 64-bit range stands for the negative values.
  if (parsed->bits < (std::uint64_t{1} << 63)) return static_cast<std::int64_t>(parsed->bits);
  return -static_cast<std::int64_t>(~parsed->bits) - 1;
}

std::string show(const std::optional<std::int64_t>& v) {
  return v ? std::to_string(*v) : std::string("nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int64_t> got = ui::readInteger(text);
  const std::optional<std::int64_t> expected = referenceReadInteger(text);
  if (got != expected) {
    fuzz::fail("readInteger gave " + show(got) + ", the reference " + show(expected));
  }
  return 0;
}
