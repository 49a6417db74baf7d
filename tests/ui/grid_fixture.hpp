#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "gui/headless.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/refs.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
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

// Every change of the batches, in the order sent.
inline std::vector<gui::Change> allChanges(const std::vector<std::vector<gui::Change>>& batches) {
  std::vector<gui::Change> out;
  for (const auto& batch : batches) out.insert(out.end(), batch.begin(), batch.end());
  return out;
}

// The change that one page operation sends, for comparing whole sequences.
namespace change {
using K = gui::Change::Kind;
inline gui::Change create(const gui::Element& e, std::string tag) {
  return {K::create, e.handle(), std::move(tag), "", {}};
}
inline gui::Change id(const gui::Element& e, std::string value) {
  return {K::setId, e.handle(), "", std::move(value), {}};
}
inline gui::Change cls(const gui::Element& e, std::string value) {
  return {K::setClass, e.handle(), "", std::move(value), {}};
}
inline gui::Change text(const gui::Element& e, std::string value) {
  return {K::setText, e.handle(), "", std::move(value), {}};
}
inline gui::Change attribute(const gui::Element& e, std::string name, std::string value) {
  return {K::setAttribute, e.handle(), std::move(name), std::move(value), {}};
}
inline gui::Change style(const gui::Element& e, std::string property, std::string value) {
  return {K::setStyle, e.handle(), std::move(property), std::move(value), {}};
}
inline gui::Change enabled(const gui::Element& e, bool on) {
  return {K::setEnabled, e.handle(), "", on ? "true" : "false", {}};
}
inline gui::Change listen(const gui::Element& e, std::string event) {
  return {K::listen, e.handle(), std::move(event), "", {}};
}
inline gui::Change append(const gui::Element& parent, const std::vector<gui::Element>& children) {
  std::vector<std::uint32_t> handles;
  for (const gui::Element& c : children) handles.push_back(c.handle());
  return {K::append, parent.handle(), "", "", handles};
}
}  // namespace change

// What a refresh must do, worked out from the rules of the board rather than from
// the code under test: the stored excluded lists, and the changes of each refresh.
struct RefreshModel {
  board::CellMap entered;
  std::map<board::CellPos, std::vector<board::CellVal>> stored;

  // The distinct values of p's peers (same row, column or 3x3 area), first holder
  // first in position order.
  std::vector<board::CellVal> peerValues(board::CellPos p) const {
    const auto [r, c] = p.unCellPos;
    std::vector<board::CellVal> out;
    for (const auto& [q, v] : entered) {
      const auto [qr, qc] = q.unCellPos;
      const bool peer = qr == r || qc == c || (qr / 3 == r / 3 && qc / 3 == c / 3);
      if (q == p || !peer) continue;
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
  }
  bool clashes(board::CellPos q) const {
    const auto value = entered.find(q);
    const auto list = stored.find(q);
    return value != entered.end() && list != stored.end() &&
           std::find(list->second.begin(), list->second.end(), value->second) != list->second.end();
  }

  // Stores p's list and gives the refresh's changes: p's nine candidates (digit 1
  // first), p's value label, then the button.
  std::vector<gui::Change> refresh(const BoardView& b, const gui::Element& button,
                                   board::CellPos p) {
    stored[p] = peerValues(p);
    const auto [r, c] = p.unCellPos;
    std::vector<gui::Change> out;
    for (int d = 1; d <= 9; ++d) {
      const bool excluded =
          std::find(stored[p].begin(), stored[p].end(), board::CellVal(d)) != stored[p].end();
      out.push_back(
          change::style(b.candidate(r, c, d), "color", excluded ? "transparent" : "#AAA"));
    }
    out.push_back(change::style(b.valueLabel(r, c), "color", clashes(p) ? "#A00" : "#000"));
    bool anyClash = false;
    for (const auto& [q, list] : stored) anyClash = anyClash || clashes(q);
    out.push_back(change::enabled(button, !anyClash));
    return out;
  }
};

// Positions written as (row, column) pairs.
inline std::vector<board::CellPos> positions(std::initializer_list<std::pair<int, int>> list) {
  std::vector<board::CellPos> out;
  for (const auto& [r, c] : list) out.emplace_back(r, c);
  return out;
}

inline board::CellMap cellMap(
    std::initializer_list<std::pair<board::CellPos, board::Int>> entries) {
  board::CellMap map;
  for (const auto& [p, v] : entries) map.insert_or_assign(p, board::CellVal(v));
  return map;
}

}  // namespace uitest
