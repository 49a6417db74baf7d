#pragma once

// The window protocol between the server and the browser's client script.
//
// Server -> browser: one text message per batch of page changes,
//   {"b":<batch>,"o":[<op>,<op>,...]}
// batches numbered 1, 2, 3, ... per window. Each op is a JSON array whose first item is the
// opcode and whose second (except for title and style sheet) is the element's handle, a small
// integer; handle 0 is the body. The client applies the ops of a batch in order, in one go:
//   [0,h,tag]             create (svg and its shapes in the SVG namespace, the rest HTML)
//   [1,h,id]              set the id attribute
//   [2,h,class]           set the class attribute (replaces it; "" leaves it present and empty)
//   [3,h,name,value,...]  set attributes, one or more name/value pairs in order
//   [4,h,text]            set textContent (removes the children)
//   [5,h,value]           set the value property
//   [6,h,0|1]             disabled property = !enabled
//   [7,h,property,value,...]  style.setProperty for each pair in order ("" removes it)
//   [8,p,c1,c2,...]       append the children in order (moving those that have a parent)
//   [9,p,c1,c2,...]       replace all children of p
//   [10,h]                remove h from its parent
//   [11,h,k,...]          start listening for the events k (0 click, 1 mouseenter,
//                         2 mouseleave), in the order given
//   [12,title]            set the document title
//   [13,href]             add <link rel="stylesheet" type="text/css" href=...> to the head
//   [14,h]                forget h and every element inside it (their handles may be reused)
// Ops other than 8, 9, 12 and 13 may leave out h, meaning "the element of the previous op"
// (the handle, or the parent, that op named), so the ops that follow a create need not repeat
// the handle; each batch starts without one. Such short forms are told by their size: one item
// fewer for 1, 2, 4, 5, 6, 10 and 14, an odd size for 3 and 7, exactly one event for 11
// ([11,k]). A create without h ([0,tag]) makes the element with the handle after the previous
// op's element.
// Strings repeat a lot within a batch (ids, style names and values, tags), so every string
// operand is one of: a literal "text"; ["text"], the same text that also becomes the next entry
// of the batch's string table (numbered from 0, in the order the operands appear); or n, entry
// n of that table. The table starts empty in each batch.
//
// Browser -> server, one JSON object per message:
//   {"t":"e","h":12,"k":"click"}   an event (click | mouseenter | mouseleave) of element 12
//   {"t":"i","h":12,"v":"text"}    the value of input 12 after an edit (sent on every input event)
//   {"t":"i","h":12,"v":"text","cut":true}
//                                  the same for a value whose report would not fit in
//                                  maxMessageBytes: "v" is only its first cutUnits UTF-16 units
//                                  (a surrogate pair is never split)
//   {"t":"a","b":7}                batch 7 has been applied (sent for every batch, in order)
// Anything else is a protocol error and ends the connection, and so is a message of more than
// maxMessageBytes.

#include "gui/element.hpp"
#include "gui/headless.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gui::protocol {

// The largest message the server reads from the browser (the client script bounds its
// reports by the same number).
inline constexpr std::size_t maxMessageBytes = 64 * 1024;
// The UTF-16 units of the beginning that a cut input report carries: more than any file
// system allows in a name (255 bytes), few enough to send on every keystroke.
inline constexpr std::size_t cutUnits = 256;

enum Op : int {
  opCreate = 0,
  opSetId = 1,
  opSetClass = 2,
  opSetAttribute = 3,
  opSetText = 4,
  opSetValue = 5,
  opSetEnabled = 6,
  opSetStyle = 7,
  opAppend = 8,
  opReplaceChildren = 9,
  opRemove = 10,
  opListen = 11,
  opSetTitle = 12,
  opLinkStyleSheet = 13,
  opRelease = 14,
};

// The number of items of an op in full (with its handle and one operand or pair), 0 for
// append and replace.
std::size_t fullSize(int op);

std::string_view eventName(Event event);  // "click", "mouseenter", "mouseleave"
std::optional<Event> eventFromName(std::string_view name);

// Appends `text` as a JSON string literal. Invalid UTF-8 becomes U+FFFD, so the message is
// always valid UTF-8 text, as a WebSocket text frame must be.
void appendJsonString(std::string& out, std::string_view text);
void appendNumber(std::string& out, std::uint64_t n);

// Wraps the encoded ops (comma separated, without brackets) into a batch message.
std::string encodeBatch(std::uint64_t batch, std::string_view ops);

struct DecodedBatch {
  std::uint64_t batch = 0;
  std::vector<Change> changes;
};
// Decodes a batch message; nullopt (with `error` set) when it is not one.
std::optional<DecodedBatch> decodeBatch(std::string_view message, std::string* error = nullptr);

struct EventMessage {
  std::uint32_t handle;
  Event event;
};
struct InputMessage {
  std::uint32_t handle;
  std::string value;
  bool cut = false;  // `value` is only the beginning of the input's value
};
struct AckMessage {
  std::uint64_t batch;
};
struct ParseError {
  std::string reason;
};
using ClientMessage = std::variant<EventMessage, InputMessage, AckMessage, ParseError>;

// Parses one browser message; never throws.
ClientMessage parseClientMessage(std::string_view message) noexcept;

std::string encodeEvent(std::uint32_t handle, Event event);
std::string encodeInput(std::uint32_t handle, std::string_view value, bool cut = false);
// What the client script sends for an input's value: encodeInput(handle, value) when that
// fits in maxMessageBytes, else the cut form with the value's first cutUnits UTF-16 units
// (never part of a code point).
std::string encodeInputReport(std::uint32_t handle, std::string_view value);
std::string encodeAck(std::uint64_t batch);

}  // namespace gui::protocol
