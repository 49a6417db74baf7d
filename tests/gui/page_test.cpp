// Element semantics: the server's mirror must follow the browser's DOM exactly. Each test checks
// the simulated browser (built from the wire messages) and the server's mirror against each other.
#include "gui/page.hpp"
#include "gui/headless.hpp"
#include "gui/protocol.hpp"
#include "gui/window_driver.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using gui::Change;
using gui::Element;
using gui::HeadlessWindow;
using gui::Window;
using Kind = gui::Change::Kind;

// The server's mirror and the browser agree on every element reachable from the body.
void expectMirrorMatchesBrowser(HeadlessWindow& w, const Element& root) {
  gui::Page& page = w.window().page();
  // The list includes root itself, so the body is compared too. Elements not attached below root
  // are not visited.
  for (const Element& e : w.descendants(root)) {
    const gui::Node n = w.node(e);
    const std::optional<gui::Page::Slot> s = page.slot(e);
    // Must stop the test if the server has no such element, since the comparisons below
    // dereference s.
    ASSERT_TRUE(s);
    EXPECT_EQ(n.tag, s->tag);
    EXPECT_EQ(n.id, s->id);
    EXPECT_EQ(n.cls, s->cls);
    EXPECT_EQ(n.text, s->text);
    EXPECT_EQ(n.value, s->value);
    EXPECT_EQ(n.enabled, s->enabled);
    EXPECT_EQ(n.style, s->style);
    EXPECT_EQ(n.attributes, s->attributes);
    // Equal lengths are asserted first so that the loop can't index past the end of the server's
    // list.
    ASSERT_EQ(n.children.size(), s->children.size());
    for (std::size_t i = 0; i < n.children.size(); ++i) {
      // The browser's side lists Elements and the server's side bare handles, hence the
      // conversion.
      EXPECT_EQ(n.children[i].handle(), s->children[i]);
    }
  }
}

// Starts with a and b in the body, in that order, and with c and d created but attached nowhere.
// Being a plain struct and not a gtest fixture, it can be made twice in one test to get two
// separate windows.
struct Fixture {
  // Has to be declared before w. The callback given to w assigns these members while w is being
  // built, and members declared after it would be initialised later and lose their handles.
  Element a, b, c, d;
  HeadlessWindow w{[this](Window& win) {
    a = win.createElement("div");
    b = win.createElement("div");
    c = win.createElement("label");
    d = win.createElement("button");
    win.body().append({a, b});
  }};
  // Reads the browser's side; the server's side is covered by expectMirrorMatchesBrowser.
  std::vector<Element> children(const Element& e) { return w.node(e).children; }
};

// Traces one element through several parents. After the first two appends a holds d and b holds c;
// appending b to a then takes b out of the body, leaving a with d and b, and the body with a
// alone.
TEST(PageTree, AppendMovesAnElementThatHasAParent) {
  Fixture f;
  f.a.append({f.c, f.d});
  f.b.append(f.c);
  EXPECT_EQ(f.children(f.a), std::vector<Element>{f.d});
  EXPECT_EQ(f.children(f.b), std::vector<Element>{f.c});
  EXPECT_EQ(f.w.node(f.c).parent, f.b);
  f.a.append(f.d);  // to the end of its own parent: stays, one child
  f.a.append(f.b);  // b (holding c) moves inside a
  EXPECT_EQ(f.children(f.a), (std::vector<Element>{f.d, f.b}));
  EXPECT_EQ(f.children(f.w.body()), std::vector<Element>{f.a});
  expectMirrorMatchesBrowser(f.w, f.w.body());
}

// Hash and equality must go by the element meant and not by the Element object: the body's second
// child, read back from the browser, has to find the entry stored under f.b.
TEST(PageTree, ElementsServeAsKeys) {
  Fixture f;
  std::unordered_map<Element, int> seen{{f.a, 1}, {f.b, 2}};
  EXPECT_EQ(seen.at(f.a), 1);
  EXPECT_EQ(seen.count(f.c), 0u);
  EXPECT_EQ(seen.count(f.w.node(f.w.body()).children[1]), 1u);  // a copy finds the same entry
}

// The list d, b, d is worked off in order: d goes in, b follows from the body, and the second d
// moves the first to the end, giving b, d. Since c isn't listed, it drops out of the page.
TEST(PageTree, ReplaceChildrenRemovesAllThenAppendsInOrder) {
  Fixture f;
  f.a.append({f.c, f.d});
  f.a.replaceChildren({f.d, f.b, f.d});  // the DOM keeps the last place of a repeated node
  EXPECT_EQ(f.children(f.a), (std::vector<Element>{f.b, f.d}));
  EXPECT_FALSE(f.w.isAlive(f.c));  // taken out of the page: released once confirmed
  EXPECT_EQ(f.children(f.w.body()), std::vector<Element>{f.a});
  f.a.replaceChildren({});
  EXPECT_TRUE(f.children(f.a).empty());
  expectMirrorMatchesBrowser(f.w, f.w.body());
}

// The chain here is body, a, c, d, and each pair in the table would put an element inside itself
// or below its own descendant. The check has to come before the first change, or a refused call
// would leave the tree half altered.
TEST(PageTree, AppendingIntoItselfOrADescendantIsRefused) {
  Fixture f;
  f.a.append(f.c);
  f.c.append(f.d);
  // Drains what the setup sent, so that the emptiness check further down sees nothing but the
  // effect of the refused calls.
  f.w.takeBatches();
  const std::vector<std::pair<Element, Element>> cycles{
      {f.a, f.a}, {f.c, f.a}, {f.d, f.a}, {f.d, f.c}, {f.a, f.w.body()}};
  for (const auto& [parent, child] : cycles) {
    EXPECT_THROW(parent.append(child), std::logic_error);
    // The valid b comes first on purpose of the order: code that moved children one by one would
    // already have taken b from the body before reaching the bad one.
    EXPECT_THROW(parent.replaceChildren({f.b, child}), std::logic_error);
  }
  // Nothing changed: no partial moves on either side.
  EXPECT_TRUE(f.w.takeBatches().empty());
  EXPECT_EQ(f.children(f.a), std::vector<Element>{f.c});
  EXPECT_EQ(f.children(f.c), std::vector<Element>{f.d});
  EXPECT_EQ(f.children(f.w.body()), (std::vector<Element>{f.a, f.b}));
  // A default-made Element belongs to no window. It is refused as a child here and as the target
  // in the test's last line.
  EXPECT_THROW(f.a.append(Element{}), std::logic_error);
  Fixture other;  // elements belong to one window
  EXPECT_THROW(f.a.append(other.c), std::logic_error);
  EXPECT_THROW(f.a.replaceChildren({other.c}), std::logic_error);
  EXPECT_THROW(Element{}.setText("x"), std::logic_error);
}

TEST(PageTree, TextReplacesTheChildrenLikeTextContent) {
  Fixture f;
  f.a.append({f.c, f.d});
  // Gives b a child first; otherwise the empty text would have nothing to remove and the check
  // would prove nothing.
  f.b.append(f.w.window().createElement("div"));
  f.b.setText("");  // also empty text
  EXPECT_TRUE(f.children(f.b).empty());
  // Looks like markup but must arrive as literal text, as textContent would keep it, and not turn
  // into elements.
  f.a.setText("<i>x</i> & y");
  EXPECT_TRUE(f.children(f.a).empty());
  EXPECT_EQ(f.w.node(f.a).text, "<i>x</i> & y");
  EXPECT_FALSE(f.w.isAlive(f.c));
  EXPECT_FALSE(f.w.isAlive(f.d));
  expectMirrorMatchesBrowser(f.w, f.w.body());
}

TEST(PageTree, RemoveOfAnElementNotInThePageChangesNothing) {
  Fixture f;
  f.w.takeBatches();
  f.c.remove();  // never attached
  f.c.remove();
  f.w.body().remove();  // the body stays
  EXPECT_TRUE(f.w.takeBatches().empty());
  f.a.remove();
  f.a.remove();  // second time: no longer there
  const auto batches = f.w.takeBatches();
  ASSERT_FALSE(batches.empty());
  // One change exactly: a second remove that was sent after all would show here as a further
  // entry.
  EXPECT_EQ(batches[0], (std::vector<Change>{{Kind::remove, f.a.handle(), "", "", {}}}));
  EXPECT_EQ(f.children(f.w.body()), std::vector<Element>{f.b});
}

TEST(PageAttributes, ClassIdStyleValueEnabled) {
  Fixture f;
  f.a.setClass("x y").setClass("");
  EXPECT_EQ(f.w.node(f.a).cls, std::optional<std::string>(""));  // present and empty
  EXPECT_EQ(f.w.node(f.b).cls, std::nullopt);
  f.a.setId("logPanel");
  f.b.setId("logPanel");  // ids are attributes and may repeat
  // The next two calls change color where it stands and drop display, so color and flex-wrap
  // remain, still in the order they were first set.
  f.a.setStyles({{"display", "flex"}, {"color", "#A00"}, {"flex-wrap", "wrap"}});
  f.a.setStyle("color", "#000");
  f.a.setStyle("display", "");  // removes only that property
  EXPECT_EQ(f.w.node(f.a).style, (std::vector<std::pair<std::string, std::string>>{
                                     {"color", "#000"}, {"flex-wrap", "wrap"}}));
  f.d.setEnabled(false);
  EXPECT_FALSE(f.w.node(f.d).enabled);
  f.d.setEnabled(true);
  EXPECT_TRUE(f.w.node(f.d).enabled);
  f.c.setValue("12");
  EXPECT_EQ(f.c.value(), "12");
  // The comparison below starts at the body, so c and d must be attached for the label's value and
  // the button's enabled state to be included.
  f.a.append({f.c, f.d});
  expectMirrorMatchesBrowser(f.w, f.w.body());
}

TEST(PageAttributes, SvgElementsTakeAttributes) {
  Element svg, path;
  HeadlessWindow w([&](Window& win) {
    svg = win.createElement("svg");
    path = win.createElement("path");
    svg.setAttribute("viewBox", "0 0 24 24").setAttribute("class", "verticalReverseIcon");
    // The second fill replaces the first instead of adding another, so the list ends as d, then
    // fill with none.
    path.setAttribute("d", "M0 0L24 24").setAttribute("fill", "#000").setAttribute("fill", "none");
    svg.append(path);
    win.body().append(svg);
  });
  EXPECT_EQ(w.node(svg).attributeOf("viewBox"), "0 0 24 24");
  EXPECT_EQ(w.node(svg).cls, "verticalReverseIcon");  // class goes to the class attribute
  EXPECT_EQ(w.node(path).attributes, (std::vector<std::pair<std::string, std::string>>{
                                         {"d", "M0 0L24 24"}, {"fill", "none"}}));
  EXPECT_EQ(w.node(path).parent, svg);
}

// Both lists mix names that are harmful with names that are malformed. The tags can load or run
// content or, like base, redirect the page's relative URLs; the attributes can hold script or a
// URL, and style has its own setter. Upper-case entries such as SCRIPT and ONLOAD are there
// because HTML ignores case in these names.
TEST(PageAttributes, RefusesNamesThatWouldRunCode) {
  Fixture f;
  const std::vector<std::string> tags{"script", "SCRIPT", "iframe", "object",
                                      "embed",  "base",   "style",  "",
                                      "di v",   "<div>",  "1div",   "foreignObject"};
  for (const std::string& tag : tags) {
    EXPECT_THROW(f.w.window().createElement(tag), std::invalid_argument) << tag;
  }
  const std::vector<std::string> names{"onclick",    "ONLOAD", "onmouseenter", "style",      "href",
                                       "xlink:href", "src",    "action",       "formAction", "",
                                       "a b",        "x=y",    "\"q"};
  for (const std::string& name : names) {
    EXPECT_THROW(f.a.setAttribute(name, "alert(1)"), std::invalid_argument) << name;
  }
  EXPECT_TRUE(f.w.node(f.a).attributes.empty());
}

// A board-sized page: 81 cells, each a panel with a digit label and 9 candidate labels in 3
// rows, each candidate in its own wrapper; hover handlers on cells and wrappers, clicks on the
// digit and the candidates. About 2,000 elements and 2,500 handlers.
struct BoardCount {
  // Counts what make() creates. The body isn't among them, which is why the tests below compare
  // with elements + 1.
  std::size_t elements = 0;
  std::size_t handlers = 0;
};

// Builds from the inside out and attaches the grid to the body last. A cell has 23 elements
// (itself, the digit, 3 rows, 9 wrappers, 9 candidates) and 30 handlers (2 on the cell, 1 on the
// digit, 3 for each of 9 candidates with its wrapper). That makes 81 * 23 + 9 lines + 1 grid =
// 1873 elements and 81 * 30 = 2430 handlers.
BoardCount buildBoard(Window& win) {
  BoardCount n;
  const auto make = [&](std::string_view tag) {
    ++n.elements;
    return win.createElement(tag);
  };
  const auto on = [&](const Element& e, gui::Event event) {
    ++n.handlers;
    e.on(event, [] {});
  };
  const Element grid = make("div");
  grid.setId("sudokuGrid").setClass("columnDirection");
  std::vector<Element> lines;
  for (int row = 0; row < 9; ++row) {
    const Element line = make("div");
    line.setClass("rowDirection");
    std::vector<Element> cells;
    for (int col = 0; col < 9; ++col) {
      const Element cell = make("div");
      cell.setId("sudokuGridCellPanel").setStyles({{"background", "#FFF"}, {"width", "48px"}});
      on(cell, gui::Event::mouseEnter);
      on(cell, gui::Event::mouseLeave);
      const Element digit = make("label");
      digit.setId("sudokuGridCellValueLabel").setText("");
      on(digit, gui::Event::click);
      std::vector<Element> inside{digit};
      for (int r = 0; r < 3; ++r) {
        const Element candidateRow = make("div");
        candidateRow.setClass("rowDirection");
        std::vector<Element> wrappers;
        for (int c = 0; c < 3; ++c) {
          const Element wrapper = make("div");
          wrapper.setClass("subCellPanel");
          on(wrapper, gui::Event::mouseEnter);
          on(wrapper, gui::Event::mouseLeave);
          const Element candidate = make("label");
          // Numbers the candidates 1 to 9 row by row: r = 1 and c = 2 gives 6.
          candidate.setClass("subCellLabel").setText(std::to_string(r * 3 + c + 1));
          candidate.setStyle("color", "#AAA");
          on(candidate, gui::Event::click);
          wrapper.append(candidate);
          wrappers.push_back(wrapper);
        }
        candidateRow.append(wrappers);
        inside.push_back(candidateRow);
      }
      cell.append(inside);
      cells.push_back(cell);
    }
    line.append(cells);
    lines.push_back(line);
  }
  grid.append(lines);
  win.body().append(grid);
  return n;
}

TEST(PageEncoding, BoardSizedPageIsCompact) {
  BoardCount count;
  HeadlessWindow w([&](Window& win) { count = buildBoard(win); });
  const auto messages = w.takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const double perElement = static_cast<double>(messages[0].size()) / count.elements;
  std::printf("board page: %zu elements, %zu handlers, %zu bytes, %.1f bytes per element\n",
              count.elements, count.handlers, messages[0].size(), perElement);
  EXPECT_LT(perElement, 100.0);  // a regression of the encoding shows here
  EXPECT_EQ(w.descendants(w.body()).size(), count.elements + 1);
  // Consecutive appends to one parent travel as one op.
  const auto batch = gui::protocol::decodeBatch(messages[0]);
  ASSERT_TRUE(batch);
  std::size_t appends = 0;
  for (const Change& c : batch->changes) appends += c.kind == Kind::append;
  // One op for each parent that received children: 729 wrappers, 243 candidate rows, 81 cells, 9
  // lines, the grid and the body, 1064 in all.
  EXPECT_EQ(appends, 81u * 9u + 81u * 3u + 81u + 9u + 1u + 1u);
}

TEST(PageEncoding, BoardSizedPageMemory) {
  // Heap held by one driven window with the page (the server's side only), for the report.
  const auto inUse = [] {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks and mapped ones
  };
  // The counters cover the whole process, so the window's share is the difference between two
  // readings. The result is printed and not checked, as it depends on the allocator.
  const std::size_t before = inUse();
  BoardCount count;
  // The first callback drops the message and reports it as sent at once, so no simulated browser
  // adds to the measured heap.
  gui::WindowDriver driver(
      {[](std::string, std::function<void()> onSent) { onSent(); }, [](std::string_view) {}},
      [&](Window& win) { count = buildBoard(win); });
  driver.start();
  // Confirms batch 1 as a browser would, so the reading is taken after the page has been
  // acknowledged.
  driver.receive(gui::protocol::encodeAck(1));
  const std::size_t held = inUse() - before;
  std::printf("board page window: %zu bytes held, %.0f bytes per element\n", held,
              static_cast<double>(held) / count.elements);
  // The confirmation must not release anything that is still in the page.
  EXPECT_EQ(driver.window().page().liveElements(), count.elements + 1);
}

}  // namespace
