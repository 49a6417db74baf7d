#include "ui/files/board_file_actions.hpp"

#include "ui/files/board_file_dialog.hpp"
#include "ui/files/board_file_format.hpp"
#include "ui/files/main_board.hpp"
#include "ui/files/text_files.hpp"

namespace ui {
namespace {

// The dialog's message for a failed file operation; a NUL of the name is shown as "␀".
BoardFileError failure(std::string_view whatFailed, std::string_view fileName,
                       const FileError& error) {
  std::string message = std::string(whatFailed) + ": ";
  for (const char c : fileName) message += c == '\0' ? std::string("␀") : std::string(1, c);
  return BoardFileError(message + std::string(boardFileExtension) + "（" + error.what() + "）");
}

// The name in the dialog's input. One the browser could report only the beginning of is
// longer than any file system allows: it is refused as the system refuses a name too long,
// before any file is touched, and shown as that beginning and "…".
struct TypedName {
  explicit TypedName(const gui::Element& input) : text(input.value()), cut(input.valueIsCut()) {}
  std::string path(const std::string& folderPath) const {
    if (cut) throw FileError(std::string(nameTooLong));
    return boardFilePath(folderPath, text);
  }
  std::string shown() const { return cut ? text + "…" : text; }

  std::string text;
  bool cut;
};

}  // namespace

std::string boardFilePath(const std::string& folderPath, std::string_view fileName) {
  if (fileName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    throw FileError("名前に「/」や NUL 文字は使えません");
  }
  return folderPath + "/" + std::string(fileName) + std::string(boardFileExtension);
}

void saveBoard(const Refs& refs, const std::string& folderPath, const gui::Element& fileNameInput) {
  // 1. The file name.
  const TypedName fileName(fileNameInput);
  // 2. The entered digits.
  const board::CellMap& cells = refs.cellDataMapRef.read();
  // 3. Their text, replacing the file whole.
  try {
    writeTextFile(folderPath, fileName.path(folderPath), boardToText(cells));
  } catch (const FileError& e) {
    throw failure("書き込めませんでした", fileName.shown(), e);
  }
}

void loadBoard(const Refs& refs, const MainControls& controls,
               const SudokuGridBuilder& createSudokuGrid,
               const CellEditOperationsBuilder& cellEditOperations, const std::string& folderPath,
               const gui::Element& fileNameInput) {
  // 1. The file name.
  const TypedName fileName(fileNameInput);
  // 2. The whole file as text; a failure here comes before any change.
  std::string text;
  try {
    text = readTextFile(fileName.path(folderPath));
  } catch (const FileError& e) {
    throw failure("読み込めませんでした", fileName.shown(), e);
  }
  // 3. Parsed once.
  const board::CellMap cells = textToCellMap(text);
  // 4. A new editable board over these digits in place of the old one.
  replaceMainBoard(refs, controls, createSudokuGrid, cellEditOperations, cells);
}

}  // namespace ui
