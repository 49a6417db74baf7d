/*
 * Replays batches of page changes on an in-memory tree of elements, so that the resulting page can
 * be queried without a real browser. Nodes sit in one vector indexed by handle, with handle 0 as
 * the body, and link to each other by handle through a parent field and a child list. apply()
 * turns each change into edits of that vector; detach(), orphan() and appendChild() keep both
 * directions of the links in agreement. The queries mostly walk up the parents or down the
 * children. Lookups through at() or get() throw std::logic_error for a handle that is not present,
 * while has(), listens() and isInput() answer false.
 */
#include "gui/browser_model.hpp"

#include "gui/protocol.hpp"

#include <algorithm>
#include <stdexcept>

namespace gui {

namespace {

// Overwrites the value of an existing name in place, so the pairs stay in order of first insertion
// and a name set twice appears once.
template <class Pairs>
void setPair(Pairs& pairs, const std::string& name, const std::string& value) {
  const auto it =
      std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
  if (it != pairs.end()) {
    it->second = value;
  } else {
    pairs.emplace_back(name, value);
  }
}

}  // namespace

// The body exists from the start at handle 0, so a create change for handle 0 throws as already in
// use.
BrowserModel::BrowserModel() {
  Node body;
  body.tag = "body";
  body.present = true;
  nodes_.push_back(std::move(body));
}

bool BrowserModel::has(std::uint32_t handle) const {
  return handle < nodes_.size() && nodes_[handle].present;
}

const BrowserModel::Node& BrowserModel::at(std::uint32_t handle) const {
  if (!has(handle))
    throw std::logic_error("gui: browser: unknown handle " + std::to_string(handle));
  return nodes_[handle];
}

BrowserModel::Node& BrowserModel::get(std::uint32_t handle) {
  // Reuses the check in at(); the cast only takes off the const added on this line, since get()
  // itself is a non-const member.
  return const_cast<Node&>(static_cast<const BrowserModel*>(this)->at(handle));
}

bool BrowserModel::listens(std::uint32_t handle, Event event) const {
  if (!has(handle)) return false;
  const auto& events = nodes_[handle].events;
  return std::find(events.begin(), events.end(), event) != events.end();
}

bool BrowserModel::isInput(std::uint32_t handle) const {
  return has(handle) && nodes_[handle].tag == "input";
}

void BrowserModel::setValue(std::uint32_t handle, std::string_view value) {
  get(handle).value = std::string(value);
}

std::size_t BrowserModel::size() const {
  return static_cast<std::size_t>(
      std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) { return n.present; }));
}

// Lists the root itself first, then its subtree in document order; textContent() relies on that
// order.
std::vector<std::uint32_t> BrowserModel::descendants(std::uint32_t root) const {
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> stack{root};
  while (!stack.empty()) {
    const std::uint32_t h = stack.back();
    stack.pop_back();
    out.push_back(h);
    const auto& children = at(h).children;
    // Pushed in reverse because the stack pops from the back: for children 2, 3 it pushes 3, then
    // 2, and so visits 2 with its whole subtree before 3.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

bool BrowserModel::connected(std::uint32_t handle) const {
  for (; handle != none; handle = at(handle).parent) {
    if (handle == 0) return true;
  }
  return false;
}

BrowserModel::Placement BrowserModel::placement(std::uint32_t handle) const {
  std::uint32_t root = handle;
  while (at(root).parent != none) root = at(root).parent;
  if (root == 0) return Placement::inDocument;
  // The flag is read from the detached root, so a whole subtree shares the answer of its topmost
  // element.
  return at(root).leftDocument ? Placement::leftDocument : Placement::neverInDocument;
}

bool BrowserModel::disabledAt(std::uint32_t handle) const {
  for (; handle != none; handle = at(handle).parent) {
    const Node& n = at(handle);
    // A disabled button or input also disables what is inside it; enabled = false on other tags
    // has no effect here.
    if (!n.enabled && (n.tag == "button" || n.tag == "input")) return true;
  }
  return false;
}

bool BrowserModel::hiddenAt(std::uint32_t handle) const {
  for (; handle != none; handle = at(handle).parent) {
    for (const auto& [property, value] : at(handle).style) {
      if (property == "display" && value == "none") return true;
    }
  }
  return false;
}

std::string BrowserModel::textContent(std::uint32_t handle) const {
  std::string out;
  for (const std::uint32_t h : descendants(handle)) out += at(h).text;
  return out;
}

// Cuts only the child's side of the link; the caller must take the child out of the parent's list.
void BrowserModel::orphan(std::uint32_t child, bool fromDocument) {
  Node& n = get(child);
  n.parent = none;
  n.leftDocument = fromDocument;
}

void BrowserModel::detach(std::uint32_t handle) {
  Node& n = get(handle);
  if (n.parent == none) return;
  // Must be read before orphan() clears the parent, as connected() climbs through it.
  const bool wasConnected = connected(handle);
  auto& siblings = get(n.parent).children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), handle));
  orphan(handle, wasConnected);
}

void BrowserModel::appendChild(std::uint32_t parent, std::uint32_t child) {
  // Climbing from the new parent finds the child if it is that parent or one of its ancestors. The
  // check comes before detach(), so a refused append leaves the tree as it was.
  for (std::uint32_t p = parent; p != none; p = get(p).parent) {
    if (p == child) throw std::logic_error("gui: browser: append would make a cycle");
  }
  // An element has one parent at most, so appending moves it: with children 2, 3, appending 2
  // again gives 3, 2.
  detach(child);
  get(child).parent = parent;
  get(parent).children.push_back(child);
}

// Changes take effect one by one in list order; when one throws, those before it stay applied.
void BrowserModel::apply(const std::vector<Change>& changes) {
  using Kind = Change::Kind;
  for (const Change& c : changes) {
    switch (c.kind) {
      case Kind::create: {
        // Handles may skip numbers: creating 5 when only the body exists grows the vector to 6 and
        // leaves 1 to 4 not present.
        if (c.element >= nodes_.size()) nodes_.resize(c.element + 1);
        if (nodes_[c.element].present) {
          throw std::logic_error("gui: browser: handle in use: " + std::to_string(c.element));
        }
        Node n;
        n.tag = c.name;
        n.present = true;
        nodes_[c.element] = std::move(n);
        break;
      }
      case Kind::setId:
        get(c.element).id = c.value;
        break;
      case Kind::setClass:
        get(c.element).cls = c.value;
        break;
      case Kind::setAttribute:
        setPair(get(c.element).attributes, c.name, c.value);
        break;
      case Kind::setText: {
        const bool wasConnected = connected(c.element);
        // Replacing the text drops the children but keeps their nodes, so they can be appended
        // again until released.
        for (const std::uint32_t child : get(c.element).children) orphan(child, wasConnected);
        get(c.element).children.clear();
        get(c.element).text = c.value;
        break;
      }
      case Kind::setValue:
        get(c.element).value = c.value;
        break;
      case Kind::setEnabled:
        get(c.element).enabled = c.value == "true";
        break;
      case Kind::setStyle: {
        auto& style = get(c.element).style;
        if (c.value.empty()) {
          std::erase_if(style, [&](const auto& p) { return p.first == c.name; });
        } else {
          setPair(style, c.name, c.value);
        }
        break;
      }
      case Kind::append:
        for (const std::uint32_t child : c.children) appendChild(c.element, child);
        break;
      case Kind::replaceChildren: {
        const bool wasConnected = connected(c.element);
        std::vector<std::uint32_t> old = std::move(get(c.element).children);
        get(c.element).children.clear();
        // Orphaning comes before the appends because a child may be in both lists. With its parent
        // cleared, detach() returns early instead of searching the emptied child list for it.
        for (const std::uint32_t child : old) orphan(child, wasConnected);
        for (const std::uint32_t child : c.children) appendChild(c.element, child);
        break;
      }
      case Kind::remove:
        detach(c.element);
        break;
      case Kind::listen: {
        const auto event = protocol::eventFromName(c.name);
        auto& events = get(c.element).events;
        // Unknown event names are ignored, and a repeated listen is recorded once.
        if (event && std::find(events.begin(), events.end(), *event) == events.end()) {
          events.push_back(*event);
        }
        break;
      }
      case Kind::setTitle:
        title_ = c.value;
        break;
      case Kind::linkStyleSheet:
        styleSheets_.push_back(c.value);
        break;
      case Kind::release: {
        if (c.element == 0) throw std::logic_error("gui: browser: release of the body");
        if (get(c.element).parent != none) {
          throw std::logic_error("gui: browser: release of an attached element");
        }
        // The handles are collected before the first reset, since clearing a node also loses its
        // child list. A reset node is no longer present, so its handle can be created anew.
        for (const std::uint32_t h : descendants(c.element)) nodes_[h] = Node{};
        break;
      }
    }
  }
}

}  // namespace gui
