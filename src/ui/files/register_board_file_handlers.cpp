/*
 * Connects the load and save buttons to a file dialog, each with its own action, then hands
 * control on. Registering load also registers save, which goes on to the trash-log handler, so one
 * call to the first sets up the rest.
 */
#include "ui/files/register_board_file_handlers.hpp"

#include "ui/files/board_file_actions.hpp"
#include "ui/logs/log_clearing.hpp"

namespace ui {

void registerLoadBoardHandler(const Refs& refs, const MainControls& controls,
                              const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                              const IsErrorCell& isErrorCell, const IconAction& showMoreIcon,
                              const OpenBoardFileDialog& openBoardFileDialog,
                              const CellEditOperationsBuilder& cellEditOperations) {
  // Captures are copies because the action runs on a later click, after these reference parameters
  // may have gone.
  const BoardFileAction load = [refs, controls, createSudokuGrid, cellEditOperations](
                                   const std::string& folderPath, const gui::Element& input) {
    loadBoard(refs, controls, createSudokuGrid, cellEditOperations, folderPath, input);
  };
  // The dialog is opened anew on each click, so its file list is read at that moment.
  controls.boardLoadButton.onClick(
      [openBoardFileDialog, load] { openBoardFileDialog("読み込む", load); });
  registerSaveBoardHandler(refs, controls, createSudokuGrid, window, isErrorCell, showMoreIcon,
                           openBoardFileDialog);
}

void registerSaveBoardHandler(const Refs& refs, const MainControls& controls,
                              const SudokuGridBuilder& createSudokuGrid, gui::Window& window,
                              const IsErrorCell& isErrorCell, const IconAction& showMoreIcon,
                              const OpenBoardFileDialog& openBoardFileDialog) {
  const BoardFileAction save = [refs](const std::string& folderPath, const gui::Element& input) {
    saveBoard(refs, folderPath, input);
  };
  controls.boardSaveButton.onClick(
      [openBoardFileDialog, save] { openBoardFileDialog("書き込む", save); });
  // Here createSudokuGrid, window, isErrorCell and showMoreIcon serve only this call.
  registerTrashLogHandler(refs, controls, createSudokuGrid, window, isErrorCell, showMoreIcon);
}

}  // namespace ui
