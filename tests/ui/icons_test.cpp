/*
 * Checks icon drawing in two ways. The first test builds each icon of a table twice in a headless
 * window and compares the svg and its single path with the table, including the exact outline
 * where the table gives one. The other two tests take the outlines that the table leaves empty and
 * pass them through subpaths(), which reduces path text to a bounding box and a signed area for
 * each outline. From those numbers they judge layout and filling without fixing the exact text.
 */
#include "ui/shell/icons.hpp"
#include "gui/headless.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Case {
  std::string name;
  // Holds a pointer to member: calling it with the actions object picks one icon's action, which
  // is then called with the window.
  std::function<ui::IconAction(const ui::IconActions&)> action;
  std::string viewBox;
  std::string pathData;  // empty: drawn by the program, checked for shape elsewhere
};

TEST(Icons, EachRunMakesAFreshSvgWithOneFilledPath) {
  const Case cases[] = {
      {"calcLogIcon", &ui::IconActions::calcLogIcon, "0 0 440 512",
       "M72,0v512h368V0H72z M192,448h-64v-64h64V448z M192,352h-64v-64h64V352z "
       "M192,256h-64v-64h64V256z M288,448h-64v-64h64V448z M288,352h-64v-64h64V352z "
       "M288,256h-64v-64h64V256z M384,448h-64v-64h64V448z M384,352h-64v-64h64V352z "
       "M384,256h-64v-64h64V256z M384,136H128V64h256V136z"},
      {"trashLogIcon", &ui::IconActions::trashLogIcon, "0 0 512 512", ""},
      {"sudokuGridIcon", &ui::IconActions::sudokuGridIcon, "0 0 512 512",
       "M0,0v512h512v-512h-512z M50,50h104v104h-104v-104z M204,50h104v104h-104v-104z "
       "M358,50h104v104h-104v-104zM50,204h104v104h-104v-104z M204,204h104v104h-104v-104z "
       "M358,204h104v104h-104v-104z M50,358h104v104h-104v-104z M204,358h104v104h-104v-104z "
       "M358,358h104v104h-104v-104z"},
      {"cleanBoardIcon", &ui::IconActions::cleanBoardIcon, "0 0 512 512", ""},
      {"bottomArrowIcon", &ui::IconActions::bottomArrowIcon, "0 0 512 512",
       "M358.402,195.5L358.402,0L153.598,0L153.598,195.5L18.616,195.5L255.991,512L493.384,195.5z"},
      {"showMoreIcon", &ui::IconActions::showMoreIcon, "0 0 512 128",
       "M0,20l256,44l256,-44l0,-20l-256,44l-256,-44z M0,84l256,44l256,-44l0,-20l-256,44l-256,-44z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<gui::Element> icons;
    gui::HeadlessWindow w([&](gui::Window& window) {
      const ui::IconActions actions = ui::createIconActions();
      icons.push_back(c.action(actions)(window));
      icons.push_back(c.action(actions)(window));
      // Only the first icon joins the page; the second stays detached so that the parent checks
      // below can tell the two apart.
      window.body().append(icons[0]);
    });
    // Stops the test here if the set-up did not fill the list, since the lines below index it.
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_NE(icons[0], icons[1]);
    for (const gui::Element& icon : icons) {
      const gui::Node svg = w.node(icon);
      EXPECT_EQ(svg.tag, "svg");
      EXPECT_EQ(svg.id, std::nullopt);
      EXPECT_EQ(svg.cls, std::nullopt);
      EXPECT_TRUE(svg.style.empty());
      EXPECT_EQ(svg.attributes,
                (std::vector<std::pair<std::string, std::string>>{{"viewBox", c.viewBox}}));
      ASSERT_EQ(svg.children.size(), 1u);
      const gui::Node path = w.node(svg.children[0]);
      EXPECT_EQ(path.tag, "path");
      EXPECT_EQ(path.id, std::nullopt);
      ASSERT_EQ(path.attributes.size(), 2u);
      EXPECT_EQ(path.attributes[0].first, "d");
      if (!c.pathData.empty()) {
        EXPECT_EQ(path.attributes[0].second, c.pathData);
      }
      EXPECT_EQ(path.attributes[1], (std::pair<std::string, std::string>{"fill", "currentColor"}));
      EXPECT_TRUE(path.children.empty());
    }
    // placing one does not move the other
    EXPECT_TRUE(w.node(icons[0]).parent);
    EXPECT_FALSE(w.node(icons[1]).parent);
    EXPECT_NE(w.node(icons[0]).children[0], w.node(icons[1]).children[0]);
  }
}

// The two drawn outlines: closed subpaths in the 512 x 512 box, painted ones and
// holes running in opposite directions (non-zero fill rule).
struct Subpath {
  // The limits start inverted, so the first point reached replaces all four.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  double signedArea = 0;  // > 0: clockwise on screen (y down)
};

// Reads absolute M, L, H, V, C and z commands; curves count by their end points.
std::vector<Subpath> subpaths(const std::string& d) {
  std::vector<Subpath> out;
  double x = 0, y = 0, startX = 0, startY = 0;
  std::size_t i = 0;
  char command = 0;
  // Skips separators, then lets stod take the longest number and moves on by the length used: at
  // "195.5L358" it reads 195.5 and stops before the L. Where no number follows, stod throws and
  // the test fails.
  const auto number = [&]() {
    while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
    std::size_t used = 0;
    const double v = std::stod(d.substr(i), &used);
    i += used;
    return v;
  };
  // Draws a straight edge to the new point and adds its shoelace term. For M0,0 H10 V10 H0 z the
  // edges add 0, 50, 50 and 0, giving 100: positive, as the square runs clockwise with y down.
  const auto to = [&](double nx, double ny) {
    Subpath& s = out.back();
    s.signedArea += (x * ny - nx * y) / 2;
    x = nx;
    y = ny;
    s.minX = std::min(s.minX, x), s.maxX = std::max(s.maxX, x);
    s.minY = std::min(s.minY, y), s.maxY = std::max(s.maxY, y);
  };
  while (i < d.size()) {
    if (d[i] == ' ' || d[i] == ',') {
      ++i;
      continue;
    }
    // A command letter stays in force until the next one, so further coordinates may follow
    // without repeating it.
    if (std::isalpha(static_cast<unsigned char>(d[i]))) command = d[i++];
    switch (command) {
      case 'M':
        out.emplace_back();
        x = startX = number();
        y = startY = number();
        // The current point is already here, so this adds no area and only seeds the limits.
        to(x, y);
        // In SVG, further pairs after a move are lines, not new moves.
        command = 'L';
        break;
      case 'L': {
        // Read x in its own statement: the order in which function arguments are evaluated is
        // unspecified, so two reads in one call could swap x and y.
        const double nx = number();
        to(nx, number());
        break;
      }
      case 'H':
        to(number(), y);
        break;
      case 'V':
        to(x, number());
        break;
      case 'C': {
        // Drops both control points, so the area and limits of a curved outline are approximate.
        number(), number(), number(), number();
        const double nx = number();
        to(nx, number());
        break;
      }
      case 'z':
      case 'Z':
        // The closing edge completes the area sum and returns the current point to the start.
        to(startX, startY);
        break;
      default:
        ADD_FAILURE() << "unexpected command " << command;
        return out;
    }
  }
  return out;
}

TEST(Icons, TrashCanIsALidABodyAndThreeSlotsCutOut) {
  const std::vector<Subpath> parts = subpaths(std::string(ui::trashLogIconPathDataString));
  ASSERT_EQ(parts.size(), 5u);
  const Subpath& lid = parts[0];
  const Subpath& body = parts[1];
  EXPECT_NEAR(lid.minY, 0, 1);
  EXPECT_LT(lid.maxY, body.minY);
  EXPECT_GT(body.maxY, 500);
  // A positive product means both outlines run the same way, whichever way that is.
  EXPECT_GT(lid.signedArea * body.signedArea, 0);  // both painted
  for (std::size_t s = 2; s < 5; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s - 2));
    EXPECT_LT(parts[s].signedArea * body.signedArea, 0);  // holes
    EXPECT_GT(parts[s].minX, body.minX);
    EXPECT_LT(parts[s].maxX, body.maxX);
    EXPECT_GT(parts[s].minY, body.minY);
    EXPECT_LT(parts[s].maxY, body.maxY);
    EXPECT_GT(parts[s].maxY - parts[s].minY, 200);
  }
  for (const Subpath& p : parts) {
    EXPECT_GE(p.minX, 0);
    EXPECT_LE(p.maxX, 512);
  }
}

TEST(Icons, CleanBoardIsTwoPaintedBlocksOneAboveTheOther) {
  const std::vector<Subpath> parts = subpaths(std::string(ui::cleanBoardIconPathDataString));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_GT(parts[0].signedArea * parts[1].signedArea, 0);
  EXPECT_DOUBLE_EQ(parts[0].minX, parts[1].minX);
  EXPECT_DOUBLE_EQ(parts[0].maxX, parts[1].maxX);
  EXPECT_NEAR(parts[0].minY, 0, 0.001);
  EXPECT_LT(parts[0].maxY, parts[1].minY);  // a gap between them
  EXPECT_NEAR(parts[1].maxY, 512, 0.001);
}

}  // namespace
