// The parser of the browser's messages: whatever arrives, it gives a message or an error
// with a reason, never a throw or a crash; and every message it accepts, written again by
// the encoders, reads back as the same message.

#include "gui/protocol.hpp"

#include "check.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace gui::protocol;

void expectSameAfterEncoding(const ClientMessage& parsed) {
  if (const auto* event = std::get_if<EventMessage>(&parsed)) {
    const ClientMessage again = parseClientMessage(encodeEvent(event->handle, event->event));
    const auto* back = std::get_if<EventMessage>(&again);
    if (!back || back->handle != event->handle || back->event != event->event) {
      fuzz::fail("an event reads back differently");
    }
  } else if (const auto* input = std::get_if<InputMessage>(&parsed)) {
    const ClientMessage again =
        parseClientMessage(encodeInput(input->handle, input->value, input->cut));
    const auto* back = std::get_if<InputMessage>(&again);
    if (!back || back->handle != input->handle || back->value != input->value ||
        back->cut != input->cut) {
      fuzz::fail("an input reads back differently");
    }
  } else if (const auto* ack = std::get_if<AckMessage>(&parsed)) {
    const ClientMessage again = parseClientMessage(encodeAck(ack->batch));
    const auto* back = std::get_if<AckMessage>(&again);
    if (!back || back->batch != ack->batch) fuzz::fail("an acknowledgement reads back differently");
  } else if (std::get<ParseError>(parsed).reason.empty()) {
    fuzz::fail("an error without a reason");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  expectSameAfterEncoding(parseClientMessage(message));
  return 0;
}
