/*
 * Creates the main window's elements and hands them back in one record, not yet joined to each
 * other. Two local helpers do the making, one from a tag name and one by running an icon action,
 * and both pass the fresh element through settle, which gives it its text, id and class. One
 * braced initializer fills the record, so elements are created in the field order of MainControls.
 * mainWindowLayout later nests them.
 */
#include "ui/shell/main_controls.hpp"

#include <string_view>

namespace ui {
namespace {

// The settings of one control; an empty one is not made.
struct Settings {
  // The fields are views and own nothing, so the characters must outlive the settle call; the
  // string literals used below do.
  std::string_view text;
  std::string_view id;
  std::string_view cls;
};

// Applies the settings in the order text, id, class.
gui::Element settle(const gui::Element& element, const Settings& s) {
  // An empty field skips its setter altogether: {"", "trashLogButton", ""} leads to one call,
  // setId.
  if (!s.text.empty()) element.setText(s.text);
  if (!s.id.empty()) element.setId(s.id);
  if (!s.cls.empty()) element.setClass(s.cls);
  // Returned by value, since the argument is usually a temporary that is gone once the caller's
  // expression ends.
  return element;
}

}  // namespace

// All five actions have the same type, so swapping two arguments still compiles and puts the wrong
// picture on a button. The order here also differs from the field order of IconActions.
MainControls createMainControls(gui::Window& window, const IconAction& trashLogIcon,
                                const IconAction& bottomArrowIcon, const IconAction& calcLogIcon,
                                const IconAction& sudokuGridIcon,
                                const IconAction& cleanBoardIcon) {
  // Without settings all three views are empty, so the three board buttons come out with no text,
  // id or class.
  const auto make = [&window](std::string_view tag, const Settings& s = {}) {
    return settle(window.createElement(tag), s);
  };
  // Each call runs the action again, so the three uses of sudokuGridIcon give three separate svg
  // elements, one for each board button.
  const auto icon = [&window](const IconAction& action, const Settings& s) {
    // The svg already holds its path here; every icon below leaves the text empty, so setText is
    // not called on it.
    return settle(action(window), s);
  };
  // One step per field, in field order: a braced list is evaluated left to right
  // (and designators must follow the declaration), so step k makes field k.
  return MainControls{
      .boardInitButton = make("button"),
      .boardLoadButton = make("button"),
      .boardSaveButton = make("button"),
      .explainAnswerPanelButton = make("button", {"解き方解説(未)", "", "analyseModeSelectButton"}),
      .solveProblemPanelButton = make("button", {"解答計算", "", "analyseModeSelectButton"}),
      .createSupportPanelButton = make("button", {"作成支援(未)", "", "analyseModeSelectButton"}),
      .startSolveButton = make("button", {"", "startSolveButton", ""}),
      .trashLogButton = make("button", {"", "trashLogButton", ""}),
      .boardInitOperationButtonLabel =
          make("label", {"盤面を初期化", "boardOperationButtonLabel", ""}),
      .boardInitButtonSudokuGridIcon =
          icon(sudokuGridIcon, {"", "boardInitButtonSudokuGridIcon", ""}),
      .boardInitButtonCleanBoardIcon =
          icon(cleanBoardIcon, {"", "boardInitButtonCleanBoardIcon", ""}),
      .boardLoadOperationButtonLabel =
          make("label", {"盤面をロード", "boardOperationButtonLabel", ""}),
      .boardLoadButtonSudokuGridIcon =
          icon(sudokuGridIcon, {"", "boardLoadButtonSudokuGridIcon", ""}),
      .boardLoadButtonBottomArrowIcon = icon(bottomArrowIcon, {"", "bottomArrowIcon", ""}),
      .boardSaveOperationButtonLabel =
          make("label", {"盤面をセーブ", "boardOperationButtonLabel", ""}),
      .boardSaveButtonSudokuGridIcon =
          icon(sudokuGridIcon, {"", "boardSaveButtonSudokuGridIcon", ""}),
      .boardSaveButtonBottomArrowIcon =
          icon(bottomArrowIcon, {"", "bottomArrowIcon", "verticalReverseIcon"}),
      .startSolveButtonCalcLogIcon = icon(calcLogIcon, {"", "startSolveButtonCalcLogIcon", ""}),
      .startSolveButtonBottomArrowIcon = icon(bottomArrowIcon, {"", "bottomArrowIcon", ""}),
      .trashLogButtonTrashLogIcon = icon(trashLogIcon, {"", "trashLogButtonTrashLogIcon", ""}),
      .messageLabel =
          make("label", {"数独ルール：行・列・3×3のブロックの中に数字がひとつずつ入ります", "",
                         "autoWidthLabel"}),
      .startSolveButtonLabel =
          make("label", {"解答計算開始", "boardLogOperationButtonLabel", "autoWidthLabel"}),
      .sudokuLogCountLabel = make("label", {"0", "", "autoWidthLabel"}),
      .sudokuLogCountTextLabel = make("label", {"件のログを表示中", "", "autoWidthLabel"}),
      .mainSudokuPanel = make("div", {"", "mainSudokuViewPanel", "columnDirection"}),
      .sudokuPanel = make("div", {"", "mainSudokuGridPanel", ""}),
      .massagePanel = make("div", {"", "massagePanel", ""}),
      .subSudokuPanel = make("div", {"", "sudokuAnalysePanel", "columnDirection"}),
      .boardOperationButtonPanel = make("div", {"", "boardOperationButtonPanel", ""}),
      .showPanelSelectButtonPanel = make("div", {"", "analyseModeSelectPanel", ""}),
      .subSudokuLogsPanel = make("div", {"", "solveLogsBoardPanel", "columnDirection"}),
      .solveLogsOperationButtonPanel = make("div", {"", "solveLogsOperationButtonPanel", ""}),
      .solveLogsPanel = make("div", {"", "solveLogsPanel", ""}),
      .subSudokuLogScrollPanel = make("div", {"", "solveLogsScrollPanel", "columnDirection"}),
  };
}

}  // namespace ui
