#include "ui/grid/sudoku_grid.hpp"

#include "board/geometry.hpp"
#include "board/rules.hpp"
#include "ui/grid/editable_view.hpp"
#include "ui/grid/read_only_view.hpp"

#include <cstddef>

namespace ui {

ElementList cellsOfArea(const ElementList& flatCellPanels, board::Int areaNo) {
  ElementList cells;
  for (std::size_t i = 0; i < board::gridIndexs.size() && i < flatCellPanels.size(); ++i) {
    if (board::containAreaNo(board::gridIndexs[i]) == areaNo) cells.push_back(flatCellPanels[i]);
  }
  return cells;
}

gui::Element createSudokuGrid(gui::Window& window,
                              const std::optional<CellEditOperations>& operations,
                              const board::CellMap& cells) {
  // 1. Parent panel.
  const gui::Element parentPanel = window.createElement("div");
  parentPanel.setId("sudokuGridParentPanel");

  // 2. Area panels, in creation order: panel k holds area k.
  ElementList areaPanels;
  for (board::Int k = 0; k < board::areaLineLength * board::areaLineLength; ++k) {
    const gui::Element area = window.createElement("div");
    area.setId("sudokuGridAreaPanel");
    areaPanels.push_back(area);
  }

  // 3. Cell panels: nine lists of nine, row by row.
  ElementLists cellPanels;
  for (board::Int r = 0; r < board::gridLineLength; ++r) {
    ElementList group;
    for (board::Int c = 0; c < board::gridLineLength; ++c) {
      const gui::Element cell = window.createElement("div");
      cell.setId("sudokuGridCellPanel");
      group.push_back(cell);
    }
    cellPanels.push_back(std::move(group));
  }

  // 4. Fill the cells; the variant's result is not needed here.
  if (operations) {
    editableBoardView(window, *operations, cells, cellPanels);
  } else {
    readOnlyBoardView(window, cells, cellPanels);
  }

  // 5. Group the cells into the areas, area 0 first.
  ElementList flatCellPanels;
  for (const ElementList& group : cellPanels) {
    flatCellPanels.insert(flatCellPanels.end(), group.begin(), group.end());
  }
  for (const board::Int k : board::cellPosRange) {
    const gui::Element& area = areaPanels[static_cast<std::size_t>(k)];
    area.append(cellsOfArea(flatCellPanels, k));
  }

  // 6. Group the areas into the parent panel.
  parentPanel.append(areaPanels);

  // 7. The finished board.
  return parentPanel;
}

}  // namespace ui
