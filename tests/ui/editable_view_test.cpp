/*
 * Builds editable grids in a simulated window and checks both what they show and how they are
 * built. The first tests read the finished nodes, the entered values, the excluded lists and the
 * button; the last two take the sent changes and check their order. A build creates the elements,
 * refreshes all 81 positions over the entered map, registers the handlers, lays out each cell and
 * groups the cells into areas. Its outcome rests on maps shared through references, so a second
 * build over the same references has to replace what the first one left.
 */
#include "board/rules.hpp"
#include "grid_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using uitest::cellMap;
using uitest::GridWindow;
using Styles = std::vector<std::pair<std::string, std::string>>;
using Events = std::vector<gui::Event>;

const Events hoverAndClick = {gui::Event::mouseEnter, gui::Event::mouseLeave, gui::Event::click};

TEST(EditableBoardView, EmptyMapShowsNineGreyCandidatesInEveryCell) {
  GridWindow g({});
  const uitest::BoardView b = g.board();
  for (std::size_t k = 0; k < 81; ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    const gui::Node cell = g.w().node(b.cellPanels[k]);
    ASSERT_EQ(cell.children.size(), 2u);
    const gui::Node value = g.w().node(b.valueLabels[k]);
    EXPECT_EQ(value.tag, "label");
    EXPECT_EQ(value.id, "sudokuGridCellLabel");
    EXPECT_EQ(value.text, "");
    // the refresh colours it before the layout hides it
    EXPECT_EQ(value.style, (Styles{{"color", "#000"}, {"display", "none"}}));
    EXPECT_EQ(value.events, hoverAndClick);

    const gui::Node panel = g.w().node(b.candidatePanels[k]);
    EXPECT_EQ(panel.tag, "div");
    EXPECT_EQ(panel.id, std::nullopt);
    // There is no display entry, because the layout sets one on this panel only when the cell has
    // a value.
    EXPECT_EQ(panel.style, (Styles{{"flex-wrap", "wrap"}, {"height", "100%"}}));
    ASSERT_EQ(b.subCells[k].size(), 9u);
    ASSERT_EQ(b.candidates[k].size(), 9u);
    for (std::size_t j = 0; j < 9; ++j) {
      const gui::Node sub = g.w().node(b.subCells[k][j]);
      EXPECT_EQ(sub.id, "sudokuGridCellSubCellPanel");
      // The size is a third in single precision times 100, hence 33.333336 and not 33.333333. The
      // entries are compared in order as well as by content.
      EXPECT_EQ(
          sub.style,
          (Styles{{"overflow", "hidden"}, {"width", "33.333336%"}, {"height", "33.333336%"}}));
      ASSERT_EQ(sub.children.size(), 1u);
      const gui::Node label = g.w().node(b.candidates[k][j]);
      EXPECT_EQ(label.tag, "label");
      EXPECT_EQ(label.id, "sudokuGridCellSubCellLabel");
      EXPECT_EQ(label.text, std::to_string(j + 1));
      EXPECT_EQ(label.style, (Styles{{"color", "#AAA"}}));
      EXPECT_EQ(label.events, hoverAndClick);
    }
  }
  EXPECT_TRUE(g.refs.cellDataMapRef.read().empty());
  const ui::CellNotCandidateMap& excluded = g.refs.cellNotCandidateMapRef.read();
  // Each refresh stores a list even when nothing is excluded, so all 81 positions have an entry.
  EXPECT_EQ(excluded.size(), 81u);
  for (const auto& [p, list] : excluded) EXPECT_TRUE(list.empty());
  EXPECT_TRUE(g.buttonEnabled());
}

struct CellCase {
  board::CellPos pos;
  std::string text;
  std::string display;  // of the value label
  std::string color;    // of the value label
};

void expectCells(const GridWindow& g, const uitest::BoardView& b,
                 const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    const auto [r, col] = c.pos.unCellPos;
    SCOPED_TRACE(std::to_string(r) + "," + std::to_string(col));
    const gui::Node value = g.w().node(b.valueLabel(r, col));
    EXPECT_EQ(value.text, c.text);
    EXPECT_EQ(value.styleOf("display"), c.display);
    EXPECT_EQ(value.styleOf("color"), c.color);
    // The two are counterparts: a shown value means the candidate panel is set to none, while for
    // a cell built without a value the panel's display was never set, hence nullopt.
    EXPECT_EQ(g.style(b.candidatePanel(r, col), "display"),
              c.display == "flex" ? std::optional<std::string>("none") : std::nullopt);
  }
}

TEST(EditableBoardView, MapWithAClashColoursBothDigitsAndDisablesTheSolveButton) {
  // (0,0) and (0,5) share row 0. The 2 at (4,4) is a peer of neither, so it stays black.
  const board::CellMap cells = cellMap({{{0, 0}, 6}, {{0, 5}, 6}, {{4, 4}, 2}});
  GridWindow g(cells);
  const uitest::BoardView b = g.board();
  expectCells(g, b,
              {{{0, 0}, "6", "flex", "#A00"},
               {{0, 5}, "6", "flex", "#A00"},
               {{4, 4}, "2", "flex", "#000"},
               {{0, 1}, "", "none", "#000"}});
  EXPECT_EQ(g.refs.cellDataMapRef.read(), cells);
  const ui::CellNotCandidateMap& excluded = g.refs.cellNotCandidateMapRef.read();
  EXPECT_EQ(excluded.at(board::CellPos(0, 0)), std::vector{board::CellVal(6)});
  // (0,4) meets the 6 at (0,0), again at (0,5), and then the 2 further down column 4. The repeated
  // 6 is listed once, and the order is that of the positions, not of the values.
  EXPECT_EQ(excluded.at(board::CellPos(0, 4)), (std::vector{board::CellVal(6), board::CellVal(2)}));
  EXPECT_EQ(g.style(b.candidate(0, 1, 6), "color"), "transparent");
  EXPECT_EQ(g.style(b.candidate(0, 1, 5), "color"), "#AAA");
  EXPECT_FALSE(g.buttonEnabled());
  // the hidden candidates of an entered cell still get their texts and handlers
  EXPECT_EQ(g.w().node(b.candidate(0, 0, 9)).text, "9");
  EXPECT_EQ(g.w().node(b.candidate(0, 0, 9)).events, hoverAndClick);
}

TEST(EditableBoardView, ValuesOutsideOneToNineAreShownAndEnteredAsTheyStand) {
  // The 0, the 10 and the -3 share the top left area but differ, and the second 10 at (8,8) is no
  // peer of the first, so nothing clashes.
  const board::CellMap cells = cellMap({{{0, 0}, 0}, {{1, 1}, 10}, {{2, 2}, -3}, {{8, 8}, 10}});
  GridWindow g(cells);
  const uitest::BoardView b = g.board();
  expectCells(g, b,
              {{{0, 0}, "0", "flex", "#000"},
               {{1, 1}, "10", "flex", "#000"},
               {{2, 2}, "-3", "flex", "#000"},
               {{8, 8}, "10", "flex", "#000"}});
  EXPECT_EQ(g.refs.cellDataMapRef.read(), cells);
  // no digit 1..9 is excluded by them, so every candidate of a peer stays grey
  for (int d = 1; d <= 9; ++d) EXPECT_EQ(g.style(b.candidate(0, 1, d), "color"), "#AAA");
  EXPECT_TRUE(g.buttonEnabled());
}

TEST(EditableBoardView, NewBoardReplacesTheEnteredValuesAndEveryExcludedList) {
  ui::Refs refs = ui::createRefs();
  gui::Element button;
  gui::Element second;
  gui::HeadlessWindow w([&](gui::Window& window) {
    button = window.createElement("button");
    const auto ops =
        ui::cellEditOperations(refs.cellDataMapRef, refs.cellNotCandidateMapRef, button);
    // The two threes clash, so this build leaves the button disabled; the second build has to
    // enable it again.
    ui::createSudokuGrid(window, ops, cellMap({{{0, 0}, 3}, {{0, 8}, 3}, {{5, 5}, 1}}));
    second = ui::createSudokuGrid(window, ops, cellMap({{{4, 4}, 7}}));
    window.body().append(second);
  });
  EXPECT_EQ(refs.cellDataMapRef.read(), cellMap({{{4, 4}, 7}}));
  const ui::CellNotCandidateMap& excluded = refs.cellNotCandidateMapRef.read();
  ASSERT_EQ(excluded.size(), 81u);
  for (const auto& [p, list] : excluded) {
    // Of the 81 lists, those of the 20 peers of (4,4) hold {7} and the other 61 are empty. The
    // centre is taken out of the condition because a cell's own value does not enter its own list.
    const bool peerOfCentre =
        board::isAroundCell(p, board::CellPos(4, 4)) && p != board::CellPos(4, 4);
    EXPECT_EQ(list, peerOfCentre ? std::vector{board::CellVal(7)} : std::vector<board::CellVal>{});
  }
  EXPECT_TRUE(w.node(button).enabled);
}

TEST(EditableBoardView, BuildsInTheOrderRefreshHandlersLayout) {
  GridWindow g(cellMap({{{0, 0}, 1}}));
  std::vector<gui::Change> ops;
  for (const auto& batch : g.w().takeBatches()) ops.insert(ops.end(), batch.begin(), batch.end());
  using K = gui::Change::Kind;
  // Both searches, this one and last below, return ops.size() when nothing matches, which no real
  // index equals.
  const auto first = [&](auto pred) {
    for (std::size_t i = 0; i < ops.size(); ++i)
      if (pred(ops[i])) return i;
    return ops.size();
  };
  const auto last = [&](auto pred) {
    for (std::size_t i = ops.size(); i-- > 0;)
      if (pred(ops[i])) return i;
    return ops.size();
  };
  const auto isColour = [](const gui::Change& c) {
    return c.kind == K::setStyle && c.name == "color";
  };
  const auto isListen = [](const gui::Change& c) { return c.kind == K::listen; };
  // Text is set only in the layout phase and is the first thing done there, so the first setText
  // marks its start.
  const auto isLayout = [](const gui::Change& c) { return c.kind == K::setText; };
  const auto isEnabled = [](const gui::Change& c) { return c.kind == K::setEnabled; };
  EXPECT_LT(last(isColour), first(isListen));
  EXPECT_LT(last(isListen), first(isLayout));
  // 81 refreshes: 81 x (9 + 1) colours and 81 button states
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), isColour), 81 * 10);
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), isEnabled), 81);
  // 81 value labels and 81 x 9 = 729 candidate labels have three events each: 243 + 2187 = 2430.
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), isListen), 81 * 3 + 729 * 3);

  // Registration order: the value labels cell by cell, then the candidates cell by
  // cell and digit by digit, each with mouse-enter, mouse-leave, click.
  const uitest::BoardView b = g.board();
  // Pairs of handle and event name are compared as one list, so a label or event out of turn fails
  // even when the counts agree.
  std::vector<std::pair<std::uint32_t, std::string>> expected;
  for (const gui::Element& label : b.valueLabels)
    for (const char* event : {"mouseenter", "mouseleave", "click"})
      expected.emplace_back(label.handle(), event);
  for (const auto& nine : b.candidates)
    for (const gui::Element& label : nine)
      for (const char* event : {"mouseenter", "mouseleave", "click"})
        expected.emplace_back(label.handle(), event);
  std::vector<std::pair<std::uint32_t, std::string>> registered;
  for (const gui::Change& c : ops)
    if (c.kind == K::listen) registered.emplace_back(c.element, c.name);
  EXPECT_EQ(registered, expected);
}

}  // namespace

namespace {

// The whole page-operation sequence of one editable build, step by step: the
// skeleton, the cells' elements, the 81 refreshes, the handlers, the layout of each
// cell and last the grouping into areas.
TEST(EditableBoardView, SendsEveryPageOperationOfTheBuildInItsOrder) {
  // The ones at (0,0) and (0,3) share a row and clash; 12 lies outside the digits and checks that
  // a two-character value is laid out like the others.
  const board::CellMap cells = cellMap({{{0, 3}, 1}, {{0, 0}, 1}, {{5, 7}, 12}});
  GridWindow g(cells);
  const uitest::BoardView b = g.board();
  namespace ch = uitest::change;
  std::vector<gui::Change> expected;
  const auto add = [&](const gui::Change& c) { expected.push_back(c); };

  add(ch::create(g.button, "button"));
  // Skeleton: the parent, nine areas, 81 cells, each with its id at once.
  add(ch::create(b.parent, "div"));
  add(ch::id(b.parent, "sudokuGridParentPanel"));
  for (const gui::Element& area : b.areas) {
    add(ch::create(area, "div"));
    add(ch::id(area, "sudokuGridAreaPanel"));
  }
  for (const gui::Element& cell : b.cellPanels) {
    add(ch::create(cell, "div"));
    add(ch::id(cell, "sudokuGridCellPanel"));
  }
  // The cells' elements: value labels, candidate panels, sub-cell panels (each with
  // its id before the next is made), candidate labels.
  for (const gui::Element& label : b.valueLabels) add(ch::create(label, "label"));
  for (const gui::Element& panel : b.candidatePanels) add(ch::create(panel, "div"));
  // Create and id alternate here, 729 pairs, while the value and candidate labels get their ids
  // only in the layout.
  for (const auto& nine : b.subCells) {
    for (const gui::Element& sub : nine) {
      add(ch::create(sub, "div"));
      add(ch::id(sub, "sudokuGridCellSubCellPanel"));
    }
  }
  for (const auto& nine : b.candidates)
    for (const gui::Element& label : nine) add(ch::create(label, "label"));
  // Refresh of all 81 positions, row-major, over the entered map.
  uitest::RefreshModel model{cells, {}};
  // The model starts without lists, as nothing has been refreshed before. The button state depends
  // on the lists gathered so far: the first refresh finds the 1 of (0,3) and stores {1} for (0,0),
  // which already disables the button.
  for (board::Int r = 0; r < 9; ++r)
    for (board::Int c = 0; c < 9; ++c)
      for (const gui::Change& x : model.refresh(b, g.button, board::CellPos(r, c))) add(x);
  // Handlers: value labels, then candidate labels; mouse-enter, mouse-leave, click.
  for (const gui::Element& label : b.valueLabels)
    for (const char* event : {"mouseenter", "mouseleave", "click"}) add(ch::listen(label, event));
  for (const auto& nine : b.candidates)
    for (const gui::Element& label : nine)
      for (const char* event : {"mouseenter", "mouseleave", "click"}) add(ch::listen(label, event));
  // Layout, cell by cell.
  for (board::Int r = 0; r < 9; ++r) {
    for (board::Int c = 0; c < 9; ++c) {
      const std::size_t k = uitest::BoardView::flat(r, c);
      const auto entry = cells.find(board::CellPos(r, c));
      // The end iterator marks a cell without a value and must not be dereferenced, so
      // entry->second is read only when this is true.
      const bool entered = entry != cells.end();
      add(ch::text(b.valueLabels[k], entered ? std::to_string(entry->second.unCellVal) : ""));
      add(ch::style(b.valueLabels[k], "display", entered ? "flex" : "none"));
      add(ch::id(b.valueLabels[k], "sudokuGridCellLabel"));
      add(ch::style(b.candidatePanels[k], "flex-wrap", "wrap"));
      add(ch::style(b.candidatePanels[k], "height", "100%"));
      // An empty cell gets no display change here, so its panel keeps the default.
      if (entered) add(ch::style(b.candidatePanels[k], "display", "none"));
      for (std::size_t j = 0; j < 9; ++j) {
        add(ch::style(b.subCells[k][j], "overflow", "hidden"));
        add(ch::style(b.subCells[k][j], "width", "33.333336%"));
        add(ch::style(b.subCells[k][j], "height", "33.333336%"));
        add(ch::text(b.candidates[k][j], std::to_string(j + 1)));
        add(ch::id(b.candidates[k][j], "sudokuGridCellSubCellLabel"));
        // Appending goes from the inside out: a label into its sub-cell, the nine sub-cells into
        // the panel, then value label and panel into the cell.
        add(ch::append(b.subCells[k][j], {b.candidates[k][j]}));
      }
      add(ch::append(b.candidatePanels[k], b.subCells[k]));
      add(ch::append(b.cellPanels[k], {b.valueLabels[k], b.candidatePanels[k]}));
    }
  }
  // Grouping: each area's cells row by row, then the areas into the parent.
  for (std::size_t a = 0; a < 9; ++a) {
    std::vector<gui::Element> inArea;
    // Row band times three plus column band gives the area. For k = 52, row 5 and column 7, that
    // is 1 * 3 + 2 = 5. Rising k keeps the cells of an area row by row.
    for (std::size_t k = 0; k < 81; ++k)
      if ((k / 9 / 3) * 3 + (k % 9) / 3 == a) inArea.push_back(b.cellPanels[k]);
    add(ch::append(b.areas[a], inArea));
  }
  add(ch::append(b.parent, b.areas));
  add(ch::append(g.w().body(), {g.button, g.grid}));

  const std::vector<gui::Change> sent = uitest::allChanges(g.w().takeBatches());
  // A length mismatch stops the test here, so expected[i] below stays in range. Stopping at the
  // first differing change then names the place where the two orders part.
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i], expected[i]) << "change " << i;
  }
  // (0,0) and (0,3) clash from the first refresh on: the button ends disabled.
  EXPECT_FALSE(g.buttonEnabled());
}

}  // namespace
