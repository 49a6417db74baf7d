/*
 * Checks the layer below the grid on bare labels and references: the test for a cell in error, the
 * storing and deleting of values, and the refresh of a single position. They share two stored
 * maps, the entered values and the excluded values of each position. A refresh reads the first,
 * rewrites the second for its own position alone, then colours that position's labels and sets the
 * button from the lists of all cells. A changed value therefore shows in a peer only after that
 * peer is refreshed too.
 */
#include "ui/grid/cell_edit_operations.hpp"
#include "grid_fixture.hpp"
#include "gui/headless.hpp"
#include "ui/grid/refresh_cell_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uitest::cellMap;
using Pos = board::CellPos;
using Vals = std::vector<board::CellVal>;

Vals vals(std::initializer_list<board::Int> list) {
  Vals out;
  for (const board::Int v : list) out.emplace_back(v);
  return out;
}

TEST(IsErrorCell, IsTrueOnlyWhenTheCellsOwnValueIsExcludedThere) {
  struct Case {
    std::string name;
    board::CellMap entered;
    ui::CellNotCandidateMap excluded;
    bool error;
  };
  const Pos p(0, 0);
  // An entry missing from either map gives false, and only the list stored under the same position
  // counts. Values are compared as they are, so -4 can be in error like a digit.
  const Case cases[] = {
      {"no value, excluded list holds it", {}, {{p, vals({5})}}, false},
      {"value, never refreshed", cellMap({{p, 5}}), {}, false},
      {"value in its list", cellMap({{p, 5}}), {{p, vals({3, 5})}}, true},
      {"value not in its list", cellMap({{p, 5}}), {{p, vals({3})}}, false},
      {"value only in another position's list", cellMap({{p, 5}}), {{Pos(0, 1), vals({5})}}, false},
      {"value outside 1..9 in its list", cellMap({{p, -4}}), {{p, vals({-4})}}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::isErrorCell(c.entered, c.excluded, p), c.error) << c.name;
}

TEST(CellEditOperations, ChangeOnlyTheEnteredValues) {
  ui::Refs refs = ui::createRefs();
  gui::Element button;
  // Optional because the operations need the button, which exists only once the window's callback
  // runs.
  std::optional<ui::CellEditOperations> ops;
  gui::HeadlessWindow w([&](gui::Window& window) {
    button = window.createElement("button");
    button.setEnabled(false);
    window.body().append(button);
    ops = ui::cellEditOperations(refs.cellDataMapRef, refs.cellNotCandidateMapRef, button);
  });
  ASSERT_TRUE(ops.has_value());
  w.takeBatches();
  refs.cellDataMapRef.write(cellMap({{{4, 4}, 2}, {{0, 0}, 1}}));
  // This list does not follow from the entered values; it is a marker that must come through the
  // edits unchanged.
  refs.cellNotCandidateMapRef.write({{Pos(4, 4), vals({9})}});

  ops->insertCellData(Pos(4, 4), board::CellVal(7));
  EXPECT_EQ(refs.cellDataMapRef.read(), cellMap({{{4, 4}, 7}, {{0, 0}, 1}}));
  ops->insertCellData(Pos(0, 1), board::CellVal(1));  // a clash is stored without complaint
  EXPECT_EQ(refs.cellDataMapRef.read(), cellMap({{{4, 4}, 7}, {{0, 0}, 1}, {{0, 1}, 1}}));
  ops->deleteCellData(Pos(8, 8));  // no value there: unchanged
  EXPECT_EQ(refs.cellDataMapRef.read(), cellMap({{{4, 4}, 7}, {{0, 0}, 1}, {{0, 1}, 1}}));
  ops->deleteCellData(Pos(0, 0));
  EXPECT_EQ(refs.cellDataMapRef.read(), cellMap({{{4, 4}, 7}, {{0, 1}, 1}}));

  EXPECT_EQ(refs.cellNotCandidateMapRef.read(), (ui::CellNotCandidateMap{{Pos(4, 4), vals({9})}}));
  EXPECT_FALSE(w.node(button).enabled);
  w.click(button);  // flushes anything the operations might have changed
  for (const auto& batch : w.takeBatches()) EXPECT_TRUE(batch.empty());
}

// A window with 81 value labels and 81 lists of nine candidate labels, detached.
struct RefreshWindow {
  ui::Refs refs = ui::createRefs();
  gui::Element button;
  ui::ElementList valueLabels;
  ui::ElementLists candidateLabels;
  // Must stay the last member: members are initialised in declaration order, and the callback run
  // here fills the button and the label lists, which have to exist by then.
  gui::HeadlessWindow w{[this](gui::Window& window) {
    button = window.createElement("button");
    window.body().append(button);
    // Cell k stands for row k / 9 and column k % 9, the flat order by which candidate() and
    // value() index.
    for (int k = 0; k < 81; ++k) {
      valueLabels.push_back(window.createElement("label"));
      ui::ElementList nine;
      for (int j = 0; j < 9; ++j) nine.push_back(window.createElement("label"));
      candidateLabels.push_back(nine);
    }
  }};

  void refresh(Pos p) {
    ui::refreshCellView(refs.cellDataMapRef, refs.cellNotCandidateMapRef, button, valueLabels,
                        candidateLabels, p);
  }
  // Gives nullopt for a label that no refresh has coloured, which lets the tests tell an untouched
  // label from a grey or black one.
  std::optional<std::string> colour(const gui::Element& e) const {
    return w.node(e).styleOf("color");
  }
  // For (4,0) and digit 3 this is list 36, label 2. The digit must be 1 to 9 and the position on
  // the board, since the indexing has no bounds check.
  const gui::Element& candidate(Pos p, int digit) const {
    const auto [r, c] = p.unCellPos;
    return candidateLabels[static_cast<std::size_t>(r * 9 + c)]
                          [static_cast<std::size_t>(digit - 1)];
  }
  const gui::Element& value(Pos p) const {
    const auto [r, c] = p.unCellPos;
    return valueLabels[static_cast<std::size_t>(r * 9 + c)];
  }
};

TEST(RefreshCellView, StoresTheDistinctValuesOfThePeersInPositionOrder) {
  struct Case {
    std::string name;
    board::CellMap entered;
    Pos refreshed;
    Vals stored;
  };
  const Case cases[] = {
      {"empty board", {}, Pos(3, 3), {}},
      {"same row", cellMap({{{0, 0}, 5}}), Pos(0, 1), vals({5})},
      {"same column", cellMap({{{0, 0}, 5}}), Pos(4, 0), vals({5})},
      {"same area", cellMap({{{0, 0}, 5}}), Pos(1, 1), vals({5})},
      {"no peer", cellMap({{{0, 0}, 5}}), Pos(4, 4), {}},
      {"a value held twice counts once", cellMap({{{0, 0}, 3}, {{0, 8}, 3}}), Pos(0, 4), vals({3})},
      {"position order, not value order", cellMap({{{2, 2}, 7}, {{0, 5}, 4}}), Pos(0, 0),
       vals({4, 7})},
      {"its own value does not count", cellMap({{{6, 6}, 9}}), Pos(6, 6), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new window, because labels keep their colours and the references keep
    // their lists from one refresh to the next.
    RefreshWindow rw;
    rw.refs.cellDataMapRef.write(c.entered);
    rw.refs.cellNotCandidateMapRef.write({{Pos(8, 8), vals({1, 2})}});  // stale, left alone
    rw.refresh(c.refreshed);
    EXPECT_EQ(rw.refs.cellNotCandidateMapRef.read(),
              (ui::CellNotCandidateMap{{c.refreshed, c.stored}, {Pos(8, 8), vals({1, 2})}}));
    for (int d = 1; d <= 9; ++d) {
      const bool excluded =
          std::find(c.stored.begin(), c.stored.end(), board::CellVal(d)) != c.stored.end();
      EXPECT_EQ(rw.colour(rw.candidate(c.refreshed, d)), excluded ? "transparent" : "#AAA") << d;
    }
    EXPECT_EQ(rw.colour(rw.value(c.refreshed)), "#000");
    // another cell's candidates are not touched
    EXPECT_EQ(rw.colour(rw.candidate(Pos(8, 8), 1)), std::nullopt);
  }
}

TEST(RefreshCellView, TheSolveButtonFollowsTheStoredListsOfAllCells) {
  RefreshWindow rw;
  rw.refs.cellDataMapRef.write(cellMap({{{0, 0}, 6}, {{0, 3}, 6}}));
  // (0,3) holds a 6, so the list of (0,0) becomes {6} and its own 6 is in error. That one list
  // disables the button, though (0,3) has none yet.
  rw.refresh(Pos(0, 0));
  EXPECT_EQ(rw.colour(rw.value(Pos(0, 0))), "#A00");
  EXPECT_FALSE(rw.w.node(rw.button).enabled);
  rw.refresh(Pos(0, 3));
  EXPECT_EQ(rw.colour(rw.value(Pos(0, 3))), "#A00");

  // clearing (0,3) and refreshing only (0,3) leaves (0,0)'s old list: still disabled
  rw.refs.cellDataMapRef.write(cellMap({{{0, 0}, 6}}));
  rw.refresh(Pos(0, 3));
  EXPECT_EQ(rw.colour(rw.value(Pos(0, 3))), "#000");  // no value: never red
  EXPECT_FALSE(rw.w.node(rw.button).enabled);
  // Now the list of (0,0) is rebuilt from a board without a second 6, becomes empty and frees the
  // button.
  rw.refresh(Pos(0, 0));
  EXPECT_EQ(rw.colour(rw.value(Pos(0, 0))), "#000");
  EXPECT_TRUE(rw.w.node(rw.button).enabled);
}

TEST(RefreshCellView, ColoursOnlyTheLabelsThatExist) {
  RefreshWindow rw;
  rw.refs.cellDataMapRef.write(cellMap({{{0, 0}, 2}, {{0, 1}, 2}}));
  // These are copies, so cutting them down leaves rw.candidateLabels whole, and rw.candidate() can
  // still look at labels the refresh was not given.
  ui::ElementLists shortLists(rw.candidateLabels.begin(), rw.candidateLabels.begin() + 1);
  shortLists[0].resize(4);
  const ui::ElementList noValueLabels;
  ui::refreshCellView(rw.refs.cellDataMapRef, rw.refs.cellNotCandidateMapRef, rw.button,
                      noValueLabels, shortLists, Pos(0, 0));
  EXPECT_EQ(rw.colour(rw.candidate(Pos(0, 0), 2)), "transparent");
  EXPECT_EQ(rw.colour(rw.candidate(Pos(0, 0), 4)), "#AAA");
  EXPECT_EQ(rw.colour(rw.candidate(Pos(0, 0), 5)), std::nullopt);
  // (4,4) has flat index 40, far past the single list given here. Its excluded list must be stored
  // all the same, and it is empty because neither 2 is a peer.
  ui::refreshCellView(rw.refs.cellDataMapRef, rw.refs.cellNotCandidateMapRef, rw.button,
                      noValueLabels, shortLists, Pos(4, 4));  // no list for (4,4)
  EXPECT_EQ(rw.refs.cellNotCandidateMapRef.read().at(Pos(4, 4)), Vals{});
  EXPECT_FALSE(rw.w.node(rw.button).enabled);  // (0,0) clashes by its stored list

  // A cell with more than nine labels: the ones after the ninth keep what they had.
  ui::ElementLists longLists(rw.candidateLabels.begin(), rw.candidateLabels.begin() + 2);
  // The tenth label of (0,0) is the first label of (0,1), so a colour set past the ninth would
  // show up there.
  longLists[0].push_back(longLists[1][0]);
  ui::refreshCellView(rw.refs.cellDataMapRef, rw.refs.cellNotCandidateMapRef, rw.button,
                      noValueLabels, longLists, Pos(0, 0));
  EXPECT_EQ(rw.colour(rw.candidate(Pos(0, 0), 9)), "#AAA");
  EXPECT_EQ(rw.colour(rw.candidate(Pos(0, 1), 1)), std::nullopt);
}

}  // namespace
