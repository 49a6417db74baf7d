#pragma once

#include "gui/element.hpp"
#include "gui/headless.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gui {

// What the client script builds from the batches: a handle map onto a DOM-like tree. It
// applies decoded changes with the browser's semantics and knows nothing of the server's
// page model, so tests that read it see what travelled on the wire.
class BrowserModel {
 public:
  static constexpr std::uint32_t none = 0xFFFFFFFFu;

  struct Node {
    std::string tag;
    std::optional<std::string> id;
    std::optional<std::string> cls;
    std::string text;
    std::string value;
    bool enabled = true;
    std::vector<std::pair<std::string, std::string>> style;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::uint32_t> children;
    std::uint32_t parent = none;
    std::vector<Event> events;
    bool present = false;
    bool leftDocument = false;  // a detached root that was taken out of the document
  };

  enum class Placement { inDocument, leftDocument, neverInDocument };

  BrowserModel();

  // Applies one batch in order; a change that names an unknown handle is a logic_error.
  void apply(const std::vector<Change>& changes);

  bool has(std::uint32_t handle) const;
  const Node& at(std::uint32_t handle) const;
  bool listens(std::uint32_t handle, Event event) const;
  bool isInput(std::uint32_t handle) const;
  void setValue(std::uint32_t handle, std::string_view value);
  std::vector<std::uint32_t> descendants(std::uint32_t root) const;
  Placement placement(std::uint32_t handle) const;
  // A disabled button or input at or above `handle` (the browser then reports no click).
  bool disabledAt(std::uint32_t handle) const;
  // display:none at or above `handle` (nothing there can be pointed at).
  bool hiddenAt(std::uint32_t handle) const;
  // The DOM's textContent: the texts of the element and everything inside, in document order.
  std::string textContent(std::uint32_t handle) const;
  const std::string& title() const { return title_; }
  const std::vector<std::string>& styleSheets() const { return styleSheets_; }
  std::size_t size() const;

 private:
  Node& get(std::uint32_t handle);
  bool connected(std::uint32_t handle) const;
  void orphan(std::uint32_t child, bool fromDocument);
  void detach(std::uint32_t handle);
  void appendChild(std::uint32_t parent, std::uint32_t child);

  std::vector<Node> nodes_;
  std::string title_;
  std::vector<std::string> styleSheets_;
};

}  // namespace gui
