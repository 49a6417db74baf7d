#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "gui/headless.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/refs.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace uitest {

// The elements of one board view, found through the page tree, by flat index
// k = row * 9 + column.
struct BoardView {
  gui::Element parent;
  std::vector<gui::Element> areas;
  std::vector<gui::Element> cellPanels;
  std::vector<gui::Element> valueLabels;
  std::vector<gui::Element> candidatePanels;        // editable boards only
  std::vector<std::vector<gui::Element>> subCells;  // editable boards only
  std::vector<std::vector<gui::Element>> candidates;

  static std::size_t flat(board::Int row, board::Int column) {
    return static_cast<std::size_t>(row * 9 + column);
  }
  const gui::Element& valueLabel(board::Int r, board::Int c) const {
    return valueLabels[flat(r, c)];
  }
  const gui::Element& candidatePanel(board::Int r, board::Int c) const {
    return candidatePanels[flat(r, c)];
  }
  // The candidate label of `digit` (1..9).
  const gui::Element& candidate(board::Int r, board::Int c, int digit) const {
    return candidates[flat(r, c)][static_cast<std::size_t>(digit - 1)];
  }
};

inline BoardView findBoard(const gui::HeadlessWindow& w, const gui::Element& parent) {
  BoardView v;
  v.parent = parent;
  v.areas = w.node(parent).children;
  v.cellPanels.resize(81);
  v.valueLabels.resize(81);
  v.candidatePanels.resize(81);
  v.subCells.resize(81);
  v.candidates.resize(81);
  for (board::Int r = 0; r < 9; ++r) {
    for (board::Int c = 0; c < 9; ++c) {
      const auto area = static_cast<std::size_t>((r / 3) * 3 + c / 3);
      const auto inArea = static_cast<std::size_t>((r % 3) * 3 + c % 3);
      const std::size_t k = BoardView::flat(r, c);
      if (area >= v.areas.size()) continue;
      const auto cells = w.node(v.areas[area]).children;
      if (inArea >= cells.size()) continue;
      v.cellPanels[k] = cells[inArea];
      const auto inCell = w.node(cells[inArea]).children;
      if (!inCell.empty()) v.valueLabels[k] = inCell[0];
      if (inCell.size() < 2) continue;
      v.candidatePanels[k] = inCell[1];
      for (const gui::Element& sub : w.node(inCell[1]).children) {
        v.subCells[k].push_back(sub);
        const auto labels = w.node(sub).children;
        if (!labels.empty()) v.candidates[k].push_back(labels[0]);
      }
    }
  }
  return v;
}

// A window holding one board view over its own state and solve button, built by
// the set-up with the given map; editable unless `editable` is false.
class GridWindow {
 public:
  explicit GridWindow(board::CellMap cells, bool editable = true)
      : cells_(std::move(cells)), editable_(editable), window_([this](gui::Window& window) {
          button = window.createElement("button");
          const std::optional<ui::CellEditOperations> operations =
              editable_ ? std::optional(ui::cellEditOperations(refs.cellDataMapRef,
                                                               refs.cellNotCandidateMapRef, button))
                        : std::nullopt;
          grid = ui::createSudokuGrid(window, operations, cells_);
          window.body().append({button, grid});
        }) {}

  gui::HeadlessWindow& w() { return window_; }
  const gui::HeadlessWindow& w() const { return window_; }
  BoardView board() const { return findBoard(window_, grid); }
  std::optional<std::string> style(const gui::Element& e, std::string_view property) const {
    return window_.node(e).styleOf(property);
  }
  bool buttonEnabled() const { return window_.node(button).enabled; }

  ui::Refs refs = ui::createRefs();
  gui::Element button;
  gui::Element grid;

 private:
  board::CellMap cells_;
  bool editable_;
  gui::HeadlessWindow window_;
};

inline board::CellMap cellMap(
    std::initializer_list<std::pair<board::CellPos, board::Int>> entries) {
  board::CellMap map;
  for (const auto& [p, v] : entries) map.insert_or_assign(p, board::CellVal(v));
  return map;
}

}  // namespace uitest
