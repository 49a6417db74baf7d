// The page of the runtime's benchmarks: every window starts with a board-sized page
// (2,000 elements, 2,500 handlers); "#cells" refreshes 21 cells (about 250 changes),
// "#board" builds the page anew and "#ping" changes one text. Each action ends by
// writing its sequence number into "#done", which the browser scripts watch.
#include "gui_bench_page.hpp"

#include "gui/element.hpp"

#include <memory>
#include <string>
#include <vector>

namespace gui_bench {
namespace {

constexpr int cellCount = 81;
constexpr int candidates = 9;
// 81 * 24 cell elements, 9 areas and the grid make 1,954, and 46 more give 2,000. The buttons,
// "#done" and the host are not counted.
constexpr int fillerCount = 46;  // brings the page to 2,000 elements

// Element handles that the refresh writes through; the label of candidate v is at
// candidateLabels[v - 1].
struct Cell {
  gui::Element panel;
  gui::Element digit;
  std::vector<gui::Element> candidateLabels;
};

// One per window. `actions` counts the clicks on all three buttons, while `refreshes` counts only
// those on "#cells" and selects the cells and colours; `hovered` is -1 when the pointer is over no
// cell.
struct BenchState {
  std::vector<Cell> cells;
  int actions = 0;
  int refreshes = 0;
  int hovered = -1;
};

// 81 cells of 24 elements (panel, digit, candidate grid, 3 rows, 9 boxes, 9 labels),
// 9 areas, the grid and some labels: 2,000 elements; 2,500 handlers.
gui::Element buildBoard(gui::Window& w, BenchState& state) {
  // A rebuild fills the same vector again, so entries of the previous board must go first, or
  // index c would still find an old cell.
  state.cells.clear();
  state.cells.reserve(cellCount);
  const gui::Element grid = w.createElement("div");
  grid.setId("sudokuGrid").setClass("columnDirection");
  std::vector<gui::Element> areas;
  for (int a = 0; a < 9; ++a) {
    const gui::Element area = w.createElement("div");
    area.setId("sudokuGridArea").setStyles({{"display", "flex"}, {"flex-wrap", "wrap"}});
    areas.push_back(area);
  }
  for (int c = 0; c < cellCount; ++c) {
    Cell cell;
    cell.panel = w.createElement("div");
    cell.panel.setId("sudokuGridCellPanel")
        .setClass("cell")
        .setStyles({{"width", "48px"}, {"height", "48px"}});
    cell.digit = w.createElement("label");
    cell.digit.setId("sudokuGridCellLabel").setText("");
    const gui::Element candGrid = w.createElement("div");
    candGrid.setClass("candidateGrid");
    for (int r = 0; r < 3; ++r) {
      const gui::Element row = w.createElement("div");
      row.setClass("candidateRow");
      for (int k = 0; k < 3; ++k) {
        const int v = r * 3 + k + 1;
        const gui::Element box = w.createElement("div");
        box.setClass("candidateBox");
        const gui::Element label = w.createElement("label");
        label.setClass("candidate").setText(std::to_string(v));
        // Looks the cell up by index at click time: the local `cell` is moved into the vector at
        // the end of this pass, so a reference to it would dangle.
        label.onClick([&state, c, v] { state.cells[c].digit.setText(std::to_string(v)); });
        box.onMouseEnter([box] { box.setStyle("background", "#FFC"); });
        box.onMouseLeave([box] { box.setStyle("background", ""); });
        box.append(label);
        row.append(box);
        cell.candidateLabels.push_back(label);
      }
      candGrid.append(row);
    }
    cell.panel.onMouseEnter([&state, c] { state.hovered = c; });
    cell.panel.onMouseLeave([&state] { state.hovered = -1; });
    cell.digit.onClick([digit = cell.digit] { digit.setText(""); });
    cell.panel.append({cell.digit, candGrid});
    // Box row times 3 plus box column: c = 33 is row 3, column 6, hence area 1 * 3 + 2 = 5. Since
    // c ascends, each area receives its panels row by row.
    const int area = (c / 9 / 3) * 3 + (c % 9) / 3;
    areas[area].append(cell.panel);
    state.cells.push_back(std::move(cell));
  }
  grid.append(areas);
  for (int f = 0; f < fillerCount; ++f) {
    const gui::Element label = w.createElement("label");
    label.setClass("autoWidthLabel").setText("label " + std::to_string(f));
    label.onClick([label] { label.setText("clicked"); });
    // Each cell has 30 handlers (9 candidate clicks, 18 for the boxes, 2 for the panel, 1 for the
    // digit), 2,430 in all; 46 clicks and these 24 make 2,500.
    if (f < 24) label.onMouseEnter([label] { label.setStyle("color", "#A00"); });
    grid.append(label);
  }
  return grid;
}

}  // namespace

BenchHandles benchSetup(gui::Window& w) {
  // The handlers hold references to this state and run after benchSetup has returned, so the
  // window has to keep it.
  BenchState& state = w.keep(std::make_shared<BenchState>());
  w.setTitle("gui bench");
  const gui::Element done = w.createElement("label");
  done.setId("done").setText("0");
  const gui::Element cellsButton = w.createElement("button");
  cellsButton.setId("cells").setText("cells");
  const gui::Element boardButton = w.createElement("button");
  boardButton.setId("board").setText("board");
  const gui::Element pingButton = w.createElement("button");
  pingButton.setId("ping").setText("ping");
  // A wrapper of its own lets "#board" swap the grid without touching the buttons or "#done".
  const gui::Element host = w.createElement("div");
  host.setId("host");
  host.append(buildBoard(w, state));

  // 21 cells, 12 changes each: digit text, colour, 9 candidate visibilities, background.
  cellsButton.onClick([&state, done] {
    const int round = ++state.refreshes;
    for (int i = 0; i < 21; ++i) {
      // The offsets 0, 4, ..., 80 are distinct modulo 81, so no cell is hit twice in a round.
      // Round 1 takes cells 1, 5, ..., 77 and then 81 % 81 = 0.
      Cell& cell = state.cells[(i * 4 + round) % cellCount];
      cell.digit.setText(std::to_string((round + i) % 9 + 1));
      cell.digit.setStyle("color", round % 2 ? "#A00" : "#000");
      for (int k = 0; k < candidates; ++k) {
        // Each round gives three of the nine labels #FFF and the other six #AAA; in round 1 the
        // three are k = 2, 5 and 8.
        cell.candidateLabels[k].setStyle("color", (round + k) % 3 ? "#AAA" : "#FFF");
      }
      cell.panel.setStyle("background", round % 2 ? "#FFC" : "");
    }
    // Written last, so that a script that sees the new number knows the cell changes came before
    // it.
    done.setText(std::to_string(++state.actions));
  });
  boardButton.onClick([&w, &state, done, host] {
    host.replaceChildren({buildBoard(w, state)});
    done.setText(std::to_string(++state.actions));
  });
  // The floor: a click whose batch holds one change.
  pingButton.onClick([&state, done] { done.setText(std::to_string(++state.actions)); });
  w.body().append({done, cellsButton, boardButton, pingButton, host});
  // Lets a client without a DOM, such as the transport benchmark, name the buttons in its click
  // messages.
  return {cellsButton.handle(), boardButton.handle(), pingButton.handle()};
}

}  // namespace gui_bench
