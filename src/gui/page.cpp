#include "gui/page.hpp"

#include "gui/protocol.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace gui {

namespace {

using namespace protocol;

constexpr bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// Elements that would run code or change how the document loads; the runtime never creates them.
constexpr std::array<std::string_view, 12> forbiddenTags{
    "script", "iframe", "frame", "frameset", "object",   "embed",
    "base",   "meta",   "link",  "style",    "noscript", "foreignobject"};

void checkTag(std::string_view tag) {
  const bool wellFormed = !tag.empty() && isAlpha(tag[0]) &&
                          std::all_of(tag.begin(), tag.end(),
                                      [](char c) { return isAlpha(c) || isDigit(c) || c == '-'; });
  if (!wellFormed)
    throw std::invalid_argument("gui: invalid tag name \"" + std::string(tag) + "\"");
  for (const std::string_view bad : forbiddenTags) {
    if (equalsIgnoringCase(tag, bad)) {
      throw std::invalid_argument("gui: the tag \"" + std::string(tag) + "\" is not allowed");
    }
  }
}

void checkAttributeName(std::string_view name) {
  const bool wellFormed =
      !name.empty() && (isAlpha(name[0]) || name[0] == '_') &&
      std::all_of(name.begin(), name.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '-' || c == '_' || c == '.' || c == ':';
      });
  if (!wellFormed) {
    throw std::invalid_argument("gui: invalid attribute name \"" + std::string(name) + "\"");
  }
  // Event-handler attributes would run their value as code, and URL attributes could name a
  // javascript: URL; inline style goes through setStyle.
  if ((name.size() >= 2 && lower(name[0]) == 'o' && lower(name[1]) == 'n') ||
      equalsIgnoringCase(name, "style") || equalsIgnoringCase(name, "href") ||
      equalsIgnoringCase(name, "xlink:href") || equalsIgnoringCase(name, "src") ||
      equalsIgnoringCase(name, "action") || equalsIgnoringCase(name, "formaction")) {
    throw std::invalid_argument("gui: the attribute \"" + std::string(name) + "\" is not allowed");
  }
}

template <class Pairs>
void setPair(Pairs& pairs, std::string_view name, std::string_view value) {
  const auto it =
      std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
  if (it != pairs.end()) {
    it->second.assign(value);
  } else {
    pairs.emplace_back(std::string(name), std::string(value));
  }
}

}  // namespace

Page::Page() {
  Slot& body = slots_.emplace_back();
  body.tag = "body";
  body.alive = true;
  body.wasInPage = true;
  live_ = 1;
}

// --- ops buffer ---

void Page::beginOp(int op, std::uint32_t handle) {
  if (!ops_.empty()) ops_ += ',';
  ops_ += '[';
  appendNumber(ops_, static_cast<std::uint64_t>(op));
  // The fixed-size ops leave out the handle when it is the previous op's element.
  if (handle != current_ || op == opCreate || op == opAppend || op == opReplaceChildren) {
    ops_ += ',';
    appendNumber(ops_, handle);
  }
  current_ = handle;
}

void Page::addOp(int op, std::uint32_t handle, std::initializer_list<std::string_view> strings) {
  beginOp(op, handle);
  for (const std::string_view text : strings) {
    ops_ += ',';
    appendJsonString(ops_, text);
  }
  endOp();
}

// --- lookup ---

Page::Slot* Page::live(const Element& e) {
  return const_cast<Slot*>(static_cast<const Page*>(this)->live(e));
}

const Page::Slot* Page::live(const Element& e) const {
  if (e.window_ != window_ || window_ == nullptr) {
    throw std::logic_error(e.window_ == nullptr ? "gui: use of a null element"
                                                : "gui: element of another window");
  }
  if (e.handle_ >= slots_.size()) return nullptr;
  const Slot& s = slots_[e.handle_];
  return s.alive && s.generation == e.generation_ ? &s : nullptr;
}

bool Page::isAlive(const Element& e) const {
  if (e.window_ != window_ || e.handle_ >= slots_.size()) return false;
  const Slot& s = slots_[e.handle_];
  return s.alive && s.generation == e.generation_;
}

bool Page::isAliveHandle(std::uint32_t handle) const {
  return handle < slots_.size() && slots_[handle].alive;
}

const Page::Slot* Page::slot(const Element& e) const {
  return isAlive(e) ? &slots_[e.handle_] : nullptr;
}

Element Page::element(std::uint32_t handle) const {
  if (!isAliveHandle(handle)) return {};
  return Element(window_, handle, slots_[handle].generation);
}

Element Page::body() const { return Element(window_, bodyHandle, slots_[bodyHandle].generation); }

bool Page::isConnected(std::uint32_t handle) const {
  while (handle != none) {
    if (handle == bodyHandle) return true;
    handle = slots_[handle].parent;
  }
  return false;
}

bool Page::isInclusiveAncestor(std::uint32_t ancestor, std::uint32_t node) const {
  for (; node != none; node = slots_[node].parent) {
    if (node == ancestor) return true;
  }
  return false;
}

// --- element operations ---

Element Page::create(std::string_view tag) {
  checkTag(tag);
  std::uint32_t handle;
  if (freeHead_ != none) {
    handle = freeHead_;
    freeHead_ = slots_[handle].nextFree;
    slots_[handle].nextFree = none;
  } else {
    handle = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[handle];
  s.tag.assign(tag);
  s.alive = true;
  ++live_;
  addOp(opCreate, handle, {tag});
  return Element(window_, handle, s.generation);
}

void Page::setTitle(std::string_view title) {
  title_.assign(title);
  if (!ops_.empty()) ops_ += ',';
  ops_ += "[12,";
  appendJsonString(ops_, title);
  endOp();
}

void Page::linkStyleSheet(std::string_view href) {
  styleSheets_.emplace_back(href);
  if (!ops_.empty()) ops_ += ',';
  ops_ += "[13,";
  appendJsonString(ops_, href);
  endOp();
}

void Page::setId(const Element& e, std::string_view id) {
  Slot* s = live(e);
  if (!s) return;
  s->id.emplace(id);
  addOp(opSetId, e.handle_, {id});
}

void Page::setClass(const Element& e, std::string_view cls) {
  Slot* s = live(e);
  if (!s) return;
  s->cls.emplace(cls);
  addOp(opSetClass, e.handle_, {cls});
}

void Page::setAttribute(const Element& e, std::string_view name, std::string_view value) {
  if (name == "id") return setId(e, value);
  if (name == "class") return setClass(e, value);
  checkAttributeName(name);
  Slot* s = live(e);
  if (!s) return;
  setPair(s->attributes, name, value);
  addOp(opSetAttribute, e.handle_, {name, value});
}

void Page::setText(const Element& e, std::string_view text) {
  Slot* s = live(e);
  if (!s) return;
  // textContent replaces the children, as in the browser.
  if (!s->children.empty()) {
    std::vector<std::uint32_t> old;
    old.swap(s->children);
    for (const std::uint32_t child : old) {
      slots_[child].parent = none;
      if (slots_[child].wasInPage) markRemoved(child);
    }
    s = &slots_[e.handle_];
  }
  s->text.assign(text);
  addOp(opSetText, e.handle_, {text});
}

void Page::setValue(const Element& e, std::string_view value) {
  Slot* s = live(e);
  if (!s) return;
  s->value.assign(value);
  s->valueSetIn = nextBatch_;
  addOp(opSetValue, e.handle_, {value});
}

void Page::setEnabled(const Element& e, bool enabled) {
  Slot* s = live(e);
  if (!s) return;
  s->enabled = enabled;
  beginOp(opSetEnabled, e.handle_);
  ops_ += enabled ? ",1]" : ",0]";
}

void Page::setStyle(const Element& e, std::string_view property, std::string_view value) {
  Slot* s = live(e);
  if (!s) return;
  if (value.empty()) {
    // style.setProperty(p, "") removes the property.
    std::erase_if(s->style, [&](const auto& p) { return p.first == property; });
  } else {
    setPair(s->style, property, value);
  }
  addOp(opSetStyle, e.handle_, {property, value});
}

void Page::checkChild(const Element& parent, const Element& child) const {
  if (child.window_ != window_) {
    throw std::logic_error(child.window_ == nullptr
                               ? "gui: append of a null element"
                               : "gui: append of an element of another window");
  }
  if (child.handle_ == bodyHandle) throw std::logic_error("gui: the body cannot be appended");
  if (isAlive(child) && isInclusiveAncestor(child.handle_, parent.handle_)) {
    throw std::logic_error("gui: an element cannot be appended into itself or its descendant");
  }
}

void Page::detach(std::uint32_t child) {
  Slot& c = slots_[child];
  if (c.parent == none) return;
  auto& siblings = slots_[c.parent].children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), child));
  c.parent = none;
}

void Page::markInPage(std::uint32_t root) {
  std::vector<std::uint32_t> stack{root};
  while (!stack.empty()) {
    const std::uint32_t h = stack.back();
    stack.pop_back();
    slots_[h].wasInPage = true;
    stack.insert(stack.end(), slots_[h].children.begin(), slots_[h].children.end());
  }
}

void Page::markRemoved(std::uint32_t handle) {
  slots_[handle].removedIn = nextBatch_;
  removedNow_.push_back(handle);
}

void Page::append(const Element& parent, std::span<const Element> children) {
  if (!live(parent)) return;
  for (const Element& child : children) checkChild(parent, child);
  const bool parentConnected = isConnected(parent.handle_);
  for (const Element& child : children) {
    if (!isAlive(child)) continue;
    const std::uint32_t c = child.handle_;
    const bool wasConnected = isConnected(c);
    detach(c);
    slots_[c].parent = parent.handle_;
    slots_[parent.handle_].children.push_back(c);
    if (wasConnected && !parentConnected) markRemoved(c);
    if (parentConnected && !wasConnected) markInPage(c);
    // Consecutive appends to one parent share one op.
    if (lastAppendEnd_ == ops_.size() && lastAppendParent_ == parent.handle_) {
      ops_.pop_back();
      ops_ += ',';
      appendNumber(ops_, c);
      ops_ += ']';
    } else {
      beginOp(opAppend, parent.handle_);
      ops_ += ',';
      appendNumber(ops_, c);
      endOp();
    }
    lastAppendEnd_ = ops_.size();
    lastAppendParent_ = parent.handle_;
  }
}

void Page::replaceChildren(const Element& parent, std::span<const Element> children) {
  if (!live(parent)) return;
  for (const Element& child : children) checkChild(parent, child);
  const std::uint32_t p = parent.handle_;
  const bool parentConnected = isConnected(p);

  std::vector<bool> wasConnected(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    wasConnected[i] = isAlive(children[i]) && isConnected(children[i].handle_);
  }
  std::vector<std::uint32_t> old;
  old.swap(slots_[p].children);
  for (const std::uint32_t c : old) slots_[c].parent = none;

  beginOp(opReplaceChildren, p);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!isAlive(children[i])) continue;
    const std::uint32_t c = children[i].handle_;
    const bool again = slots_[c].parent == p;  // given twice: the DOM keeps the last place
    detach(c);
    slots_[c].parent = p;
    slots_[p].children.push_back(c);
    if (!again && wasConnected[i] && !parentConnected) markRemoved(c);
    if (!again && parentConnected && !wasConnected[i]) markInPage(c);
    ops_ += ',';
    appendNumber(ops_, c);
  }
  endOp();
  for (const std::uint32_t c : old) {
    if (slots_[c].parent == none && slots_[c].wasInPage) markRemoved(c);
  }
}

void Page::remove(const Element& e) {
  const Slot* s = live(e);
  if (!s || s->parent == none || e.handle_ == bodyHandle) return;
  detach(e.handle_);
  if (slots_[e.handle_].wasInPage) markRemoved(e.handle_);
  beginOp(opRemove, e.handle_);
  endOp();
}

std::string Page::value(const Element& e) const {
  const Slot* s = live(e);
  return s ? s->value : std::string();
}

void Page::on(const Element& e, Event event, Handler handler) {
  Slot* s = live(e);
  if (!s || !handler) return;
  s->handlers.emplace_back(event, std::move(handler));
  const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(event));
  if (s->listening & bit) return;
  s->listening |= bit;
  beginOp(opListen, e.handle_);
  ops_ += ',';
  appendNumber(ops_, static_cast<std::uint64_t>(event));
  endOp();
}

// --- driver side ---

std::string Page::takeBatch() {
  const std::uint64_t batch = nextBatch_++;
  std::string message = encodeBatch(batch, ops_);
  ops_.clear();
  if (ops_.capacity() > 64 * 1024) ops_.shrink_to_fit();  // a big page build keeps no big buffer
  lastAppendEnd_ = std::string::npos;
  current_ = none;
  unconfirmed_.push_back(Sent{batch, std::move(removedNow_)});
  removedNow_.clear();
  return message;
}

bool Page::confirm(std::uint64_t batch) {
  if (unconfirmed_.empty() || unconfirmed_.front().batch != batch) return false;
  const std::vector<std::uint32_t> removed = std::move(unconfirmed_.front().removed);
  unconfirmed_.pop_front();
  for (const std::uint32_t root : removed) {
    Slot& r = slots_[root];
    // Put back, moved into another tree, or released already (listed twice).
    if (!r.alive || r.parent != none || root == bodyHandle || r.removedIn == 0) continue;
    // The latest removal from the document inside this tree decides when it may go.
    std::uint64_t latest = 0;
    std::vector<std::uint32_t> stack{root};
    while (!stack.empty()) {
      const std::uint32_t h = stack.back();
      stack.pop_back();
      latest = std::max(latest, slots_[h].removedIn);
      stack.insert(stack.end(), slots_[h].children.begin(), slots_[h].children.end());
    }
    if (latest <= batch) {
      release(root);
    } else if (latest == nextBatch_) {
      removedNow_.push_back(root);
    } else {
      const auto later = std::find_if(unconfirmed_.begin(), unconfirmed_.end(),
                                      [&](const Sent& s) { return s.batch == latest; });
      if (later != unconfirmed_.end()) later->removed.push_back(root);
    }
  }
  return true;
}

void Page::release(std::uint32_t root) {
  beginOp(opRelease, root);
  endOp();
  std::vector<std::uint32_t> stack{root};
  while (!stack.empty()) {
    const std::uint32_t h = stack.back();
    stack.pop_back();
    Slot& s = slots_[h];
    stack.insert(stack.end(), s.children.begin(), s.children.end());
    const std::uint32_t generation = s.generation + 1;
    s = Slot{};  // frees strings, children and handlers
    s.generation = generation;
    s.nextFree = freeHead_;
    freeHead_ = h;
    --live_;
  }
}

std::vector<Handler> Page::handlersFor(std::uint32_t handle, Event event) const {
  std::vector<Handler> out;
  if (!isAliveHandle(handle)) return out;
  for (const auto& [ev, handler] : slots_[handle].handlers) {
    if (ev == event) out.push_back(handler);
  }
  return out;
}

void Page::reportInput(std::uint32_t handle, std::string value) {
  if (!isAliveHandle(handle)) return;
  Slot& s = slots_[handle];
  // Browser messages keep their order, so a report that comes before the confirmation of
  // the batch with the server's value was made before that value reached the page.
  if (s.valueSetIn > confirmedBatch()) return;
  if (s.tag == "input" || s.tag == "textarea") s.value = std::move(value);
}

std::uint64_t Page::confirmedBatch() const {
  return unconfirmed_.empty() ? nextBatch_ - 1 : unconfirmed_.front().batch - 1;
}

}  // namespace gui
