#include "board/completion_search.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace board {

using cells::CellSet;
using cells::kCellBits;
using cells::kCells;
using cells::kPeerSets;
using cells::kUnitSets;
using cells::unitsOf;

namespace {

constexpr std::uint32_t kAllUnits = (1U << cells::kUnits) - 1;

// Bit counts without relying on a popcount instruction, which the build does not assume.
int bitCount(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555);
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((x * 0x0101010101010101) >> 56);
}

int countIn(const CellSet& s) { return bitCount(s.w[0]) + bitCount(s.w[1]); }

// Per 9-bit row of a band (bit k for column k), which of its three thirds hold any bit, and
// which hold exactly one: bit g for third g.
constexpr std::array<std::uint8_t, 512> kThirdsAny = [] {
  std::array<std::uint8_t, 512> t{};
  for (unsigned x = 0; x < 512; ++x)
    for (unsigned g = 0; g < 3; ++g)
      if ((x >> (3 * g) & 7U) != 0) t[x] = static_cast<std::uint8_t>(t[x] | 1U << g);
  return t;
}();
constexpr std::array<std::uint8_t, 512> kThirdsOne = [] {
  std::array<std::uint8_t, 512> t{};
  for (unsigned x = 0; x < 512; ++x)
    for (unsigned g = 0; g < 3; ++g) {
      const unsigned third = x >> (3 * g) & 7U;
      if (third == 1 || third == 2 || third == 4) t[x] = static_cast<std::uint8_t>(t[x] | 1U << g);
    }
  return t;
}();

// The cells in at least 1, 2, ..., N digits' sets. Both halves of a set at once: the compiler
// leaves the pairs of words apart otherwise.
template <std::size_t N>
std::array<CellSet, N> atLeast(const std::array<CellSet, 9>& cand) {
  using Pair = std::uint64_t __attribute__((vector_size(16)));
  std::array<Pair, N> n{};
  for (const CellSet& c : cand) {
    Pair v;
    std::memcpy(&v, c.w.data(), sizeof v);
    for (std::size_t k = N - 1; k > 0; --k) n[k] |= n[k - 1] & v;
    n[0] |= v;
  }
  std::array<CellSet, N> out{};
  for (std::size_t k = 0; k < N; ++k) out[k] = CellSet{{n[k][0], n[k][1]}};
  return out;
}

// Whether a 9-bit row holds exactly one bit.
constexpr std::array<std::uint8_t, 512> kOneBit = [] {
  std::array<std::uint8_t, 512> t{};
  for (unsigned k = 0; k < 9; ++k) t[1U << k] = 1;
  return t;
}();

// Which units hold any cell of a set, and which exactly one, for all 27 units at once: the set
// is cut into its three bands of 27 bits (three rows of nine), whose rows are read directly and
// whose columns and areas come from folding the three rows onto each other. This costs no
// branch, where asking unit by unit costs a hard-to-predict one per unit.
struct UnitCounts {
  std::uint32_t any;
  std::uint32_t one;
};

UnitCounts unitCounts(const CellSet& x) {
  constexpr std::uint64_t kBand = (1U << 27) - 1;
  const std::array<std::uint32_t, 3> bands = {
      static_cast<std::uint32_t>(x.w[0] & kBand), static_cast<std::uint32_t>(x.w[0] >> 27 & kBand),
      static_cast<std::uint32_t>((x.w[0] >> 54 | x.w[1] << 10) & kBand)};
  std::uint32_t any = 0;
  std::uint32_t one = 0;
  std::uint32_t colAny = 0;
  std::uint32_t colTwo = 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t b = bands[i];
    const std::array<std::uint32_t, 3> rows = {b & 0x1FF, b >> 9 & 0x1FF, b >> 18};
    for (int j = 0; j < 3; ++j) {
      const std::uint32_t r = rows[j];
      const int u = 3 * i + j;
      any |= static_cast<std::uint32_t>(r != 0) << u;
      one |= std::uint32_t{kOneBit[r]} << u;
    }
    const std::uint32_t folded = rows[0] | rows[1] | rows[2];
    const std::uint32_t twice = (rows[0] & rows[1]) | (rows[0] & rows[2]) | (rows[1] & rows[2]);
    colTwo |= twice | (colAny & folded);
    colAny |= folded;
    const int area = 18 + 3 * i;
    any |= std::uint32_t{kThirdsAny[folded]} << area;
    one |= std::uint32_t{static_cast<std::uint8_t>(kThirdsOne[folded] & ~kThirdsAny[twice])}
           << area;
  }
  return {any | colAny << 9, one | (colAny & ~colTwo) << 9};
}

}  // namespace

bool CompletionSearch::setRoot(const Root& root) {
  State& root_ = path_[0];
  root_ = State{};
  root_.open = root.open;
  values_.fill(0);
  root.open.forEach([&](int c) {
    for (int d = 0; d < 9; ++d)
      if ((root.allowed[c] >> d & 1U) != 0) root_.cand[d].flip(c);
  });
  loose_ = 0;
  for (int u = 0; u < cells::kUnits; ++u) {
    bool needsAny = false;
    for (int d = 0; d < 9; ++d) needsAny = needsAny || (root.needed[d] >> u & 1U) != 0;
    if (!needsAny && !(root.open & kUnitSets[u]).empty()) loose_ |= 1U << u;
  }
  root_.need = root.needed;
  root_.has = root.held;
  clashed_ = root.clashed;
  root_.dirty.fill(kAllUnits);
  root_.touched = 0x1FF;
  pathDepth_ = 0;
  pathOk_[0] = propagate(root_, true);
  pathValues_ = values_;
  return pathOk_[0];
}

bool CompletionSearch::fixIn(State& s, int cell, int digit) {
  if (!s.open.test(cell)) return values_[cell] == digit + 1;
  if (!s.cand[digit].test(cell)) return false;
  place(s, cell, digit);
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
      start_.touched = static_cast<std::uint16_t>(start_.touched | 1U << d);
    }
  }
  return any;
}

// The digits a cell may still take, bit d for digit d.
inline std::uint16_t digitsAt(const std::array<CellSet, 9>& cand, int cell) {
  const int half = cell >> 6;
  const int shift = cell & 63;
  std::uint32_t digits = 0;
  for (int d = 0; d < 9; ++d)
    digits |= static_cast<std::uint32_t>(cand[d].w[half] >> shift & 1U) << d;
  return static_cast<std::uint16_t>(digits);
}

// Gives the cell its digit: the digit leaves its peers, the cell leaves every digit's set.
inline void CompletionSearch::place(State& s, int cell, int digit) {
  placeAmong(s, cell, digit, digitsAt(s.cand, cell));
}

// The same, where `had` holds the digits the cell may still take.
inline void CompletionSearch::placeAmong(State& s, int cell, int digit, std::uint16_t had) {
  const int half = cell >> 6;
  const std::uint64_t keep = ~(std::uint64_t{1} << (cell & 63));
  const std::uint32_t units = unitsOf(cell);
  for (int d = 0; d < 9; ++d) s.cand[d].w[half] &= keep;
  for (std::uint32_t ds = had; ds != 0; ds &= ds - 1) s.dirty[std::countr_zero(ds)] |= units;
  s.touched = static_cast<std::uint16_t>(s.touched | had | 1U << digit);
  const CellSet peers = kPeerSets[cell];
  if (!(s.cand[digit] & peers).empty()) {
    s.cand[digit] = s.cand[digit] & ~peers;
    s.dirty[digit] = kAllUnits;
  }
  s.open = s.open ^ kCellBits[cell];
  s.need[digit] &= ~units;
  s.has[digit] |= units;
  values_[cell] = static_cast<std::uint8_t>(digit + 1);
}

// The same for a cell whose only digit is `digit`.
inline void CompletionSearch::placeSingle(State& s, int cell, int digit) {
  const CellSet peers = kPeerSets[cell];
  const std::uint32_t units = unitsOf(cell);
  const bool seen = !(s.cand[digit] & peers).empty();
  s.cand[digit] = (s.cand[digit] & ~peers) ^ kCellBits[cell];
  s.dirty[digit] |= seen ? kAllUnits : units;
  s.touched = static_cast<std::uint16_t>(s.touched | 1U << digit);
  s.open = s.open ^ kCellBits[cell];
  s.need[digit] &= ~units;
  s.has[digit] |= units;
  values_[cell] = static_cast<std::uint8_t>(digit + 1);
}

// Naked singles, then hidden singles in the units that need a digit, until neither finds any.
// False on a contradiction: a cell without digits, or a needed digit without a place.
bool CompletionSearch::propagate(State& s, bool withLocked) {
  for (;;) {
    const auto [one, two] = atLeast<2>(s.cand);
    if (!(s.open & ~one).empty()) return false;
    const CellSet singles = one & ~two;
    if (!singles.empty()) {
      // Digit by digit, so that each cell's digit is known without reading it, and only that
      // digit's set holds the cell. A single that an earlier one of its digit took away is left
      // without digits, which the next round finds.
      std::uint32_t digits = 0;
      for (int d = 0; d < 9; ++d)
        digits |= static_cast<std::uint32_t>(!(singles & s.cand[d]).empty()) << d;
      for (; digits != 0; digits &= digits - 1) {
        const int d = std::countr_zero(digits);
        for (CellSet mine = singles & s.cand[d]; !mine.empty(); mine = mine & s.cand[d])
          placeSingle(s, mine.lowest(), d);
      }
      continue;
    }
    bool placed = false;
    std::uint32_t dirtyDigits = 0;
    for (int d = 0; d < 9; ++d) {
      dirtyDigits |= static_cast<std::uint32_t>((s.need[d] & s.dirty[d]) != 0) << d;
      s.dirty[d] = 0;
    }
    // What the placements below make dirty is looked at in the next round.
    for (; dirtyDigits != 0; dirtyDigits &= dirtyDigits - 1) {
      const int d = std::countr_zero(dirtyDigits);
      const UnitCounts counts = unitCounts(s.cand[d]);
      if ((s.need[d] & ~counts.any) != 0) return false;
      for (std::uint32_t units = s.need[d] & counts.one; units != 0; units &= units - 1) {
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
    if (placed) continue;
    if (!withLocked) return true;
    // Only digits whose places changed since the last look can yield more.
    const std::uint16_t digits = s.touched;
    s.touched = 0;
    bool narrowed = false;
    if (!lockedDigits(s, digits, narrowed)) return false;
    if (narrowed) continue;
    if (loose_ == 0) return true;
    bool tightened = false;
    if (!roomInLooseUnits(s, tightened) || !countInBands(s, digits, tightened)) return false;
    if (!tightened) return true;
  }
}

// A digit that a unit needs and that has its places there only where it meets another unit (a
// row or column with an area) leaves the other unit's remaining cells: they all see it.
bool CompletionSearch::lockedDigits(State& s, std::uint16_t digits, bool& narrowed) const {
  for (int d = 0; d < 9; ++d) {
    if ((digits >> d & 1U) == 0) continue;
    for (std::uint32_t units = s.need[d]; units != 0; units &= units - 1) {
      const int u = std::countr_zero(units);
      const CellSet places = s.cand[d] & kUnitSets[u];
      if (places.empty()) return false;
      if (places.single()) continue;
      // The units of the other kind that the unit meets: areas for a line, lines for an area.
      const auto tryWith = [&](int v) {
        const CellSet meet = kUnitSets[v] & kUnitSets[u];
        if (!(places & ~meet).empty()) return;
        const CellSet rest = s.cand[d] & kUnitSets[v] & ~meet;
        if (rest.empty()) return;
        s.cand[d] = s.cand[d] & ~rest;
        s.dirty[d] = ~0U;
        s.touched = static_cast<std::uint16_t>(s.touched | 1U << d);
        narrowed = true;
      };
      const int first = places.lowest();
      if (u < 18) {
        tryWith(18 + cells::boxOf(first));
      } else {
        tryWith(cells::rowOf(first));
        tryWith(9 + cells::colOf(first));
      }
    }
  }
  return true;
}

// A band (three rows and their three areas) or a stack holds a digit as often by its lines as by
// its areas, at most once in each. Where the lines must hold it as often as the areas can, every
// area that can must, and the other way round.
bool CompletionSearch::countInBands(State& s, std::uint16_t digits, bool& tightened) const {
  for (int band = 0; band < 6; ++band) {
    std::array<int, 3> lines{};
    std::array<int, 3> areas{};
    for (int k = 0; k < 3; ++k) {
      const int t = (band % 3) * 3 + k;
      lines[k] = band < 3 ? t : 9 + t;
      areas[k] = band < 3 ? 18 + (band % 3) * 3 + k : 18 + k * 3 + band % 3;
    }
    const std::uint32_t bandUnits = (1U << lines[0]) | (1U << lines[1]) | (1U << lines[2]) |
                                    (1U << areas[0]) | (1U << areas[1]) | (1U << areas[2]);
    for (int d = 0; d < 9; ++d) {
      if ((digits >> d & 1U) == 0) continue;
      if ((clashed_[d] & bandUnits) != 0) continue;  // a unit holds it twice: no counting
      const std::uint32_t must = s.need[d] | s.has[d];
      std::uint32_t lineCan = 0;
      std::uint32_t areaCan = 0;
      int lineMin = 0;
      int areaMin = 0;
      for (int k = 0; k < 3; ++k) {
        const bool lineMust = (must >> lines[k] & 1U) != 0;
        const bool areaMust = (must >> areas[k] & 1U) != 0;
        lineMin += lineMust ? 1 : 0;
        areaMin += areaMust ? 1 : 0;
        if (lineMust || !(s.cand[d] & kUnitSets[lines[k]]).empty()) lineCan |= 1U << lines[k];
        if (areaMust || !(s.cand[d] & kUnitSets[areas[k]]).empty()) areaCan |= 1U << areas[k];
      }
      const int lineMax = bitCount(lineCan);
      const int areaMax = bitCount(areaCan);
      if (lineMin > areaMax || areaMin > lineMax) return false;
      std::uint32_t more = 0;
      if (lineMin == areaMax) more |= areaCan & ~must;
      if (areaMin == lineMax) more |= lineCan & ~must;
      if (more != 0) {
        s.need[d] |= more;
        s.dirty[d] |= more;
        s.touched = static_cast<std::uint16_t>(s.touched | 1U << d);
        tightened = true;
      }
    }
  }
  return true;
}

// A unit that needs no particular digit still needs as many distinct digits as it has open
// cells; when it has just as many, it needs each of them.
bool CompletionSearch::roomInLooseUnits(State& s, bool& tightened) const {
  for (std::uint32_t units = loose_; units != 0; units &= units - 1) {
    const int u = std::countr_zero(units);
    const CellSet unit = kUnitSets[u];
    const int open = countIn(s.open & unit);
    if (open == 0) continue;
    int digits = 0;
    std::uint16_t present = 0;
    for (int d = 0; d < 9; ++d) {
      if ((s.cand[d] & unit).empty()) continue;
      ++digits;
      present = static_cast<std::uint16_t>(present | 1U << d);
    }
    if (digits < open) return false;
    if (digits > open) continue;
    const std::uint32_t bit = 1U << u;
    for (int d = 0; d < 9; ++d) {
      if ((present >> d & 1U) == 0 || (s.need[d] & bit) != 0) continue;
      s.need[d] |= bit;
      s.dirty[d] |= bit;
      s.touched = static_cast<std::uint16_t>(s.touched | 1U << d);
      tightened = true;
    }
  }
  return true;
}

// A search that finds nothing for long may be lost below an early choice: it starts again in
// another order with twice the budget, until the whole budget is spent. Any attempt that ends by
// itself has looked at every completion.
CompletionSearch::Result CompletionSearch::run(std::size_t cap, std::size_t budget) {
  cap_ = cap < kMaxFound ? cap : kMaxFound;
  foundCount_ = 0;
  if (cap_ == 0) return {};
  std::size_t spent = 0;
  std::size_t attempt = kFirstAttempt;
  shuffled_ = false;
  for (;;) {
    budget_ = std::min(attempt, budget - spent);
    nodes_ = 0;
    ranOut_ = false;
    states_[0] = start_;
    const bool finished = search(0);
    spent += nodes_;
    spent_ = spent;
    if (finished || foundCount_ > 0 || spent >= budget || stop_.stop_requested())
      return {foundCount_, finished};
    attempt *= 2;
    shuffled_ = true;
  }
}

// One of the cells of a non-empty set, at random.
int CompletionSearch::randomCellOf(const CellSet& set) {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  const int from = static_cast<int>(rng_ % kCells);
  const CellSet above = {{from < 64 ? ~std::uint64_t{0} << from : 0,
                          from < 64 ? ~std::uint64_t{0} : ~std::uint64_t{0} << (from - 64)}};
  const CellSet pick = set & above;
  return pick.empty() ? set.lowest() : pick.lowest();
}

// Returns false once the run has to end: enough found, or the budget spent.
bool CompletionSearch::search(int depth) {
  State& s = states_[depth];
  // Locked digits cost more than they save deep in the search of a board whose units need
  // every digit they lack; where units need fewer, they refute what singles cannot.
  if (!propagate(s, depth == 0 || loose_ != 0)) return true;
  if (s.open.empty()) {
    found_[foundCount_++] = values_;
    return foundCount_ < cap_;
  }
  if (++nodes_ > budget_ || ((nodes_ & 1023) == 0 && stop_.stop_requested())) {
    ranOut_ = true;
    return false;
  }
  // Branch on a cell with two digits if there is one; otherwise on the cell with the fewest, or
  // on the places of a needed digit in a unit when it has fewer.
  const std::array<CellSet, 4> least = atLeast<4>(s.cand);
  const CellSet pairs = least[1] & ~least[2];
  const CellSet triples = least[2] & ~least[3];
  int cell = -1;
  if (!pairs.empty()) {
    cell = shuffled_ ? randomCellOf(pairs) : pairs.lowest();
  } else {
    int best = 10;
    if (!triples.empty()) {
      best = 3;
      cell = triples.lowest();
    }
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
          if (places.empty() || !(places ^ CellSet::of(places.lowest())).single()) continue;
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
  const std::uint16_t digits = digitsAt(s.cand, cell);
  if (!shuffled_) {
    for (std::uint16_t ds = digits; ds != 0;) {
      const int d = std::countr_zero(ds);
      ds &= ds - 1;
      if (ds == 0 && depth > 0) {
        // The last child needs this node no more: it takes its place instead of a copy.
        placeAmong(s, cell, d, digits);
        return search(depth);
      }
      states_[depth + 1] = s;
      placeAmong(states_[depth + 1], cell, d, digits);
      if (!search(depth + 1)) return false;
    }
    return true;
  }
  const int turn = static_cast<int>(rng_ % 9);
  for (int k = 0; k < 9; ++k) {
    const int d = (k + turn) % 9;
    if ((digits >> d & 1U) == 0) continue;
    states_[depth + 1] = s;
    placeAmong(states_[depth + 1], cell, d, digits);
    if (!search(depth + 1)) return false;
  }
  return true;
}

}  // namespace board
