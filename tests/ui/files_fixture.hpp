#pragma once

#include "grid_fixture.hpp"
#include "gui/element.hpp"
#include "gui/headless.hpp"
#include "ui/shell/setup.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace uitest {

namespace fs = std::filesystem;

// A fresh temporary working folder for one test: the program reads "data" relative to the
// working folder, so the test runs inside it; the old working folder comes back at the end.
class WorkFolder {
 public:
  WorkFolder() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "files-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::current_path(path_);
  }
  ~WorkFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    // Read-only folders made by a test must not keep their files.
    for (const auto& e : fs::recursive_directory_iterator(path_, ignored)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

inline void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder's entry names in the order that the system enumerates them.
inline std::vector<std::string> enumerationOrder(const fs::path& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

// Runs the process without the rights of root while it lives (when it has them), so that
// file modes bind it as they bind a user.
class WithoutRoot {
 public:
  WithoutRoot() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_ && ::seteuid(65534) != 0) throw std::runtime_error("seteuid failed");
  }
  ~WithoutRoot() {
    if (wasRoot_ && ::seteuid(0) != 0) std::abort();
  }
  WithoutRoot(const WithoutRoot&) = delete;
  WithoutRoot& operator=(const WithoutRoot&) = delete;

 private:
  bool wasRoot_;
};

// The page under an element as text (tags, ids, classes, texts, values, states, styles,
// attributes, events and children), to compare page states without handles.
inline std::string describe(const gui::HeadlessWindow& w, const gui::Element& e) {
  const gui::Node n = w.node(e);
  std::ostringstream out;
  out << '<' << n.tag << " id=" << n.id.value_or("-") << " class=" << n.cls.value_or("-")
      << " text=" << n.text << " value=" << n.value << " enabled=" << n.enabled;
  for (const auto& [k, v] : n.style) out << ' ' << k << ':' << v;
  for (const auto& [k, v] : n.attributes) out << ' ' << k << '=' << v;
  for (const gui::Event ev : n.events) out << " on" << static_cast<int>(ev);
  out << '>';
  for (const gui::Element& c : n.children) out << describe(w, c);
  out << "</>";
  return out.str();
}

// One board file dialog as the page holds it.
struct Dialog {
  gui::Element grayout, panel, list, actionPanel, input, extension, action, close, message;
  std::vector<gui::Element> entries;
};

// A main window made by the real set-up, with its board buttons and board.
class FilesWindow {
 public:
  FilesWindow() : body(w.body()) {
    const gui::Node main = w.node(w.node(body).children.at(0));
    const std::vector<gui::Element> buttons = w.node(main.children.at(0)).children;
    initButton = buttons.at(0);
    loadButton = buttons.at(1);
    saveButton = buttons.at(2);
    sudokuPanel = main.children.at(1);
    solveButton = w.findById("startSolveButton").at(0);
  }

  BoardView board() const { return findBoard(w, w.node(sudokuPanel).children.at(0)); }
  void enter(int r, int c, int digit) { w.click(board().candidate(r, c, digit)); }
  // The 81 value texts, row by row, "." for an empty cell.
  std::string digits() const {
    const BoardView b = board();
    std::string out;
    for (const gui::Element& label : b.valueLabels) {
      const std::string text = w.node(label).text;
      out += text.empty() ? "." : text;
      out += ' ';
    }
    return out;
  }
  // The page outside the open dialogs.
  std::string mainPage() const {
    const std::vector<gui::Element> top = w.node(body).children;
    return describe(w, top.at(0)) + describe(w, top.at(1));
  }
  std::string boardPage() const { return describe(w, sudokuPanel) + describe(w, solveButton); }
  // Out of the page (and perhaps released already).
  bool gone(const gui::Element& e) const { return !w.isAlive(e) || !w.isInPage(e); }
  std::size_t openDialogs() const { return w.node(body).children.size() - 2; }

  // The last dialog in the page.
  Dialog dialog() const {
    Dialog d;
    d.grayout = w.node(body).children.back();
    d.panel = w.node(d.grayout).children.at(0);
    const std::vector<gui::Element> parts = w.node(d.panel).children;
    d.list = parts.at(0);
    d.actionPanel = parts.at(1);
    d.message = parts.at(2);
    const std::vector<gui::Element> actions = w.node(d.actionPanel).children;
    d.input = actions.at(0);
    d.extension = actions.at(1);
    d.action = actions.at(2);
    d.close = actions.at(3);
    d.entries = w.node(d.list).children;
    return d;
  }
  Dialog open(const gui::Element& button) {
    w.click(button);
    return dialog();
  }
  std::vector<std::string> entryTexts(const Dialog& d) const {
    std::vector<std::string> out;
    for (const gui::Element& e : d.entries) out.push_back(w.node(e).text);
    return out;
  }
  std::string message(const Dialog& d) const { return w.node(d.message).text; }

  // Opens the dialog of `button`, types `name` and runs the action; gives the dialog.
  Dialog run(const gui::Element& button, const std::string& name) {
    const Dialog d = open(button);
    w.input(d.input, name);
    w.click(d.action);
    return d;
  }
  Dialog save(const std::string& name) { return run(saveButton, name); }
  Dialog load(const std::string& name) { return run(loadButton, name); }

  gui::HeadlessWindow w{ui::setup};
  gui::Element body;
  gui::Element initButton, loadButton, saveButton, sudokuPanel, solveButton;
};

}  // namespace uitest
