#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The folder of the board files, below the working folder.
inline constexpr std::string_view boardFolderPath = "data";

// A dialog action's failure: the dialog stays open and shows what() as its message.
class BoardFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The action of a dialog's action button: given the folder path and the file-name input,
// it reads the input's value itself. Throws BoardFileError when it fails.
using BoardFileAction =
    std::function<void(const std::string& folderPath, const gui::Element& fileNameInput)>;

// One window's dialog opener: the caption of the action button and its action.
using OpenBoardFileDialog =
    std::function<void(const std::string& caption, const BoardFileAction& action)>;

// The board name of a folder entry: the entry's name less its final ".board", or nothing.
std::optional<std::string> boardNameOf(std::string_view entryName);

// Lists the folder, builds the dialog with one file entry per board name and appends it
// to `body` as its last child. When the folder cannot be listed the dialog opens with no
// entries and says why.
void openBoardFileDialog(const gui::Element& body, const std::string& folderPath,
                         const std::string& caption, const BoardFileAction& action);

// The opener bound to a window's page body and the folder "data".
OpenBoardFileDialog boardFileDialogOpener(const gui::Element& body);

// One file entry of a dialog: shows the board name with its extension; a click puts the
// name into the dialog's file-name input and clears the dialog's message.
gui::Element createFileNamePanel(gui::Window& window, const gui::Element& fileNameInput,
                                 const gui::Element& messageLabel, const std::string& name);

}  // namespace ui
