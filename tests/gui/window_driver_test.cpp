// The driver with a hand-operated transport: the test decides when a message counts as
// written (onSent) and what the browser sends back.
#include "gui/window_driver.hpp"

#include "gui/page.hpp"
#include "gui/protocol.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using gui::Element;
using gui::Event;
using gui::Window;
using gui::WindowDriver;
using Kind = gui::Change::Kind;

// Stands in for the browser connection. Batches are decoded as they arrive, so tests can check
// individual changes instead of raw text. The transport lambdas capture this, so a Wire has to
// stay in place and outlive any driver using it; the tests declare it before the driver for that
// reason.
struct Wire {
  struct Sent {
    std::uint64_t batch;
    std::vector<gui::Change> changes;
    // Kept until a test calls written(i), which moves it out before running it: the call can make
    // the driver send again, and the push_back may reallocate the vector that held it. A second
    // written(i) for the same entry would call an empty function and throw.
    std::function<void()> onSent;
  };
  std::vector<Sent> sent;
  // Shared by the transport and the handlers of some tests, so one comparison covers how their
  // actions interleave with the sends.
  std::vector<std::string> log;  // what happened, in order
  // Empty while the connection is open; afterwards it holds the reason the driver gave.
  std::optional<std::string> closed;

  WindowDriver::Transport transport() {
    return {[this](std::string message, std::function<void()> onSent) {
              auto batch = gui::protocol::decodeBatch(message);
              // A fatal assertion only leaves this lambda, so a message that cannot be decoded
              // fails the test but is neither logged nor added to sent.
              ASSERT_TRUE(batch) << message;
              log.push_back("sent " + std::to_string(batch->batch));
              sent.push_back({batch->batch, std::move(batch->changes), std::move(onSent)});
            },
            [this](std::string_view reason) {
              log.push_back("closed");
              closed = std::string(reason);
            }};
  }
  // The transport reports the message written.
  void written(std::size_t i) { std::exchange(sent.at(i).onSent, {})(); }
};

// Builds the message a browser would send. The handle is read at the time of the call, so the
// element must already have been created. A copy of a released element still yields its old
// handle, which lets tests send clicks for elements that are gone.
std::string click(const Element& e) { return gui::protocol::encodeEvent(e.handle(), Event::click); }
std::string ack(std::uint64_t batch) { return gui::protocol::encodeAck(batch); }

TEST(WindowDriver, DeferredActionsWaitForTheBatchAndRunBeforeTheNextEvent) {
  Wire wire;
  // Declared outside the setup callback because setup fills them in, handlers refer to them later,
  // and the test needs their handles.
  Element solve, other, panel;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    solve = win.createElement("button");
    other = win.createElement("button");
    panel = win.createElement("div");
    win.body().append({solve, other, panel});
    solve.onClick([&] {
      wire.log.push_back("click");
      panel.setText("working");
      win.defer([&] {
        wire.log.push_back("first");
        panel.setText("done");
        win.defer([&] { wire.log.push_back("nested"); });
      });
      win.defer([&] { wire.log.push_back("second"); });  // changes nothing: no batch
    });
    other.onClick([&] { wire.log.push_back("other"); });
  });
  driver.start();
  ASSERT_EQ(wire.sent.size(), 1u);
  // With the setup batch written and the log emptied, the expectations below start at the first
  // click.
  wire.written(0);
  wire.log.clear();

  driver.receive(click(solve));
  driver.receive(click(other));  // arrives while the deferred actions wait
  // The handler's text change goes out as batch 2 when the handler ends. Neither the deferred
  // actions nor the second click may appear yet, because batch 2 is still unwritten.
  EXPECT_EQ(wire.log, (std::vector<std::string>{"click", "sent 2"}));
  ASSERT_EQ(wire.sent[1].changes.size(), 1u);
  EXPECT_EQ(wire.sent[1].changes[0].value, "working");

  wire.written(1);  // "working" has been written: the deferred actions run, in queue order
  // The queue stops again after "first": that action changed the text, which made batch 3, and the
  // rest must wait until that one is written as well.
  EXPECT_EQ(wire.log, (std::vector<std::string>{"click", "sent 2", "first", "sent 3"}));
  // "second" produces no batch, so "nested" follows without another wait. It was queued while
  // "first" ran and therefore comes after "second". The held click is handled once the queue is
  // empty.
  wire.written(2);
  EXPECT_EQ(wire.log, (std::vector<std::string>{"click", "sent 2", "first", "sent 3", "second",
                                                "nested", "other"}));
  // Batches count from 1 and the vector from 0, so sent[2] is batch 3.
  EXPECT_EQ(wire.sent[2].changes[0].value, "done");
  EXPECT_FALSE(wire.closed);
}

TEST(WindowDriver, ChangesOutsideEventsWaitForFlush) {
  Wire wire;
  Element label;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    label = win.createElement("label");
    win.body().append(label);
  });
  driver.flush();  // before start: nothing
  EXPECT_TRUE(wire.sent.empty());
  driver.start();
  ASSERT_EQ(wire.sent.size(), 1u);
  driver.flush();  // nothing new
  EXPECT_EQ(wire.sent.size(), 1u);
  // Outside an event a change is only recorded; no handler is ending that would send it.
  label.setText("later");
  EXPECT_EQ(wire.sent.size(), 1u);
  driver.flush();
  ASSERT_EQ(wire.sent.size(), 2u);
  EXPECT_EQ(wire.sent[1].batch, 2u);
  EXPECT_EQ(wire.sent[1].changes[0].value, "later");

  // An action deferred outside any event runs once the flushed batch is written.
  bool ran = false;
  // Gives the flush something to send, so that the deferred action has a batch to wait for.
  label.setText("before");
  driver.window().defer([&] { ran = true; });
  driver.flush();
  ASSERT_EQ(wire.sent.size(), 3u);
  EXPECT_FALSE(ran);
  // Index 2 is batch 3, the one flushed after the action was queued. Batches 1 and 2 were never
  // reported written, and that does not hold the action back.
  wire.written(2);
  EXPECT_TRUE(ran);
}

TEST(WindowDriver, ReleasesOnlyAfterTheRemovingBatchIsConfirmed) {
  Wire wire;
  Element list, item, close;
  int closes = 0;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    list = win.createElement("div");
    item = win.createElement("div");
    close = win.createElement("button");
    item.append(close);
    list.append(item);
    win.body().append(list);
    close.onClick([&] {
      ++closes;
      item.remove();
    });
  });
  driver.start();
  gui::Page& page = driver.window().page();
  driver.receive(ack(1));
  // No flush is needed here: the changes of a handler are sent when its event has been handled.
  driver.receive(click(close));  // batch 2 removes the item
  driver.receive(click(close));  // sent by the browser before it applied batch 2
  // The handler ran for the late click too, because removed elements keep their handlers until the
  // removal is confirmed. Its second item.remove() finds nothing to remove and adds no batch, as
  // the count of three further down shows.
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(page.isAlive(item) && page.isAlive(close));
  driver.receive(ack(2));
  EXPECT_FALSE(page.isAlive(item));
  EXPECT_FALSE(page.isAlive(close));
  driver.receive(click(close));  // released: ignored, not an error
  EXPECT_EQ(closes, 2);
  driver.flush();
  ASSERT_EQ(wire.sent.size(), 3u);
  // Only the root of the removed tree is named. Its child, the close button, is released with it
  // and gets no change of its own.
  EXPECT_EQ(wire.sent[2].changes,
            (std::vector<gui::Change>{{Kind::release, item.handle(), "", "", {}}}));
  EXPECT_FALSE(wire.closed);
}

TEST(WindowDriver, AnElementPutBackAndRemovedAgainWaitsForTheLaterBatch) {
  Wire wire;
  Element panel, toggle;
  int panelClicks = 0;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    panel = win.createElement("div");
    toggle = win.createElement("button");
    win.body().append({panel, toggle});
    panel.onClick([&] { ++panelClicks; });
    toggle.onClick([&] {
      // Makes one button alternate between removing and putting back, so three clicks give remove,
      // append, remove in batches 2, 3 and 4.
      if (win.page().isConnected(panel.handle())) {
        panel.remove();
      } else {
        win.body().append(panel);
      }
    });
  });
  driver.start();
  gui::Page& page = driver.window().page();
  driver.receive(ack(1));
  driver.receive(click(toggle));  // batch 2: removed
  driver.receive(click(toggle));  // batch 3: put back
  driver.receive(click(toggle));  // batch 4: removed again
  // Confirms the first removal, which no longer counts: the panel has since been put back and
  // removed in batch 4. Releasing it here would lose the click that follows.
  driver.receive(ack(2));
  driver.receive(ack(3));
  driver.receive(click(panel));  // clicked while batch 3 showed it
  EXPECT_EQ(panelClicks, 1);
  EXPECT_TRUE(page.isAlive(panel));
  // From here on the browser cannot report a click on the panel any more, so it can be released.
  driver.receive(ack(4));
  EXPECT_FALSE(page.isAlive(panel));
  EXPECT_FALSE(wire.closed);
}

TEST(WindowDriver, ARemovedTreeWaitsForWhatLeftThePageIntoItLater) {
  Wire wire;
  Element panel, button;
  int clicks = 0;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    panel = win.createElement("div");
    button = win.createElement("button");
    win.body().append({panel, button});
    button.onClick([&] { ++clicks; });
  });
  driver.start();
  gui::Page& page = driver.window().page();
  driver.receive(ack(1));
  panel.remove();
  driver.flush();        // batch 2: the panel leaves the page
  panel.append(button);  // batch 3: the button, still in the page, moves into it
  driver.flush();
  // Confirms the panel's own removal, but the panel now contains a button that the browser still
  // shows until it applies batch 3. The whole tree has to wait for the latest departure among its
  // members.
  driver.receive(ack(2));
  driver.receive(click(button));  // clicked before the browser applied batch 3
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(page.isAlive(panel));
  driver.receive(ack(3));
  EXPECT_FALSE(page.isAlive(panel));
  EXPECT_FALSE(page.isAlive(button));
  // Only the body is left: the button was released together with the panel that held it.
  EXPECT_EQ(page.liveElements(), 1u);
}

TEST(WindowDriver, AnElementThatWasInThePageIsReleasedWhenItBecomesALooseRootAgain) {
  Wire wire;
  Element shown, fresh;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    shown = win.createElement("div");
    fresh = win.createElement("div");  // never in the page
    win.body().append(shown);
  });
  driver.start();
  gui::Page& page = driver.window().page();
  // Appending moves the element, so this takes it off the page without a remove() call. Its new
  // parent has never been in the page and is not up for release.
  fresh.append(shown);  // leaves the page into a tree that is kept
  driver.flush();
  driver.receive(ack(1));
  driver.receive(ack(2));
  // The batch that took it off the page is confirmed, yet it stays alive because an unattached
  // tree still holds it.
  EXPECT_TRUE(page.isAlive(shown));
  shown.remove();  // now nothing holds it in any tree
  driver.flush();
  driver.receive(ack(3));
  // Both elements are now roots outside the page. The difference is history: this one was shown
  // once and is released, while the other has never been in the page and is kept for later use.
  EXPECT_FALSE(page.isAlive(shown));
  EXPECT_TRUE(page.isAlive(fresh));
}

TEST(WindowDriver, ElementsNeverAttachedOrPutBackSurvive) {
  Wire wire;
  Element later, moved, holder, fresh;
  int clicks = 0;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    later = win.createElement("button");  // registered now, attached much later
    later.onClick([&] { ++clicks; });
    moved = win.createElement("div");
    holder = win.createElement("div");
    fresh = win.createElement("div");  // a panel being built, not yet in the page
    win.body().append({moved, holder});
  });
  driver.start();
  gui::Page& page = driver.window().page();
  // These four moves end up in a single flush, so only the final position matters: moved sits in
  // holder, and holder sits in fresh. Neither may be released for having left the page along the
  // way.
  moved.remove();
  holder.append(moved);  // put back within the same batch
  holder.remove();
  fresh.append(holder);  // moved into a panel that is not in the page yet
  driver.flush();
  // Confirms in order, starting at 1, because the driver rejects a confirmation that skips a
  // batch.
  for (std::uint64_t b = 1; b <= page.lastBatch(); ++b) driver.receive(ack(b));
  EXPECT_TRUE(page.isAlive(later));
  EXPECT_TRUE(page.isAlive(moved));
  EXPECT_TRUE(page.isAlive(holder));  // the unattached panel keeps it
  // Attaching fresh brings holder and moved back into the page with it.
  driver.window().body().append({fresh, later});
  driver.flush();
  driver.receive(click(later));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(page.liveElements(), 5u);  // body and the four
}

TEST(WindowDriver, MemoryStaysFlatOverManyRemoveCycles) {
  Wire wire;
  Element list, refresh;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    list = win.createElement("div");
    refresh = win.createElement("button");
    win.body().append({list, refresh});
    refresh.onClick([&] {
      std::vector<Element> rows;
      for (int i = 0; i < 50; ++i) {
        const Element row = win.createElement("div");
        const Element del = win.createElement("button");
        // Captures the row by value, since the loop variable is gone by the time a click could run
        // this.
        del.onClick([row] { row.remove(); });
        row.append(del);
        rows.push_back(row);
      }
      // Drops the 50 rows of the previous cycle, which stay alive until the batch that removes
      // them is confirmed.
      list.replaceChildren(rows);
    });
  });
  driver.start();
  gui::Page& page = driver.window().page();
  std::size_t slotsAfterWarmUp = 0;
  for (int cycle = 0; cycle < 300; ++cycle) {
    driver.receive(click(refresh));
    driver.flush();  // the releases of the previous cycle
    // Confirms the oldest open batch each time round. With last batch 7 and two unconfirmed, it
    // sends 7 - 2 + 1 = 6 and then 7.
    while (page.unconfirmedBatches() > 0)
      driver.receive(ack(page.lastBatch() - page.unconfirmedBatches() + 1));
    // The table first has to grow enough for old and new rows together, because new rows are
    // created before the old ones are released. The size after the third cycle is the baseline for
    // the remaining 297.
    if (cycle == 2) slotsAfterWarmUp = page.slotCount();
    // Body, list and refresh make 3; 50 rows with one button each make 100.
    EXPECT_EQ(page.liveElements(), 3u + 100u) << cycle;
  }
  EXPECT_EQ(page.slotCount(), slotsAfterWarmUp);  // handles are reused
  EXPECT_FALSE(wire.closed);
}

TEST(WindowDriver, StaleElementCopiesDoNotTouchTheElementThatReusesTheHandle) {
  Wire wire;
  Element old, replacement;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    old = win.createElement("label");
    win.body().append(old);
  });
  driver.start();
  gui::Page& page = driver.window().page();
  // Once batches 1 and 2 are confirmed, the label is released and its slot is free for the next
  // createElement.
  old.remove();
  driver.flush();
  driver.receive(ack(1));
  driver.receive(ack(2));
  replacement = driver.window().createElement("label");
  ASSERT_EQ(replacement.handle(), old.handle());  // the slot is reused...
  EXPECT_NE(replacement, old);                    // ...by a different element
  // Each call through the outdated copy must do nothing, although its handle now leads to a live
  // slot. The checks below look at the replacement for a trace of any of them.
  old.setText("stale").setClass("x");
  old.on(Event::click, [] {});
  driver.window().body().append(old);
  EXPECT_EQ(page.slot(replacement)->text, "");
  EXPECT_FALSE(page.slot(replacement)->cls);
  EXPECT_TRUE(page.slot(replacement)->handlers.empty());
  // The replacement was never appended, so a parent here would mean that the outdated copy had
  // attached it to the body.
  EXPECT_EQ(page.slot(replacement)->parent, gui::Page::none);
  EXPECT_EQ(old.value(), "");
}

TEST(WindowDriver, InputValuesAreCurrentWhenTheNextEventRuns) {
  Wire wire;
  Element field, ok;
  std::vector<std::string> seen;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    field = win.createElement("input");
    ok = win.createElement("button");
    field.setValue("start");
    win.body().append({field, ok});
    ok.onClick([&] { seen.push_back(field.value()); });
  });
  driver.start();
  driver.receive(ack(1));  // the browser has the input before anyone can type into it
  // Nobody has typed yet, so the handler reads the value that setup assigned.
  driver.receive(click(ok));
  driver.receive(gui::protocol::encodeInput(field.handle(), "b"));
  // Two reports arrive before the next click; the handler must see the later one, with its
  // non-ASCII text intact.
  driver.receive(gui::protocol::encodeInput(field.handle(), "ボード1"));
  driver.receive(click(ok));
  driver.receive(gui::protocol::encodeInput(ok.handle(), "not an input"));  // ignored
  driver.receive(gui::protocol::encodeInput(9999, "unknown"));              // ignored
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "ボード1"}));
  EXPECT_EQ(ok.value(), "");
  EXPECT_FALSE(wire.closed);
}

// The server sets an input's value while the browser is reporting an edit of it: the
// browser's report was made before the server's value reached the page, which then shows
// the server's value, so the server's copy must keep it too.
TEST(WindowDriver, InputReportsOlderThanTheServersValueAreIgnored) {
  // Setup is batch 1, and each setX or touchLabel click makes the next batch, so ack2 and ack3
  // confirm the first and second of those clicks.
  enum class Step { ack2, ack3, setX, touchLabel, type };
  struct Case {
    std::string what;
    std::vector<Step> steps;
    std::string read;  // field.value() in the next click handler
  };
  // A report counts only when the last batch that set the value is confirmed. In the fourth case
  // batch 2 sets X and batch 3 only touches the label, so ack2 is enough for "typed" to be
  // accepted. In the fifth, batch 3 sets X again, so the report sent before ack3 is dropped even
  // though batch 2 is confirmed.
  const std::vector<Case> cases = {
      {"typed, page confirmed", {Step::type}, "typed"},
      {"value set, then typed after its batch was applied",
       {Step::setX, Step::ack2, Step::type},
       "typed"},
      {"typed before the batch with the value was applied",
       {Step::setX, Step::type, Step::ack2},
       "X"},
      {"typed after the value's batch, a later batch still unconfirmed",
       {Step::setX, Step::touchLabel, Step::ack2, Step::type},
       "typed"},
      {"a later unconfirmed batch that sets the value again",
       {Step::setX, Step::ack2, Step::setX, Step::type, Step::ack3},
       "X"},
  };
  for (const Case& c : cases) {
    Wire wire;
    Element field, set, touch, read, label;
    std::string seen;
    int touches = 0;
    WindowDriver driver(wire.transport(), [&](Window& win) {
      field = win.createElement("input");
      set = win.createElement("button");
      touch = win.createElement("button");
      read = win.createElement("button");
      label = win.createElement("label");
      win.body().append({field, set, touch, read, label});
      set.onClick([&] { field.setValue("X"); });
      // Counting gives the label a new text at each touch.
      touch.onClick([&] { label.setText(std::to_string(++touches)); });
      read.onClick([&] { seen = field.value(); });
    });
    driver.start();
    driver.receive(ack(1));
    for (const Step step : c.steps) {
      switch (step) {
        case Step::ack2:
          driver.receive(ack(2));
          break;
        case Step::ack3:
          driver.receive(ack(3));
          break;
        case Step::setX:
          driver.receive(click(set));
          break;
        case Step::touchLabel:
          driver.receive(click(touch));
          break;
        case Step::type:
          driver.receive(gui::protocol::encodeInput(field.handle(), "typed"));
          break;
      }
    }
    // Reads the server's copy through a handler, after the steps have been played.
    driver.receive(click(read));
    EXPECT_EQ(seen, c.read) << c.what;
    EXPECT_FALSE(wire.closed) << c.what;
  }
}

// While a deferred action waits for its batch to be written, the browser's messages wait
// too; a client that keeps sending then (and never reads) is cut off, by count or by bytes.
TEST(WindowDriver, MessagesWaitingForAWriteAreBounded) {
  struct Case {
    std::string what;
    std::size_t valueBytes;
    std::size_t mostMessages;  // the window must be closed by then
  };
  const std::vector<Case> cases = {
      {"many small messages", 1, 10001},
      {"fewer large messages", 60 * 1024, 200},  // 12 MB, far below what the count allows
  };
  for (const Case& c : cases) {
    Wire wire;
    Element work, field;
    WindowDriver driver(wire.transport(), [&](Window& win) {
      work = win.createElement("button");
      field = win.createElement("input");
      win.body().append({work, field});
      work.onClick([&] {
        // Without a change there would be no batch to wait for, and the deferred action would run
        // at once instead of holding up later messages.
        work.setText("working");
        win.defer([] {});
      });
    });
    driver.start();
    driver.receive(ack(1));
    driver.receive(click(work));  // its batch is never reported written
    const std::string input =
        gui::protocol::encodeInput(field.handle(), std::string(c.valueBytes, 'x'));
    std::size_t sent = 0;
    // Stops at the close or at the case's limit, so a driver that never closes fails the assertion
    // below instead of looping forever.
    while (!wire.closed && sent < c.mostMessages) {
      driver.receive(input);
      ++sent;
    }
    ASSERT_TRUE(wire.closed) << c.what;
    EXPECT_NE(wire.closed->find("too many messages waiting"), std::string::npos) << *wire.closed;
  }
}

TEST(WindowDriver, MalformedMessagesCloseTheConnection) {
  // Each entry breaks a different rule: text that is not JSON, an unknown event kind, a
  // confirmation of a batch that does not exist yet, trailing text after a valid object, an
  // unknown message type, and an array where an object is expected.
  const std::vector<std::string> bad{
      "garbage",
      R"({"t":"e","h":1,"k":"dblclick"})",
      R"({"t":"a","b":5})",  // never sent
      R"({"t":"a","b":1}{)",
      R"({"t":"q"})",
      R"([1,2])",
  };
  for (const std::string& message : bad) {
    Wire wire;
    int clicks = 0;
    Element button;
    WindowDriver driver(wire.transport(), [&](Window& win) {
      button = win.createElement("button");
      win.body().append(button);
      button.onClick([&] { ++clicks; });
    });
    driver.start();
    driver.receive(message);
    ASSERT_TRUE(wire.closed) << message;
    // rfind with position 0 tests for a prefix; the wording after it may differ from message to
    // message.
    EXPECT_EQ(wire.closed->rfind("protocol error: ", 0), 0u) << *wire.closed;
    driver.receive(click(button));  // nothing more is handled
    driver.flush();
    EXPECT_EQ(clicks, 0) << message;
    // Neither the click nor the flush after the close may send anything, so the close stays the
    // last entry.
    EXPECT_EQ(wire.log.back(), "closed") << message;
  }
}

TEST(WindowDriver, ConfirmationsMustComeInOrder) {
  Wire wire;
  Element label;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    label = win.createElement("label");
    win.body().append(label);
  });
  driver.start();
  label.setText("2");
  driver.flush();
  // Both batches are out. Confirming the second does not imply the first; it is treated as an
  // error.
  driver.receive(ack(2));  // batch 1 not yet confirmed
  ASSERT_TRUE(wire.closed);
  EXPECT_EQ(*wire.closed, "protocol error: unexpected confirmation of batch 2");
}

TEST(WindowDriver, ABrowserThatStopsConfirmingIsDisconnected) {
  Wire wire;
  Element label;
  WindowDriver driver(wire.transport(), [&](Window& win) {
    label = win.createElement("label");
    win.body().append(label);
  });
  driver.start();
  // The bound of 20000 only ends the loop if the driver never closes.
  for (int i = 0; i < 20000 && !wire.closed; ++i) {
    label.setText(std::to_string(i));
    driver.flush();
  }
  ASSERT_TRUE(wire.closed);
  EXPECT_EQ(*wire.closed, "protocol error: the browser does not confirm its batches");
  // The setup batch and 9999 flushed ones make 10000; batch 10001 is never sent.
  EXPECT_EQ(wire.sent.size(), 10000u);
}

TEST(WindowDriver, AHandlerThatThrowsEndsTheWindow) {
  struct Case {
    std::string name;
    // Run inside the click handler of the bad button, either throwing directly or deferring an
    // action that throws.
    std::function<void(Window&)> failing;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"exception", [](Window&) { throw std::runtime_error("boom"); }, "handler failed: boom"},
      {"non-standard", [](Window&) { throw 42; }, "handler failed: unknown exception"},
      {"in a deferred action",
       [](Window& win) { win.defer([] { throw std::out_of_range("late"); }); },
       "handler failed: late"},
      {"cycle", [](Window& win) { win.body().append(win.body()); },
       "handler failed: gui: the body cannot be appended"},
  };
  for (const Case& c : cases) {
    Wire wire;
    int after = 0;
    Element bad, good;
    WindowDriver driver(wire.transport(), [&](Window& win) {
      bad = win.createElement("button");
      good = win.createElement("button");
      win.body().append({bad, good});
      bad.onClick([&] {
        c.failing(win);
        // Reached only in the deferred case, since the others throw before it. There it is queued
        // behind the throwing action and must be dropped along with the window.
        win.defer([&] { ++after; });
      });
      good.onClick([&] { ++after; });
    });
    driver.start();
    // Leaves no write outstanding, so the deferred case, which changes nothing, can run its action
    // during the click.
    wire.written(0);
    driver.receive(click(bad));
    driver.receive(click(good));
    ASSERT_TRUE(wire.closed) << c.name;
    EXPECT_EQ(*wire.closed, c.reason) << c.name;
    EXPECT_EQ(after, 0) << c.name;
  }
}

TEST(WindowDriver, SetupThatThrowsClosesAtOnce) {
  Wire wire;
  WindowDriver driver(wire.transport(), [](Window&) { throw std::runtime_error("no page"); });
  driver.start();
  ASSERT_TRUE(wire.closed);
  EXPECT_EQ(*wire.closed, "handler failed: no page");
  // The failure must not leave a half-built page behind as a first batch.
  EXPECT_TRUE(wire.sent.empty());
}

TEST(WindowDriver, SurvivesATransportThatDropsItFromItsCallbacks) {
  // onSent after the driver is gone.
  {
    Wire wire;
    auto driver = std::make_unique<WindowDriver>(wire.transport(), [](Window& win) {
      win.body().append(win.createElement("div"));
      win.defer([] {});
    });
    driver->start();
    // Wire still holds the onSent callback after this, and a deferred action was pending. Calling
    // it must have no effect now that the driver is destroyed.
    driver.reset();
    wire.written(0);
  }
  // close destroys the driver at once.
  {
    std::unique_ptr<WindowDriver> driver;
    WindowDriver::Transport transport{[](std::string, std::function<void()> onSent) { onSent(); },
                                      [&](std::string_view) { driver.reset(); }};
    driver = std::make_unique<WindowDriver>(std::move(transport), [](Window& win) {
      const Element b = win.createElement("button");
      win.body().append(b);
      b.onClick([] { throw std::runtime_error("x"); });
    });
    driver->start();
    // Handle 1 is the button, the first element setup creates. Its handler throws, the driver
    // calls close, and close destroys the driver while receive is still running, so the driver may
    // not use its own members after that call.
    driver->receive(R"({"t":"e","h":1,"k":"click"})");
    EXPECT_EQ(driver, nullptr);
  }
  // send with an immediate onSent that runs deferred actions inside send.
  {
    std::vector<std::string> messages;
    WindowDriver::Transport transport{[&](std::string m, std::function<void()> onSent) {
                                        messages.push_back(std::move(m));
                                        onSent();
                                      },
                                      [](std::string_view) {}};
    WindowDriver driver(std::move(transport), [](Window& win) {
      const Element a = win.createElement("div");
      win.body().append(a);
      // Runs after setup has returned, so the element is captured by value; the window belongs to
      // the driver and can be captured by reference.
      win.defer([&win, a] {
        a.setText("1");
        win.defer([a] { a.setText("2"); });
      });
    });
    driver.start();
    // The setup batch, then "1", then "2". Each onSent fires inside send and runs the next
    // deferred action, which causes another send before the earlier one has returned.
    EXPECT_EQ(messages.size(), 3u);
  }
}

}  // namespace
