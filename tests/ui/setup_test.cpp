#include "ui/shell/setup.hpp"
#include "grid_fixture.hpp"
#include "gui/headless.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the window set-up gives each main control.
struct Control {
  std::string tag;
  std::string text;
  std::optional<std::string> id;
  std::optional<std::string> cls;
  std::string icon;  // the icon action that made it, for svg elements
};

const std::map<std::string, Control> controls = {
    {"boardInitButton", {"button", "", std::nullopt, std::nullopt, ""}},
    {"boardLoadButton", {"button", "", std::nullopt, std::nullopt, ""}},
    {"boardSaveButton", {"button", "", std::nullopt, std::nullopt, ""}},
    {"explainAnswerPanelButton",
     {"button", "解き方解説(未)", std::nullopt, "analyseModeSelectButton", ""}},
    {"solveProblemPanelButton",
     {"button", "解答計算", std::nullopt, "analyseModeSelectButton", ""}},
    {"createSupportPanelButton",
     {"button", "作成支援(未)", std::nullopt, "analyseModeSelectButton", ""}},
    {"startSolveButton", {"button", "", "startSolveButton", std::nullopt, ""}},
    {"trashLogButton", {"button", "", "trashLogButton", std::nullopt, ""}},
    {"boardInitOperationButtonLabel",
     {"label", "盤面を初期化", "boardOperationButtonLabel", std::nullopt, ""}},
    {"boardInitButtonSudokuGridIcon",
     {"svg", "", "boardInitButtonSudokuGridIcon", std::nullopt, "sudokuGridIcon"}},
    {"boardInitButtonCleanBoardIcon",
     {"svg", "", "boardInitButtonCleanBoardIcon", std::nullopt, "cleanBoardIcon"}},
    {"boardLoadOperationButtonLabel",
     {"label", "盤面をロード", "boardOperationButtonLabel", std::nullopt, ""}},
    {"boardLoadButtonSudokuGridIcon",
     {"svg", "", "boardLoadButtonSudokuGridIcon", std::nullopt, "sudokuGridIcon"}},
    {"boardLoadButtonBottomArrowIcon",
     {"svg", "", "bottomArrowIcon", std::nullopt, "bottomArrowIcon"}},
    {"boardSaveOperationButtonLabel",
     {"label", "盤面をセーブ", "boardOperationButtonLabel", std::nullopt, ""}},
    {"boardSaveButtonSudokuGridIcon",
     {"svg", "", "boardSaveButtonSudokuGridIcon", std::nullopt, "sudokuGridIcon"}},
    {"boardSaveButtonBottomArrowIcon",
     {"svg", "", "bottomArrowIcon", "verticalReverseIcon", "bottomArrowIcon"}},
    {"startSolveButtonCalcLogIcon",
     {"svg", "", "startSolveButtonCalcLogIcon", std::nullopt, "calcLogIcon"}},
    {"startSolveButtonBottomArrowIcon",
     {"svg", "", "bottomArrowIcon", std::nullopt, "bottomArrowIcon"}},
    {"trashLogButtonTrashLogIcon",
     {"svg", "", "trashLogButtonTrashLogIcon", std::nullopt, "trashLogIcon"}},
    {"messageLabel",
     {"label", "数独ルール：行・列・3×3のブロックの中に数字がひとつずつ入ります", std::nullopt,
      "autoWidthLabel", ""}},
    {"startSolveButtonLabel",
     {"label", "解答計算開始", "boardLogOperationButtonLabel", "autoWidthLabel", ""}},
    {"sudokuLogCountLabel", {"label", "0", std::nullopt, "autoWidthLabel", ""}},
    {"sudokuLogCountTextLabel", {"label", "件のログを表示中", std::nullopt, "autoWidthLabel", ""}},
    {"mainSudokuPanel", {"div", "", "mainSudokuViewPanel", "columnDirection", ""}},
    {"sudokuPanel", {"div", "", "mainSudokuGridPanel", std::nullopt, ""}},
    {"massagePanel", {"div", "", "massagePanel", std::nullopt, ""}},
    {"subSudokuPanel", {"div", "", "sudokuAnalysePanel", "columnDirection", ""}},
    {"boardOperationButtonPanel", {"div", "", "boardOperationButtonPanel", std::nullopt, ""}},
    {"showPanelSelectButtonPanel", {"div", "", "analyseModeSelectPanel", std::nullopt, ""}},
    {"subSudokuLogsPanel", {"div", "", "solveLogsBoardPanel", "columnDirection", ""}},
    {"solveLogsOperationButtonPanel",
     {"div", "", "solveLogsOperationButtonPanel", std::nullopt, ""}},
    {"solveLogsPanel", {"div", "", "solveLogsPanel", std::nullopt, ""}},
    {"subSudokuLogScrollPanel", {"div", "", "solveLogsScrollPanel", "columnDirection", ""}},
};

const std::map<std::string, std::string> iconViewBoxes = {
    {"calcLogIcon", "0 0 440 512"},     {"trashLogIcon", "0 0 512 512"},
    {"sudokuGridIcon", "0 0 512 512"},  {"cleanBoardIcon", "0 0 512 512"},
    {"bottomArrowIcon", "0 0 512 512"},
};

// The main window's tree by field names; "board" stands for the board view.
struct Tree {
  std::string field;
  std::vector<Tree> children = {};
};

const Tree mainTree = {"mainSudokuPanel",
                       {{"boardOperationButtonPanel",
                         {{"boardInitButton",
                           {{"boardInitOperationButtonLabel"},
                            {"boardInitButtonSudokuGridIcon"},
                            {"boardInitButtonCleanBoardIcon"}}},
                          {"boardLoadButton",
                           {{"boardLoadOperationButtonLabel"},
                            {"boardLoadButtonSudokuGridIcon"},
                            {"boardLoadButtonBottomArrowIcon"}}},
                          {"boardSaveButton",
                           {{"boardSaveOperationButtonLabel"},
                            {"boardSaveButtonSudokuGridIcon"},
                            {"boardSaveButtonBottomArrowIcon"}}}}},
                        {"sudokuPanel", {{"board"}}}}};

const Tree subTree = {
    "subSudokuPanel",
    {{"showPanelSelectButtonPanel",
      {{"explainAnswerPanelButton"}, {"solveProblemPanelButton"}, {"createSupportPanelButton"}}},
     {"subSudokuLogsPanel",
      {{"solveLogsOperationButtonPanel",
        {{"startSolveButton",
          {{"startSolveButtonLabel"},
           {"startSolveButtonCalcLogIcon"},
           {"startSolveButtonBottomArrowIcon"}}},
         {"trashLogButton", {{"trashLogButtonTrashLogIcon"}}}}},
       {"solveLogsPanel", {{"sudokuLogCountLabel"}, {"sudokuLogCountTextLabel"}}},
       {"subSudokuLogScrollPanel"}}}}};

// Checks the element against the tree; collects the elements by field name.
void expectTree(const gui::HeadlessWindow& w, const gui::Element& e, const Tree& tree,
                std::map<std::string, gui::Element>& found) {
  SCOPED_TRACE(tree.field);
  found[tree.field] = e;
  const gui::Node n = w.node(e);
  if (tree.field == "board") {
    EXPECT_EQ(n.id, "sudokuGridParentPanel");
    return;
  }
  const Control& c = controls.at(tree.field);
  EXPECT_EQ(n.tag, c.tag);
  EXPECT_EQ(n.id, c.id);
  EXPECT_EQ(n.cls, c.cls);
  EXPECT_TRUE(n.style.empty());
  if (c.tag == "svg") {
    EXPECT_EQ(n.attributeOf("viewBox"), iconViewBoxes.at(c.icon));
    ASSERT_EQ(n.children.size(), 1u);
    EXPECT_EQ(w.node(n.children[0]).tag, "path");
    return;
  }
  EXPECT_EQ(n.text, c.text);
  ASSERT_EQ(n.children.size(), tree.children.size());
  for (std::size_t i = 0; i < tree.children.size(); ++i) {
    expectTree(w, n.children[i], tree.children[i], found);
  }
}

struct MainWindow {
  gui::HeadlessWindow w{ui::setup};
  std::map<std::string, gui::Element> found;

  MainWindow() {
    const std::vector<gui::Element> top = w.node(w.body()).children;
    if (top.size() != 2) {
      ADD_FAILURE() << "body holds " << top.size() << " children";
      return;
    }
    expectTree(w, top[0], mainTree, found);
    expectTree(w, top[1], subTree, found);
  }
  uitest::BoardView board() const { return uitest::findBoard(w, found.at("board")); }
};

TEST(Setup, TitlesThePageAndLinksTheStyleSheet) {
  MainWindow m;
  EXPECT_EQ(m.w.title(), std::string("数独ソルバKivaro! ver") + "0.3.8");
  EXPECT_EQ(m.w.styleSheets(), std::vector<std::string>{"/static/css/style.css"});
}

TEST(Setup, BuildsTheMainWindowTreeWithItsIdsClassesAndTexts) {
  MainWindow m;
  EXPECT_EQ(m.found.size(), 33u);  // 32 controls and the board
  EXPECT_EQ(m.found.count("messageLabel"), 0u);
  EXPECT_EQ(m.found.count("massagePanel"), 0u);
  // no element of the page carries the two unplaced controls' settings
  for (const gui::Element& e : m.w.descendants(m.w.body())) {
    const gui::Node n = m.w.node(e);
    EXPECT_NE(n.id, controls.at("massagePanel").id);
    EXPECT_NE(n.text, controls.at("messageLabel").text);
  }
  EXPECT_EQ(m.w.node(m.found.at("boardSaveButtonBottomArrowIcon")).cls,
            controls.at("boardSaveButtonBottomArrowIcon").cls);
}

TEST(Setup, StartsWithAnEmptyEnabledBoardAndNoHandlersOnTheModeButtons) {
  MainWindow m;
  const uitest::BoardView b = m.board();
  for (std::size_t k = 0; k < 81; ++k) {
    EXPECT_EQ(m.w.node(b.valueLabels[k]).text, "");
    EXPECT_EQ(m.w.node(b.valueLabels[k]).styleOf("display"), "none");
  }
  EXPECT_TRUE(m.w.node(m.found.at("startSolveButton")).enabled);
  for (const char* button :
       {"explainAnswerPanelButton", "solveProblemPanelButton", "createSupportPanelButton"}) {
    EXPECT_TRUE(m.w.node(m.found.at(button)).events.empty()) << button;
  }
}

TEST(Setup, TheBoardDrivesTheSolveButtonThatThePageShows) {
  MainWindow m;
  const uitest::BoardView b = m.board();
  const gui::Element solve = m.found.at("startSolveButton");
  m.w.click(b.candidate(0, 0, 4));
  m.w.click(b.candidate(8, 0, 4));
  EXPECT_EQ(m.w.node(b.valueLabel(0, 0)).styleOf("color"), "#A00");
  EXPECT_FALSE(m.w.node(solve).enabled);
  m.w.click(b.valueLabel(8, 0));
  EXPECT_TRUE(m.w.node(solve).enabled);
}

TEST(Setup, TwoWindowsAreIndependent) {
  MainWindow a;
  MainWindow b;
  const uitest::BoardView boardA = a.board();
  const uitest::BoardView boardB = b.board();
  a.w.click(boardA.candidate(3, 3, 9));
  a.w.click(boardA.candidate(3, 4, 9));
  EXPECT_EQ(a.w.node(boardA.valueLabel(3, 3)).text, "9");
  EXPECT_FALSE(a.w.node(a.found.at("startSolveButton")).enabled);
  EXPECT_EQ(b.w.node(boardB.valueLabel(3, 3)).text, "");
  EXPECT_EQ(b.w.node(boardB.candidate(3, 5, 9)).styleOf("color"), "#AAA");
  EXPECT_TRUE(b.w.node(b.found.at("startSolveButton")).enabled);
  b.w.click(boardB.candidate(3, 3, 1));
  EXPECT_EQ(a.w.node(boardA.valueLabel(3, 3)).text, "9");
}

}  // namespace
