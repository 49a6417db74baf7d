#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gui {

// Interned byte strings with use counts: each distinct text is held once, however many
// elements use it (a board repeats the same few ids, style values and digits hundreds of
// times). Ids are small and dense: a freed id is given to the next new text.
// Id 0 is the empty string, always present and never counted.
class StringPool {
 public:
  using Id = std::uint32_t;
  static constexpr Id emptyId = 0;

  StringPool();
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;

  // One more use of `text`; returns its id.
  Id add(std::string_view text);
  // One more use of a text held already.
  void retain(Id id);
  // One use fewer; when it was the last, the id is free and its text is returned.
  std::optional<std::string> drop(Id id);
  std::string_view view(Id id) const { return entries_[id].text; }
  // One past the highest id in use or free.
  std::size_t idLimit() const { return entries_.size(); }
  std::size_t distinct() const { return index_.size() + 1; }

 private:
  struct Entry {
    std::string text;
    std::uint32_t uses = 0;
  };
  // A deque keeps each text in place as entries are added, so the index may view them.
  std::deque<Entry> entries_;
  std::vector<Id> free_;
  std::unordered_map<std::string_view, Id> index_;
};

}  // namespace gui
