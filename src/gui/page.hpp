#pragma once

#include "gui/element.hpp"
#include "gui/string_pool.hpp"
#include "gui/window.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gui {

// The server's mirror of one window's page: the element tree as the browser holds it, the
// handlers, the input values, the buffer of encoded changes not yet sent and the elements
// waiting for the browser to confirm their removal.
//
// Handles are indices into a store with a free list; handle 0 is the body. A released record
// gets a new generation, so stale Element copies are recognised and ignored.
//
// Memory: a board repeats the same few shapes hundreds of times, so an element's record is
// small and flat. Its texts (tag, id, class, text, value) are ids into the page's string
// pool, its inline style and its attributes are ids of shared pair lists (interned as well),
// its children are links between the records, and its handlers sit in one page-wide store.
//
// Lifetime: an element that has been in the document and is taken out of it, or made a
// detached root again later, is recorded with the number of the batch that carries the
// change. When the browser confirms that batch, the element is released, with everything
// inside it, if it is still a detached root and nothing inside it left the document in a
// later batch. Elements that were never in the document are never released on their own.
class Page {
 public:
  static constexpr std::uint32_t none = 0xFFFFFFFFu;
  static constexpr std::uint32_t bodyHandle = 0;

  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // One pair of a style or attribute list, by string ids; trivially copyable, so that a list
  // is stored as the bytes of its pairs.
  struct StringPair {
    StringPool::Id name;
    StringPool::Id value;
  };

  // A copy of one element's state as the server holds it (for inspection).
  struct Slot {
    std::string tag;
    std::optional<std::string> id;
    std::optional<std::string> cls;
    std::string text;
    std::string value;
    Pairs style;       // in the order first set
    Pairs attributes;  // id and class excluded
    std::vector<std::uint32_t> children;
    std::vector<Event> handlers;  // the event of each handler, in registration order
    std::uint32_t parent = none;
    bool enabled = true;
  };

  Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  void attach(Window* window) { window_ = window; }

  // --- element operations (the Element and Window methods forward here) ---
  Element create(std::string_view tag);
  Element body() const;
  void setTitle(std::string_view title);
  void linkStyleSheet(std::string_view href);
  void setId(const Element& e, std::string_view id);
  void setClass(const Element& e, std::string_view cls);
  void setAttribute(const Element& e, std::string_view name, std::string_view value);
  void setText(const Element& e, std::string_view text);
  void setValue(const Element& e, std::string_view value);
  void setEnabled(const Element& e, bool enabled);
  void setStyle(const Element& e, std::string_view property, std::string_view value);
  void append(const Element& parent, std::span<const Element> children);
  void replaceChildren(const Element& parent, std::span<const Element> children);
  void remove(const Element& e);
  std::string value(const Element& e) const;
  bool valueIsCut(const Element& e) const;
  void on(const Element& e, Event event, Handler handler);
  void defer(std::function<void()> action) { deferred_.push_back(std::move(action)); }

  // --- for the driver ---
  bool hasChanges() const { return !ops_.empty(); }
  // Takes the buffered changes as the message of the next batch; records its removals.
  std::string takeBatch();
  std::uint64_t lastBatch() const { return nextBatch_ - 1; }
  // The browser has applied `batch`: releases what it removed. False when `batch` is not the
  // oldest sent and unconfirmed batch (the browser confirms every batch, in order).
  bool confirm(std::uint64_t batch);
  // The handlers of `event` on live element `handle` (copies: they may register more).
  std::vector<Handler> handlersFor(std::uint32_t handle, Event event) const;
  // Records an input's value as reported by the browser (`cut`: only its beginning); unknown
  // handles are ignored, and so are reports the browser sent before it applied the server's
  // latest value of the input (that value replaced the typed one on the page, so the server's
  // copy stays).
  void reportInput(std::uint32_t handle, std::string value, bool cut);
  std::deque<std::function<void()>>& deferred() { return deferred_; }

  // --- inspection ---
  bool isAlive(const Element& e) const;
  bool isAliveHandle(std::uint32_t handle) const;
  std::optional<Slot> slot(const Element& e) const;  // nullopt when not alive
  Element element(std::uint32_t handle) const;       // null Element when not alive
  std::size_t liveElements() const { return live_; }
  std::size_t slotCount() const { return records_.size(); }
  std::size_t unconfirmedBatches() const { return unconfirmed_.size(); }
  const std::string& title() const { return title_; }
  const std::vector<std::string>& styleSheets() const { return styleSheets_; }
  bool isConnected(std::uint32_t handle) const;
  // The newest batch that the browser has confirmed (0: none yet).
  std::uint64_t confirmedBatch() const;
  // Distinct texts and pair lists held (for the memory benchmarks).
  std::size_t distinctStrings() const { return strings_.distinct(); }
  std::size_t distinctPairLists() const { return pairLists_.distinct(); }

 private:
  // Fixed chunks: growth moves nothing (references stay valid) and wastes at most one
  // chunk, where a vector would hold up to twice what is stored.
  template <class T, std::size_t chunkSize>
  class ChunkedStore {
   public:
    T& operator[](std::size_t i) { return chunks_[i / chunkSize][i % chunkSize]; }
    const T& operator[](std::size_t i) const { return chunks_[i / chunkSize][i % chunkSize]; }
    std::size_t size() const { return size_; }
    std::uint32_t emplace_back() {
      if (size_ % chunkSize == 0) chunks_.push_back(std::make_unique<T[]>(chunkSize));
      return static_cast<std::uint32_t>(size_++);
    }

   private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
  };

  using StringId = StringPool::Id;
  using PairId = StringPool::Id;
  static constexpr StringId absent = none;  // an id or class never set

  // One element, 80 bytes: all texts are pool ids, the tree is links between records.
  struct Record {
    StringId tag = StringPool::emptyId;
    StringId id = absent;
    StringId cls = absent;
    StringId text = StringPool::emptyId;
    StringId value = StringPool::emptyId;
    PairId style = StringPool::emptyId;
    PairId attributes = StringPool::emptyId;
    std::uint32_t parent = none;
    std::uint32_t firstChild = none;
    std::uint32_t lastChild = none;
    std::uint32_t previous = none;
    std::uint32_t next = none;  // the next sibling, or the next free record
    std::uint32_t firstHandler = none;
    std::uint32_t generation = 0;
    // The batch that last took this element out of the document (0: never).
    std::uint64_t removedIn = 0;
    // The batch that carries the server's latest setValue (0: never set by the server).
    std::uint64_t valueSetIn = 0;
    bool alive = false;
    bool wasInPage = false;  // has been in the document at some time
    bool enabled = true;
    bool valueCut = false;       // the browser reported only the beginning of the value
    std::uint8_t listening = 0;  // bit per Event
  };
  static_assert(sizeof(Record) <= 80, "a page holds thousands of records: keep them small");
  struct HandlerRecord {
    Handler handler;
    std::uint32_t next = none;  // the element's next handler, or the next free record
    Event event = Event::click;
  };

  Record* live(const Element& e);
  const Record* live(const Element& e) const;
  template <class F>
  void forEachChild(std::uint32_t parent, F&& f) const;
  std::vector<std::uint32_t> childrenOf(std::uint32_t parent) const;
  std::vector<std::uint32_t> subtree(std::uint32_t root) const;
  void linkLast(std::uint32_t parent, std::uint32_t child);
  void detach(std::uint32_t child);
  // Takes every child out of `parent`; returns them in order.
  std::vector<std::uint32_t> takeChildren(std::uint32_t parent);
  void markRemoved(std::uint32_t handle);
  void markInPage(std::uint32_t root);
  void release(std::uint32_t root);
  bool isInclusiveAncestor(std::uint32_t ancestor, std::uint32_t node) const;
  void checkChild(const Element& parent, const Element& child) const;

  // Texts and pair lists; every drop goes through here, so a freed id leaves the batch's table.
  StringId addString(std::string_view text) { return strings_.add(text); }
  void dropString(StringId id);
  void replaceString(StringId& field, std::string_view text);
  std::vector<StringPair> pairsOf(PairId list) const;
  PairId addPairs(const std::vector<StringPair>& pairs);
  void dropPairs(PairId list);
  // Sets (or with `remove`, deletes) `name` in the list `field`, keeping the first-set order.
  void setInList(PairId& field, StringId name, StringId value, bool remove);
  // The same with texts, and the op `op` that tells the browser.
  void setPair(PairId& field, int op, std::uint32_t handle, std::string_view name,
               std::string_view value, bool remove);
  Pairs materialize(PairId list) const;

  // The ops buffer of the next batch.
  void beginOp(int op, std::uint32_t handle);
  void endOp();
  // The last op in the buffer is `op` on `handle`, so it may take one more operand group.
  bool extendsLastOp(int op, std::uint32_t handle) const;
  void appendString(StringId id);
  void addPairOp(int op, std::uint32_t handle, StringId name, StringId value);
  void addStringOp(int op, std::uint32_t handle, StringId text);

  Window* window_ = nullptr;
  ChunkedStore<Record, 128> records_;
  std::uint32_t freeHead_ = none;
  std::size_t live_ = 0;
  ChunkedStore<HandlerRecord, 128> handlers_;
  std::uint32_t freeHandler_ = none;
  StringPool strings_;
  StringPool pairLists_;  // each entry: the bytes of a StringPair array

  std::string ops_;                            // encoded ops of the next batch, comma separated
  std::uint32_t current_ = none;               // the element of the previous op in ops_
  int lastOp_ = -1;                            // the opcode of the last op in ops_ ...
  std::size_t lastOpStart_ = 0;                // ... where it starts ...
  std::size_t lastOpEnd_ = std::string::npos;  // ... and ends (npos: no op to extend)
  bool lastOpShort_ = false;                   // ... and whether it leaves out its element
  // The batch's string table, by string id: 0 not sent yet, 1 sent once as a literal,
  // n + 2 entry n of the table. Reset at every batch.
  std::vector<std::uint32_t> batchRefs_;
  std::vector<StringId> batchTouched_;
  std::uint32_t batchEntries_ = 0;

  std::uint64_t nextBatch_ = 1;
  std::vector<std::uint32_t> removedNow_;  // removed in the batch being built
  struct Sent {
    std::uint64_t batch;
    std::vector<std::uint32_t> removed;
  };
  std::deque<Sent> unconfirmed_;
  std::deque<std::function<void()>> deferred_;
  std::string title_;
  std::vector<std::string> styleSheets_;
};

}  // namespace gui
