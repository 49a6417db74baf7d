#include "ui/shell/register_click_handlers.hpp"

#include "ui/logs/log_clearing.hpp"

namespace ui {

void registerClickHandlers(const Refs& refs, const MainControls& controls,
                           const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                           const IsErrorCell& isErrorCell, const IconAction& showMoreIcon,
                           [[maybe_unused]] const CellEditOperationsBuilder& cellEditOperations,
                           [[maybe_unused]] const gui::Element& body) {
  // The board-file dialog opener and the three board links (clear board, load, save)
  // come first, in that order.
  // Clear all logs, then solve: the last two links.
  registerTrashLogHandler(refs, controls, createSudokuGrid, window, isErrorCell, showMoreIcon);
}

}  // namespace ui
