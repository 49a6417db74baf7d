#include "ui/shell/register_click_handlers.hpp"

namespace ui {

void registerClickHandlers([[maybe_unused]] const Refs& refs,
                           [[maybe_unused]] const MainControls& controls,
                           [[maybe_unused]] const SudokuGridBuilder& createSudokuGrid,
                           [[maybe_unused]] gui::Window& window,
                           [[maybe_unused]] const IsErrorCell& isErrorCell,
                           [[maybe_unused]] const IconAction& showMoreIcon,
                           [[maybe_unused]] const CellEditOperationsBuilder& cellEditOperations,
                           [[maybe_unused]] const gui::Element& body) {
  // The board-file dialog opener and the five links (clear board, load, save,
  // clear all logs, solve) are added here with their actions, in that order.
}

}  // namespace ui
