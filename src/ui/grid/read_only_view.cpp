#include "ui/grid/read_only_view.hpp"

#include "board/geometry.hpp"

#include <cstddef>
#include <string>

namespace ui {

ElementList readOnlyBoardView(gui::Window& window, const board::CellMap& cells,
                              const ElementLists& cellPanels) {
  // 1. All 81 value labels exist before any gets a setting.
  ElementList valueLabels;
  for (board::Int r = 0; r < board::gridLineLength; ++r) {
    for (board::Int c = 0; c < board::gridLineLength; ++c) {
      valueLabels.push_back(window.createElement("label"));
    }
  }

  // 2. The cell panels, flattened in flat-index order.
  ElementList panels;
  for (const ElementList& group : cellPanels)
    panels.insert(panels.end(), group.begin(), group.end());

  // 3. Cell i: panel i, label i, position i of gridIndexs; the label shows the digit, if any.
  ElementList results;
  for (std::size_t i = 0;
       i < panels.size() && i < valueLabels.size() && i < board::gridIndexs.size(); ++i) {
    const board::CellPos& p = board::gridIndexs[i];
    const gui::Element& label = valueLabels[i];
    const gui::Element& panel = panels[i];
    const auto entry = cells.find(p);
    const bool filled = entry != cells.end();
    label.setText(filled ? std::to_string(entry->second.unCellVal) : std::string());
    label.setStyle("display", filled ? "flex" : "none");
    label.setId("sudokuGridCellLabel");
    panel.append(label);
    results.push_back(panel);
  }

  // 4. The filled cell panels.
  return results;
}

}  // namespace ui
