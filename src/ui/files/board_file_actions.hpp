#pragma once

#include "gui/element.hpp"
#include "ui/grid/cell_edit_operations.hpp"
#include "ui/grid/sudoku_grid.hpp"
#include "ui/shell/main_controls.hpp"
#include "ui/shell/refs.hpp"

#include <string>
#include <string_view>

namespace ui {

// The path of a board file: folder, "/", name, ".board". Throws FileError for a name that
// would reach outside the folder or that no file can have ("/" or NUL in it).
std::string boardFilePath(const std::string& folderPath, std::string_view fileName);

// Writes the entered digits to the board file named in the input; changes nothing on the
// page. Throws BoardFileError, with the file's name and the reason, when it fails.
void saveBoard(const Refs& refs, const std::string& folderPath, const gui::Element& fileNameInput);

// Reads the board file named in the input and shows its digits as the new main board.
// Throws BoardFileError, with the file's name and the reason, when the file cannot be
// read; the board and the state are then as they were.
void loadBoard(const Refs& refs, const MainControls& controls,
               const SudokuGridBuilder& createSudokuGrid,
               const CellEditOperationsBuilder& cellEditOperations, const std::string& folderPath,
               const gui::Element& fileNameInput);

}  // namespace ui
