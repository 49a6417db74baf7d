#pragma once

// The content of one element as the browser holds it (built from the wire) against the
// server's copy of it.
#include "gui/headless.hpp"
#include "gui/page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace guitest {

inline void expectSameContent(const gui::Node& n, const gui::Page::Slot& s) {
  EXPECT_EQ(n.tag, s.tag);
  EXPECT_EQ(n.id, s.id);
  EXPECT_EQ(n.cls, s.cls);
  EXPECT_EQ(n.text, s.text);
  EXPECT_EQ(n.value, s.value);
  EXPECT_EQ(n.enabled, s.enabled);
  EXPECT_EQ(n.style, s.style);
  EXPECT_EQ(n.attributes, s.attributes);
  // The browser listens for each event once, from its first handler on.
  std::vector<gui::Event> events;
  for (const gui::Event event : s.handlers) {
    if (std::find(events.begin(), events.end(), event) == events.end()) events.push_back(event);
  }
  EXPECT_EQ(n.events, events);
}

}  // namespace guitest
