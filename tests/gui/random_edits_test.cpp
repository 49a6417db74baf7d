// Long random sequences of tree edits, with confirmations held back at times: the browser's
// copy (built from the wire) and the server's mirror must agree after every step, and once
// everything is confirmed nothing that left the page may stay alive.
#include "gui/headless.hpp"
#include "gui/page.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace {

using gui::Element;
using gui::HeadlessWindow;
using gui::Window;

struct EditRun {
  explicit EditRun(unsigned seed) : rng(seed) {}

  std::mt19937 rng;
  std::vector<Element> pool;
  std::unordered_set<Element> everInPage;
  bool held = false;
  HeadlessWindow w{[this](Window& win) {
    for (int i = 0; i < 6; ++i) add(win);
    win.body().append({pool[0], pool[1], pool[2]});
  }};

  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  }
  const Element& any() { return pool[pick(pool.size())]; }

  void add(Window& win) {
    const Element e = win.createElement(pool.size() % 3 == 0 ? "button" : "div");
    e.onClick([e] { e.remove(); });  // clicking takes it out of the page
    pool.push_back(e);
  }

  Element parentChoice() { return pick(4) == 0 ? w.body() : any(); }

  void step() {
    if (pool.empty()) add(w.window());
    switch (pick(8)) {
      case 0:
        if (pool.size() < 40) add(w.window());
        break;
      case 1:
        try {
          parentChoice().append(any());
        } catch (const std::logic_error&) {  // into itself or a descendant
        }
        break;
      case 2: {
        std::vector<Element> children;
        for (std::size_t n = pick(4); n > 0; --n) children.push_back(any());
        try {
          parentChoice().replaceChildren(children);
        } catch (const std::logic_error&) {
        }
        break;
      }
      case 3:
        any().remove();
        break;
      case 4:
        any().setText("t");
        break;
      case 5:
        held = !held;
        w.holdConfirmations(held);
        break;
      default: {
        const Element e = any();
        try {
          w.click(e);
        } catch (const std::logic_error&) {  // never in the page: the browser cannot click it
        }
      }
    }
  }

  void check() {
    gui::Page& page = w.window().page();
    std::erase_if(pool, [&](const Element& e) { return !w.isAlive(e); });
    for (const Element& e : w.descendants(w.body())) {
      ASSERT_TRUE(w.isAlive(e));
      everInPage.insert(e);
    }
    for (const Element& e : pool) {
      const gui::Node n = w.node(e);
      const std::optional<gui::Page::Slot> s = page.slot(e);
      ASSERT_TRUE(s);
      ASSERT_EQ(n.parent ? n.parent.handle() : gui::Page::none, s->parent);
      ASSERT_EQ(n.children.size(), s->children.size());
      for (std::size_t i = 0; i < n.children.size(); ++i) {
        ASSERT_EQ(n.children[i].handle(), s->children[i]);
      }
      ASSERT_EQ(n.text, s->text);
      if (held || w.isInPage(e)) continue;
      // Out of the page and all confirmed: only trees that were never in the page remain.
      Element root = e;
      while (w.node(root).parent) root = w.node(root).parent;
      ASSERT_EQ(everInPage.count(root), 0u) << "handle " << root.handle() << " leaked";
    }
    ASSERT_EQ(page.liveElements(), pool.size() + 1);
  }
};

TEST(RandomEdits, BrowserMirrorAndLifetimeAgree) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    EditRun run(seed);
    for (int i = 0; i < 300; ++i) {
      run.step();
      run.check();
      if (::testing::Test::HasFatalFailure()) {
        FAIL() << "seed " << seed << ", step " << i;
      }
    }
    run.w.holdConfirmations(false);
    run.w.body().replaceChildren({});
    run.check();
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
  }
}

}  // namespace
