/*
 * Looks texts up through an index into the entries; the last drop removes a text from it and
 * stacks the id for add to reuse.
 */
#include "gui/string_pool.hpp"

#include <stdexcept>
#include <utility>

namespace gui {

StringPool::StringPool() { entries_.emplace_back(); }

StringPool::Id StringPool::add(std::string_view text) {
  if (text.empty()) return emptyId;
  if (const auto it = index_.find(text); it != index_.end()) {
    ++entries_[it->second].uses;
    return it->second;
  }
  Id id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<Id>(entries_.size());
    entries_.emplace_back();
  }
  Entry& entry = entries_[id];
  entry.text.assign(text);
  entry.uses = 1;
  // The key views the entry's own string, because the caller's text may not outlive this call.
  index_.emplace(entry.text, id);
  return id;
}

void StringPool::retain(Id id) {
  if (id != emptyId) ++entries_[id].uses;
}

std::optional<std::string> StringPool::drop(Id id) {
  if (id == emptyId) return std::nullopt;
  Entry& entry = entries_[id];
  if (entry.uses == 0) throw std::logic_error("gui: string pool: drop of a free id");
  if (--entry.uses > 0) return std::nullopt;
  // Must precede the exchange below: the key views this text, so emptying it first would break the
  // lookup.
  index_.erase(std::string_view(entry.text));
  free_.push_back(id);
  return std::exchange(entry.text, std::string());
}

}  // namespace gui
