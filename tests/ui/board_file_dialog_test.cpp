/*
 * Opens the load and save dialogs of a headless window and checks how they are built, what they
 * list and how the name input is filled. Opening a dialog reads the folder "data" once, sends the
 * whole element tree as one batch of changes and puts it last into the body; an entry click then
 * fills the input and leaves the dialog open. The names expected in the list are worked out from
 * the folder at run time, because a file system may list its entries in any order.
 */
#include "ui/files/board_file_dialog.hpp"
#include "files_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using uitest::Dialog;
using uitest::FilesWindow;
using uitest::WorkFolder;
using K = gui::Change::Kind;
namespace fs = std::filesystem;

// No "data" folder is made here, since one test needs it missing; the others create it first.
class BoardFileDialog : public ::testing::Test {
 protected:
  WorkFolder folder;
  FilesWindow m;
};

TEST_F(BoardFileDialog, IsBuiltWithItsElementsInOrderAndPlacedLastInTheBody) {
  fs::create_directory("data");
  uitest::writeFile("data/a.board", "");
  struct Case {
    // A pointer to member names the button, so one loop body can open either dialog of m.
    gui::Element FilesWindow::*button;
    std::string caption;
  };
  for (const Case& c :
       {Case{&FilesWindow::loadButton, "読み込む"}, Case{&FilesWindow::saveButton, "書き込む"}}) {
    SCOPED_TRACE(c.caption);
    // Throws away the changes sent so far, so the next call returns those of the opening alone.
    m.w.takeBatches();
    const Dialog d = m.open(m.*c.button);
    const auto batches = m.w.takeBatches();
    ASSERT_EQ(batches.size(), 1u);  // the whole dialog in one batch
    const std::vector<gui::Change>& sent = batches[0];

    // The elements, each made and then given its attributes, before any handler.
    namespace ch = uitest::change;
    // Only the start of the batch. The list entries and the changes that join the parts come after
    // it, and their order is left free apart from the last change.
    const std::vector<gui::Change> made = {
        ch::create(d.grayout, "div"),
        ch::id(d.grayout, "dialogBackGrayoutPanel"),
        ch::create(d.panel, "div"),
        ch::id(d.panel, "dialogPanel"),
        ch::create(d.list, "div"),
        ch::id(d.list, "dialogpathsScrollPanel"),
        ch::create(d.actionPanel, "div"),
        ch::id(d.actionPanel, "dialogActionPanel"),
        ch::create(d.input, "input"),
        ch::id(d.input, "dialogActionFileNameInput"),
        ch::create(d.extension, "div"),
        ch::text(d.extension, ".board"),
        ch::id(d.extension, "dialogboardFileExtensionNameLabel"),
        ch::create(d.action, "button"),
        ch::text(d.action, c.caption),
        ch::cls(d.action, "dialogButton"),
        ch::create(d.close, "button"),
        ch::text(d.close, "閉じる"),
        ch::cls(d.close, "dialogButton"),
        ch::create(d.message, "div"),
        ch::id(d.message, "dialogMessageLabel"),
        ch::listen(d.action, "click"),
        ch::listen(d.close, "click"),
    };
    ASSERT_GE(sent.size(), made.size());
    EXPECT_EQ(std::vector(sent.begin(), sent.begin() + static_cast<long>(made.size())), made);
    // Only the last change puts it into the page.
    EXPECT_EQ(sent.back(), ch::append(m.w.body(), {d.grayout}));

    EXPECT_EQ(m.w.node(m.w.body()).children.size(), 3u);
    EXPECT_EQ(m.w.node(d.grayout).children, std::vector{d.panel});
    EXPECT_EQ(m.w.node(d.panel).children, (std::vector{d.list, d.actionPanel, d.message}));
    EXPECT_EQ(m.w.node(d.actionPanel).children,
              (std::vector{d.input, d.extension, d.action, d.close}));
    EXPECT_EQ(m.entryTexts(d), std::vector<std::string>{"a.board"});
    for (const gui::Element& e : m.w.descendants(d.grayout)) {
      EXPECT_TRUE(m.w.node(e).style.empty());
    }
    EXPECT_EQ(m.w.node(d.input).value, "");
    EXPECT_EQ(m.w.node(d.input).attributes.size(), 0u);  // no type: a plain text field
    EXPECT_EQ(m.message(d), "");
    m.w.click(d.close);
    EXPECT_TRUE(m.gone(d.grayout));
  }
}

TEST_F(BoardFileDialog, ListsTheBoardNamesInTheReverseOfTheEnumerationOrder) {
  // A folder whose name ends in .board is listed like a file, while sub is not.
  fs::create_directories("data/old.board");
  fs::create_directories("data/sub");
  for (const char* name :
       {"b.board", "a.board", "notes.txt", "c.BOARD", ".board", "x.board.board", "a.board ",
        "a.board.txt", ".hidden.board", "テスト 1.board", "A.board", "\xFF\xFE.board"}) {
    uitest::writeFile(fs::path("data") / name, "");
  }
  std::vector<std::string> expected;
  for (const std::string& name : uitest::enumerationOrder("data")) {
    // Inserting at the front reverses the order. The name that is not valid UTF-8 has the
    // extension but is left out of the list.
    if (ui::boardNameOf(name) && name != "\xFF\xFE.board") expected.insert(expected.begin(), name);
  }
  // The expected names are filtered with boardNameOf, so the fixed count guards against both sides
  // being wrong alike.
  ASSERT_EQ(expected.size(), 8u);  // b a old .board x.board .hidden テスト 1 A
  const Dialog d = m.open(m.loadButton);
  EXPECT_EQ(m.entryTexts(d), expected);
  for (const gui::Element& entry : d.entries) {
    const gui::Node n = m.w.node(entry);
    EXPECT_EQ(n.tag, "div");
    EXPECT_EQ(n.id, "dialogFileNamePanel");
    EXPECT_EQ(n.cls, std::nullopt);
    EXPECT_EQ(n.events, std::vector{gui::Event::click});
  }
}

// ".board" gives an empty name, which is still a board, while nullopt means that the entry is
// none. Case and trailing characters count, and one extension at most is taken off.
TEST(BoardNameOf, TakesTheFinalExtensionOffExactly) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"a.board", "a"},           {"a.board.board", "a.board"}, {".board", ""},
      {"old.board", "old"},       {"a.BOARD", std::nullopt},    {"a.board.txt", std::nullopt},
      {"a.board ", std::nullopt}, {"board", std::nullopt},      {"", std::nullopt},
  };
  for (const auto& [entry, name] : cases) EXPECT_EQ(ui::boardNameOf(entry), name) << entry;
}

TEST_F(BoardFileDialog, AnEntryClickPutsItsNameIntoTheInput) {
  fs::create_directory("data");
  for (const char* name : {"q1.board", ".board", "x.board.board"}) {
    uitest::writeFile(fs::path("data") / name, "");
  }
  const Dialog d = m.open(m.loadButton);
  // Looks an entry up by its text, as its place depends on the file system; the throw ends the
  // test when it is missing.
  const auto entry = [&](const std::string& text) {
    for (const gui::Element& e : d.entries)
      if (m.w.node(e).text == text) return e;
    throw std::logic_error("no entry " + text);
  };
  m.w.input(d.input, "typed");
  m.w.click(entry("q1.board"));
  EXPECT_EQ(m.w.node(d.input).value, "q1");
  m.w.click(entry("q1.board"));
  EXPECT_EQ(m.w.node(d.input).value, "q1");
  m.w.click(entry("x.board.board"));
  // One extension goes, because the action adds one again: "x.board" leads back to x.board.board.
  EXPECT_EQ(m.w.node(d.input).value, "x.board");
  m.w.click(entry(".board"));
  EXPECT_EQ(m.w.node(d.input).value, "");
  EXPECT_EQ(m.openDialogs(), 1u);
}

TEST_F(BoardFileDialog, EachDialogListsAfreshAndStartsEmpty) {
  fs::create_directory("data");
  Dialog first = m.open(m.saveButton);
  EXPECT_TRUE(first.entries.empty());
  m.w.input(first.input, "typed");
  uitest::writeFile("data/later.board", "");
  // Asks the page again, since first was collected before the file was written.
  EXPECT_TRUE(m.dialog().entries.empty());  // not refreshed while open
  m.w.click(first.close);
  const Dialog second = m.open(m.saveButton);
  EXPECT_EQ(m.entryTexts(second), std::vector<std::string>{"later.board"});
  EXPECT_EQ(m.w.node(second.input).value, "");
}

TEST_F(BoardFileDialog, CloseRemovesTheDialogAndTouchesNothing) {
  fs::create_directory("data");
  m.enter(0, 0, 5);
  const std::string before = m.mainPage();
  const Dialog d = m.open(m.saveButton);
  m.w.input(d.input, "q");
  // Closing with a name typed must not count as a save, so no q.board may appear.
  m.w.click(d.close);
  EXPECT_TRUE(m.gone(d.grayout));
  EXPECT_EQ(m.openDialogs(), 0u);
  EXPECT_EQ(m.mainPage(), before);
  EXPECT_TRUE(uitest::enumerationOrder("data").empty());
}

// Without a folder "data" the dialog opens empty; a "data" that is no folder says so.
TEST_F(BoardFileDialog, AMissingFolderGivesAnEmptyListAnUnreadableOneAMessage) {
  const Dialog missing = m.open(m.loadButton);
  EXPECT_TRUE(missing.entries.empty());
  EXPECT_EQ(m.message(missing), "");
  m.w.click(missing.close);

  uitest::writeFile("data", "not a folder");
  const Dialog notFolder = m.open(m.loadButton);
  EXPECT_TRUE(notFolder.entries.empty());
  EXPECT_EQ(m.message(notFolder), "フォルダーを読めませんでした: data（フォルダーではありません）");
  m.w.input(notFolder.input, "x");
  m.w.click(notFolder.action);  // the next action replaces the message with its own
  // The load names the folder as the reason, not a missing file.
  EXPECT_EQ(m.message(notFolder), "読み込めませんでした: x.board（フォルダーではありません）");
}

}  // namespace
