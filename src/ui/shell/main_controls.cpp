#include "ui/shell/main_controls.hpp"

namespace ui {

MainControls createMainControls(gui::Window& window, const IconAction& trashLogIcon,
                                const IconAction& bottomArrowIcon, const IconAction& calcLogIcon,
                                const IconAction& sudokuGridIcon,
                                const IconAction& cleanBoardIcon) {
  // Each step makes one element, then sets its text, id and class, in this order.
  const gui::Element boardInitButton = window.createElement("button");
  const gui::Element boardLoadButton = window.createElement("button");
  const gui::Element boardSaveButton = window.createElement("button");
  const gui::Element explainAnswerPanelButton = window.createElement("button");
  explainAnswerPanelButton.setText("解き方解説(未)").setClass("analyseModeSelectButton");
  const gui::Element solveProblemPanelButton = window.createElement("button");
  solveProblemPanelButton.setText("解答計算").setClass("analyseModeSelectButton");
  const gui::Element createSupportPanelButton = window.createElement("button");
  createSupportPanelButton.setText("作成支援(未)").setClass("analyseModeSelectButton");
  const gui::Element startSolveButton = window.createElement("button");
  startSolveButton.setId("startSolveButton");
  const gui::Element trashLogButton = window.createElement("button");
  trashLogButton.setId("trashLogButton");
  const gui::Element boardInitOperationButtonLabel = window.createElement("label");
  boardInitOperationButtonLabel.setText("盤面を初期化").setId("boardOperationButtonLabel");
  const gui::Element boardInitButtonSudokuGridIcon = sudokuGridIcon(window);
  boardInitButtonSudokuGridIcon.setId("boardInitButtonSudokuGridIcon");
  const gui::Element boardInitButtonCleanBoardIcon = cleanBoardIcon(window);
  boardInitButtonCleanBoardIcon.setId("boardInitButtonCleanBoardIcon");
  const gui::Element boardLoadOperationButtonLabel = window.createElement("label");
  boardLoadOperationButtonLabel.setText("盤面をロード").setId("boardOperationButtonLabel");
  const gui::Element boardLoadButtonSudokuGridIcon = sudokuGridIcon(window);
  boardLoadButtonSudokuGridIcon.setId("boardLoadButtonSudokuGridIcon");
  const gui::Element boardLoadButtonBottomArrowIcon = bottomArrowIcon(window);
  boardLoadButtonBottomArrowIcon.setId("bottomArrowIcon");
  const gui::Element boardSaveOperationButtonLabel = window.createElement("label");
  boardSaveOperationButtonLabel.setText("盤面をセーブ").setId("boardOperationButtonLabel");
  const gui::Element boardSaveButtonSudokuGridIcon = sudokuGridIcon(window);
  boardSaveButtonSudokuGridIcon.setId("boardSaveButtonSudokuGridIcon");
  const gui::Element boardSaveButtonBottomArrowIcon = bottomArrowIcon(window);
  boardSaveButtonBottomArrowIcon.setId("bottomArrowIcon").setClass("verticalReverseIcon");
  const gui::Element startSolveButtonCalcLogIcon = calcLogIcon(window);
  startSolveButtonCalcLogIcon.setId("startSolveButtonCalcLogIcon");
  const gui::Element startSolveButtonBottomArrowIcon = bottomArrowIcon(window);
  startSolveButtonBottomArrowIcon.setId("bottomArrowIcon");
  const gui::Element trashLogButtonTrashLogIcon = trashLogIcon(window);
  trashLogButtonTrashLogIcon.setId("trashLogButtonTrashLogIcon");
  const gui::Element messageLabel = window.createElement("label");
  messageLabel.setText("数独ルール：行・列・3×3のブロックの中に数字がひとつずつ入ります")
      .setClass("autoWidthLabel");
  const gui::Element startSolveButtonLabel = window.createElement("label");
  startSolveButtonLabel.setText("解答計算開始")
      .setId("boardLogOperationButtonLabel")
      .setClass("autoWidthLabel");
  const gui::Element sudokuLogCountLabel = window.createElement("label");
  sudokuLogCountLabel.setText("0").setClass("autoWidthLabel");
  const gui::Element sudokuLogCountTextLabel = window.createElement("label");
  sudokuLogCountTextLabel.setText("件のログを表示中").setClass("autoWidthLabel");
  const gui::Element mainSudokuPanel = window.createElement("div");
  mainSudokuPanel.setId("mainSudokuViewPanel").setClass("columnDirection");
  const gui::Element sudokuPanel = window.createElement("div");
  sudokuPanel.setId("mainSudokuGridPanel");
  const gui::Element massagePanel = window.createElement("div");
  massagePanel.setId("massagePanel");
  const gui::Element subSudokuPanel = window.createElement("div");
  subSudokuPanel.setId("sudokuAnalysePanel").setClass("columnDirection");
  const gui::Element boardOperationButtonPanel = window.createElement("div");
  boardOperationButtonPanel.setId("boardOperationButtonPanel");
  const gui::Element showPanelSelectButtonPanel = window.createElement("div");
  showPanelSelectButtonPanel.setId("analyseModeSelectPanel");
  const gui::Element subSudokuLogsPanel = window.createElement("div");
  subSudokuLogsPanel.setId("solveLogsBoardPanel").setClass("columnDirection");
  const gui::Element solveLogsOperationButtonPanel = window.createElement("div");
  solveLogsOperationButtonPanel.setId("solveLogsOperationButtonPanel");
  const gui::Element solveLogsPanel = window.createElement("div");
  solveLogsPanel.setId("solveLogsPanel");
  const gui::Element subSudokuLogScrollPanel = window.createElement("div");
  subSudokuLogScrollPanel.setId("solveLogsScrollPanel").setClass("columnDirection");
  return MainControls{
      boardInitButton,
      boardLoadButton,
      boardSaveButton,
      explainAnswerPanelButton,
      solveProblemPanelButton,
      createSupportPanelButton,
      startSolveButton,
      trashLogButton,
      boardInitOperationButtonLabel,
      boardInitButtonSudokuGridIcon,
      boardInitButtonCleanBoardIcon,
      boardLoadOperationButtonLabel,
      boardLoadButtonSudokuGridIcon,
      boardLoadButtonBottomArrowIcon,
      boardSaveOperationButtonLabel,
      boardSaveButtonSudokuGridIcon,
      boardSaveButtonBottomArrowIcon,
      startSolveButtonCalcLogIcon,
      startSolveButtonBottomArrowIcon,
      trashLogButtonTrashLogIcon,
      messageLabel,
      startSolveButtonLabel,
      sudokuLogCountLabel,
      sudokuLogCountTextLabel,
      mainSudokuPanel,
      sudokuPanel,
      massagePanel,
      subSudokuPanel,
      boardOperationButtonPanel,
      showPanelSelectButtonPanel,
      subSudokuLogsPanel,
      solveLogsOperationButtonPanel,
      solveLogsPanel,
      subSudokuLogScrollPanel,
  };
}

}  // namespace ui
