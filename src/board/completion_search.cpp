#include "board/completion_search.hpp"

#include <bit>

namespace board {

using cells::CellSet;
using cells::kCellBits;
using cells::kCells;
using cells::kPeerSets;
using cells::kUnitSets;
using cells::unitsOf;

namespace {

constexpr std::uint32_t kAllUnits = (1U << cells::kUnits) - 1;

int countIn(const CellSet& s) { return std::popcount(s.w[0]) + std::popcount(s.w[1]); }

}  // namespace

bool CompletionSearch::setRoot(const std::array<std::uint16_t, kCells>& allowed, CellSet open,
                               const std::array<std::uint32_t, 9>& needed) {
  root_ = State{};
  root_.open = open;
  values_.fill(0);
  open.forEach([&](int c) {
    for (int d = 0; d < 9; ++d)
      if ((allowed[c] >> d & 1U) != 0) root_.cand[d].flip(c);
  });
  loose_ = 0;
  for (int u = 0; u < cells::kUnits; ++u) {
    bool needsAny = false;
    for (int d = 0; d < 9; ++d) needsAny = needsAny || (needed[d] >> u & 1U) != 0;
    if (!needsAny && !(open & kUnitSets[u]).empty()) loose_ |= 1U << u;
  }
  root_.need = needed;
  root_.dirty.fill(kAllUnits);
  return propagate(root_);
}

bool CompletionSearch::fix(int cell, int digit) {
  if (!start_.open.test(cell)) return values_[cell] == digit + 1;
  if (!start_.cand[digit].test(cell)) return false;
  place(start_, cell, digit);
  return true;
}

bool CompletionSearch::narrow(int cell, std::uint16_t digits) {
  if (!start_.open.test(cell)) return (digits >> (values_[cell] - 1) & 1U) != 0;
  bool any = false;
  for (int d = 0; d < 9; ++d) {
    if (!start_.cand[d].test(cell)) continue;
    if ((digits >> d & 1U) != 0) {
      any = true;
    } else {
      start_.cand[d].flip(cell);
      start_.dirty[d] |= unitsOf(cell);
    }
  }
  return any;
}

// Gives the cell its digit: the digit leaves its peers, the cell leaves every digit's set.
inline void CompletionSearch::place(State& s, int cell, int digit) {
  const int half = cell >> 6;
  const int shift = cell & 63;
  const std::uint32_t units = unitsOf(cell);
  for (int d = 0; d < 9; ++d) {
    const std::uint64_t had = (s.cand[d].w[half] >> shift) & 1U;
    s.cand[d].w[half] &= ~(had << shift);
    s.dirty[d] |= units & (0U - static_cast<std::uint32_t>(had));
  }
  const CellSet peers = kPeerSets[cell];
  if (!(s.cand[digit] & peers).empty()) {
    s.cand[digit] = s.cand[digit] & ~peers;
    s.dirty[digit] = kAllUnits;
  }
  s.open = s.open ^ kCellBits[cell];
  s.need[digit] &= ~units;
  values_[cell] = static_cast<std::uint8_t>(digit + 1);
}

// Naked singles, then hidden singles in the units that need a digit, until neither finds any.
// False on a contradiction: a cell without digits, or a needed digit without a place.
bool CompletionSearch::propagate(State& s) {
  for (;;) {
    CellSet one{};
    CellSet two{};
    for (const CellSet& c : s.cand) {
      two = two | (one & c);
      one = one | c;
    }
    if (!(s.open & ~one).empty()) return false;
    const CellSet singles = one & ~two;
    if (!singles.empty()) {
      bool ok = true;
      singles.forEach([&](int c) {
        if (!ok) return;
        for (int d = 0; d < 9; ++d) {
          if (s.cand[d].test(c)) {
            place(s, c, d);
            return;
          }
        }
        ok = false;  // an earlier single of this round took its last digit
      });
      if (!ok) return false;
      continue;
    }
    bool placed = false;
    for (int d = 0; d < 9; ++d) {
      std::uint32_t units = s.need[d] & s.dirty[d];
      s.dirty[d] = 0;
      for (; units != 0; units &= units - 1) {
        const int u = std::countr_zero(units);
        if ((s.need[d] >> u & 1U) == 0) continue;  // received it meanwhile
        const CellSet places = s.cand[d] & kUnitSets[u];
        if (places.empty()) return false;
        if (places.single()) {
          place(s, places.lowest(), d);
          placed = true;
        }
      }
    }
    if (!placed) return loose_ == 0 || roomInLooseUnits(s);
  }
}

// A unit that needs no particular digit still needs as many distinct digits as open cells.
bool CompletionSearch::roomInLooseUnits(const State& s) const {
  for (std::uint32_t units = loose_; units != 0; units &= units - 1) {
    const CellSet unit = kUnitSets[std::countr_zero(units)];
    const int open = countIn(s.open & unit);
    if (open < 2) continue;
    int digits = 0;
    for (const CellSet& c : s.cand) digits += (c & unit).empty() ? 0 : 1;
    if (digits < open) return false;
  }
  return true;
}

CompletionSearch::Result CompletionSearch::run(std::size_t cap, std::size_t budget) {
  cap_ = cap < kMaxFound ? cap : kMaxFound;
  budget_ = budget;
  nodes_ = 0;
  foundCount_ = 0;
  ranOut_ = false;
  states_[0] = start_;
  const bool finished = cap_ > 0 && search(0);
  return {foundCount_, finished};
}

// Returns false once the run has to end: enough found, or the budget spent.
bool CompletionSearch::search(int depth) {
  State& s = states_[depth];
  if (!propagate(s)) return true;
  if (s.open.empty()) {
    found_[foundCount_++] = values_;
    return foundCount_ < cap_;
  }
  if (++nodes_ > budget_) {
    ranOut_ = true;
    return false;
  }
  // Branch on a cell with two digits if there is one; otherwise on the cell with the fewest, or
  // on the places of a needed digit in a unit when it has fewer.
  CellSet one{};
  CellSet two{};
  CellSet three{};
  for (const CellSet& c : s.cand) {
    three = three | (two & c);
    two = two | (one & c);
    one = one | c;
  }
  const CellSet pairs = two & ~three;
  int cell = -1;
  if (!pairs.empty()) {
    cell = pairs.lowest();
  } else {
    int best = 10;
    s.open.forEach([&](int c) {
      if (best <= 3) return;
      int n = 0;
      for (const CellSet& d : s.cand) n += d.test(c) ? 1 : 0;
      if (n < best) {
        best = n;
        cell = c;
      }
    });
    if (best > 2) {
      for (int d = 0; d < 9; ++d) {
        for (std::uint32_t units = s.need[d]; units != 0; units &= units - 1) {
          const CellSet places = s.cand[d] & kUnitSets[std::countr_zero(units)];
          if (countIn(places) != 2) continue;
          for (const int p : {places.lowest(), places.highest()}) {
            states_[depth + 1] = s;
            place(states_[depth + 1], p, d);
            if (!search(depth + 1)) return false;
          }
          return true;
        }
      }
    }
  }
  for (int d = 0; d < 9; ++d) {
    if (!s.cand[d].test(cell)) continue;
    states_[depth + 1] = s;
    place(states_[depth + 1], cell, d);
    if (!search(depth + 1)) return false;
  }
  return true;
}

}  // namespace board
