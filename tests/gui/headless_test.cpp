#include "gui/headless.hpp"
#include "gui/page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gui::Change;
using gui::Element;
using gui::Event;
using gui::HeadlessWindow;
using gui::Window;
using Kind = gui::Change::Kind;

std::vector<Kind> kinds(const std::vector<Change>& batch) {
  std::vector<Kind> out;
  for (const Change& c : batch) out.push_back(c.kind);
  return out;
}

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
  w.takeBatches();
  w.click(button);
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].size(), 42u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(batches[0][2 * i], (Change{Kind::setText, cells[i].handle(), "", std::to_string(i)}));
    EXPECT_EQ(batches[0][2 * i + 1], (Change{Kind::setStyle, cells[i].handle(), "color", "#A00"}));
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
  a.onMouseEnter([] {});
  a.onClick([&] { ++clicks; });
  a.onClick([&] { clicks += 10; });  // a second handler adds no listener
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0], (std::vector<Change>{{Kind::listen, a.handle(), "mouseenter"},
                                             {Kind::listen, a.handle(), "click"}}));
  EXPECT_EQ(w.node(a).events, (std::vector<Event>{Event::mouseEnter, Event::click}));
  w.click(a);
  EXPECT_EQ(clicks, 11);  // in registration order, both
  w.mouseLeave(a);        // not listened to: nothing happens
}

}  // namespace
