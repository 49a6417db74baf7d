/*
 * Pins down the wire format in both directions: how text becomes a JSON string, which client
 * messages parse, and how a batch of ops decodes into gui::Change records. Encoder output is
 * checked against exact text or fed back through the parser, while the decoders also get
 * handwritten JSON, so a change to both sides at once still shows. Parse failures come back as
 * values: a ParseError alternative for client messages, and an empty result plus an error string
 * for batches. The tests share no state, and each batch is decoded on its own.
 */
#include "gui/protocol.hpp"

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <string>
#include <variant>
#include <vector>

namespace {

using namespace gui::protocol;

TEST(JsonString, EscapesAndKeepsTheTextValidUtf8) {
  struct Case {
    std::string in;
    std::string json;     // the literal written
    std::string decoded;  // what a JSON parser reads back
  };
  const std::vector<Case> cases{
      {"plain", "\"plain\"", "plain"},
      {"", "\"\"", ""},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
      {"line\nfeed\ttab\rcr", "\"line\\nfeed\\ttab\\rcr\"", "line\nfeed\ttab\rcr"},
      {std::string("nul\0x", 5), "\"nul\\u0000x\"", std::string("nul\0x", 5)},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\"", "\x01\x1f\x7f"},
      {"</script>", "\"</script>\"", "</script>"},
      {"計算中...", "\"計算中...\"", "計算中..."},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},          // 4-byte sequence
      {"a\xFFz", "\"a\xEF\xBF\xBDz\"", "a\xEF\xBF\xBDz"},                        // stray byte
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // surrogate
      {"\xE3\x81", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    std::string out;
    // The function appends, so the buffer has to start empty for the exact comparison below to
    // hold.
    appendJsonString(out, c.in);
    EXPECT_EQ(out, c.json) << c.in;
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(out, ec);
    // Stops here on a parse failure, since as_string() on the null value left behind would throw
    // and hide the cause.
    ASSERT_FALSE(ec) << c.in << ": " << ec.message();
    EXPECT_EQ(std::string(v.as_string()), c.decoded) << c.in;
  }
}

// Covers events, inputs and acks, with the keys in varying order: "t" may come last, so the kind
// can't be assumed to be known when the other fields are read.
TEST(ClientMessage, ParsesTheThreeKinds) {
  const auto event = parseClientMessage(R"({"t":"e","h":12,"k":"click"})");
  ASSERT_TRUE(std::holds_alternative<EventMessage>(event));
  EXPECT_EQ(std::get<EventMessage>(event).handle, 12u);
  EXPECT_EQ(std::get<EventMessage>(event).event, gui::Event::click);

  const auto leave = parseClientMessage(R"({"k":"mouseleave","h":0,"t":"e"})");
  ASSERT_TRUE(std::holds_alternative<EventMessage>(leave));
  EXPECT_EQ(std::get<EventMessage>(leave).event, gui::Event::mouseLeave);

  // 4294967295 is the largest 32-bit handle; one more is among the rejected messages below. In the
  // raw literal \n is a JSON escape, so the parsed value holds a real newline.
  const auto input = parseClientMessage(R"({"t":"i","h":4294967295,"v":"1\n\"2\" 三"})");
  ASSERT_TRUE(std::holds_alternative<InputMessage>(input));
  EXPECT_EQ(std::get<InputMessage>(input).handle, 4294967295u);
  EXPECT_EQ(std::get<InputMessage>(input).value, "1\n\"2\" 三");
  EXPECT_FALSE(std::get<InputMessage>(input).cut);

  // "cut" is optional: when absent, as in the previous message, the flag reads false.
  const auto cut = parseClientMessage(R"({"cut":true,"t":"i","h":4,"v":"abc"})");
  ASSERT_TRUE(std::holds_alternative<InputMessage>(cut));
  EXPECT_EQ(std::get<InputMessage>(cut).value, "abc");
  EXPECT_TRUE(std::get<InputMessage>(cut).cut);

  const auto ack = parseClientMessage(R"({"t":"a","b":7})");
  ASSERT_TRUE(std::holds_alternative<AckMessage>(ack));
  EXPECT_EQ(std::get<AckMessage>(ack).batch, 7u);

  // What the encoders write is what the parser reads.
  const auto round = parseClientMessage(encodeInput(3, "x\xFFy"));
  // The 0xFF byte was replaced with U+FFFD while encoding. Sent raw, it would be refused, as the
  // invalid UTF-8 row in the next test shows.
  ASSERT_TRUE(std::holds_alternative<InputMessage>(round));
  EXPECT_EQ(std::get<InputMessage>(round).value, "x\xEF\xBF\xBDy");
  EXPECT_FALSE(std::get<InputMessage>(round).cut);
  const auto roundCut = parseClientMessage(encodeInput(3, "x", true));
  ASSERT_TRUE(std::holds_alternative<InputMessage>(roundCut));
  EXPECT_TRUE(std::get<InputMessage>(roundCut).cut);
  EXPECT_TRUE(std::holds_alternative<EventMessage>(
      parseClientMessage(encodeEvent(3, gui::Event::mouseEnter))));
  EXPECT_TRUE(std::holds_alternative<AckMessage>(parseClientMessage(encodeAck(99))));
}

TEST(ClientMessage, MalformedInputIsAnErrorNeverAThrow) {
  // Parsing is strict: unknown keys, wrong types, fractional or out-of-range numbers and different
  // letter case are errors, as is anything after the closing brace. "cut" may only be true, so
  // even false is refused. The last row is 15 characters of valid JSON plus a NUL, hence the
  // length of 16.
  const std::vector<std::string> bad{
      "",
      "   ",
      "{",
      "null",
      "[]",
      "\"e\"",
      "12",
      R"({})",
      R"({"t":1})",
      R"({"t":"x"})",
      R"({"t":"E","h":1,"k":"click"})",
      R"({"t":"e","h":1})",
      R"({"t":"e","k":"click"})",
      R"({"t":"e","h":-1,"k":"click"})",
      R"({"t":"e","h":1.5,"k":"click"})",
      R"({"t":"e","h":4294967296,"k":"click"})",
      R"({"t":"e","h":"1","k":"click"})",
      R"({"t":"e","h":1,"k":"dblclick"})",
      R"({"t":"e","h":1,"k":"Click"})",
      R"({"t":"e","h":1,"k":2})",
      R"({"t":"e","h":1,"k":"click","x":0})",
      R"({"t":"i","h":1})",
      R"({"t":"i","h":1,"v":5})",
      R"({"t":"i","h":1,"v":null})",
      R"({"t":"i","h":1,"v":"x","w":0})",
      R"({"t":"i","h":1,"v":"x","cut":false})",
      R"({"t":"i","h":1,"v":"x","cut":1})",
      R"({"t":"i","h":1,"v":"x","cut":"true"})",
      R"({"t":"i","h":1,"v":"x","cut":true,"w":0})",
      R"({"t":"i","h":1,"cut":true})",
      R"({"t":"a"})",
      R"({"t":"a","b":-3})",
      R"({"t":"a","b":"7"})",
      R"({"t":"a","b":7} trailing)",
      R"({"t":"a","b":7}{"t":"a","b":8})",
      "{\"t\":\"i\",\"h\":1,\"v\":\"\xFF\"}",  // invalid UTF-8
      R"({"t":"i","h":1,"v":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
      std::string("{\"t\":\"a\",\"b\":7}\0", 16),
  };
  for (const std::string& message : bad) {
    // Called without a try block, so an exception would fail the test.
    const auto parsed = parseClientMessage(message);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << message;
    EXPECT_FALSE(std::get<ParseError>(parsed).reason.empty()) << message;
  }
}

TEST(Batch, EncodesAndDecodesEveryOp) {
  using Kind = gui::Change::Kind;
  std::string ops;
  // Joins the ops with commas but adds no outer brackets; encodeBatch supplies those.
  const auto add = [&](std::string op) {
    if (!ops.empty()) ops += ',';
    ops += op;
  };
  add(R"([0,1,"svg"])");
  add(R"([1,1,"i"])");
  add(R"([2,1,""])");
  add(R"([3,1,"viewBox","0 0 24 24"])");
  add(R"([4,1,"t"])");
  add(R"([5,1,"v"])");
  add(R"([6,1,0])");
  add(R"([6,1,1])");
  add(R"([7,1,"display","none"])");
  add(R"([8,0,1,2,3])");
  add(R"([9,0])");
  add(R"([10,1])");
  add(R"([11,1,2])");
  add(R"([12,"title"])");
  add(R"([13,"/static/css/style.css"])");
  add(R"([14,1])");
  const std::string message = encodeBatch(42, ops);
  // The prefix is 13 characters long for batch number 42; a number with more digits would need a
  // longer substr.
  EXPECT_EQ(message.substr(0, 13), R"({"b":42,"o":[)");
  std::string error;
  const auto decoded = decodeBatch(message, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->batch, 42u);
  // Fields that an op doesn't use must be empty, because the final comparison covers whole Change
  // records in order. Ops 12 and 13 name no element and give handle 0, while op 6 turns its 0 or 1
  // into "false" or "true".
  const auto change = [](Kind kind, std::uint32_t h, std::string name, std::string value,
                         std::vector<std::uint32_t> children = {}) {
    return gui::Change{kind, h, std::move(name), std::move(value), std::move(children)};
  };
  const std::vector<gui::Change> expected{
      change(Kind::create, 1, "svg", ""),
      change(Kind::setId, 1, "", "i"),
      change(Kind::setClass, 1, "", ""),
      change(Kind::setAttribute, 1, "viewBox", "0 0 24 24"),
      change(Kind::setText, 1, "", "t"),
      change(Kind::setValue, 1, "", "v"),
      change(Kind::setEnabled, 1, "", "false"),
      change(Kind::setEnabled, 1, "", "true"),
      change(Kind::setStyle, 1, "display", "none"),
      change(Kind::append, 0, "", "", {1, 2, 3}),
      change(Kind::replaceChildren, 0, "", ""),
      change(Kind::remove, 1, "", ""),
      change(Kind::listen, 1, "mouseleave", ""),
      change(Kind::setTitle, 0, "", "title"),
      change(Kind::linkStyleSheet, 0, "", "/static/css/style.css"),
      change(Kind::release, 1, "", ""),
  };
  EXPECT_EQ(decoded->changes, expected);
}

TEST(Batch, ShortFormsApplyToThePreviousOpsElement) {
  using Kind = gui::Change::Kind;
  // An op without a handle takes the element of the op before it. The create sets 7, which lasts
  // through [6,0]; in [11,0] the lone number is therefore the event, not a handle. [8,0,7] names
  // parent 0, so [10] removes 0 rather than 7, and [1,9,"x"] then moves on to 9.
  const auto decoded = decodeBatch(
      R"({"b":3,"o":[[0,7,"div"],[2,"cell"],[7,"color","#A00"],[11,0],[6,0],[8,0,7],[10],)"
      R"([1,9,"x"],[3,"d","M0"],[4,""],[5,"v"],[14]]})");
  ASSERT_TRUE(decoded);
  const std::vector<std::pair<Kind, std::uint32_t>> expected{
      {Kind::create, 7},       {Kind::setClass, 7}, {Kind::setStyle, 7}, {Kind::listen, 7},
      {Kind::setEnabled, 7},   {Kind::append, 0},   {Kind::remove, 0},   {Kind::setId, 9},
      {Kind::setAttribute, 9}, {Kind::setText, 9},  {Kind::setValue, 9}, {Kind::release, 9}};
  // Must stop on a size mismatch, as the loop indexes both lists by the expected length.
  ASSERT_EQ(decoded->changes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(decoded->changes[i].kind, expected[i].first) << i;
    EXPECT_EQ(decoded->changes[i].element, expected[i].second) << i;
  }
  EXPECT_EQ(decoded->changes[2].name, "color");
  EXPECT_EQ(decoded->changes[2].value, "#A00");
  EXPECT_EQ(decoded->changes[3].name, "click");
  // Each batch starts without a previous element.
  EXPECT_FALSE(decodeBatch(R"({"b":4,"o":[[2,"cell"]]})"));
  // A title op has no element, so the [10] after it still has nothing to refer to.
  EXPECT_FALSE(decodeBatch(R"({"b":4,"o":[[12,"t"],[10]]})"));
}

TEST(Batch, StringTableGroupedPairsAndEventsAndCreatesWithoutHandle) {
  using Kind = gui::Change::Kind;
  // A string in brackets is used and also added to the table; a number in a string's place looks
  // it up. Here "div" is entry 0, "cell" 1 and "50%" 2, while plain strings such as "width" take
  // no entry. [0,0] creates another "div" with handle 5, one above 4. For styles, an even number
  // of arguments means that the handle is left out: [7,0,1] sets "div" to "cell" on element 4.
  // [11,5,1,2,0] expands into three listens on 5.
  const auto decoded = decodeBatch(
      R"({"b":5,"o":[[0,4,["div"]],[0,0],[1,["cell"]],[7,4,"width",["50%"],"height",2],)"
      R"([7,0,1],[3,"d","M0","fill",1],[11,5,1,2,0],[11,4,0],[2,1],[8,4,5]]})");
  ASSERT_TRUE(decoded);
  const auto change = [](Kind kind, std::uint32_t h, std::string name, std::string value,
                         std::vector<std::uint32_t> children = {}) {
    return gui::Change{kind, h, std::move(name), std::move(value), std::move(children)};
  };
  const std::vector<gui::Change> expected{
      change(Kind::create, 4, "div", ""),         change(Kind::create, 5, "div", ""),
      change(Kind::setId, 5, "", "cell"),         change(Kind::setStyle, 4, "width", "50%"),
      change(Kind::setStyle, 4, "height", "50%"), change(Kind::setStyle, 4, "div", "cell"),
      change(Kind::setAttribute, 4, "d", "M0"),   change(Kind::setAttribute, 4, "fill", "cell"),
      change(Kind::listen, 5, "mouseenter", ""),  change(Kind::listen, 5, "mouseleave", ""),
      change(Kind::listen, 5, "click", ""),       change(Kind::listen, 4, "click", ""),
      change(Kind::setClass, 4, "", "cell"),      change(Kind::append, 4, "", "", {5}),
  };
  EXPECT_EQ(decoded->changes, expected);
  // The table belongs to its batch.
  EXPECT_FALSE(decodeBatch(R"({"b":6,"o":[[0,4,0]]})"));
}

TEST(Batch, DecoderRejectsWhatTheClientWouldNotApply) {
  // Rows that begin with [0,1,"div"] do so to supply a previous element, so that the second op
  // fails for its own fault. In the row with [1,0], "div" was written plain and so never entered
  // the table, which leaves index 0 unknown.
  const std::vector<std::string> bad{
      R"({"b":1})",
      R"({"b":1,"o":{}})",
      R"({"b":-1,"o":[]})",
      R"({"b":1,"o":[[]]})",
      R"({"b":1,"o":[[15,1]]})",
      R"({"b":1,"o":[[0,1]]})",
      R"({"b":1,"o":[[6,1,2]]})",
      R"({"b":1,"o":[[11,1,3]]})",
      R"({"b":1,"o":[[8,1,"2"]]})",
      R"({"b":1,"o":[[12]]})",
      R"({"b":1,"o":[[10,1,2]]})",
      R"({"b":1,"o":[1]})",
      R"({"b":1,"o":[[0,"div"]]})",                  // a create after no element
      R"({"b":1,"o":[[0,1,"div"],[1,0]]})",          // an entry not in the table
      R"({"b":1,"o":[[0,1,"div"],[1,["a","b"]]]})",  // a table entry of two strings
      R"({"b":1,"o":[[0,1,"div"],[1,[2]]]})",        // a table entry that is no string
      R"({"b":1,"o":[[0,1,"div"],[7,"a"]]})",        // a style without its value
      R"({"b":1,"o":[[0,1,"div"],[11,1,0,3]]})",     // an unknown event in a list
      R"({"b":1,"o":[[0,1,"div"],[1]]})",
  };
  for (const std::string& message : bad) {
    // Declared inside the loop so that a message left from an earlier row can't satisfy the check
    // that an error was reported.
    std::string error;
    EXPECT_FALSE(decodeBatch(message, &error)) << message;
    EXPECT_FALSE(error.empty()) << message;
  }
}

}  // namespace
