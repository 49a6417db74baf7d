/*
 * Builds Sudoku grids in a headless window and checks both the finished element tree and the
 * stream of changes that produced it. The skeleton tests vary the map and the editable flag and
 * expect the same panels throughout, while the read-only tests check label text, display and
 * finally the exact sequence of changes. Cells are addressed in two orders: the flat index row * 9
 * + column, which is also the creation order, and the order inside areas, for which areaCells
 * holds the translation. Each test builds its own window, so no state passes between them.
 */
#include "ui/grid/sudoku_grid.hpp"
#include "grid_fixture.hpp"
#include "gui/headless.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using uitest::cellMap;
using uitest::GridWindow;

// Flat indices of the cells of each area, in the order they stand in the area panel.
const std::vector<std::vector<std::size_t>> areaCells = {
    {0, 1, 2, 9, 10, 11, 18, 19, 20},     {3, 4, 5, 12, 13, 14, 21, 22, 23},
    {6, 7, 8, 15, 16, 17, 24, 25, 26},    {27, 28, 29, 36, 37, 38, 45, 46, 47},
    {30, 31, 32, 39, 40, 41, 48, 49, 50}, {33, 34, 35, 42, 43, 44, 51, 52, 53},
    {54, 55, 56, 63, 64, 65, 72, 73, 74}, {57, 58, 59, 66, 67, 68, 75, 76, 77},
    {60, 61, 62, 69, 70, 71, 78, 79, 80},
};

// The 81 cell panels in creation order, read off the window's first batch.
std::vector<std::uint32_t> createdCellPanels(const std::vector<std::vector<gui::Change>>& batches) {
  // A cell panel counts only if its id is set while it is still the newest div. Creating another
  // div in between would leave the panel out, and the caller's check for 81 would fail. lastDiv
  // lives outside the batch loop, so a creation and its id may fall into different batches.
  std::vector<std::uint32_t> panels;
  std::uint32_t lastDiv = 0;
  for (const auto& batch : batches) {
    for (const gui::Change& c : batch) {
      if (c.kind == gui::Change::Kind::create && c.name == "div") lastDiv = c.element;
      if (c.kind == gui::Change::Kind::setId && c.value == "sudokuGridCellPanel" &&
          c.element == lastDiv) {
        panels.push_back(c.element);
      }
    }
  }
  return panels;
}

struct SkeletonCase {
  std::string name;
  board::CellMap cells;
  bool editable;
};

TEST(SudokuGrid, SkeletonIsNineAreasOfNineCellsInAreaOrderWhateverTheMap) {
  board::CellMap full;
  // Each cell gets a value from 1 to 9: row 0 runs 1 to 9, row 1 starts at 2, and (8,8) gets 16 %
  // 9 + 1 = 8. Areas hold repeats, as (0,1) and (1,0) are both 2, which is no matter here because
  // only the panels are checked.
  for (board::Int r = 0; r < 9; ++r)
    for (board::Int c = 0; c < 9; ++c) full[board::CellPos(r, c)] = board::CellVal((r + c) % 9 + 1);
  // The last two maps are deliberately odd: keys outside rows and columns 0 to 8, and two 6s in
  // row 0. Neither may add, drop or restyle a panel.
  const SkeletonCase cases[] = {
      {"empty editable", {}, true},
      {"empty read-only", {}, false},
      {"full read-only", full, false},
      {"keys off the board", cellMap({{{9, 9}, 5}, {{-1, 3}, 2}}), false},
      {"clash editable", cellMap({{{0, 0}, 6}, {{0, 5}, 6}}), true},
  };
  for (const SkeletonCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridWindow g(c.cells, c.editable);
    const gui::Node parent = g.w().node(g.grid);
    EXPECT_EQ(parent.id, "sudokuGridParentPanel");
    EXPECT_EQ(parent.tag, "div");
    EXPECT_EQ(parent.cls, std::nullopt);
    EXPECT_TRUE(parent.style.empty());
    // Fatal, because the loop below indexes children[0] to children[8].
    ASSERT_EQ(parent.children.size(), 9u);

    const std::vector<std::uint32_t> created = createdCellPanels(g.w().takeBatches());
    ASSERT_EQ(created.size(), 81u);
    for (std::size_t a = 0; a < 9; ++a) {
      const gui::Node area = g.w().node(parent.children[a]);
      EXPECT_EQ(area.tag, "div");
      EXPECT_EQ(area.id, "sudokuGridAreaPanel");
      EXPECT_TRUE(area.style.empty());
      ASSERT_EQ(area.children.size(), 9u);
      for (std::size_t i = 0; i < 9; ++i) {
        const gui::Node cell = g.w().node(area.children[i]);
        EXPECT_EQ(cell.id, "sudokuGridCellPanel");
        EXPECT_EQ(cell.cls, std::nullopt);
        EXPECT_TRUE(cell.style.empty());
        EXPECT_TRUE(cell.events.empty());
        // Ties the place in the tree to the creation order. For area 1, place 3, areaCells gives
        // 12, so the child must be the thirteenth panel created, that of row 1, column 3.
        EXPECT_EQ(area.children[i].handle(), created[areaCells[a][i]])
            << "area " << a << " place " << i;
      }
    }
  }
}

TEST(SudokuGrid, TwoBuildsShareNoElementAndTheParentIsUnplaced) {
  std::vector<gui::Element> grids;
  gui::HeadlessWindow w([&](gui::Window& window) {
    grids.push_back(ui::createSudokuGrid(window, std::nullopt, {}));
    grids.push_back(ui::createSudokuGrid(window, std::nullopt, {}));
  });
  ASSERT_EQ(grids.size(), 2u);
  // Placing the grid is left to the caller; the builder returns its root without a parent.
  EXPECT_FALSE(w.node(grids[0]).parent);
  std::set<std::uint32_t> seen;
  for (const gui::Element& g : grids)
    for (const gui::Element& e : w.descendants(g)) EXPECT_TRUE(seen.insert(e.handle()).second);
  // Per grid: 1 parent, 9 areas, 81 cell panels and 81 labels, 172 in all and 344 for both. The
  // sum includes the root, and empty cells have a label too.
  EXPECT_EQ(seen.size(), 2u * (1 + 9 + 81 + 81));
}

struct ReadOnlyCase {
  board::CellPos pos;
  std::string text;
  std::string display;
};

TEST(ReadOnlyBoardView, ShowsEachValueOfTheMapAndNothingElse) {
  // 10, -3 and 0 lie outside 1 to 9 yet must appear as they are: the view prints what the map
  // holds and does not judge it.
  GridWindow g(cellMap({{{0, 0}, 5}, {{4, 4}, 10}, {{8, 8}, -3}, {{2, 7}, 0}, {{9, 9}, 7}}), false);
  const uitest::BoardView b = g.board();
  const ReadOnlyCase cases[] = {
      {{0, 0}, "5", "flex"}, {{4, 4}, "10", "flex"}, {{8, 8}, "-3", "flex"},
      {{2, 7}, "0", "flex"}, {{0, 1}, "", "none"},   {{8, 7}, "", "none"},
  };
  for (const ReadOnlyCase& c : cases) {
    const auto [r, col] = c.pos.unCellPos;
    const gui::Node label = g.w().node(b.valueLabel(r, col));
    EXPECT_EQ(label.text, c.text) << r << "," << col;
    // Compares the whole style list, so an extra property on a label fails as well as a wrong
    // display.
    EXPECT_EQ(label.style,
              (std::vector<std::pair<std::string, std::string>>{{"display", c.display}}));
  }
  int shown = 0;
  for (std::size_t k = 0; k < 81; ++k) {
    const gui::Node panel = g.w().node(b.cellPanels[k]);
    ASSERT_EQ(panel.children.size(), 1u);
    const gui::Node label = g.w().node(b.valueLabels[k]);
    EXPECT_EQ(label.tag, "label");
    EXPECT_EQ(label.id, "sudokuGridCellLabel");
    EXPECT_EQ(label.cls, std::nullopt);
    shown += label.styleOf("display") == "flex";
  }
  EXPECT_EQ(shown, 4);  // the key (9,9) is no cell of the board
  for (const gui::Element& e : g.w().descendants(g.grid)) EXPECT_TRUE(g.w().node(e).events.empty());
}

TEST(ReadOnlyBoardView, CreatesAllLabelsBeforeSettingThemCellByCell) {
  const board::CellMap cells = cellMap({{{0, 1}, 4}, {{8, 8}, -12}, {{9, 0}, 3}});
  GridWindow g(cells, false);
  const uitest::BoardView b = g.board();
  namespace ch = uitest::change;
  // The expected list takes its elements from the built view, so it fixes the order and content of
  // the changes without relying on particular handle numbers.
  std::vector<gui::Change> expected = {ch::create(g.button, "button"), ch::create(b.parent, "div"),
                                       ch::id(b.parent, "sudokuGridParentPanel")};
  for (const gui::Element& area : b.areas) {
    expected.push_back(ch::create(area, "div"));
    expected.push_back(ch::id(area, "sudokuGridAreaPanel"));
  }
  for (const gui::Element& cell : b.cellPanels) {
    expected.push_back(ch::create(cell, "div"));
    expected.push_back(ch::id(cell, "sudokuGridCellPanel"));
  }
  // The 81 label creations, then per cell its text, its display, its id, its append.
  for (const gui::Element& label : b.valueLabels) expected.push_back(ch::create(label, "label"));
  // Walks the cells by flat index: k = 1 is (0,1) and expects "4" with flex, k = 80 is (8,8) and
  // expects "-12". The key (9,0) would be index 81, so it is never looked up and must leave no
  // change behind.
  for (std::size_t k = 0; k < 81; ++k) {
    const auto entry =
        cells.find(board::CellPos(static_cast<board::Int>(k / 9), static_cast<board::Int>(k % 9)));
    const bool filled = entry != cells.end();
    expected.push_back(
        ch::text(b.valueLabels[k], filled ? std::to_string(entry->second.unCellVal) : ""));
    expected.push_back(ch::style(b.valueLabels[k], "display", filled ? "flex" : "none"));
    expected.push_back(ch::id(b.valueLabels[k], "sudokuGridCellLabel"));
    expected.push_back(ch::append(b.cellPanels[k], {b.valueLabels[k]}));
  }
  // Then the cells go into the areas, area by area, and the areas into the parent.
  for (std::size_t a = 0; a < 9; ++a) {
    std::vector<gui::Element> inArea;
    for (const std::size_t k : areaCells[a]) inArea.push_back(b.cellPanels[k]);
    expected.push_back(ch::append(b.areas[a], inArea));
  }
  expected.push_back(ch::append(b.parent, b.areas));
  expected.push_back(ch::append(g.w().body(), {g.button, g.grid}));

  const std::vector<gui::Change> sent = uitest::allChanges(g.w().takeBatches());
  // Equal lengths are required first, since the loop indexes both lists with the same i. The loop
  // then stops at the first difference, as one misplaced change would shift those after it.
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(sent[i], expected[i]) << "change " << i;
}

}  // namespace
