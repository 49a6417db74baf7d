/*
 * Turns page changes and browser reports into JSON text and back. Encoders build their messages by
 * hand with appendJsonString and appendNumber; decoders parse with Boost.JSON, then check the
 * exact shape before they hand out a typed result. The ops of a batch depend on each other,
 * because one may leave out its element or name a string by number, so a single BatchDecoder must
 * read them in order. Malformed input comes back as an empty optional with a reason, or as a
 * ParseError.
 */
#include "gui/protocol.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <limits>

namespace gui::protocol {

namespace json = boost::json;

namespace {

// The index of a name is the numeric value of its Event: eventName, eventFromName and the listen
// op all convert by position, so the order here must follow the enum.
constexpr std::array<std::string_view, 3> eventNames{"click", "mouseenter", "mouseleave"};

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  // Plain char may be signed, and then no byte would compare as 0xC2 or above.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  // Checks the bound first, so a sequence cut off by the end of the text gives 0 instead of a read
  // past it.
  const auto cont = [&](std::size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
  // 0xC0 and 0xC1 could only start overlong forms, so the range begins at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    const unsigned char c1 = byte(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    const unsigned char c1 = byte(i + 1);
    if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
    if (c == 0xF4 && c1 > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  // ASCII bytes end here as well, so callers must handle them: appendJsonString asks only from
  // 0x80 up, and encodeInputReport counts 0 as one byte.
  return 0;
}

// Boost.JSON stores 5 as int64 and uses uint64 only for what int64 cannot hold, so both kinds are
// accepted. A number written as 5.0 is a double and is refused.
std::optional<std::uint64_t> asUnsigned(const json::value& v) {
  if (v.is_uint64()) return v.get_uint64();
  if (v.is_int64() && v.get_int64() >= 0) return static_cast<std::uint64_t>(v.get_int64());
  return std::nullopt;
}

std::optional<std::uint32_t> asHandle(const json::value& v) {
  const auto n = asUnsigned(v);
  // Without the range check 4294967296 would wrap to 0, the handle of the body.
  if (!n || *n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

std::optional<json::value> parseJson(std::string_view text, std::string& error) {
  json::parse_options options;
  // The deepest valid message needs four levels: the batch object, its array o, an op, and a
  // [literal] inside the op.
  options.max_depth = 8;
  boost::system::error_code ec;
  json::value v = json::parse(json::string_view(text.data(), text.size()), ec, {}, options);
  if (ec) {
    error = "invalid JSON: " + ec.message();
    return std::nullopt;
  }
  return v;
}

std::string toString(const json::string& s) { return std::string(s.data(), s.size()); }

}  // namespace

// Sizes count the opcode and the handle: a text op is opcode, handle, text, so 3. For attributes,
// styles and listen this is the size with a single pair or event. 0 means no fixed size.
std::size_t fullSize(int op) {
  switch (op) {
    case opSetId:
    case opSetClass:
    case opSetText:
    case opSetValue:
    case opSetEnabled:
    case opListen:
    case opCreate:
      return 3;
    case opSetAttribute:
    case opSetStyle:
      return 4;
    case opRemove:
    case opRelease:
    case opSetTitle:
    case opLinkStyleSheet:
      return 2;
    default:
      return 0;
  }
}

std::string_view eventName(Event event) { return eventNames[static_cast<std::size_t>(event)]; }

std::optional<Event> eventFromName(std::string_view name) {
  for (std::size_t i = 0; i < eventNames.size(); ++i) {
    if (eventNames[i] == name) return static_cast<Event>(i);
  }
  return std::nullopt;
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8Length(text, i);
      if (n == 0) {
        // Skips just one byte, so valid text after a broken sequence survives: 0xE2 followed by A
        // gives U+FFFD and then A.
        out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid sequence
        ++i;
      } else {
        out.append(text.substr(i, n));
        i += n;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
}

void appendNumber(std::string& out, std::uint64_t n) {
  // The largest 64-bit number has 20 digits, so the conversion cannot run out of room and its
  // error code needs no check.
  std::array<char, 24> buf{};
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), n);
  out.append(buf.data(), result.ptr);
}

// Inserts ops unchecked, so they must already be encoded and comma separated. Batch 7 without ops
// gives {"b":7,"o":[]}.
std::string encodeBatch(std::uint64_t batch, std::string_view ops) {
  std::string message;
  message.reserve(ops.size() + 32);
  message += "{\"b\":";
  appendNumber(message, batch);
  message += ",\"o\":[";
  message += ops;
  message += "]}";
  return message;
}

namespace {

// Decodes the ops of one batch, keeping the previous op's element and the string table.
class BatchDecoder {
 public:
  explicit BatchDecoder(std::string& error) : error_(error) {}

  bool decode(const json::array& ops, std::vector<Change>& out) {
    for (const json::value& opValue : ops) {
      const json::array* op = opValue.if_array();
      if (!op || op->empty()) return fail("batch: op is not a non-empty array");
      const auto code = asUnsigned((*op)[0]);
      // The range is checked on the 64-bit number, before the cast to int could change it.
      if (!code || *code > opRelease) return fail("batch: unknown opcode");
      if (!decodeOp(static_cast<int>(*code), *op, out)) {
        return fail("batch: bad operands for opcode " + std::to_string(*code));
      }
    }
    return true;
  }

 private:
  bool fail(std::string reason) {
    error_ = std::move(reason);
    return false;
  }

  // A string operand: a literal, [literal] (also the table's next entry), or an entry number.
  std::optional<std::string> text(const json::value& v) {
    if (const json::string* s = v.if_string()) return toString(*s);
    if (const json::array* a = v.if_array()) {
      if (a->size() != 1 || !(*a)[0].is_string()) return std::nullopt;
      // Entries are numbered in order of appearance: the first [literal] of a batch is entry 0,
      // and a later operand 0 repeats it. A plain literal gets no number.
      table_.push_back(toString((*a)[0].get_string()));
      return table_.back();
    }
    const auto n = asUnsigned(v);
    if (!n || *n >= table_.size()) return std::nullopt;
    return table_[*n];
  }

  // Names the op's element: the handle at op[1] in the full form, else the previous op's.
  // Returns the index of the first operand after it, 0 on failure.
  std::size_t target(const json::array& op, bool full, std::uint32_t& handle) {
    // Reads op[1] unchecked, so callers ask for the full form only when the op has at least two
    // items. Index 0 holds the opcode, which leaves 0 free to signal failure.
    if (full) {
      const auto h = asHandle(op[1]);
      if (!h) return 0;
      handle = *h;
    } else {
      if (!current_) return 0;
      handle = *current_;
    }
    current_ = handle;
    return full ? 2 : 1;
  }

  bool decodeOp(int code, const json::array& op, std::vector<Change>& out) {
    const std::size_t size = op.size();
    Change change;
    // Relies on Change::Kind having the same numbers as the opcodes.
    change.kind = static_cast<Change::Kind>(code);
    switch (code) {
      case opSetTitle:
      case opLinkStyleSheet: {
        // These ops have no element and leave current_ alone, so a short op after them still
        // refers to the element named before.
        const auto value = size == 2 ? text(op[1]) : std::nullopt;
        if (!value) return false;
        change.value = *value;
        out.push_back(std::move(change));
        return true;
      }
      case opCreate: {
        if (size == 2) {  // the handle after the previous op's element
          // After element 7 the short form creates 8. The largest handle is refused because adding
          // one would wrap to 0, the body.
          if (!current_ || *current_ == std::numeric_limits<std::uint32_t>::max()) return false;
          current_ = *current_ + 1;
          change.element = *current_;
        } else if (size != 3 || !target(op, true, change.element)) {
          return false;
        }
        const auto tag = text(op[size - 1]);
        if (!tag) return false;
        change.name = *tag;
        out.push_back(std::move(change));
        return true;
      }
      case opSetAttribute:
      case opSetStyle: {
        // One or more name/value pairs: an even size names the element.
        if (size < 3) return false;
        // Six items are opcode, handle and two pairs, so k is 2; five are opcode and two pairs, so
        // k is 1. Either way an even number of operands is left and the loop uses them all.
        std::size_t k = target(op, size % 2 == 0, change.element);
        if (k == 0) return false;
        for (; k + 1 < size; k += 2) {
          // Name and value are read in separate statements because each may add a table entry, and
          // the numbering depends on that order.
          auto name = text(op[k]);
          auto value = text(op[k + 1]);
          if (!name || !value) return false;
          change.name = std::move(*name);
          change.value = std::move(*value);
          // Copied, not moved: the next pair needs the same kind and element.
          out.push_back(change);
        }
        return true;
      }
      case opListen: {
        // [11,k] or [11,h,k,...]: the events in the order they were first listened for.
        if (size < 2) return false;
        // Two items mean one event for the previous element. Two or more events need the handle,
        // since the first number would otherwise be taken for it.
        std::size_t k = target(op, size >= 3, change.element);
        if (k == 0) return false;
        for (; k < size; ++k) {
          const auto event = asUnsigned(op[k]);
          if (!event || *event >= eventNames.size()) return false;
          change.name = std::string(eventNames[*event]);
          out.push_back(change);
        }
        return true;
      }
      case opAppend:
      case opReplaceChildren:
        // The handle is required here, as a child's handle could not be told from it. Two items
        // are valid and give an empty child list. Children do not become current_, so a following
        // short op refers to the parent.
        if (size < 2 || !target(op, true, change.element)) return false;
        for (std::size_t k = 2; k < size; ++k) {
          const auto child = asHandle(op[k]);
          if (!child) return false;
          change.children.push_back(*child);
        }
        out.push_back(std::move(change));
        return true;
      default:
        break;
    }
    // The remaining ops have a fixed size; one item fewer leaves out the handle.
    const std::size_t full = fullSize(code);
    // A text op may have 3 items or 2, a remove 2 or 1. A code for which fullSize gives 0 fails
    // here, because decode has already refused empty ops.
    if (size != full && size + 1 != full) return false;
    const std::size_t k = target(op, size == full, change.element);
    if (k == 0) return false;
    switch (code) {
      case opSetId:
      case opSetClass:
      case opSetText:
      case opSetValue: {
        auto value = text(op[k]);
        if (!value) return false;
        change.value = std::move(*value);
        break;
      }
      case opSetEnabled: {
        const auto flag = asUnsigned(op[k]);
        if (!flag || *flag > 1) return false;
        change.value = *flag ? "true" : "false";
        break;
      }
      default:  // remove, release
        break;
    }
    out.push_back(std::move(change));
    return true;
  }

  std::string& error_;
  // Empty until an op names an element, so a batch cannot start with an op that relies on a
  // previous one.
  std::optional<std::uint32_t> current_;
  std::vector<std::string> table_;
};

}  // namespace

// Writes to error only on failure, and error may be null. Changes decoded before a bad op are
// dropped with out, so the caller gets a whole batch or nothing.
std::optional<DecodedBatch> decodeBatch(std::string_view message, std::string* error) {
  std::string local;
  std::string& err = error ? *error : local;
  try {
    auto parsed = parseJson(message, err);
    if (!parsed) return std::nullopt;
    const json::object* obj = parsed->if_object();
    if (!obj || obj->size() != 2) return err = "batch: not an object with b and o", std::nullopt;
    const json::value* b = obj->if_contains("b");
    const json::value* o = obj->if_contains("o");
    if (!b || !o || !asUnsigned(*b) || !o->is_array())
      return err = "batch: bad b or o", std::nullopt;
    DecodedBatch out;
    out.batch = *asUnsigned(*b);
    // A new decoder for each batch: neither the current element nor the string table carries over.
    BatchDecoder decoder(err);
    if (!decoder.decode(o->get_array(), out.changes)) return std::nullopt;
    return out;
  } catch (const std::exception& e) {
    err = std::string("batch: ") + e.what();
    return std::nullopt;
  }
}

// Exceptions become a ParseError, because one that left this noexcept function would end the
// process.
ClientMessage parseClientMessage(std::string_view message) noexcept {
  try {
    std::string error;
    auto parsed = parseJson(message, error);
    if (!parsed) return ParseError{std::move(error)};
    const json::object* obj = parsed->if_object();
    if (!obj) return ParseError{"message is not a JSON object"};
    const json::value* t = obj->if_contains("t");
    if (!t || !t->is_string()) return ParseError{"message without a string \"t\""};
    const json::string& type = t->get_string();
    // Equal counts plus every key found means exactly these keys, so an extra key is refused and
    // the at() calls that follow find theirs.
    const auto only = [&](std::initializer_list<std::string_view> keys) {
      if (obj->size() != keys.size()) return false;
      for (const std::string_view key : keys) {
        if (!obj->contains(json::string_view(key.data(), key.size()))) return false;
      }
      return true;
    };
    if (type == "e") {
      if (!only({"t", "h", "k"})) return ParseError{"event: expected the keys t, h, k"};
      const auto h = asHandle(obj->at("h"));
      const json::string* k = obj->at("k").if_string();
      if (!h) return ParseError{"event: bad handle"};
      // A k that is not a string is reported like an unknown name.
      const auto event = k ? eventFromName(std::string_view(k->data(), k->size())) : std::nullopt;
      if (!event) return ParseError{"event: unknown event kind"};
      return EventMessage{*h, *event};
    }
    if (type == "i") {
      const json::value* cut = obj->if_contains("cut");
      if (!(cut ? only({"t", "h", "v", "cut"}) : only({"t", "h", "v"}))) {
        return ParseError{"input: expected the keys t, h, v and perhaps cut"};
      }
      const auto h = asHandle(obj->at("h"));
      const json::string* v = obj->at("v").if_string();
      if (!h) return ParseError{"input: bad handle"};
      if (!v) return ParseError{"input: value is not a string"};
      // Only the mark itself: a whole value is sent without the key.
      if (cut && !(cut->is_bool() && cut->get_bool())) return ParseError{"input: cut is not true"};
      return InputMessage{*h, toString(*v), cut != nullptr};
    }
    if (type == "a") {
      if (!only({"t", "b"})) return ParseError{"ack: expected the keys t, b"};
      const auto b = asUnsigned(obj->at("b"));
      if (!b) return ParseError{"ack: bad batch number"};
      return AckMessage{*b};
    }
    return ParseError{"unknown message type"};
  } catch (const std::exception& e) {
    return ParseError{std::string("message: ") + e.what()};
  } catch (...) {
    return ParseError{"message: unknown failure"};
  }
}

std::string encodeEvent(std::uint32_t handle, Event event) {
  std::string out = "{\"t\":\"e\",\"h\":";
  appendNumber(out, handle);
  out += ",\"k\":\"";
  out += eventName(event);
  out += "\"}";
  return out;
}

std::string encodeInput(std::uint32_t handle, std::string_view value, bool cut) {
  std::string out = "{\"t\":\"i\",\"h\":";
  appendNumber(out, handle);
  out += ",\"v\":";
  appendJsonString(out, value);
  // The key is left out for a whole value, since parseClientMessage refuses "cut":false.
  out += cut ? ",\"cut\":true}" : "}";
  return out;
}

std::string encodeInputReport(std::uint32_t handle, std::string_view value) {
  // Encoding never shortens a value, so an oversized one is not worth encoding. A smaller one can
  // still exceed the limit through escapes (each quote takes two bytes), hence the second check on
  // the finished message.
  if (value.size() <= maxMessageBytes) {  // else its message cannot fit
    std::string whole = encodeInput(handle, value);
    if (whole.size() <= maxMessageBytes) return whole;
  }
  // The beginning, counted in UTF-16 units as the browser counts: two for a code point of four
  // bytes, one for any other (a byte that starts no valid sequence becomes U+FFFD).
  std::size_t end = 0;
  for (std::size_t units = 0; end < value.size();) {
    // At least 1, so that ASCII and invalid bytes, for which utf8Length gives 0, still move the
    // loop forward.
    const std::size_t n = std::max<std::size_t>(utf8Length(value, end), 1);
    units += n == 4 ? 2 : 1;
    // Stops before the code point that would pass the limit, so none is split: with one unit left,
    // a four-byte code point is dropped whole.
    if (units > cutUnits) break;
    end += n;
  }
  return encodeInput(handle, value.substr(0, end), true);
}

std::string encodeAck(std::uint64_t batch) {
  std::string out = "{\"t\":\"a\",\"b\":";
  appendNumber(out, batch);
  out += '}';
  return out;
}

}  // namespace gui::protocol
