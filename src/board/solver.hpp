#pragma once

#include "board/types.hpp"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace board {

// How eagerly the search checks, when answers are slow to come, whether the rest of its path
// still holds any. It changes only the speed, never the answers; the tests turn it up.
struct SearchTuning {
  std::size_t auditAfter = 64;  // tries without an answer before a check
  // Dead ends after an answer before the search narrows domains and makes checks again: while
  // answers come without dead ends, both cost more than they cut.
  std::size_t cutsAfter = 4;
};

// The complete boards that extend a board, produced on demand in the solver's fixed order.
// Each answer lists the placed cells, the last placed first, followed by the input's cells in
// input order. Asking for the next answer resumes the search; dropping the object stops it.
class Solutions {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Board;
    using difference_type = std::ptrdiff_t;
    using pointer = const Board*;
    using reference = const Board&;

    iterator() = default;
    const Board& operator*() const { return *current_; }
    const Board* operator->() const { return &*current_; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) {
      return !it.current_.has_value();
    }

   private:
    friend class Solutions;
    explicit iterator(Solutions* owner);
    Solutions* owner_ = nullptr;
    std::optional<Board> current_;
  };

  explicit Solutions(Board board);
  Solutions(Board board, SearchTuning tuning);
  // Ends the enumeration (next() gives nullopt) soon after `stop` is requested.
  Solutions(Board board, SearchTuning tuning, std::stop_token stop);
  Solutions(Solutions&&) noexcept;
  Solutions& operator=(Solutions&&) noexcept;
  Solutions(const Solutions&) = delete;
  Solutions& operator=(const Solutions&) = delete;
  ~Solutions();

  // The next answer, or nullopt once the enumeration is exhausted.
  std::optional<Board> next();

  // Single pass: begin() takes the next answer from where the enumeration stands.
  iterator begin() { return iterator(this); }
  std::default_sentinel_t end() const { return {}; }

 private:
  class Search;
  std::unique_ptr<Search> search_;
  std::stop_token stop_;
};

// Input that no caller makes is still handled: a board is complete when none of the 81
// positions is empty, whatever its cell count; every cell, at a repeated position or off the
// board, counts around the positions that share its row, column or area number (as usedNumber
// counts it) and stays in every answer.
Solutions sudokuSolve(Board board);
// The same answers, ending early (fewer of them) once `stop` is requested.
Solutions sudokuSolve(Board board, std::stop_token stop);

// The first `limit` answers of sudokuSolve (fewer when there are fewer).
std::vector<Board> takeAnswers(Board board, std::size_t limit);
std::vector<Board> takeAnswers(Board board, std::size_t limit, std::stop_token stop);

// Position → value of every cell in list order; a later cell at the same position wins.
CellMap convertBoardToCellMap(const Board& board);

}  // namespace board
