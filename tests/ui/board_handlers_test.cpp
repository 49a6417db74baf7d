/*
 * Clicks and hovers over a simulated 9x9 board and checks the styles, the button and the entered
 * values that result. The strictest checks take the changes sent after a click and compare them,
 * in order, with a list built from a model of the refresh. That list must be built before the
 * click, because the model starts from the excluded lists stored at that moment. The batches left
 * from building the window are taken first, so that only the click's changes remain.
 */
#include "grid_fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using uitest::BoardView;
using uitest::cellMap;
using uitest::GridWindow;
using K = gui::Change::Kind;
using Pos = board::CellPos;

// The positions refreshed by one batch, in order: each refresh colours the cell's
// value label once.
std::vector<Pos> refreshedPositions(const std::vector<std::vector<gui::Change>>& batches,
                                    const BoardView& b) {
  // A change names its element only by handle, so this map leads from the handle of a value label
  // back to its position. Colour changes of candidate labels are not in the map and are skipped.
  std::map<std::uint32_t, Pos> valueLabelPos;
  for (board::Int r = 0; r < 9; ++r)
    for (board::Int c = 0; c < 9; ++c) valueLabelPos[b.valueLabel(r, c).handle()] = Pos(r, c);
  std::vector<Pos> out;
  for (const auto& batch : batches)
    for (const gui::Change& c : batch)
      if (c.kind == K::setStyle && c.name == "color" && valueLabelPos.count(c.element))
        out.push_back(valueLabelPos.at(c.element));
  return out;
}

using uitest::positions;

// The changes of one click: the refresh of each position of `order` over `entered`
// (the values after the click's edit), then the cell's own changes.
std::vector<gui::Change> clickChanges(const GridWindow& g, const BoardView& b,
                                      const board::CellMap& entered, const std::vector<Pos>& order,
                                      const std::vector<gui::Change>& last) {
  // One model serves the whole list of positions, in order. Reading the stored lists here ties the
  // call to the time before the click: afterwards they would already hold the click's results.
  uitest::RefreshModel model{entered, g.refs.cellNotCandidateMapRef.read()};
  std::vector<gui::Change> out;
  for (const Pos& q : order) {
    const std::vector<gui::Change> one = model.refresh(b, g.button, q);
    out.insert(out.end(), one.begin(), one.end());
  }
  out.insert(out.end(), last.begin(), last.end());
  return out;
}

TEST(CandidateDigitClick, EntersTheDigitRefreshesThePeersInOrderAndShowsTheDigit) {
  GridWindow g({});
  const BoardView b = g.board();
  g.w().takeBatches();
  // Row 2 gives 9 positions, the rest of column 7 gives 8, and the rest of the area in rows 0 to 2
  // and columns 6 to 8 gives 4: 21 in all, listed row by row. The clicked cell (2,7) is among
  // them.
  const std::vector<Pos> order = positions(
      {{0, 6}, {0, 7}, {0, 8}, {1, 6}, {1, 7}, {1, 8}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
       {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 7}});
  // The map passed in already holds the 5, since the click enters the digit before the positions
  // are refreshed.
  const std::vector<gui::Change> expected =
      clickChanges(g, b, cellMap({{{2, 7}, 5}}), order,
                   {uitest::change::style(b.candidatePanel(2, 7), "display", "none"),
                    uitest::change::text(b.valueLabel(2, 7), "5"),
                    uitest::change::style(b.valueLabel(2, 7), "display", "flex")});
  g.w().click(b.candidate(2, 7, 5));

  EXPECT_EQ(g.refs.cellDataMapRef.read(), cellMap({{{2, 7}, 5}}));
  const auto batches = g.w().takeBatches();
  ASSERT_EQ(batches.size(), 1u);  // one round trip
  EXPECT_EQ(refreshedPositions(batches, b), order);

  // Each refresh: nine candidate colours (digit 1 first), the value label, the button;
  // then the candidates are hidden and the digit shown.
  EXPECT_EQ(batches[0], expected);

  EXPECT_EQ(g.style(b.candidate(2, 0, 5), "color"), "transparent");  // same row
  EXPECT_EQ(g.style(b.candidate(8, 7, 5), "color"), "transparent");  // same column
  EXPECT_EQ(g.style(b.candidate(0, 8, 5), "color"), "transparent");  // same area
  EXPECT_EQ(g.style(b.candidate(2, 0, 4), "color"), "#AAA");
  EXPECT_EQ(g.style(b.candidate(3, 6, 5), "color"), "#AAA");  // no peer: not refreshed
  // A cell's own value does not count for its own excluded list, so the 5 stays black and the
  // button enabled.
  EXPECT_EQ(g.style(b.valueLabel(2, 7), "color"), "#000");
  EXPECT_TRUE(g.buttonEnabled());
}

TEST(ValueLabelClick, RefreshesTheCellAndItsPeersInRowMajorOrder) {
  struct Case {
    Pos pos;
    std::vector<Pos> order;
  };
  // The corner precedes all its peers and so is refreshed first. The centre has ten peers before
  // it and ten after, which shows that the clicked cell takes its row-major place and is not
  // handled separately.
  const Case cases[] = {
      {Pos(0, 0), positions({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                             {0, 7}, {0, 8}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1},
                             {2, 2}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}})},
      {Pos(4, 4), positions({{0, 4}, {1, 4}, {2, 4}, {3, 3}, {3, 4}, {3, 5}, {4, 0},
                             {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7},
                             {4, 8}, {5, 3}, {5, 4}, {5, 5}, {6, 4}, {7, 4}, {8, 4}})},
  };
  for (const Case& c : cases) {
    const auto [r, col] = c.pos.unCellPos;
    // A second value in the same row keeps its peers' candidate 3 excluded.
    const Pos other(r, col == 8 ? 0 : 8);
    // For (0,0) the 3 goes to (0,8), for (4,4) to (4,8). The 8 is the value that the click clears.
    GridWindow g(cellMap({{c.pos, 8}, {other, 3}}));
    const BoardView b = g.board();
    g.w().takeBatches();
    const std::vector<gui::Change> expected =
        clickChanges(g, b, cellMap({{other, 3}}), c.order,
                     {uitest::change::text(b.valueLabel(r, col), ""),
                      uitest::change::style(b.valueLabel(r, col), "display", "none"),
                      uitest::change::style(b.candidatePanel(r, col), "display", "flex")});
    g.w().click(b.valueLabel(r, col));
    const auto batches = g.w().takeBatches();
    EXPECT_EQ(refreshedPositions(batches, b), c.order);
    // each refresh in full, then: text emptied, value hidden, candidates shown
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], expected);
    EXPECT_EQ(g.refs.cellDataMapRef.read(), cellMap({{other, 3}}));
    // With the 8 gone, no peer holds it, so all 21 positions offer it again; the 3 still on the
    // board does not affect digit 8.
    for (const Pos& q : c.order) {
      const auto [qr, qc] = q.unCellPos;
      EXPECT_EQ(g.style(b.candidate(qr, qc, 8), "color"), "#AAA");
    }
  }
}

TEST(BoardClicks, AClashTurnsBothDigitsRedUntilOneIsCleared) {
  // The two sixes share no row, column or area, so the board starts without a clash.
  GridWindow g(cellMap({{{0, 0}, 6}, {{7, 3}, 6}}));
  const BoardView b = g.board();
  ASSERT_TRUE(g.buttonEnabled());
  ASSERT_EQ(g.style(b.candidate(0, 5, 6), "color"), "transparent");

  // an excluded candidate still enters its digit
  g.w().click(b.candidate(0, 5, 6));
  EXPECT_EQ(g.style(b.valueLabel(0, 0), "color"), "#A00");
  EXPECT_EQ(g.style(b.valueLabel(0, 5), "color"), "#A00");
  EXPECT_EQ(g.style(b.valueLabel(7, 3), "color"), "#000");
  EXPECT_FALSE(g.buttonEnabled());

  // a second clash elsewhere keeps the button disabled after the first is cleared
  g.w().click(b.candidate(8, 3, 6));
  // (8,3) shares column 3 and an area with (7,3), but nothing with the sixes in row 0.
  EXPECT_EQ(g.style(b.valueLabel(7, 3), "color"), "#A00");
  g.w().click(b.valueLabel(0, 5));
  EXPECT_EQ(g.style(b.valueLabel(0, 0), "color"), "#000");
  EXPECT_FALSE(g.buttonEnabled());
  g.w().click(b.valueLabel(8, 3));
  EXPECT_EQ(g.style(b.valueLabel(7, 3), "color"), "#000");
  EXPECT_TRUE(g.buttonEnabled());

  // the cleared cell shows its candidates; 6 stays excluded there, (0,0) still holds it
  EXPECT_EQ(g.w().node(b.valueLabel(0, 5)).text, "");
  EXPECT_EQ(g.style(b.valueLabel(0, 5), "display"), "none");
  EXPECT_EQ(g.style(b.candidatePanel(0, 5), "display"), "flex");
  EXPECT_EQ(g.style(b.candidate(0, 5, 6), "color"), "transparent");
  EXPECT_EQ(g.refs.cellDataMapRef.read(), cellMap({{{0, 0}, 6}, {{7, 3}, 6}}));
}

TEST(BoardClicks, ALoadedDigitClearedOffersWorkingCandidates) {
  GridWindow g(cellMap({{{4, 4}, 7}}));
  const BoardView b = g.board();
  g.w().click(b.valueLabel(4, 4));
  g.w().click(b.candidate(4, 4, 3));
  EXPECT_EQ(g.refs.cellDataMapRef.read(), cellMap({{{4, 4}, 3}}));
  EXPECT_EQ(g.w().node(b.valueLabel(4, 4)).text, "3");
  EXPECT_EQ(g.style(b.valueLabel(4, 4), "display"), "flex");
  EXPECT_EQ(g.style(b.candidatePanel(4, 4), "display"), "none");
  EXPECT_EQ(g.style(b.candidate(4, 0, 3), "color"), "transparent");
  // The 7 left the map with the first click, so the peers offer it again, while the new 3 is
  // excluded in row 4.
  EXPECT_EQ(g.style(b.candidate(4, 0, 7), "color"), "#AAA");
}

TEST(BoardHover, HighlightsOnlyTheElementUnderTheMouse) {
  GridWindow g(cellMap({{{1, 1}, 2}}));
  const BoardView b = g.board();
  struct Case {
    std::string name;
    gui::Element target;
    gui::Element neighbour;
  };
  const Case cases[] = {
      {"candidate", b.candidate(0, 0, 5), b.candidate(0, 0, 6)},
      {"value label", b.valueLabel(1, 1), b.valueLabel(1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A label that was never hovered has no background at all, whereas leaving it writes
    // "transparent".
    EXPECT_EQ(g.style(c.target, "background"), std::nullopt);
    g.w().mouseEnter(c.target);
    EXPECT_EQ(g.style(c.target, "background"), "#FFC");
    EXPECT_EQ(g.style(c.neighbour, "background"), std::nullopt);
    g.w().mouseLeave(c.target);
    EXPECT_EQ(g.style(c.target, "background"), "transparent");
    // The mouse goes back in so that both targets are highlighted for the clicks after the loop.
    g.w().mouseEnter(c.target);
  }
  // a click keeps the highlight; only leaving the element clears it
  g.w().click(b.valueLabel(1, 1));
  g.w().click(b.candidate(0, 0, 5));
  // Each click hides the clicked label or the panel around it, yet the background set on entering
  // stays.
  EXPECT_EQ(g.style(b.valueLabel(1, 1), "background"), "#FFC");
  EXPECT_EQ(g.style(b.candidate(0, 0, 5), "background"), "#FFC");
  EXPECT_EQ(g.style(b.cellPanels[0], "background"), std::nullopt);
  EXPECT_EQ(g.style(b.candidatePanel(0, 0), "background"), std::nullopt);
}

TEST(BoardClicks, ReadOnlyBoardsIgnoreTheMouse) {
  GridWindow g(cellMap({{{3, 3}, 4}}), false);
  const BoardView b = g.board();
  g.w().takeBatches();
  g.w().mouseEnter(b.valueLabel(3, 3));
  g.w().click(b.valueLabel(3, 3));
  for (const auto& batch : g.w().takeBatches()) EXPECT_TRUE(batch.empty());
  EXPECT_EQ(g.w().node(b.valueLabel(3, 3)).text, "4");
  // The 4 is on display, but a read-only board does not put it into the stored map.
  EXPECT_TRUE(g.refs.cellDataMapRef.read().empty());
}

}  // namespace
