/*
 * Drives a gui window without a browser and compares the resulting page with the changes sent to
 * it. The function given to the HeadlessWindow constructor builds the page; clicks, mouse moves
 * and inputs then run the handlers, whose changes are gathered into batches. Tests read the result
 * as page state through node() or as traffic through takeBatches() and takeMessages(), which hand
 * over what has gathered since the last call. Several tests therefore take the setup batch away
 * before they act. Elements used outside setup are declared before their window, because setup
 * assigns them during construction and handlers refer to them later.
 */
#include "gui/headless.hpp"
#include "gui/page.hpp"
#include "gui/protocol.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using gui::Change;
using gui::Element;
using gui::Event;
using gui::HeadlessWindow;
using gui::Window;
using Kind = gui::Change::Kind;

// For a kind that has no name, such as setText, the name is passed as "" and the text goes into
// the value; a listen carries its event in the name and leaves the value empty.
Change change(Kind kind, std::uint32_t element, std::string name, std::string value = "") {
  return Change{kind, element, std::move(name), std::move(value), {}};
}

std::vector<Kind> kinds(const std::vector<Change>& batch) {
  std::vector<Kind> out;
  for (const Change& c : batch) out.push_back(c.kind);
  return out;
}

// An input and a button whose handler clears it (a value set by the server).
struct ClearableField {
  // The elements must stay ahead of w: members are initialized in declaration order, and the setup
  // function run by w's initializer assigns both. The handlers keep this pointer, so tests bind
  // references to the members of one object instead of copying it.
  Element name, clear;
  HeadlessWindow w{[this](Window& win) {
    name = win.createElement("input");
    clear = win.createElement("button");
    win.body().append({name, clear});
    clear.onClick([this] { name.setValue(""); });
  }};
};

TEST(HeadlessWindow, SetupBuildsThePageAsOneBatch) {
  Element label;
  HeadlessWindow w([&](Window& win) {
    win.setTitle("題名");
    win.linkStyleSheet("/static/css/style.css");
    label = win.createElement("label");
    label.setId("title").setClass("autoWidthLabel").setText("<b>計算中...</b>");
    win.body().append(label);
  });
  EXPECT_EQ(w.title(), "題名");
  EXPECT_EQ(w.styleSheets(), std::vector<std::string>{"/static/css/style.css"});
  const gui::Node n = w.node(label);
  EXPECT_EQ(n.tag, "label");
  EXPECT_EQ(n.id, "title");
  EXPECT_EQ(n.cls, "autoWidthLabel");
  EXPECT_EQ(n.text, "<b>計算中...</b>");  // text stays text
  EXPECT_EQ(n.parent, w.body());
  EXPECT_EQ(w.node(w.body()).children, std::vector<Element>{label});

  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(kinds(batches[0]),
            (std::vector<Kind>{Kind::setTitle, Kind::linkStyleSheet, Kind::create, Kind::setId,
                               Kind::setClass, Kind::setText, Kind::append}));
  EXPECT_TRUE(w.takeBatches().empty());
}

TEST(HeadlessWindow, WireMessageOfASmallPage) {
  HeadlessWindow w([](Window& win) {
    win.setTitle("T");
    const Element panel = win.createElement("div");
    const Element icon = win.createElement("svg");
    panel.setId("p").setClass("").setStyle("display", "none");
    icon.setAttribute("viewBox", "0 0 1 1");
    icon.onClick([] {});
    panel.append(icon).setEnabled(false);
    win.body().append(panel);
  });
  // An op starts with the number of its kind and leaves out an element that follows from the op
  // before. Here [0,1,"div"] creates element 1 and [0,"svg"] element 2; [2,""] and
  // [7,"display","none"] still concern element 1, named by [1,1,"p"]. In [8,1,2] element 1
  // receives child 2, and in [8,0,1] the body, element 0, receives the panel.
  EXPECT_EQ(
      w.takeMessages(),
      std::vector<std::string>{
          R"({"b":1,"o":[[12,"T"],[0,1,"div"],[0,"svg"],[1,1,"p"],[2,""],)"
          R"([7,"display","none"],[3,2,"viewBox","0 0 1 1"],[11,0],[8,1,2],[6,0],[8,0,1]]})"});
}

// Strings met again in a batch travel as numbers of the batch's table, the pairs and events
// of one element share an op, and the table starts anew with the next batch.
TEST(HeadlessWindow, WireMessageGroupsAndNumbersWhatRepeats) {
  Element a, b, button;
  HeadlessWindow w([&](Window& win) {
    a = win.createElement("label");
    b = win.createElement("label");
    a.setId("same").setStyles({{"width", "50%"}, {"height", "50%"}});
    b.setId("same").setStyles({{"width", "50%"}, {"height", "50%"}});
    b.onMouseEnter([] {});
    b.onMouseLeave([] {});
    b.onClick([] {});
    a.setAttribute("title", "same");
    button = win.createElement("button");
    button.onClick([&] { b.setId("same"); });
    win.body().append({a, b, button});
  });
  // A string's second use is wrapped in brackets and enters the table; later uses send its index.
  // The entries arise in the order "label" 0, "50%" 1, "same" 2, "width" 3, "height" 4, so the
  // style values of the second label are sent as 1 and the title as 2. The listen op ends in
  // 1,2,0, the three events in the order of registration.
  EXPECT_EQ(w.takeMessages(),
            std::vector<std::string>{
                R"({"b":1,"o":[[0,1,"label"],[0,["label"]],[1,1,"same"],)"
                R"([7,"width","50%","height",["50%"]],[1,2,["same"]],[7,["width"],1,["height"],1],)"
                R"([11,2,1,2,0],[3,1,"title",2],[0,3,"button"],[11,0],[8,0,1,2,3]]})"});
  w.click(button);
  // Setting the id that the label already has is still sent, and as the whole string, since index
  // 2 meant "same" in the first batch alone.
  EXPECT_EQ(w.takeMessages(), std::vector<std::string>{R"({"b":2,"o":[[1,2,"same"]]})"});
  EXPECT_EQ(w.node(b).events,
            (std::vector<Event>{Event::mouseEnter, Event::mouseLeave, Event::click}));
  EXPECT_EQ(w.node(a).attributeOf("title"), "same");
  EXPECT_EQ(w.node(b).style, (std::vector<std::pair<std::string, std::string>>{{"width", "50%"},
                                                                               {"height", "50%"}}));
}

// A string freed within a batch gives its number to the next new string, which must not
// travel as a reference to the table entry of the old one.
TEST(HeadlessWindow, AStringFreedWithinABatchIsNotReferencedForItsSuccessor) {
  Element a, b, c, button;
  HeadlessWindow w([&](Window& win) {
    a = win.createElement("label");
    b = win.createElement("label");
    c = win.createElement("label");
    button = win.createElement("button");
    button.onClick([&] {
      a.setText("old text");
      b.setText("old text");  // now an entry of the table
      a.setText("");
      b.setText("");  // "old text" is no longer held anywhere
      // This first use has to carry the whole string. Were the reused number still tied to the old
      // table entry, c would end up with "old text".
      c.setText("new text");
      a.setText("new text");
      b.setText("new text");
    });
    win.body().append({a, b, c, button});
  });
  w.click(button);
  for (const Element& e : {a, b, c}) EXPECT_EQ(w.node(e).text, "new text");
}

TEST(HeadlessWindow, ClickHandlerChangesTravelAsOneBatchInOrder) {
  std::vector<Element> cells;
  Element button;
  HeadlessWindow w([&](Window& win) {
    button = win.createElement("button");
    win.body().append(button);
    for (int i = 0; i < 21; ++i) {
      cells.push_back(win.createElement("div"));
      win.body().append(cells.back());
    }
    button.onClick([&] {
      for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i].setText(std::to_string(i)).setStyle("color", "#A00");
      }
    });
  });
  // Drops the setup batch, so that the single batch expected below can only come from the click.
  w.takeBatches();
  w.click(button);
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1u);
  // 21 cells with two changes each: cell 3, for example, has its text at index 6 and its color at
  // index 7. The assertion stops the test here, before the loop could index past the end of a
  // shorter batch.
  ASSERT_EQ(batches[0].size(), 42u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(batches[0][2 * i], change(Kind::setText, cells[i].handle(), "", std::to_string(i)));
    EXPECT_EQ(batches[0][2 * i + 1], change(Kind::setStyle, cells[i].handle(), "color", "#A00"));
    EXPECT_EQ(w.node(cells[i]).styleOf("color"), "#A00");
  }
}

TEST(HeadlessWindow, ListensOnlyFromTheFirstHandlerOn) {
  Element a;
  int clicks = 0;
  HeadlessWindow w([&](Window& win) {
    a = win.createElement("div");
    win.body().append(a);
  });
  w.click(a);  // no handler yet: the browser does not report it
  EXPECT_TRUE(w.node(a).events.empty());
  w.takeBatches();
  // These calls are made outside setup and outside a handler, and their changes still arrive
  // together as one batch.
  a.onMouseEnter([] {});
  a.onClick([&] { ++clicks; });
  a.onClick([&] { clicks += 10; });  // a second handler adds no listener
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0], (std::vector<Change>{change(Kind::listen, a.handle(), "mouseenter"),
                                             change(Kind::listen, a.handle(), "click")}));
  EXPECT_EQ(w.node(a).events, (std::vector<Event>{Event::mouseEnter, Event::click}));
  w.click(a);
  // 11 is 1 + 10: each handler ran once for this click, and the click made before they were
  // registered was not kept for them.
  EXPECT_EQ(clicks, 11);  // in registration order, both
  w.mouseLeave(a);        // not listened to: nothing happens
}

TEST(HeadlessWindow, DeferredActionsRunAfterTheirHandlersBatch) {
  Element solve, log;
  HeadlessWindow w([&](Window& win) {
    solve = win.createElement("button");
    log = win.createElement("label");
    win.body().append({solve, log});
    solve.onClick([&] {
      log.setText("計算中...");
      // The action runs after the handler has returned. Its reference captures stay valid because
      // they refer to the test's elements and to the window, not to anything local to the handler.
      win.defer([&] {
        log.setText("計算所要時間:0.1秒");
        win.defer([&] { log.setStyle("color", "#000"); });
      });
    });
  });
  w.takeBatches();
  w.click(solve);
  const auto batches = w.takeBatches();
  // One batch for the click, one for the deferred action and one for the action deferred from
  // within it. The browser can thus show the first text before the deferred work begins; in a
  // joined batch it would be overwritten unseen.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0][0].value, "計算中...");
  EXPECT_EQ(batches[1][0].value, "計算所要時間:0.1秒");
  EXPECT_EQ(batches[2][0].kind, Kind::setStyle);
  EXPECT_EQ(w.node(log).text, "計算所要時間:0.1秒");
}

TEST(HeadlessWindow, RemovedElementsHandleEventsUntilTheBrowserConfirms) {
  Element dialog, ok, cancel;
  std::vector<std::string> seen;
  HeadlessWindow w([&](Window& win) {
    dialog = win.createElement("div");
    ok = win.createElement("button");
    cancel = win.createElement("button");
    dialog.append({ok, cancel});
    win.body().append(dialog);
    ok.onClick([&] {
      seen.push_back("ok");
      // Runs twice in this test, once per click on ok, so removing an element that is already
      // detached has to be harmless.
      dialog.remove();
    });
    cancel.onClick([&] { seen.push_back("cancel"); });
  });
  // Holding the confirmations back recreates the time between sending the removal and hearing that
  // the browser applied it. Until then the elements and their handlers have to survive, since
  // events already on their way may still name them.
  w.holdConfirmations(true);
  w.click(ok);
  w.click(ok);      // a second click the browser sent before it applied the removal
  w.click(cancel);  // a button of the removed dialog
  EXPECT_EQ(seen, (std::vector<std::string>{"ok", "ok", "cancel"}));
  EXPECT_TRUE(w.isAlive(dialog) && w.isAlive(ok) && w.isAlive(cancel));
  EXPECT_EQ(w.node(ok).parent, dialog);  // the subtree stays whole while detached

  w.holdConfirmations(false);
  EXPECT_FALSE(w.isAlive(dialog));
  EXPECT_FALSE(w.isAlive(ok));
  EXPECT_FALSE(w.isAlive(cancel));
  EXPECT_THROW(w.click(ok), std::logic_error);  // a test that uses a released element is told
  const auto batches = w.takeBatches();
  ASSERT_FALSE(batches.empty());
  // The release names the dialog alone, although ok and cancel are gone too: a removed subtree is
  // released through its root.
  EXPECT_EQ(batches.back(), (std::vector<Change>{{Kind::release, dialog.handle(), "", "", {}}}));
  EXPECT_TRUE(w.node(w.body()).children.empty());
  // The one element left is the body.
  EXPECT_EQ(w.window().page().liveElements(), 1u);
}

TEST(HeadlessWindow, InputReportsTheValueBeforeTheNextClick) {
  Element name, save, label;
  HeadlessWindow w([&](Window& win) {
    name = win.createElement("input");
    save = win.createElement("button");
    label = win.createElement("label");
    win.body().append({name, save, label});
    save.onClick([&] { label.setText("saved " + name.value()); });
  });
  // The input changes both the page's field and the server's copy. The save handler reads the
  // latter through name.value(), so the report has to be handled before the click that follows.
  w.input(name, "board1");
  EXPECT_EQ(w.node(name).value, "board1");
  w.click(save);
  EXPECT_EQ(w.node(label).text, "saved board1");
  EXPECT_THROW(w.input(save, "x"), std::logic_error);  // not an <input>
}

// The server clears the field while the user is still typing into it: the page and the
// server's copy agree on the cleared value, and later edits count again.
TEST(HeadlessWindow, TypingBeforeTheServersValueArrivesLosesToIt) {
  ClearableField field;
  auto& [name, clear, w] = field;
  w.input(name, "draft");
  // From here the clearing is sent but not confirmed, so "draft2" counts as typed before the
  // browser knew of the new value, and it is dropped on both sides.
  w.holdConfirmations(true);
  w.click(clear);
  w.input(name, "draft2");
  EXPECT_EQ(w.node(name).value, "");
  EXPECT_EQ(name.value(), "");
  // Once the clearing is confirmed, typing is no longer outdated and "next" is accepted.
  w.holdConfirmations(false);
  w.input(name, "next");
  EXPECT_EQ(w.node(name).value, "next");
  EXPECT_EQ(name.value(), "next");
}

// A value whose report would be over the server's limit (which ends the connection) is
// reported by its beginning, marked cut; the browser's input keeps it whole.
TEST(HeadlessWindow, AnInputTooLongToReportWholeIsReportedByItsBeginning) {
  const auto repeat = [](std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  // The beginning is what the server's copy must hold afterwards; it equals the whole value when
  // cut is false.
  struct Case {
    const char* what;
    std::string value;
    std::string beginning;
    bool cut;
  };
  const std::string a256(256, 'a');
  // The cut keeps 256 UTF-16 units, not bytes: 256 kanji are 768 bytes. In the pair case 255
  // letters and an emoji of two units make 257, so the emoji is dropped whole and 255 letters
  // remain. The 20,000 control characters are few enough by count, but each takes six bytes as a
  // JSON escape, about 120,000 in all.
  const Case cases[] = {
      {"70,000 ASCII", std::string(70'000, 'a'), a256, true},
      {"1,000,000 ASCII", std::string(1'000'000, 'a'), a256, true},
      {"30,000 kanji", repeat("漢", 30'000), repeat("漢", 256), true},  // 3 bytes each
      {"a pair of UTF-16 units not split", std::string(255, 'a') + "😀" + std::string(70'000, 'a'),
       std::string(255, 'a'), true},
      {"escapes that make the message too long", std::string(20'000, '\x01'),
       std::string(256, '\x01'), true},
      {"60,000 ASCII fit", std::string(60'000, 'a'), std::string(60'000, 'a'), false},
  };
  ClearableField field;
  auto& [name, clear, w] = field;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The size is taken from the encoded report, because the escapes and the text around the value
    // count against the limit as well.
    const std::string report = gui::protocol::encodeInputReport(name.handle(), c.value);
    EXPECT_LE(report.size(), gui::protocol::maxMessageBytes);
    w.input(name, c.value);
    EXPECT_EQ(name.value(), c.beginning);
    EXPECT_EQ(name.valueIsCut(), c.cut);
    EXPECT_EQ(w.node(name).value, c.value);
    // A short value after each case shows that the cut mark is taken back, and gives the next case
    // an uncut field to start from.
    w.input(name, "short");
    EXPECT_EQ(name.value(), "short");
    EXPECT_FALSE(name.valueIsCut());
  }
  // The server's own value is whole.
  w.input(name, cases[0].value);
  // The field is cut at this point, so the value set by the handler has to reset the mark along
  // with the text.
  w.click(clear);
  EXPECT_EQ(name.value(), "");
  EXPECT_FALSE(name.valueIsCut());
}

TEST(HeadlessWindow, AHandlerThatThrowsClosesTheWindow) {
  Element bad;
  HeadlessWindow w([&](Window& win) {
    bad = win.createElement("button");
    win.body().append(bad);
    bad.onClick([] { throw std::runtime_error("boom"); });
  });
  // The exception is caught by hand because its text matters: the window adds its own prefix to
  // the handler's "boom".
  try {
    w.click(bad);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gui: headless window closed: handler failed: boom");
  }
  // The window stays closed after the failure, so a later click throws as well. An exception
  // thrown during setup leaves the constructor itself, as the next check shows.
  EXPECT_THROW(w.click(bad), std::runtime_error);
  EXPECT_THROW(HeadlessWindow([](Window&) { throw std::runtime_error("setup"); }),
               std::runtime_error);
}

// The connection ends while a deferred action works: it sees the stop and returns, the
// click that ran it returns, and nothing that was still waiting runs or reaches the page.
TEST(HeadlessWindow, CloseStopsTheRunningWorkAndEndsTheWindow) {
  // Atomic because the action sets it while the test's own thread is waiting for it; afterStop is
  // read only after the join.
  std::atomic<bool> working{false};
  int afterStop = 0;
  Element start, label;
  HeadlessWindow w([&](Window& win) {
    start = win.createElement("button");
    label = win.createElement("label");
    win.body().append({start, label});
    start.onClick([&] {
      label.setText("working");
      win.defer([&] {
        working = true;
        // The action ends only when a stop is requested. If close() did not request one, this loop
        // would never finish and the join below would hang.
        const std::stop_token stop = win.stopToken();
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        label.setText("stopped");
      });
      win.defer([&] { ++afterStop; });
    });
  });
  // The click needs a thread of its own, as it returns only after the deferred action has ended.
  // The wait for working keeps close() from coming first: the click would then throw on this
  // thread, where nothing catches it, and end the program.
  std::thread user([&] { w.click(start); });
  while (!working) std::this_thread::yield();
  w.close();
  user.join();
  EXPECT_TRUE(w.window().stopToken().stop_requested());
  EXPECT_EQ(afterStop, 0);
  // The first text went out with the click's batch before the action began; "stopped" was set
  // after the close and does not reach the page.
  EXPECT_EQ(w.node(label).text, "working") << "sent after the end";
  EXPECT_THROW(w.click(start), std::runtime_error);
  EXPECT_THROW(w.flush(), std::runtime_error);
}

TEST(HeadlessWindow, DescendantsInDocumentOrder) {
  Element a, b, c, d;
  HeadlessWindow w([&](Window& win) {
    a = win.createElement("div");
    b = win.createElement("div");
    c = win.createElement("div");
    d = win.createElement("div");
    b.append(c);
    a.append({b, d});
    win.body().append(a);
  });
  // The element itself comes first, then each child followed by its own subtree: c, inside b,
  // precedes b's sibling d. Going level by level would give a, b, d, c.
  EXPECT_EQ(w.descendants(a), (std::vector<Element>{a, b, c, d}));
  EXPECT_EQ(w.descendants(w.body()), (std::vector<Element>{w.body(), a, b, c, d}));
}

TEST(HeadlessWindow, ReportsUserActionsOnlyWhereTheBrowserWould) {
  Element solve, icon, hidden, panel, loose;
  std::vector<std::string> seen;
  HeadlessWindow w([&](Window& win) {
    solve = win.createElement("button");
    icon = win.createElement("svg");
    hidden = win.createElement("div");
    panel = win.createElement("div");
    loose = win.createElement("button");
    solve.append(icon);
    panel.append(hidden);
    win.body().append({solve, panel});
    solve.onClick([&] { seen.push_back("solve"); });
    solve.onMouseEnter([&] { seen.push_back("enter"); });
    icon.onClick([&] { seen.push_back("icon"); });
    hidden.onClick([&] { seen.push_back("hidden"); });
    loose.onClick([&] { seen.push_back("loose"); });
  });
  // Disabling the button suppresses clicks on it and on the icon inside it, but not the mouse
  // entering it. The hidden element's click is dropped because its parent is not displayed. These
  // actions are ignored without an exception, unlike the click on the unattached button at the
  // end.
  solve.setEnabled(false);
  w.click(solve);
  w.click(icon);  // inside the disabled button
  w.mouseEnter(solve);
  panel.setStyle("display", "none");
  w.click(hidden);
  EXPECT_EQ(seen, std::vector<std::string>{"enter"});
  solve.setEnabled(true);
  panel.setStyle("display", "flex");
  w.click(solve);
  w.click(hidden);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "solve", "hidden"}));
  EXPECT_THROW(w.click(loose), std::logic_error);  // never attached: the test forgot something
  EXPECT_FALSE(w.isInPage(loose));
  EXPECT_TRUE(w.isInPage(icon));
}

TEST(HeadlessWindow, FindsElementsByIdAndClassInDocumentOrder) {
  Element a, b, c, loose;
  HeadlessWindow w([&](Window& win) {
    a = win.createElement("div");
    b = win.createElement("label");
    c = win.createElement("label");
    loose = win.createElement("div");
    // The two spaces are deliberate input: class names are separated by runs of spaces. Whole
    // names are compared, so "auto" does not find "autoWidthLabel".
    a.setId("logPanel").setClass("columnDirection  logPanel");
    b.setId("logPanel").setClass("autoWidthLabel").setText("LogNo.");
    c.setClass("autoWidthLabel x").setText("1");
    loose.setId("logPanel");  // not in the page
    a.append({b, c});
    win.body().append(a);
  });
  // An id used twice yields both elements, the outer one first; the third element with this id is
  // left out because it was never appended.
  EXPECT_EQ(w.findById("logPanel"), (std::vector<Element>{a, b}));
  EXPECT_EQ(w.findByClass("autoWidthLabel"), (std::vector<Element>{b, c}));
  EXPECT_EQ(w.findByClass("logPanel"), std::vector<Element>{a});
  EXPECT_TRUE(w.findByClass("auto").empty());
  EXPECT_EQ(w.textContent(a), "LogNo.1");
}

}  // namespace
