#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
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
// Handles are indices into a vector with a free list; handle 0 is the body. A released slot
// gets a new generation, so stale Element copies are recognised and ignored.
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

  struct Slot {
    std::string tag;
    std::optional<std::string> id;
    std::optional<std::string> cls;
    std::string text;
    std::string value;
    std::vector<std::pair<std::string, std::string>> style;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::uint32_t> children;
    std::vector<std::pair<Event, Handler>> handlers;
    std::uint32_t parent = none;
    std::uint32_t generation = 0;
    std::uint32_t nextFree = none;
    // The batch that last took this element out of the document (0: never).
    std::uint64_t removedIn = 0;
    // The batch that carries the server's latest setValue (0: never set by the server).
    std::uint64_t valueSetIn = 0;
    bool alive = false;
    bool wasInPage = false;  // has been in the document at some time
    bool enabled = true;
    std::uint8_t listening = 0;  // bit per Event
  };

  // Slots in fixed chunks: growth moves nothing (references stay valid) and wastes at most
  // one chunk, where a vector would hold up to twice the page.
  class SlotStore {
   public:
    static constexpr std::size_t chunkSize = 128;
    Slot& operator[](std::size_t i) { return chunks_[i / chunkSize][i % chunkSize]; }
    const Slot& operator[](std::size_t i) const { return chunks_[i / chunkSize][i % chunkSize]; }
    std::size_t size() const { return size_; }
    Slot& emplace_back() {
      if (size_ % chunkSize == 0) chunks_.push_back(std::make_unique<Slot[]>(chunkSize));
      return (*this)[size_++];
    }

   private:
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::size_t size_ = 0;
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
  // Records an input's value as reported by the browser; unknown handles are ignored, and so
  // are reports the browser sent before it applied the server's latest value of the input
  // (that value replaced the typed one on the page, so the server's copy stays).
  void reportInput(std::uint32_t handle, std::string value);
  std::deque<std::function<void()>>& deferred() { return deferred_; }

  // --- inspection ---
  bool isAlive(const Element& e) const;
  bool isAliveHandle(std::uint32_t handle) const;
  const Slot* slot(const Element& e) const;
  Element element(std::uint32_t handle) const;  // null Element when not alive
  std::size_t liveElements() const { return live_; }
  std::size_t slotCount() const { return slots_.size(); }
  std::size_t unconfirmedBatches() const { return unconfirmed_.size(); }
  const std::string& title() const { return title_; }
  const std::vector<std::string>& styleSheets() const { return styleSheets_; }
  bool isConnected(std::uint32_t handle) const;
  // The newest batch that the browser has confirmed (0: none yet).
  std::uint64_t confirmedBatch() const;

 private:
  Slot* live(const Element& e);
  const Slot* live(const Element& e) const;
  void detach(std::uint32_t child);
  void markRemoved(std::uint32_t handle);
  void markInPage(std::uint32_t root);
  void release(std::uint32_t root);
  bool isInclusiveAncestor(std::uint32_t ancestor, std::uint32_t node) const;
  void checkChild(const Element& parent, const Element& child) const;
  void beginOp(int op, std::uint32_t handle);
  void endOp() { ops_ += ']'; }
  // One op of `handle` with string operands.
  void addOp(int op, std::uint32_t handle, std::initializer_list<std::string_view> strings);

  Window* window_ = nullptr;
  SlotStore slots_;
  std::uint32_t freeHead_ = none;
  std::size_t live_ = 0;
  std::string ops_;  // encoded ops of the next batch, comma separated
  // Position in ops_ just after the last append op, to extend it with further children.
  std::size_t lastAppendEnd_ = std::string::npos;
  std::uint32_t lastAppendParent_ = none;
  std::uint32_t current_ = none;  // the element of the previous op in ops_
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
