#pragma once

#include "board/types.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"

namespace ui {

// Removes one log: its three map entries, then the count label, then its panel. The log
// counter stays, so the other logs keep their numbers.
void deleteThisLog(const Refs& refs, const MainControls& controls, const gui::Element& logPanel,
                   board::Int logNo);

// Removes every log: empties the three maps, sets the counter to 0 and the count label to
// "0", and empties the log list.
void trashSolveLogs(const Refs& refs, const MainControls& controls);

// Registers trashSolveLogs on `trashLogButton`, then the solve button's handler.
void registerTrashLogHandler(const Refs& refs, const MainControls& controls,
                             const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                             const IsErrorCell& isErrorCell, const IconAction& showMoreIcon);

}  // namespace ui
