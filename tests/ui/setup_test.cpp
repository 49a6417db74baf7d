/*
 * Runs the window set-up in a headless window and compares the result with tables written out
 * here: the settings of each control, the order of creation and the expected page tree. expectTree
 * walks the real elements and the expected tree side by side and records each element under its
 * field name. MainWindow does this for both halves of the page as it is constructed, and the tests
 * then fetch their elements from found. Elements are located by position, so a page of another
 * shape fails in that walk first, and fields it did not reach are absent from found.
 */
#include "ui/shell/setup.hpp"
#include "grid_fixture.hpp"
#include "gui/headless.hpp"
#include "ui/shell/icons.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the window set-up gives each main control.
struct Control {
  std::string tag;
  std::string text;
  // nullopt means that the set-up sends no id change at all: the order test skips that step, and
  // the tree test expects a node without an id.
  std::optional<std::string> id;
  std::optional<std::string> cls;
  // Key into iconPathData and iconViewBoxes. It is read for svg elements only and stays empty for
  // the others.
  std::string icon;  // the icon action that made it, for svg elements
};

// Keyed by field name because ids repeat: three labels share boardOperationButtonLabel and three
// icons share bottomArrowIcon. A map sorts its keys, so it cannot tell the order of creation;
// fieldOrder lists the same 34 names for that. A new control needs an entry in both, and one in a
// tree if it is placed on the page.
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

// The fields in the order in which they are made.
const std::vector<std::string> fieldOrder = {
    "boardInitButton",
    "boardLoadButton",
    "boardSaveButton",
    "explainAnswerPanelButton",
    "solveProblemPanelButton",
    "createSupportPanelButton",
    "startSolveButton",
    "trashLogButton",
    "boardInitOperationButtonLabel",
    "boardInitButtonSudokuGridIcon",
    "boardInitButtonCleanBoardIcon",
    "boardLoadOperationButtonLabel",
    "boardLoadButtonSudokuGridIcon",
    "boardLoadButtonBottomArrowIcon",
    "boardSaveOperationButtonLabel",
    "boardSaveButtonSudokuGridIcon",
    "boardSaveButtonBottomArrowIcon",
    "startSolveButtonCalcLogIcon",
    "startSolveButtonBottomArrowIcon",
    "trashLogButtonTrashLogIcon",
    "messageLabel",
    "startSolveButtonLabel",
    "sudokuLogCountLabel",
    "sudokuLogCountTextLabel",
    "mainSudokuPanel",
    "sudokuPanel",
    "massagePanel",
    "subSudokuPanel",
    "boardOperationButtonPanel",
    "showPanelSelectButtonPanel",
    "subSudokuLogsPanel",
    "solveLogsOperationButtonPanel",
    "solveLogsPanel",
    "subSudokuLogScrollPanel",
};

// The expected path data are the icon header's own constants, so the order test shows that each
// control uses the right icon, not that the drawing itself is right.
const std::map<std::string, std::string_view> iconPathData = {
    {"calcLogIcon", ui::calcLogIconPathDataString},
    {"trashLogIcon", ui::trashLogIconPathDataString},
    {"sudokuGridIcon", ui::sudokuGridIconPathDataString},
    {"cleanBoardIcon", ui::cleanBoardIconPathDataString},
    {"bottomArrowIcon", ui::bottomArrowIconPathDataString},
};

// Only calcLogIcon has a width of 440. The other four share one view box, so a mix-up among them
// shows only in the path data, which the order test compares.
const std::map<std::string, std::string> iconViewBoxes = {
    {"calcLogIcon", "0 0 440 512"},     {"trashLogIcon", "0 0 512 512"},
    {"sudokuGridIcon", "0 0 512 512"},  {"cleanBoardIcon", "0 0 512 512"},
    {"bottomArrowIcon", "0 0 512 512"},
};

// The main window's tree by field names; "board" stands for the board view.
struct Tree {
  // A key of controls, or "board", which has no entry there and is handled before the lookup.
  std::string field;
  // The default lets a leaf be written as its name alone. expectTree takes an empty list
  // literally: the element must have no children, except for an svg, which holds its path.
  std::vector<Tree> children = {};
};

// Sixteen nodes: fifteen controls and the board. Together with the seventeen of subTree they give
// the 33 entries that the tree test expects in found. messageLabel and massagePanel are in neither
// tree, although the set-up creates them.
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

// subSudokuLogScrollPanel is a leaf because no solve has run yet; each log shown later becomes one
// of its children.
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
  // The traces of the enclosing calls add up, so a failure names the whole path of fields from the
  // root down to this one.
  SCOPED_TRACE(tree.field);
  // Recorded before the first check, so that a mismatch in this element still leaves it available
  // to the tests.
  found[tree.field] = e;
  const gui::Node n = w.node(e);
  // Only the board's outer panel is checked here; its inside is left to findBoard. The return has
  // to come before the lookup, as controls.at would throw for this name.
  if (tree.field == "board") {
    EXPECT_EQ(n.id, "sudokuGridParentPanel");
    return;
  }
  const Control& c = controls.at(tree.field);
  EXPECT_EQ(n.tag, c.tag);
  EXPECT_EQ(n.id, c.id);
  EXPECT_EQ(n.cls, c.cls);
  EXPECT_TRUE(n.style.empty());
  // The path inside an svg has no field name, so it is checked on the spot and the walk ends here.
  // Going on would compare its one child with the tree's empty list and fail.
  if (c.tag == "svg") {
    EXPECT_EQ(n.attributeOf("viewBox"), iconViewBoxes.at(c.icon));
    ASSERT_EQ(n.children.size(), 1u);
    EXPECT_EQ(w.node(n.children[0]).tag, "path");
    return;
  }
  EXPECT_EQ(n.text, c.text);
  // Has to come before the loop, which indexes both lists with the same i. On a mismatch only this
  // call returns: the callers go on with the siblings, and the fields below this one are missing
  // from found.
  ASSERT_EQ(n.children.size(), tree.children.size());
  for (std::size_t i = 0; i < tree.children.size(); ++i) {
    expectTree(w, n.children[i], tree.children[i], found);
  }
}

// Each instance has a window of its own and repeats the full tree check, so a test that uses it
// also fails when the page has the wrong shape. w is declared before found and is complete when
// the constructor body reads the page.
struct MainWindow {
  gui::HeadlessWindow w{ui::setup};
  std::map<std::string, gui::Element> found;

  MainWindow() {
    const std::vector<gui::Element> top = w.node(w.body()).children;
    // Fatal assertions cannot be used in a constructor, so the failure is added by hand and
    // followed by a return. found is then empty, and a later found.at throws instead of giving a
    // wrong element.
    if (top.size() != 2) {
      ADD_FAILURE() << "body holds " << top.size() << " children";
      return;
    }
    expectTree(w, top[0], mainTree, found);
    expectTree(w, top[1], subTree, found);
  }
  // Throws if the walk never reached the board. The view is searched anew on each call, so tests
  // keep the result in a local.
  uitest::BoardView board() const { return uitest::findBoard(w, found.at("board")); }
};

TEST(Setup, TitlesThePageAndLinksTheStyleSheet) {
  MainWindow m;
  // The order test holds the same title in one piece, so a new version number has to be changed in
  // both places.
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
    // The expected id holds a value, so elements without any id compare unequal and pass.
    EXPECT_NE(n.id, controls.at("massagePanel").id);
    EXPECT_NE(n.text, controls.at("messageLabel").text);
  }
  // The load and save arrows share one icon and one id; only this class tells them apart, and no
  // other icon in the table has one.
  EXPECT_EQ(m.w.node(m.found.at("boardSaveButtonBottomArrowIcon")).cls,
            controls.at("boardSaveButtonBottomArrowIcon").cls);
}

TEST(Setup, StartsWithAnEmptyEnabledBoardAndNoHandlersOnTheModeButtons) {
  MainWindow m;
  const uitest::BoardView b = m.board();
  // 81 is 9 × 9, one value label for each cell. An empty cell has no text and its value label is
  // hidden as well, so both are checked.
  for (std::size_t k = 0; k < 81; ++k) {
    EXPECT_EQ(m.w.node(b.valueLabels[k]).text, "");
    EXPECT_EQ(m.w.node(b.valueLabels[k]).styleOf("display"), "none");
  }
  // An empty board has no clash, so it may be solved at once; the solve tests start many of their
  // runs from it.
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
  // Rows 0 and 8 of column 0 both get a 4. This clash colours the value at (0, 0) and disables the
  // solve button, which shows that the board was given the very button that is on the page.
  m.w.click(b.candidate(0, 0, 4));
  m.w.click(b.candidate(8, 0, 4));
  EXPECT_EQ(m.w.node(b.valueLabel(0, 0)).styleOf("color"), "#A00");
  EXPECT_FALSE(m.w.node(solve).enabled);
  // A click on a value label takes its digit away. With one 4 left the clash is over and the
  // button is enabled again.
  m.w.click(b.valueLabel(8, 0));
  EXPECT_TRUE(m.w.node(solve).enabled);
}

TEST(Setup, TwoWindowsAreIndependent) {
  MainWindow a;
  MainWindow b;
  const uitest::BoardView boardA = a.board();
  const uitest::BoardView boardB = b.board();
  // Two 9s side by side in row 3 make a clash in window a alone; window b has to stay empty and
  // enabled.
  a.w.click(boardA.candidate(3, 3, 9));
  a.w.click(boardA.candidate(3, 4, 9));
  EXPECT_EQ(a.w.node(boardA.valueLabel(3, 3)).text, "9");
  EXPECT_FALSE(a.w.node(a.found.at("startSolveButton")).enabled);
  EXPECT_EQ(b.w.node(boardB.valueLabel(3, 3)).text, "");
  // Cell (3, 5) lies in the row and block of the two 9s in window a, so b's candidate 9 here is a
  // good place to look for shared state.
  EXPECT_EQ(b.w.node(boardB.candidate(3, 5, 9)).styleOf("color"), "#AAA");
  EXPECT_TRUE(b.w.node(b.found.at("startSolveButton")).enabled);
  // Now the other direction: an entry in b at the same cell must leave the 9 in a.
  b.w.click(boardB.candidate(3, 3, 1));
  EXPECT_EQ(a.w.node(boardA.valueLabel(3, 3)).text, "9");
}

// The first changes of a window: the title, the style sheet, then the 34 controls
// in field order, each made and then given its text, id and class in this order.
TEST(Setup, TitlesLinksAndMakesTheControlsInFieldOrder) {
  MainWindow m;
  // Nothing was taken before, so this holds the changes of the set-up from the very first one. The
  // batches are joined because only the order counts here, not where one batch ends.
  const std::vector<gui::Change> sent = uitest::allChanges(m.w.takeBatches());
  namespace ch = uitest::change;
  using K = gui::Change::Kind;
  ASSERT_GE(sent.size(), 2u);
  // The values are kind, element, name, value and children. Title and style sheet belong to the
  // page and not to an element, hence the 0.
  EXPECT_EQ(sent[0], (gui::Change{K::setTitle, 0, "", "数独ソルバKivaro! ver0.3.8", {}}));
  EXPECT_EQ(sent[1], (gui::Change{K::linkStyleSheet, 0, "", "/static/css/style.css", {}}));

  // Skips the title and the style sheet. After the loop over the controls, i marks where the
  // layout begins.
  std::size_t i = 2;
  const gui::Change none{K::release, 0, "", "", {}};  // past the end: matches nothing
  // Each call uses up one change, so the order of the expectations below is itself part of the
  // test, and an unexpected extra change makes the next one fail.
  const auto next = [&]() -> const gui::Change& { return i < sent.size() ? sent[i++] : none; };
  for (const std::string& field : fieldOrder) {
    SCOPED_TRACE(field);
    const Control& c = controls.at(field);
    const gui::Change made = next();
    // Fatal, because after one missing or additional change every later one would be compared with
    // the wrong control.
    ASSERT_EQ(made.kind, K::create);
    ASSERT_EQ(made.name, c.tag);
    gui::Element e;  // compared by handle only
    // messageLabel and massagePanel are not on the page, so found has no element for them. For
    // those e stays null, and made.element alone ties their changes to the control.
    if (m.found.count(field)) {
      e = m.found.at(field);
      EXPECT_EQ(e.handle(), made.element);
    }
    const auto expectNext = [&](gui::Change want) {
      // Replaces the handle that came from e, so the same expectations also work for the two
      // controls whose e is null.
      want.element = made.element;
      EXPECT_EQ(next(), want);
    };
    // An icon is drawn before it gets its id and class: the view box, then a path element that
    // receives its data and its fill, and last the append of that path to the svg.
    if (c.tag == "svg") {
      expectNext(ch::attribute(e, "viewBox", iconViewBoxes.at(c.icon)));
      const gui::Change path = next();
      EXPECT_EQ(path.kind, K::create);
      EXPECT_EQ(path.name, "path");
      EXPECT_EQ(next(),
                (gui::Change{
                    K::setAttribute, path.element, "d", std::string(iconPathData.at(c.icon)), {}}));
      EXPECT_EQ(next(), (gui::Change{K::setAttribute, path.element, "fill", "currentColor", {}}));
      // In an append, element is the parent, filled in by expectNext, and children holds the
      // handles that are added.
      expectNext({K::append, 0, "", "", {path.element}});
    }
    // A step appears only where the table has a value. messageLabel gives create, text, class;
    // startSolveButton gives create and id only.
    if (!c.text.empty()) expectNext(ch::text(e, c.text));
    if (c.id) expectNext(ch::id(e, *c.id));
    if (c.cls) expectNext(ch::cls(e, *c.cls));
  }

  // The layout follows: the three board buttons are filled before the board is built,
  // and everything below mainSudokuPanel comes before anything below subSudokuPanel.
  const auto firstIndex = [&](auto pred) {
    // Searches only what follows the 34 controls, but returns an index into the whole of sent, so
    // that results can be compared with each other. sent.size() stands for not found. Both returns
    // must have the same type, since the lambda's return type is deduced from them.
    for (std::size_t j = i; j < sent.size(); ++j)
      if (pred(sent[j])) return j;
    return sent.size();
  };
  const auto appendInto = [&](const char* field) {
    // The handle is copied into the predicate; the first append with this parent marks the moment
    // at which the panel or button begins to be filled.
    const std::uint32_t h = m.found.at(field).handle();
    return firstIndex([h](const gui::Change& c) { return c.kind == K::append && c.element == h; });
  };
  // All the controls exist by now, so the next create marks the start of the board view. The check
  // of its handle below confirms that it is the board's outer panel.
  const std::size_t boardBuilt =
      firstIndex([](const gui::Change& c) { return c.kind == K::create; });
  for (const char* button : {"boardInitButton", "boardLoadButton", "boardSaveButton"})
    EXPECT_LT(appendInto(button), boardBuilt) << button;
  EXPECT_EQ(sent[boardBuilt].element, m.found.at("board").handle());
  for (const char* below : {"showPanelSelectButtonPanel", "startSolveButton", "trashLogButton",
                            "solveLogsOperationButtonPanel", "solveLogsPanel", "subSudokuLogsPanel",
                            "subSudokuPanel"}) {
    EXPECT_GT(appendInto(below), appendInto("mainSudokuPanel")) << below;
    EXPECT_GT(appendInto(below), appendInto("sudokuPanel")) << below;
  }
}

// Which buttons have a click handler after the set-up. The three analysis-mode
// buttons never get one; the other five get theirs with the actions that they start.
TEST(Setup, RegistersNoHandlerOnTheMainControls) {
  MainWindow m;
  struct Case {
    std::string field;
    // Compared as a whole list, so a handler for another kind of event fails too.
    std::vector<gui::Event> events;
  };
  const Case cases[] = {
      {"explainAnswerPanelButton", {}},
      {"solveProblemPanelButton", {}},
      {"createSupportPanelButton", {}},
      {"boardInitButton", {gui::Event::click}},
      {"boardLoadButton", {gui::Event::click}},
      {"boardSaveButton", {gui::Event::click}},
      {"trashLogButton", {gui::Event::click}},
      {"startSolveButton", {gui::Event::click}},
  };
  for (const Case& c : cases) EXPECT_EQ(m.w.node(m.found.at(c.field)).events, c.events) << c.field;
  // no label, icon or panel of the main window has one either
  for (const auto& [field, element] : m.found) {
    // cases also serves as the list of exceptions: a field that is not in it must have no events.
    // A button that gains a handler therefore needs its row changed above.
    const bool button = std::any_of(std::begin(cases), std::end(cases),
                                    [&](const Case& c) { return c.field == field; });
    if (field != "board" && !button) {
      EXPECT_TRUE(m.w.node(element).events.empty()) << field;
    }
  }
  // a click on an analysis-mode button is not even reported: nothing changes
  m.w.takeBatches();
  // The batches taken just before are those of the set-up, so what comes afterwards is due to
  // these three clicks alone.
  for (const char* button :
       {"explainAnswerPanelButton", "solveProblemPanelButton", "createSupportPanelButton"}) {
    m.w.click(m.found.at(button));
  }
  // Empty batches are accepted; a single change in one of them is not.
  for (const auto& batch : m.w.takeBatches()) EXPECT_TRUE(batch.empty());
}

}  // namespace
