#include "ui/shell/setup.hpp"

#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/main_window_layout.hpp"
#include "ui/shell/refs.hpp"
#include "ui/shell/register_click_handlers.hpp"

#include <memory>
#include <string>

namespace ui {

void setup(gui::Window& window) {
  // The window's builders, its own set; none holds state.
  const IsErrorCell isErrorCell = &ui::isErrorCell;
  const CellEditOperationsBuilder cellEditOperations = &ui::cellEditOperations;
  const SudokuGridBuilder createSudokuGrid = &ui::createSudokuGrid;
  const IconActions icons = createIconActions();

  // 1. Title.
  window.setTitle(std::string("数独ソルバKivaro! ver") + std::string(version));
  // 2. Style sheet.
  window.linkStyleSheet(std::string("/static/css/") + "style.css");
  // 3. Page body.
  const gui::Element body = window.body();
  // 4. State; kept by the window for as long as it lives.
  const Refs& refs = window.keep(std::make_shared<Refs>(createRefs()));
  // 5. Main controls.
  const MainControls& controls = window.keep(std::make_shared<MainControls>(
      createMainControls(window, icons.trashLogIcon, icons.bottomArrowIcon, icons.calcLogIcon,
                         icons.sudokuGridIcon, icons.cleanBoardIcon)));
  // 6. Layout, with the editable main board.
  mainWindowLayout(window, body, refs, controls, createSudokuGrid, cellEditOperations);
  // 7. Click handlers, last.
  registerClickHandlers(refs, controls, createSudokuGrid, window, isErrorCell, icons.showMoreIcon,
                        cellEditOperations, body);
}

}  // namespace ui
