#include "ui/files/board_file_dialog.hpp"

#include "ui/files/board_file_format.hpp"
#include "ui/files/text_files.hpp"

namespace ui {

std::optional<std::string> boardNameOf(std::string_view entryName) {
  if (!entryName.ends_with(boardFileExtension)) return std::nullopt;
  entryName.remove_suffix(boardFileExtension.size());
  return std::string(entryName);
}

gui::Element createFileNamePanel(gui::Window& window, const gui::Element& fileNameInput,
                                 const gui::Element& messageLabel, const std::string& name) {
  const gui::Element panel = window.createElement("div");
  panel.setText(name + std::string(boardFileExtension));
  panel.setId("dialogFileNamePanel");
  panel.onClick([fileNameInput, messageLabel, name] {
    fileNameInput.setValue(name);
    messageLabel.setText("");
  });
  return panel;
}

void openBoardFileDialog(const gui::Element& body, const std::string& folderPath,
                         const std::string& caption, const BoardFileAction& action) {
  gui::Window& window = *body.window();

  // 1. Listing: the whole folder first, each entry tested for a board name. A folder that
  // cannot be read leaves the list empty and the reason in the message.
  std::vector<std::optional<std::string>> listing;
  std::string listingFailure;
  try {
    for (const std::string& entry : listFolder(folderPath)) listing.push_back(boardNameOf(entry));
  } catch (const FileError& e) {
    listingFailure = "フォルダーを読めませんでした: " + folderPath + "（" + e.what() + "）";
  }

  // 2. Elements, each made and then given its attributes; the message label last.
  const gui::Element grayoutPanel = window.createElement("div");
  grayoutPanel.setId("dialogBackGrayoutPanel");
  const gui::Element dialogPanel = window.createElement("div");
  dialogPanel.setId("dialogPanel");
  const gui::Element pathsScrollPanel = window.createElement("div");
  pathsScrollPanel.setId("dialogpathsScrollPanel");
  const gui::Element actionPanel = window.createElement("div");
  actionPanel.setId("dialogActionPanel");
  const gui::Element fileNameInput = window.createElement("input");
  fileNameInput.setId("dialogActionFileNameInput");
  const gui::Element extensionLabel = window.createElement("div");
  extensionLabel.setText(boardFileExtension);
  extensionLabel.setId("dialogboardFileExtensionNameLabel");
  const gui::Element actionButton = window.createElement("button");
  actionButton.setText(caption);
  actionButton.setClass("dialogButton");
  const gui::Element closeButton = window.createElement("button");
  closeButton.setText("閉じる");
  closeButton.setClass("dialogButton");
  const gui::Element messageLabel = window.createElement("div");
  messageLabel.setId("dialogMessageLabel");
  if (!listingFailure.empty()) messageLabel.setText(listingFailure);

  // 3. Hand-over. The action button runs the action to its end, then removes the dialog;
  // a failed action leaves the dialog open with its message. Every click clears it first.
  actionButton.onClick([folderPath, fileNameInput, messageLabel, grayoutPanel, action] {
    messageLabel.setText("");
    try {
      action(folderPath, fileNameInput);
    } catch (const BoardFileError& e) {
      messageLabel.setText(e.what());
      return;
    }
    grayoutPanel.remove();
  });
  // The close button only removes the dialog.
  closeButton.onClick([grayoutPanel] { grayoutPanel.remove(); });

  // File entries, all made before any is placed, in listing order.
  std::vector<gui::Element> fileNamePanels;
  for (const std::optional<std::string>& name : listing) {
    if (name)
      fileNamePanels.push_back(createFileNamePanel(window, fileNameInput, messageLabel, *name));
  }

  // Placed inside out, so that only the last step puts the finished dialog into the page.
  pathsScrollPanel.append(fileNamePanels);
  actionPanel.append({fileNameInput, extensionLabel, actionButton, closeButton});
  dialogPanel.append({pathsScrollPanel, actionPanel, messageLabel});
  grayoutPanel.append(dialogPanel);
  body.append(grayoutPanel);
}

OpenBoardFileDialog boardFileDialogOpener(const gui::Element& body) {
  return [body](const std::string& caption, const BoardFileAction& action) {
    openBoardFileDialog(body, std::string(boardFolderPath), caption, action);
  };
}

}  // namespace ui
