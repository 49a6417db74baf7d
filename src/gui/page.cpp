/*
 * Keeps the server's model of a browser page and records changes to it as compact ops for the
 * browser. The element methods update a tree of records and append to ops_; takeBatch wraps the
 * ops into a numbered message and remembers which elements left the document. confirm accepts
 * those batches in the same order and releases removed trees once the browser has caught up.
 * Handles index records_ and are reused under a new generation, so a stale Element counts as dead.
 * Strings and pair lists are shared and counted, so a new use is taken before the old one is
 * dropped.
 */
#include "gui/page.hpp"

#include "gui/protocol.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace gui {

namespace {

using namespace protocol;

// Knows ASCII only and ignores the locale, unlike std::isalpha, which is also undefined for
// negative char values.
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

// Accepts a letter followed by letters, digits and hyphens: "h1" passes, "1h" and "svg:script" do
// not. The list is compared without regard to case, so "SCRIPT" is refused as well.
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

// Throws on a malformed or forbidden name. The "on" test goes by prefix, so it refuses "onclick"
// and "ONLOAD", but also a name like "one".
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

// Digits of n in decimal.
std::size_t digits(std::uint64_t n) {
  // Starts at 1 because 0 has one digit too; 250 goes to 25 and then 2, which gives 3.
  std::size_t d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

}  // namespace

// The body must be the first record, so that its index is bodyHandle. No create op is written, as
// the browser's document has a body of its own.
Page::Page() {
  const std::uint32_t body = records_.emplace_back();
  Record& r = records_[body];
  r.tag = addString("body");
  r.alive = true;
  r.wasInPage = true;
  live_ = 1;
}

// --- texts and pair lists ---

void Page::dropString(StringId id) {
  // Once the last use is gone the id no longer stands for this text. Keeping its batch entry could
  // make appendString send a reference to the wrong string.
  if (strings_.drop(id) && id < batchRefs_.size()) batchRefs_[id] = 0;
}

// Adds before dropping: if the text is unchanged, its count never reaches zero and the id with its
// batch entry survives.
void Page::replaceString(StringId& field, std::string_view text) {
  const StringId next = addString(text);
  if (field != absent) dropString(field);
  field = next;
}

namespace {

// Copies with memcpy because the pooled bytes need not be aligned for StringPair.
std::vector<Page::StringPair> decodePairs(std::string_view bytes) {
  std::vector<Page::StringPair> pairs(bytes.size() / sizeof(Page::StringPair));
  if (!pairs.empty()) {
    std::memcpy(pairs.data(), bytes.data(), pairs.size() * sizeof(Page::StringPair));
  }
  return pairs;
}

}  // namespace

std::vector<Page::StringPair> Page::pairsOf(PairId list) const {
  return decodePairs(pairLists_.view(list));
}

// Lists are pooled by their raw bytes, so the same pairs in the same order share one id. The
// strings are retained only for a new list; doing so on each call would leave uses that nobody
// drops.
Page::PairId Page::addPairs(const std::vector<StringPair>& pairs) {
  const auto [list, added] = pairLists_.insert(std::string_view(
      reinterpret_cast<const char*>(pairs.data()), pairs.size() * sizeof(StringPair)));
  // A list holds one use of each of its strings for as long as it exists.
  if (added) {
    for (const auto& [name, value] : pairs) {
      strings_.retain(name);
      strings_.retain(value);
    }
  }
  return list;
}

void Page::dropPairs(PairId list) {
  // The pool hands the bytes back only with the last use, and they are still needed to drop the
  // strings they name.
  const std::optional<std::string> bytes = pairLists_.drop(list);
  if (!bytes) return;
  for (const auto& [name, value] : decodePairs(*bytes)) {
    dropString(name);
    dropString(value);
  }
}

// Other elements may share the list, so it is copied, edited and pooled anew, never changed in
// place. Comparing ids is enough, since equal texts share one id.
void Page::setInList(PairId& field, StringId name, StringId value, bool remove) {
  std::vector<StringPair> pairs = pairsOf(field);
  const auto it =
      std::find_if(pairs.begin(), pairs.end(), [&](const StringPair& p) { return p.name == name; });
  if (remove) {
    if (it == pairs.end()) return;
    pairs.erase(it);
  } else if (it != pairs.end()) {
    if (it->value == value) return;
    it->value = value;
  } else {
    pairs.push_back({name, value});
  }
  // The new list must retain its strings before the old one lets go, or strings common to both
  // could vanish in between.
  const PairId next = addPairs(pairs);
  dropPairs(field);
  field = next;
}

Page::Pairs Page::materialize(PairId list) const {
  Pairs out;
  for (const auto& [name, value] : pairsOf(list)) {
    out.emplace_back(strings_.view(name), strings_.view(value));
  }
  return out;
}

// --- ops buffer ---

void Page::beginOp(int op, std::uint32_t handle) {
  if (!ops_.empty()) ops_ += ',';
  // Set after the comma, so that on() can cut the buffer back to this op's opening bracket.
  lastOpStart_ = ops_.size();
  ops_ += '[';
  appendNumber(ops_, static_cast<std::uint64_t>(op));
  // Ops leave out the handle the browser can tell: the previous op's element, or for a
  // create the handle after it (new elements mostly take consecutive handles).
  bool shortForm = false;
  // With current_ at 7, creating 8 leaves the handle out, while creating 3 writes it. Append and
  // replace-children always name the parent, because a list of handles of open length follows.
  if (op == opCreate) {
    shortForm = current_ != none && handle == current_ + 1;
  } else if (op != opAppend && op != opReplaceChildren) {
    shortForm = handle == current_;
  }
  if (!shortForm) {
    ops_ += ',';
    appendNumber(ops_, handle);
  }
  lastOp_ = op;
  lastOpShort_ = shortForm;
  // The reader of the ops has to track the same state: after an append the current handle is the
  // parent, not the child.
  current_ = handle;
}

void Page::endOp() {
  ops_ += ']';
  lastOpEnd_ = ops_.size();
}

// True only while nothing was written after the last closing bracket and both op and handle match.
// The caller may then reopen that op by taking the bracket off.
bool Page::extendsLastOp(int op, std::uint32_t handle) const {
  return lastOpEnd_ == ops_.size() && lastOp_ == op && current_ == handle;
}

// Sends repeated texts through a table that lasts one batch. In batchRefs_ 0 means unseen, 1 sent
// once, and n the table entry n - 2. If "button" comes three times in a fresh batch, it goes out
// as "button", then as ["button"], which makes it entry 0, then as the number 0.
void Page::appendString(StringId id) {
  const std::string_view text = strings_.view(id);
  if (id == StringPool::emptyId) {
    ops_ += "\"\"";
    return;
  }
  if (batchRefs_.size() <= id) batchRefs_.resize(strings_.idLimit(), 0);
  std::uint32_t& ref = batchRefs_[id];
  // A literal is at least two bytes longer than its text.
  if (ref >= 2 && digits(ref - 2) < text.size() + 2) {
    appendNumber(ops_, ref - 2);
    return;
  }
  // An entry must be shorter than the literal: for "a" the literal takes 3 bytes, so entries up to
  // 99 qualify and 100 does not. Otherwise the literal is repeated and ref stays 1.
  if (ref == 1 && digits(batchEntries_) < text.size() + 2) {
    // Seen a second time in this batch: sent once more, as the table's next entry.
    ops_ += '[';
    appendJsonString(ops_, text);
    ops_ += ']';
    ref = batchEntries_++ + 2;
    return;
  }
  if (ref == 0) {
    // Remembers the id, so that takeBatch can reset the used entries without clearing the whole
    // vector.
    batchTouched_.push_back(id);
    ref = 1;
  }
  appendJsonString(ops_, text);
}

void Page::addStringOp(int op, std::uint32_t handle, StringId text) {
  beginOp(op, handle);
  ops_ += ',';
  appendString(text);
  endOp();
}

void Page::addPairOp(int op, std::uint32_t handle, StringId name, StringId value) {
  // Consecutive pairs of one element share one op.
  if (extendsLastOp(op, handle)) {
    // Takes off the closing bracket, so that [op,h,n,v] grows into [op,h,n,v,n2,v2].
    ops_.pop_back();
  } else {
    beginOp(op, handle);
  }
  ops_ += ',';
  appendString(name);
  ops_ += ',';
  appendString(value);
  endOp();
}

// --- lookup ---

Page::Record* Page::live(const Element& e) {
  return const_cast<Record*>(static_cast<const Page*>(this)->live(e));
}

// Throws for a null element or one of another window, which are programming errors. A stale
// element gives nullptr instead, and the setters then quietly do nothing.
const Page::Record* Page::live(const Element& e) const {
  if (e.window_ != window_ || window_ == nullptr) {
    throw std::logic_error(e.window_ == nullptr ? "gui: use of a null element"
                                                : "gui: element of another window");
  }
  if (e.handle_ >= records_.size()) return nullptr;
  const Record& r = records_[e.handle_];
  return r.alive && r.generation == e.generation_ ? &r : nullptr;
}

bool Page::isAlive(const Element& e) const {
  if (e.window_ != window_ || e.handle_ >= records_.size()) return false;
  const Record& r = records_[e.handle_];
  return r.alive && r.generation == e.generation_;
}

bool Page::isAliveHandle(std::uint32_t handle) const {
  return handle < records_.size() && records_[handle].alive;
}

std::optional<Page::Slot> Page::slot(const Element& e) const {
  if (!isAlive(e)) return std::nullopt;
  const Record& r = records_[e.handle_];
  Slot s;
  s.tag = strings_.view(r.tag);
  // An id or class that was never set stays nullopt, which differs from one set to an empty
  // string.
  if (r.id != absent) s.id.emplace(strings_.view(r.id));
  if (r.cls != absent) s.cls.emplace(strings_.view(r.cls));
  s.text = strings_.view(r.text);
  s.value = strings_.view(r.value);
  s.style = materialize(r.style);
  s.attributes = materialize(r.attributes);
  s.children = childrenOf(e.handle_);
  for (std::uint32_t h = r.firstHandler; h != none; h = handlers_[h].next) {
    s.handlers.push_back(handlers_[h].event);
  }
  s.parent = r.parent;
  s.enabled = r.enabled;
  return s;
}

// Pairs a bare handle with its current generation; an unknown or freed handle gives an empty
// Element.
Element Page::element(std::uint32_t handle) const {
  if (!isAliveHandle(handle)) return {};
  return Element(window_, handle, records_[handle].generation);
}

Element Page::body() const { return Element(window_, bodyHandle, records_[bodyHandle].generation); }

// Climbs the parent links, so the cost grows with the depth of the element.
bool Page::isConnected(std::uint32_t handle) const {
  while (handle != none) {
    if (handle == bodyHandle) return true;
    handle = records_[handle].parent;
  }
  return false;
}

bool Page::isInclusiveAncestor(std::uint32_t ancestor, std::uint32_t node) const {
  for (; node != none; node = records_[node].parent) {
    if (node == ancestor) return true;
  }
  return false;
}

// --- the tree ---

template <class F>
void Page::forEachChild(std::uint32_t parent, F&& f) const {
  // Reads `next` after calling f, so f must not relink the child it is given.
  for (std::uint32_t c = records_[parent].firstChild; c != none; c = records_[c].next) f(c);
}

std::vector<std::uint32_t> Page::childrenOf(std::uint32_t parent) const {
  std::vector<std::uint32_t> out;
  forEachChild(parent, [&](std::uint32_t c) { out.push_back(c); });
  return out;
}

// Lists the tree level by level with the root first, using the result as its own queue. Without
// recursion, a deep tree cannot exhaust the stack.
std::vector<std::uint32_t> Page::subtree(std::uint32_t root) const {
  std::vector<std::uint32_t> out{root};
  for (std::size_t i = 0; i < out.size(); ++i) {
    forEachChild(out[i], [&](std::uint32_t c) { out.push_back(c); });
  }
  return out;
}

// The child must already be detached: its old links are overwritten here, and its former
// neighbours are not repaired.
void Page::linkLast(std::uint32_t parent, std::uint32_t child) {
  Record& p = records_[parent];
  Record& c = records_[child];
  c.parent = parent;
  c.previous = p.lastChild;
  c.next = none;
  if (p.lastChild != none) {
    records_[p.lastChild].next = child;
  } else {
    p.firstChild = child;
  }
  p.lastChild = child;
}

// Unlinks the child but leaves its own subtree intact. It writes no op and marks no removal; that
// is left to the callers.
void Page::detach(std::uint32_t child) {
  Record& c = records_[child];
  if (c.parent == none) return;
  Record& p = records_[c.parent];
  if (c.previous != none) {
    records_[c.previous].next = c.next;
  } else {
    p.firstChild = c.next;
  }
  if (c.next != none) {
    records_[c.next].previous = c.previous;
  } else {
    p.lastChild = c.previous;
  }
  c.parent = c.previous = c.next = none;
}

std::vector<std::uint32_t> Page::takeChildren(std::uint32_t parent) {
  std::vector<std::uint32_t> old = childrenOf(parent);
  for (const std::uint32_t c : old) {
    Record& r = records_[c];
    r.parent = r.previous = r.next = none;
  }
  records_[parent].firstChild = records_[parent].lastChild = none;
  return old;
}

// The flag covers the whole subtree and stays set until release, even after an element has left
// the document.
void Page::markInPage(std::uint32_t root) {
  for (const std::uint32_t h : subtree(root)) records_[h].wasInPage = true;
}

// Notes the batch that will carry this removal. Only the root of the removed tree is listed, and
// it may be listed more than once.
void Page::markRemoved(std::uint32_t handle) {
  records_[handle].removedIn = nextBatch_;
  removedNow_.push_back(handle);
}

// --- element operations ---

Element Page::create(std::string_view tag) {
  // Checked before a handle is taken, so a bad tag changes nothing.
  checkTag(tag);
  std::uint32_t handle;
  // Freed records form a list through `next`. They have kept their raised generation, which tells
  // the new element from the old one.
  if (freeHead_ != none) {
    handle = freeHead_;
    freeHead_ = records_[handle].next;
    records_[handle].next = none;
  } else {
    handle = records_.emplace_back();
  }
  Record& r = records_[handle];
  r.tag = addString(tag);
  r.alive = true;
  ++live_;
  addStringOp(opCreate, handle, r.tag);
  return Element(window_, handle, r.generation);
}

void Page::setTitle(std::string_view title) {
  title_.assign(title);
  if (!ops_.empty()) ops_ += ',';
  lastOpStart_ = ops_.size();
  ops_ += "[12,";
  appendJsonString(ops_, title);
  // Without this, a following append to the same parent would take the title op for its own and
  // extend it. current_ stays as it was, because this op names no element.
  lastOp_ = opSetTitle;
  endOp();
}

void Page::linkStyleSheet(std::string_view href) {
  styleSheets_.emplace_back(href);
  if (!ops_.empty()) ops_ += ',';
  lastOpStart_ = ops_.size();
  ops_ += "[13,";
  appendJsonString(ops_, href);
  lastOp_ = opLinkStyleSheet;
  endOp();
}

void Page::setId(const Element& e, std::string_view id) {
  Record* r = live(e);
  if (!r) return;
  replaceString(r->id, id);
  addStringOp(opSetId, e.handle_, r->id);
}

void Page::setClass(const Element& e, std::string_view cls) {
  Record* r = live(e);
  if (!r) return;
  replaceString(r->cls, cls);
  addStringOp(opSetClass, e.handle_, r->cls);
}

void Page::setAttribute(const Element& e, std::string_view name, std::string_view value) {
  // These two have fields of their own, so they never enter the attribute list.
  if (name == "id") return setId(e, value);
  if (name == "class") return setClass(e, value);
  checkAttributeName(name);
  Record* r = live(e);
  if (!r) return;
  setPair(r->attributes, opSetAttribute, e.handle_, name, value, false);
}

void Page::setText(const Element& e, std::string_view text) {
  Record* r = live(e);
  if (!r) return;
  // textContent replaces the children, as in the browser.
  for (const std::uint32_t child : takeChildren(e.handle_)) {
    // Children that were never in the document are detached but not listed for release.
    if (records_[child].wasInPage) markRemoved(child);
  }
  replaceString(r->text, text);
  addStringOp(opSetText, e.handle_, r->text);
}

void Page::setValue(const Element& e, std::string_view value) {
  Record* r = live(e);
  if (!r) return;
  replaceString(r->value, value);
  r->valueCut = false;
  // Lets reportInput discard what the user typed before this value reached the browser.
  r->valueSetIn = nextBatch_;
  addStringOp(opSetValue, e.handle_, r->value);
}

void Page::setEnabled(const Element& e, bool enabled) {
  Record* r = live(e);
  if (!r) return;
  r->enabled = enabled;
  beginOp(opSetEnabled, e.handle_);
  ops_ += enabled ? ",1" : ",0";
  endOp();
}

void Page::setStyle(const Element& e, std::string_view property, std::string_view value) {
  Record* r = live(e);
  if (!r) return;
  // style.setProperty(p, "") removes the property.
  setPair(r->style, opSetStyle, e.handle_, property, value, value.empty());
}

void Page::setPair(PairId& field, int op, std::uint32_t handle, std::string_view name,
                   std::string_view value, bool remove) {
  // Handlers mostly set again what an element has (a refresh of a cell): no lookup then.
  const std::string_view bytes = pairLists_.view(field);
  for (std::size_t i = 0; !remove && i < bytes.size(); i += sizeof(StringPair)) {
    StringPair pair;
    std::memcpy(&pair, bytes.data() + i, sizeof pair);
    // A match leaves the list alone, yet the op is still written.
    if (strings_.view(pair.name) == name && strings_.view(pair.value) == value) {
      return addPairOp(op, handle, pair.name, pair.value);
    }
  }
  const StringId n = addString(name);
  const StringId v = addString(value);
  setInList(field, n, v, remove);
  addPairOp(op, handle, n, v);
  // The list now has its own uses. These two kept the ids valid until the op was written, which
  // matters for a removal, where no list may hold them any more.
  dropString(n);
  dropString(v);
}

// Refuses foreign elements, the body, and a child that is the parent or one of its ancestors. Dead
// elements of this window pass, since the callers skip them.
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

void Page::append(const Element& parent, std::span<const Element> children) {
  if (!live(parent)) return;
  // Everything is checked before the first change, so a throw leaves tree and ops untouched.
  for (const Element& child : children) checkChild(parent, child);
  const std::uint32_t p = parent.handle_;
  // Holds for the whole loop: no child is an ancestor of the parent, so moving the children cannot
  // change where the parent hangs.
  const bool parentConnected = isConnected(p);
  for (const Element& child : children) {
    if (!isAlive(child)) continue;
    const std::uint32_t c = child.handle_;
    // Must be asked before detach, after which the child would look disconnected.
    const bool wasConnected = isConnected(c);
    detach(c);
    linkLast(p, c);
    // Moving into a detached tree takes the child out of the document just as remove does.
    if (wasConnected && !parentConnected) markRemoved(c);
    if (parentConnected && !wasConnected) markInPage(c);
    // Consecutive appends to one parent share one op.
    if (extendsLastOp(opAppend, p)) {
      ops_.pop_back();
    } else {
      beginOp(opAppend, p);
    }
    ops_ += ',';
    appendNumber(ops_, c);
    endOp();
  }
}

void Page::replaceChildren(const Element& parent, std::span<const Element> children) {
  if (!live(parent)) return;
  for (const Element& child : children) checkChild(parent, child);
  const std::uint32_t p = parent.handle_;
  const bool parentConnected = isConnected(p);

  // Noted before takeChildren, because former children of this parent would look disconnected
  // afterwards.
  std::vector<bool> wasConnected(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    wasConnected[i] = isAlive(children[i]) && isConnected(children[i].handle_);
  }
  const std::vector<std::uint32_t> old = takeChildren(p);

  // Written even for an empty list, which clears the parent.
  beginOp(opReplaceChildren, p);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!isAlive(children[i])) continue;
    const std::uint32_t c = children[i].handle_;
    // For a, b, a the op lists all three, while the tree ends up as b, a. The removal and page
    // marks are set at the first occurrence.
    const bool again = records_[c].parent == p;  // given twice: the DOM keeps the last place
    detach(c);
    linkLast(p, c);
    if (!again && wasConnected[i] && !parentConnected) markRemoved(c);
    if (!again && parentConnected && !wasConnected[i]) markInPage(c);
    ops_ += ',';
    appendNumber(ops_, c);
  }
  endOp();
  // Former children that were given again have a parent by now; the others have left the page.
  for (const std::uint32_t c : old) {
    if (records_[c].parent == none && records_[c].wasInPage) markRemoved(c);
  }
}

// The record stays alive, so the element can be appended again until confirm releases it.
void Page::remove(const Element& e) {
  const Record* r = live(e);
  if (!r || r->parent == none || e.handle_ == bodyHandle) return;
  detach(e.handle_);
  if (records_[e.handle_].wasInPage) markRemoved(e.handle_);
  beginOp(opRemove, e.handle_);
  endOp();
}

std::string Page::value(const Element& e) const {
  const Record* r = live(e);
  return r ? std::string(strings_.view(r->value)) : std::string();
}

bool Page::valueIsCut(const Element& e) const {
  const Record* r = live(e);
  return r && r->valueCut;
}

void Page::on(const Element& e, Event event, Handler handler) {
  Record* r = live(e);
  if (!r || !handler) return;
  std::uint32_t added;
  if (freeHandler_ != none) {
    added = freeHandler_;
    freeHandler_ = handlers_[added].next;
  } else {
    added = handlers_.emplace_back();
  }
  HandlerRecord& record = handlers_[added];
  record.handler = std::move(handler);
  record.event = event;
  record.next = none;
  if (r->firstHandler == none) {
    r->firstHandler = added;
  } else {
    // Walks to the end so that handlers keep the order in which they were added.
    std::uint32_t last = r->firstHandler;
    while (handlers_[last].next != none) last = handlers_[last].next;
    handlers_[last].next = added;
  }

  // One bit per event, so event 3 gives 8; the 8-bit mask has room for events 0 to 7. A further
  // handler for the same event needs no op, as the browser already listens.
  const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(event));
  if (r->listening & bit) return;
  r->listening |= bit;
  // The events an element starts listening for one after the other share one op.
  if (extendsLastOp(opListen, e.handle_)) {
    if (lastOpShort_) {  // [11,k] becomes [11,h,k,...]
      // A short op holds a single one-digit event, found just before the bracket. For handle 9,
      // [11,3] followed by event 5 becomes [11,9,3,5]; a third event then takes the other branch.
      const char previous = ops_[ops_.size() - 2];
      ops_.resize(lastOpStart_);
      ops_ += "[11,";
      appendNumber(ops_, e.handle_);
      ops_ += ',';
      ops_ += previous;
      lastOpShort_ = false;
    } else {
      ops_.pop_back();
    }
  } else {
    beginOp(opListen, e.handle_);
  }
  ops_ += ',';
  appendNumber(ops_, static_cast<std::uint64_t>(event));
  endOp();
}

// --- driver side ---

std::string Page::takeBatch() {
  // Changes made from now on belong to the next number.
  const std::uint64_t batch = nextBatch_++;
  std::string message = encodeBatch(batch, ops_);
  ops_.clear();
  if (ops_.capacity() > 64 * 1024) ops_.shrink_to_fit();  // a big page build keeps no big buffer
  // The next batch must stand on its own: no op may extend one already sent, and its first element
  // op has to write the handle in full.
  lastOpEnd_ = std::string::npos;
  lastOp_ = -1;
  current_ = none;
  for (const StringId id : batchTouched_) {
    if (id < batchRefs_.size()) batchRefs_[id] = 0;
  }
  batchTouched_.clear();
  if (batchTouched_.capacity() > 4096) batchTouched_.shrink_to_fit();
  batchEntries_ = 0;
  // Queued even if nothing was removed, because confirm expects every batch number in turn.
  unconfirmed_.push_back(Sent{batch, std::move(removedNow_)});
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  removedNow_.clear();
  return message;
}

// Accepts only the oldest outstanding batch; any other number returns false and changes nothing.
bool Page::confirm(std::uint64_t batch) {
  if (unconfirmed_.empty() || unconfirmed_.front().batch != batch) return false;
  const std::vector<std::uint32_t> removed = std::move(unconfirmed_.front().removed);
  unconfirmed_.pop_front();
  for (const std::uint32_t root : removed) {
    const Record& r = records_[root];
    // Put back, moved into another tree, or released already (listed twice).
    if (!r.alive || r.parent != none || root == bodyHandle || r.removedIn == 0) continue;
    // The latest removal from the document inside this tree decides when it may go.
    std::uint64_t latest = 0;
    // Say A left in batch 4, and B left in batch 5 by moving under A. Confirming 4 finds 5 as the
    // latest, so A must wait although its own removal is confirmed.
    for (const std::uint32_t h : subtree(root)) latest = std::max(latest, records_[h].removedIn);
    if (latest <= batch) {
      release(root);
    } else if (latest == nextBatch_) {
      // That removal has not been sent yet, so the root joins the batch now being gathered.
      removedNow_.push_back(root);
    } else {
      // That removal is sent but unconfirmed, so the root moves to that batch's list and is looked
      // at again then.
      const auto later = std::find_if(unconfirmed_.begin(), unconfirmed_.end(),
                                      [&](const Sent& s) { return s.batch == latest; });
      if (later != unconfirmed_.end()) later->removed.push_back(root);
    }
  }
  return true;
}

// One op for the root stands for the whole tree. subtree returns a finished list, so clearing
// records in the loop cannot disturb the walk.
void Page::release(std::uint32_t root) {
  beginOp(opRelease, root);
  endOp();
  for (const std::uint32_t h : subtree(root)) {
    Record& r = records_[h];
    for (const StringId id : {r.tag, r.id, r.cls, r.text, r.value}) {
      if (id != absent) dropString(id);
    }
    dropPairs(r.style);
    dropPairs(r.attributes);
    for (std::uint32_t k = r.firstHandler; k != none;) {
      HandlerRecord& record = handlers_[k];
      // Read first, because the link is reused for the free list below.
      const std::uint32_t next = record.next;
      record.handler = nullptr;  // frees what the handler holds
      record.next = freeHandler_;
      freeHandler_ = k;
      k = next;
    }
    // The generation has to survive the reset and grow, or Elements still held by the program
    // would match the handle's next user.
    const std::uint32_t generation = r.generation + 1;
    r = Record{};
    r.generation = generation;
    r.next = freeHead_;
    freeHead_ = h;
    --live_;
  }
}

// Returns copies, so a handler that runs may add others or cause a release without disturbing the
// caller's list.
std::vector<Handler> Page::handlersFor(std::uint32_t handle, Event event) const {
  std::vector<Handler> out;
  if (!isAliveHandle(handle)) return out;
  for (std::uint32_t k = records_[handle].firstHandler; k != none; k = handlers_[k].next) {
    if (handlers_[k].event == event) out.push_back(handlers_[k].handler);
  }
  return out;
}

// If setValue ran for batch 7 and only 6 is confirmed, the report is dropped; once 7 is confirmed,
// it counts. No op is written, since the value came from the browser.
void Page::reportInput(std::uint32_t handle, std::string value, bool cut) {
  if (!isAliveHandle(handle)) return;
  Record& r = records_[handle];
  // Browser messages keep their order, so a report that comes before the confirmation of
  // the batch with the server's value was made before that value reached the page.
  if (r.valueSetIn > confirmedBatch()) return;
  const std::string_view tag = strings_.view(r.tag);
  if (tag == "input" || tag == "textarea") {
    replaceString(r.value, value);
    r.valueCut = cut;
  }
}

// Batches are confirmed in order, so the one before the oldest outstanding is the last confirmed.
// With nextBatch_ at 8, a front of 6 gives 5 and an empty queue gives 7.
std::uint64_t Page::confirmedBatch() const {
  return unconfirmed_.empty() ? nextBatch_ - 1 : unconfirmed_.front().batch - 1;
}

}  // namespace gui
