/*
 * Saves and loads boards through the dialogs of a headless window and compares the page, the
 * messages and the bytes on disk with what is expected. The tests work in a folder of their own
 * with relative paths and drive the window as a user would: enter digits, open a dialog, type a
 * name, click its button. A dialog that has gone means success, one that stays carries the reason.
 * The failure and replacement tables run a prepare function, note the state, act and compare
 * again, so the order of those steps matters.
 */
#include "files_fixture.hpp"
#include "ui/files/board_file_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using uitest::Dialog;
using uitest::FilesWindow;
using uitest::readFile;
using uitest::WorkFolder;
using uitest::writeFile;
namespace fs = std::filesystem;

class BoardFileActions : public ::testing::Test {
 protected:
  BoardFileActions() { fs::create_directory("data"); }
  WorkFolder folder;
  FilesWindow m;
};

TEST_F(BoardFileActions, SaveThenLoadGivesTheSameDigitsAndCandidateView) {
  // A board with a clash: the solve button is off.
  for (const auto& [r, c, d] : {std::tuple{0, 0, 5}, {0, 1, 3}, {4, 4, 7}, {8, 8, 9}, {8, 0, 9}}) {
    m.enter(r, c, d);
  }
  const std::string digits = m.digits();
  const std::string board = m.boardPage();
  EXPECT_FALSE(m.w.node(m.solveButton).enabled);

  const Dialog saved = m.save("q1");
  EXPECT_TRUE(m.gone(saved.grayout));
  EXPECT_EQ(m.boardPage(), board);  // saving changes nothing on the page
  const std::string blank = " , , , , , , , , \n";
  EXPECT_EQ(readFile("data/q1.board"), "5,3, , , , , , , \n" + blank + blank + blank +
                                           " , , , ,7, , , , \n" + blank + blank + blank +
                                           "9, , , , , , , ,9");
  EXPECT_EQ(uitest::enumerationOrder("data"), std::vector<std::string>{"q1.board"});

  m.w.click(m.initButton);
  EXPECT_NE(m.digits(), digits);
  // Taken after the clear, so the check below shows that the load itself put a new grid in place
  // of this one.
  const gui::Element oldGrid = m.board().parent;
  const Dialog loaded = m.load("q1");
  EXPECT_TRUE(m.gone(loaded.grayout));
  EXPECT_TRUE(m.gone(oldGrid));
  EXPECT_EQ(m.digits(), digits);
  EXPECT_EQ(m.boardPage(), board);  // same digits, colours, candidates and button state

  // The loaded board is editable like any other.
  m.w.click(m.board().valueLabel(8, 0));
  // The 9 at (8, 0) clashed with the 9 at (8, 8) in the same row; once that cell is clicked no
  // clash is left.
  EXPECT_TRUE(m.w.node(m.solveButton).enabled);
}

TEST_F(BoardFileActions, NamesAreUsedAsTypedWithTheExtensionAdded) {
  struct Case {
    std::string name;
    std::string file;
  };
  // Nothing is trimmed or taken off: "x.board" gets a second extension, and ".." becomes the plain
  // file name "...board" instead of the parent folder.
  const Case cases[] = {
      {"", ".board"},
      {"x.board", "x.board.board"},
      {" a b ", " a b .board"},
      {"..", "...board"},
      {"テスト 1", "テスト 1.board"},
      {"Q", "Q.board"},
      {"q", "q.board"},
      {"-", "-.board"},
  };
  int digit = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.w.click(m.initButton);
    // A new digit per case, so a load that picked another case's file would show. "Q" is saved
    // with 6 and "q" with 7, which is why their files must differ below.
    m.enter(2, 2, ++digit);
    const std::string digits = m.digits();
    m.save(c.name);
    ASSERT_TRUE(fs::is_regular_file(fs::path("data") / c.file));
    m.w.click(m.initButton);
    m.load(c.name);
    EXPECT_EQ(m.digits(), digits);
  }
  // Names differing only in case are different boards; every one is listed.
  EXPECT_NE(readFile("data/Q.board"), readFile("data/q.board"));
  EXPECT_EQ(m.open(m.loadButton).entries.size(), std::size(cases));
}

TEST_F(BoardFileActions, SavingReplacesTheWholeFile) {
  // Far longer than the text of this board, so a write that did not cut the old content would
  // leave a tail of x.
  writeFile("data/q.board", std::string(5000, 'x'));
  m.enter(0, 0, 1);
  m.save("q");
  EXPECT_EQ(readFile("data/q.board"), ui::boardToText({{{0, 0}, board::CellVal(1)}}));
}

TEST_F(BoardFileActions, LoadsLfAndCrLfFilesAndValuesOutsideOneToNine) {
  // Nine lines: two with values, six empty and one whose ninth field is filled. The values cover
  // zero, a negative, parentheses, hexadecimal (0x1F is 31) and one that does not fit into 32
  // bits.
  const std::string lines = "0,-3,10\n(4),0x1F, 6 \n\n\n\n\n\n\n , , , , , , , ,99999999999";
  std::string crlf;
  for (const char ch : lines) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The four forms must load alike. The byte-order mark has to go before parsing, because
  // textToCellMap counts it as part of the first field, and the 0 in cell (0, 0) would be lost.
  const Case cases[] = {
      {"LF", lines},
      {"CR LF", crlf},
      {"CR LF and a final line end", crlf + "\r\n"},
      {"a byte-order mark first", "\xEF\xBB\xBF" + lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("data/odd.board", c.bytes);
    m.w.click(m.initButton);
    m.load("odd");
    const std::string d = m.digits();
    // digits() gives a token and a space per cell, row by row, with a dot for an empty one: the 9
    // tokens of row 0, then 4 and 31 make these 24 characters.
    EXPECT_EQ(d.substr(0, 24), "0 -3 10 . . . . . . 4 31");
    EXPECT_TRUE(d.ends_with(". 99999999999 ")) << d;
    // Held and written back unchanged, in plain decimal.
    m.save("back");
    // The expected text comes from the plain LF lines in all cases, so line ends and the mark must
    // leave no trace in the saved file.
    EXPECT_EQ(readFile("data/back.board"), ui::boardToText(ui::textToCellMap(lines)));
  }
  EXPECT_EQ(readFile("data/back.board").substr(0, 9), "0,-3,10, ");
}

TEST_F(BoardFileActions, LoadingAnEmptyOrClashingFileSetsTheSolveButton) {
  writeFile("data/empty.board", "");
  writeFile("data/clash.board", "1,1");
  m.load("clash");
  EXPECT_EQ(m.digits().substr(0, 4), "1 1 ");
  EXPECT_EQ(m.w.node(m.board().valueLabel(0, 0)).styleOf("color"), "#A00");
  EXPECT_FALSE(m.w.node(m.solveButton).enabled);
  // A load replaces the board instead of adding to it: both 1s go, and with them the clash that
  // disabled the button.
  m.load("empty");
  std::string empty;
  for (int k = 0; k < 81; ++k) empty += ". ";
  EXPECT_EQ(m.digits(), empty);
  EXPECT_TRUE(m.w.node(m.solveButton).enabled);
}

TEST_F(BoardFileActions, ClearingReplacesTheBoardWithAnEmptyOne) {
  m.enter(3, 3, 4);
  m.enter(3, 5, 4);
  EXPECT_FALSE(m.w.node(m.solveButton).enabled);
  const gui::Element oldGrid = m.board().parent;
  m.w.click(m.initButton);
  EXPECT_TRUE(m.gone(oldGrid));
  const uitest::BoardView b = m.board();
  EXPECT_NE(b.parent, oldGrid);
  for (std::size_t k = 0; k < 81; ++k) {
    EXPECT_EQ(m.w.node(b.valueLabels[k]).text, "");
    for (const gui::Element& candidate : b.candidates[k]) {
      EXPECT_EQ(m.w.node(candidate).styleOf("color"), "#AAA");
    }
  }
  EXPECT_TRUE(m.w.node(m.solveButton).enabled);
  // A clear of an empty board gives the same page again, with a new view.
  const std::string cleared = m.boardPage();
  m.w.click(m.initButton);
  EXPECT_EQ(m.boardPage(), cleared);
  EXPECT_NE(m.board().parent, b.parent);
}

TEST_F(BoardFileActions, ASaveCreatesAMissingDataFolder) {
  fs::remove("data");
  m.enter(1, 1, 1);
  EXPECT_TRUE(m.gone(m.save("new").grayout));
  EXPECT_TRUE(fs::is_regular_file("data/new.board"));
  EXPECT_EQ(uitest::enumerationOrder("."), std::vector<std::string>{"data"});
}

// Each failing operation leaves the dialog open with its message, and everything else as
// it was: the page outside the dialog and the files (no temporary file left behind).
TEST(BoardFileFailures, KeepTheWindowTheBoardAndTheFilesAndSayWhy) {
  struct Case {
    const char* what;
    // Runs after the window is built and before the state is noted, so what it creates counts as
    // already there.
    std::function<void()> prepare;
    bool save;
    std::string name;
    std::string message;
    bool withoutRoot = false;  // file modes must bind
  };
  // With the extension 306 bytes, above the 255 that common file systems allow for one name.
  const std::string longName(300, 'n');
  // Too long for the browser to report whole: only its first 256 characters arrive.
  const std::string pastedName(70'000, 'p');
  const std::string badName = "（名前に「/」や NUL 文字は使えません）";
  // Mode 0505: the folder can be listed and entered, but no entry can be made, renamed or removed
  // in it by those bound by modes.
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                        fs::perms::others_exec;
  // Several cases sit right at a boundary or rule out another reason. big.board has 1 + 1,048,576
  // bytes, one over the limit. For the load of "../x" the file x.board does exist, so only the
  // name can be refused. The NUL name is built with a length of 3, since a plain literal would end
  // after x; its message shows the character as a visible sign.
  const Case cases[] = {
      {"missing file", [] {}, false, "nope",
       "読み込めませんでした: nope.board（ファイルがありません）"},
      {"folder in the way (load)", [] { fs::create_directory("data/dir.board"); }, false, "dir",
       "読み込めませんでした: dir.board（同じ名前のフォルダーがあります）"},
      {"folder in the way (save)", [] { fs::create_directory("data/dir.board"); }, true, "dir",
       "書き込めませんでした: dir.board（同じ名前のフォルダーがあります）"},
      {"unreadable file",
       [] {
         writeFile("data/secret.board", "1");
         fs::permissions("data/secret.board", fs::perms::none);
       },
       false, "secret", "読み込めませんでした: secret.board（アクセスが拒否されました）", true},
      {"read-only folder",
       [&] {
         writeFile("data/old.board", "7");
         fs::permissions("data", readOnly);
       },
       true, "old", "書き込めませんでした: old.board（アクセスが拒否されました）", true},
      {"name too long (load)", [] {}, false, longName,
       "読み込めませんでした: " + longName + ".board（名前が長すぎます）"},
      {"name too long (save)", [] {}, true, longName,
       "書き込めませんでした: " + longName + ".board（名前が長すぎます）"},
      {"name too long to report (load)", [] {}, false, pastedName,
       "読み込めませんでした: " + pastedName.substr(0, 256) + "….board（名前が長すぎます）"},
      {"name too long to report (save)", [] {}, true, pastedName,
       "書き込めませんでした: " + pastedName.substr(0, 256) + "….board（名前が長すぎます）"},
      {"not UTF-8", [] { writeFile("data/latin1.board", "1,\xE9,3"); }, false, "latin1",
       "読み込めませんでした: latin1.board（UTF-8 のテキストではありません）"},
      {"a FIFO",
       [] {
         // A blocking open of a FIFO for reading waits until a writer comes, so a load that simply
         // opened it would hang the test.
         if (::mkfifo("data/fifo.board", 0644) != 0) throw std::runtime_error("mkfifo");
       },
       false, "fifo", "読み込めませんでした: fifo.board（通常のファイルではありません）"},
      {"over 1 MiB", [] { writeFile("data/big.board", "1" + std::string(1 << 20, ' ')); }, false,
       "big", "読み込めませんでした: big.board（ファイルが大きすぎます（1 MiB まで））"},
      {"a file named data",
       [] {
         fs::remove("data");
         writeFile("data", "");
       },
       true, "q",
       "書き込めませんでした: "
       "q.board（フォルダー「data」を作れません（フォルダーではありません））"},
      {"parent folder (load)", [] { writeFile("x.board", "1"); }, false, "../x",
       "読み込めませんでした: ../x.board" + badName},
      {"parent folder (save)", [] {}, true, "../x", "書き込めませんでした: ../x.board" + badName},
      {"sub-folder (save)", [] { fs::create_directory("data/a"); }, true, "a/b",
       "書き込めませんでした: a/b.board" + badName},
      {"NUL", [] {}, false, std::string("x\0y", 3), "読み込めませんでした: x␀y.board" + badName},
  };
  // Paths and contents of everything in the working folder.
  const auto files = [] {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
      // Folders and FIFOs get an empty text; reading a FIFO here would block.
      out.emplace_back(e.path().string(), e.is_regular_file() ? readFile(e.path()) : "");
    }
    // Directory iteration has no specified order, so two listings are comparable only when sorted.
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WorkFolder folder;
    fs::create_directory("data");
    FilesWindow m;
    m.enter(4, 4, 6);
    c.prepare();
    const auto filesBefore = files();
    const std::string page = m.mainPage();
    Dialog d;
    {
      // The optional lets the guard exist in chosen cases only, and the block ends it before the
      // files are read again for the comparison.
      const std::optional<uitest::WithoutRoot> user =
          c.withoutRoot ? std::make_optional<uitest::WithoutRoot>() : std::nullopt;
      d = m.run(c.save ? m.saveButton : m.loadButton, c.name);  // throws if the window closed
    }
    EXPECT_TRUE(m.w.isInPage(d.grayout));
    EXPECT_EQ(m.message(d), c.message);
    EXPECT_EQ(m.mainPage(), page);
    EXPECT_EQ(files(), filesBefore);
  }
}

// A save writes where a plain write of the name would, and is refused exactly when that
// write would be, but atomically: the file it replaces keeps its kind, mode, owner and group,
// links stay links, and no temporary file is left anywhere.
TEST(BoardFileSaves, HonourTheFileTheyReplace) {
  enum class Kind { file, link, fifo };
  // Who saves: whoever runs the test, an ordinary user (not root), or root (skipped unless
  // the test has its rights).
  enum class Who { tester, user, root };
  struct After {
    std::string path;
    Kind kind;
    std::string text = "";  // a file's text; a link keeps its target
    // Left empty for a file the save creates, whose mode is then not compared.
    std::optional<fs::perms> mode = std::nullopt;
  };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string name;
    std::string message;  // "" when the save succeeds
    std::vector<After> after;
    Who who = Who::tester;
  };
  const bool root = ::geteuid() == 0;
  // Files the ordinary user of the save owns (when the test is root, uid 65534).
  const auto ownedByUser = [root](const fs::path& p) {
    // A group of -1 leaves the group as it is. A tester without root rights already owns what it
    // makes, so no change of owner is needed.
    if (root && ::lchown(p.c_str(), 65534, static_cast<gid_t>(-1)) != 0)
      throw std::runtime_error("lchown");
  };
  const auto file = [](const fs::path& p, const std::string& text, fs::perms mode) {
    writeFile(p, text);
    // Set after the write, because the mode of a newly created file is cut by the umask.
    fs::permissions(p, mode);
  };
  using P = fs::perms;
  const P rw = P::owner_read | P::owner_write | P::group_read | P::others_read;  // 0644
  const P r = P::owner_read | P::group_read | P::others_read;                    // 0444
  const P own = P::owner_read | P::owner_write;                                  // 0600
  const P groupReads = own | P::group_read;                                      // 0640
  const P all = rw | P::group_write | P::others_write;                           // 0666
  const P folder = P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec;
  const std::string saved = ui::boardToText({{{4, 4}, board::CellVal(6)}});
  const std::string refused = "書き込めませんでした: ";
  const Case cases[] = {
      {"a read-only file, for a user",
       [&] {
         // The user owns the folder and could therefore put another file in this one's place; the
         // refusal has to come from the mode of the file itself.
         ownedByUser("data");
         file("data/ro.board", "9", r);
         ownedByUser("data/ro.board");
       },
       "ro",
       refused + "ro.board（アクセスが拒否されました）",
       {{"data/ro.board", Kind::file, "9", r}},
       Who::user},
      {"a read-only file, for root",
       [&] { file("data/ro.board", "9", r); },
       "ro",
       "",
       {{"data/ro.board", Kind::file, saved, r}},
       Who::root},
      {"a link to a file beside it",
       [&] {
         file("data/target.board", "1", groupReads);
         fs::create_symlink("target.board", "data/link.board");
       },
       "link",
       "",
       {{"data/link.board", Kind::link}, {"data/target.board", Kind::file, saved, groupReads}}},
      {"a link out of the folder",
       [&] {
         fs::create_directory("elsewhere");
         file("elsewhere/b.board", "1", rw);
         fs::create_symlink(fs::absolute("elsewhere/b.board"), "data/out.board");
       },
       "out",
       "",
       {{"data/out.board", Kind::link}, {"elsewhere/b.board", Kind::file, saved, rw}}},
      {"a dangling link",
       [] { fs::create_symlink("new.board", "data/dangling.board"); },
       "dangling",
       "",
       {{"data/dangling.board", Kind::link}, {"data/new.board", Kind::file, saved}}},
      {"a loop of links",
       [] {
         fs::create_symlink("b.board", "data/a.board");
         fs::create_symlink("a.board", "data/b.board");
       },
       "a",
       refused + "a.board（シンボリックリンクが循環しています）",
       {{"data/a.board", Kind::link}, {"data/b.board", Kind::link}}},
      {"a file of another mode and group",
       [&] {
         file("data/m.board", "1", own);
         // A file newly made in its place would normally carry the saver's own group, so keeping
         // this one takes an extra step. Without root rights only the mode is unusual.
         if (root && ::chown("data/m.board", 0, 65534) != 0) throw std::runtime_error("chown");
       },
       "m",
       "",
       {{"data/m.board", Kind::file, saved, own}}},
      {"a FIFO",
       [] {
         if (::mkfifo("data/fifo.board", 0644) != 0) throw std::runtime_error("mkfifo");
       },
       "fifo",
       refused + "fifo.board（通常のファイルではありません）",
       {{"data/fifo.board", Kind::fifo}}},
      {"a folder that takes no new files, a writable file",
       [&] {
         file("data/w.board", "1", all);
         // Mode 0555: no temporary file can be made beside the target, yet the save must succeed,
         // as a plain write to the file itself would.
         fs::permissions("data", r | P::owner_exec | P::group_exec | P::others_exec);
       },
       "w",
       "",
       {{"data/w.board", Kind::file, saved, all}},
       Who::user},
      {"a sticky folder, another user's writable file",
       [&] {
         file("data/s.board", "1", all);
         // In a sticky folder only root and the owners of the file or the folder may rename over
         // or remove the file, so replacing it is denied to the user although new files can be
         // made. When the test is not root, the file is the user's own.
         fs::permissions("data", folder | P::group_write | P::others_write | P::sticky_bit);
       },
       "s",
       "",
       {{"data/s.board", Kind::file, saved, all}},
       Who::user},
      {"a backslash in the name", [] {}, "a\\b", "", {{"data/a\\b.board", Kind::file, saved}}},
  };
  // One case; a failed assertion ends only its own case.
  const auto check = [&](const Case& c) {
    const WorkFolder work;
    fs::create_directory("data");
    FilesWindow m;
    m.enter(4, 4, 6);
    const std::string digits = m.digits();
    c.prepare();
    // Owner and group of what was there before, and where links led.
    std::vector<std::optional<std::pair<uid_t, gid_t>>> owners;
    std::vector<fs::path> linkTargets;
    for (const After& a : c.after) {
      // lstat looks at a link itself and not at what it leads to. A path not there yet, such as
      // data/new.board behind the dangling link, gets an empty owner and is not compared later.
      struct stat st {};
      const bool there = ::lstat(a.path.c_str(), &st) == 0;
      owners.push_back(there ? std::make_optional(std::pair(st.st_uid, st.st_gid)) : std::nullopt);
      linkTargets.push_back(there && S_ISLNK(st.st_mode) ? fs::read_symlink(a.path) : fs::path());
    }
    Dialog d;
    {
      const std::optional<uitest::WithoutRoot> user =
          c.who == Who::user ? std::make_optional<uitest::WithoutRoot>() : std::nullopt;
      d = m.save(c.name);
    }
    ASSERT_EQ(m.gone(d.grayout), c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(m.message(d), c.message);
    }
    for (std::size_t k = 0; k < c.after.size(); ++k) {
      const After& a = c.after[k];
      SCOPED_TRACE(a.path);
      // Does not follow links, so a link that was replaced by a regular file is noticed.
      const fs::file_status st = fs::symlink_status(a.path);
      switch (a.kind) {
        case Kind::file:
          ASSERT_EQ(st.type(), fs::file_type::regular);
          EXPECT_EQ(readFile(a.path), a.text);
          break;
        case Kind::link:
          ASSERT_EQ(st.type(), fs::file_type::symlink);
          EXPECT_EQ(fs::read_symlink(a.path), linkTargets[k]);
          break;
        case Kind::fifo:
          EXPECT_EQ(st.type(), fs::file_type::fifo);
          break;
      }
      if (a.mode) {
        EXPECT_EQ(st.permissions(), *a.mode);
      }
      struct stat now {};
      ASSERT_EQ(::lstat(a.path.c_str(), &now), 0);
      if (owners[k]) {
        EXPECT_EQ(std::pair(now.st_uid, now.st_gid), *owners[k]);
      }
    }
    // Searches the whole work folder, since a save through a link could leave its temporary file
    // beside the target, outside "data".
    for (const auto& e : fs::recursive_directory_iterator(".")) {
      EXPECT_FALSE(e.path().filename().string().starts_with(".saving-")) << e.path();
    }
    if (!c.message.empty()) return;
    // What was saved loads back from its entry in the dialog.
    m.w.click(m.initButton);
    // Picks the name from the list instead of typing it, which also checks that the entry leads
    // back to the same file.
    const Dialog load = m.open(m.loadButton);
    const std::vector<std::string> texts = m.entryTexts(load);
    const auto entry = std::find(texts.begin(), texts.end(), c.name + ".board");
    ASSERT_NE(entry, texts.end());
    m.w.click(load.entries.at(static_cast<std::size_t>(entry - texts.begin())));
    m.w.click(load.action);
    EXPECT_TRUE(m.gone(load.grayout));
    EXPECT_EQ(m.digits(), digits);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.who != Who::root || root) check(c);
  }
}

TEST_F(BoardFileActions, TheNextActionInTheDialogClearsTheMessage) {
  // The only file in the folder, so entries.at(0) is this one, while "bad" stays missing.
  writeFile("data/good.board", "4");
  const Dialog d = m.load("bad");
  EXPECT_NE(m.message(d), "");
  m.w.click(d.entries.at(0));
  EXPECT_EQ(m.message(d), "");
  m.w.input(d.input, "bad");
  m.w.click(d.action);
  EXPECT_NE(m.message(d), "");
  m.w.input(d.input, "good");
  m.w.click(d.action);
  EXPECT_TRUE(m.gone(d.grayout));
  EXPECT_EQ(m.digits().substr(0, 2), "4 ");
  // A new dialog starts without a message.
  EXPECT_EQ(m.message(m.open(m.loadButton)), "");
}

TEST_F(BoardFileActions, TheTemporaryFileOfASaveIsNeverListed) {
  for (const char* name : {"b0", "b1", "b2"}) m.save(name);
  EXPECT_EQ(uitest::enumerationOrder("data").size(), 3u);
  EXPECT_EQ(m.open(m.loadButton).entries.size(), 3u);
}

TEST(BoardFilesInTwoWindows, SaveAndLoadTheSameName) {
  const WorkFolder folder;
  FilesWindow a;
  FilesWindow b;
  // No "data" exists yet, so this first save also makes it. The windows pass the board through the
  // file: b adds a 2 to the 1 it loaded, and a then reads both back.
  a.enter(0, 0, 1);
  a.save("shared");
  b.load("shared");
  EXPECT_EQ(b.digits(), a.digits());
  b.enter(8, 8, 2);
  b.save("shared");
  a.load("shared");
  EXPECT_EQ(a.digits(), b.digits());
  EXPECT_EQ(a.digits().substr(0, 2), "1 ");
  EXPECT_EQ(a.openDialogs() + b.openDialogs(), 0u);
}

}  // namespace
