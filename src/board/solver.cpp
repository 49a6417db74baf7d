#include "board/solver.hpp"

#include "board/cell_set.hpp"
#include "board/completion_search.hpp"
#include "board/geometry.hpp"
#include "board/rules.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

namespace board {
namespace {

using cells::boxOf;
using cells::CellSet;
using cells::colOf;
using cells::kCellBits;
using cells::kCells;
using cells::kPeerSets;
using cells::kUnits;
using cells::rowOf;

constexpr std::uint16_t kAllDigits = 0x1FF;
constexpr std::uint16_t kOpen = 0x8000;  // in a domain: the cell's digit is not settled yet

struct Tables {
  std::array<std::array<std::uint8_t, 20>, kCells> peers{};
  std::array<std::array<std::uint8_t, 9>, kUnits> unitCells{};
  std::array<std::uint32_t, kCells> unitsOfCell{};  // bit u set when the cell lies in unit u
  // The 54 meetings of a row or column with an area (27 row ones, then 27 column ones): their
  // three cells, the other six cells of the area and the other six cells of the line.
  std::array<std::array<std::uint8_t, 3>, 54> meetCells{};
  std::array<std::array<std::uint8_t, 6>, 54> meetRestOfArea{};
  std::array<std::array<std::uint8_t, 6>, 54> meetRestOfLine{};
  std::array<std::array<std::uint8_t, 3>, 18> lineMeets{};  // per row, then per column
  std::array<std::array<std::uint8_t, 6>, 9> areaMeets{};   // 3 row meetings, 3 column ones
};

constexpr Tables makeTables() {
  Tables t;
  for (int i = 0; i < kCells; ++i) {
    int k = 0;
    for (int j = 0; j < kCells; ++j) {
      if (j != i && (rowOf(j) == rowOf(i) || colOf(j) == colOf(i) || boxOf(j) == boxOf(i)))
        t.peers[i][k++] = static_cast<std::uint8_t>(j);
    }
    t.unitsOfCell[i] = (1U << rowOf(i)) | (1U << (9 + colOf(i))) | (1U << (18 + boxOf(i)));
  }
  std::array<int, kUnits> fill{};
  for (int i = 0; i < kCells; ++i) {
    for (const int u : {rowOf(i), 9 + colOf(i), 18 + boxOf(i)})
      t.unitCells[u][fill[u]++] = static_cast<std::uint8_t>(i);
  }
  std::array<int, 9> areaFill{};
  for (int m = 0; m < 54; ++m) {
    const bool isRow = m < 27;
    const int line = (m % 27) / 3;
    const int k = m % 3;
    const int area = isRow ? (line / 3) * 3 + k : k * 3 + line / 3;
    std::array<int, 9> lineCells{};
    for (int j = 0; j < 9; ++j) lineCells[j] = isRow ? line * 9 + j : j * 9 + line;
    int a = 0;
    int b = 0;
    for (int j = 0; j < 9; ++j) {
      if (j / 3 == k)
        t.meetCells[m][a++] = static_cast<std::uint8_t>(lineCells[j]);
      else
        t.meetRestOfLine[m][b++] = static_cast<std::uint8_t>(lineCells[j]);
    }
    int r = 0;
    for (const std::uint8_t p : t.unitCells[18 + area]) {
      if (!(isRow ? rowOf(p) == line : colOf(p) == line)) t.meetRestOfArea[m][r++] = p;
    }
    t.lineMeets[isRow ? line : 9 + line][k] = static_cast<std::uint8_t>(m);
    t.areaMeets[area][areaFill[area]++] = static_cast<std::uint8_t>(m);
  }
  return t;
}

constexpr Tables kTables = makeTables();

// Per digit, the cells that see it, kept word by word: words[h][v] is half h of the set for digit
// v + 1, so the nine digits of one cell sit at one bit offset of nine neighbouring words and
// come out together.
struct SeenDigits {
  std::array<std::array<std::uint64_t, 9>, 2> words{};

  CellSet of(int v) const { return {{words[0][v], words[1][v]}}; }
  void set(int v, CellSet s) {
    words[0][v] = s.w[0];
    words[1][v] = s.w[1];
  }
  void add(int v, CellSet s) {
    words[0][v] |= s.w[0];
    words[1][v] |= s.w[1];
  }

  // The digits seen around cell c, as bits 0..8. Plain word operations: moving the words
  // into vector registers and back would take longer. The bits are summed with weights in a
  // shallow tree, which the compiler turns into a few address computations.
  std::uint16_t at(int c) const {
    const std::array<std::uint64_t, 9>& half = words[c >> 6];
    const int shift = c & 63;
    const auto bit = [&](int v) { return (half[v] >> shift) & 1U; };
    const auto pair = [&](int v) { return bit(v) + 2 * bit(v + 1); };
    const std::uint64_t low = pair(0) + 4 * pair(2);
    const std::uint64_t high = pair(4) + 4 * pair(6);
    return static_cast<std::uint16_t>(low + 16 * high + 256 * bit(8));
  }
};

constexpr std::uint16_t digitBit(int v) { return static_cast<std::uint16_t>(1U << (v - 1)); }

bool single(std::uint16_t bits) { return (bits & (bits - 1)) == 0; }

// Bit counts of 9-bit digit sets, without relying on a popcount instruction.
constexpr std::array<std::uint8_t, 512> kDigitCount = [] {
  std::array<std::uint8_t, 512> t{};
  for (int i = 1; i < 512; ++i) t[i] = static_cast<std::uint8_t>(t[i >> 1] + (i & 1));
  return t;
}();

bool onBoard(CellPos pos) {
  const Int r = containRowNo(pos);
  const Int c = containColumnNo(pos);
  return r >= 0 && r < gridLineLength && c >= 0 && c < gridLineLength;
}

}  // namespace

// The search keeps two views of a node.
// The exact view is what decides the order: per digit the set of cells that see it, the empty
// cells, and every empty cell's count of distinct peer values, bit-sliced over a few 81-bit
// planes, so that the chosen cell (greatest count, the last in row-major order among equals)
// takes a few word operations per plane. Each node on the path has its own copy.
// The domain view only serves to cut subtrees that hold no answer: per cell the digits it can
// still take in an answer, narrowed by singles. When answers are slow to come, an audit asks a
// free-order search whether parts of the rest hold any answer at all. Both only run once the
// walk has met a dead end since the last answer. None of this changes the chosen cell or the
// order in which a node's candidates are tried; it only skips candidates and subtrees that
// cannot lead to an answer.
class Solutions::Search {
 public:
  Search(Board input, SearchTuning tuning, std::stop_token stop)
      : input_(std::move(input)),
        stop_(std::move(stop)),
        auditMin_(std::max<std::size_t>(tuning.auditAfter, 1)),
        auditMax_(std::max(auditMin_, kAuditAfterMax)),
        auditAfter_(auditMin_),
        cutsAfter_(tuning.cutsAfter) {}

  std::optional<Board> next() {
    switch (phase_) {
      case Phase::done:
        return std::nullopt;
      case Phase::start:
        if (!setUp()) {
          phase_ = Phase::done;
          if (rootComplete_) return input_;
          return std::nullopt;
        }
        return run(Step::descend);
      case Phase::answered:
        return run(Step::advance);
    }
    return std::nullopt;
  }

 private:
  enum class Phase { start, answered, done };
  enum class Step { descend, advance };

  struct Domains {
    // Digits 1..9 as bits 0..8, plus kOpen while unsettled; a settled cell holds its one digit
    // and a given cell 0.
    // Left uninitialised: each is written whole before it is read.
    std::array<std::uint16_t, kCells> bits;
    CellSet open;                                 // the cells that carry kOpen
    std::array<std::uint16_t, kUnits> settledIn;  // per unit the digits settled in it
  };

  struct Level {
    // Not bytes: stores through a character type could alias anything, and the compiler would
    // reload the walk's state after each of them.
    std::uint16_t cell = 0;
    std::uint16_t value = 0;  // 0 while nothing is placed
    std::uint16_t dom = 0;    // the domains this node starts from
    std::uint16_t childDom = 0;
    std::uint16_t remaining = 0;
    bool audited = false;      // its current child is known to have an answer
    bool restAudited = false;  // its untried candidates are known to lead to an answer
    std::size_t born = 0;      // the answers found before the node was made
    CellSet seenBefore{};      // the placed digit's seeing cells before it was placed
  };

  // --- set-up ------------------------------------------------------------------------------

  // Returns false when the enumeration is decided at once (complete input or no answers).
  bool setUp() {
    std::array<bool, kCells> held{};
    std::array<std::vector<Int>, kCells> outOfRange;
    bool anyOutOfRange = false;
    std::array<std::uint16_t, kUnits> unitGiven{};
    Exact& top = exact_[0];
    top = Exact{};
    for (const Cell& cell : input_.unBoard) {
      const auto& [pos, val] = cell.unCell;
      const Int v = val.unCellVal;
      const bool inRange = v >= 1 && v <= 9;
      anyOutOfRange = anyOutOfRange || !inRange;
      const auto note = [&](int p) {
        if (inRange)
          givenMask_[p] |= static_cast<std::uint16_t>(1U << (v - 1));
        else
          outOfRange[p].push_back(v);
      };
      if (onBoard(pos)) {
        const int i = static_cast<int>(containRowNo(pos) * 9 + containColumnNo(pos));
        held[i] = true;
        for (const std::uint8_t p : kTables.peers[i]) note(p);
        if (inRange) {
          const std::uint16_t bit = static_cast<std::uint16_t>(1U << (v - 1));
          for (const int u : {rowOf(i), 9 + colOf(i), 18 + boxOf(i)}) unitGiven[u] |= bit;
          seen_.add(static_cast<int>(v - 1), kPeerSets[i]);
          givenAt_[v - 1] = givenAt_[v - 1] | kCellBits[i];
        }
      } else {
        for (int p = 0; p < kCells; ++p) {
          if (!isAroundCell(gridIndexs[p], pos)) continue;
          note(p);
          if (inRange) seen_.add(static_cast<int>(v - 1), CellSet::of(p));
        }
      }
    }
    for (int p = 0; p < kCells; ++p)
      if (!held[p]) rootEmpty_.flip(p);
    top.empty = rootEmpty_;
    if (rootEmpty_.empty()) {
      rootComplete_ = true;
      return false;
    }

    // Counts: a cell's count is its base (distinct given values around it) plus the number of
    // placed digits around it that the givens do not already show, at most 9. They are kept
    // bit-sliced: bit k of every count in plane k.
    std::array<std::size_t, kCells> base{};
    std::size_t maxBase = 0;
    for (int p = 0; p < kCells; ++p) {
      if (!rootEmpty_.test(p)) continue;
      std::size_t distinctOut = 0;
      if (anyOutOfRange) {
        auto& vs = outOfRange[p];
        std::sort(vs.begin(), vs.end());
        distinctOut = static_cast<std::size_t>(std::unique(vs.begin(), vs.end()) - vs.begin());
      }
      base[p] = kDigitCount[givenMask_[p]] + distinctOut;
      maxBase = std::max(maxBase, base[p]);
    }
    if (maxBase + 9 >= std::size_t{1} << kPlanes) shrinkGaps(base);
    for (int p = 0; p < kCells; ++p) {
      if (!rootEmpty_.test(p)) continue;
      for (int k = 0; k < kPlanes; ++k)
        if ((base[p] >> k & 1U) != 0) top.plane[k].flip(p);
      planes_ = std::max(planes_, static_cast<int>(std::bit_width(base[p] + 9)));
    }
    planesShape_ = planes_ <= 4   ? PlanesShape::four
                   : planes_ <= 5 ? PlanesShape::five
                                  : PlanesShape::all;

    // Domains at the root, and the units in which every missing digit must appear: those with
    // as many empty cells as digits absent from their givens. A unit with a clash or a value
    // outside 1..9 among its givens has fewer empty cells than missing digits and is left out.
    Domains& root = doms_[0];
    root.bits.fill(0);
    root.open = rootEmpty_;
    root.settledIn.fill(0);
    for (int u = 0; u < kUnits; ++u) {
      missing_[u] = static_cast<std::uint16_t>(kAllDigits & ~unitGiven[u]);
      int empties = 0;
      for (const std::uint8_t p : kTables.unitCells[u]) empties += rootEmpty_.test(p) ? 1 : 0;
      const int needed = kDigitCount[missing_[u]];
      if (empties > needed) return false;  // the placed digits of a unit are distinct
      if (empties == needed) tight_ |= 1U << u;
    }
    loose_ = tight_ != (1U << kUnits) - 1;
    // Sparse boards of that kind hold answers almost everywhere: the walk meets dead ends there
    // long before it is lost, and narrowing, without hidden singles in such units, cuts little;
    // so both wait longer.
    if (loose_) {
      auditAfter_ = auditMin_ = std::min(scaled(auditMin_, kLooseAuditFactor), auditMax_);
      cutsAfter_ = scaled(cutsAfter_, kLooseCutsFactor);
    } else {
      // Puzzles of middling givens are where the walk gets lost before its first answer: with
      // fewer it finds answers almost anywhere, with many its dead ends are shallow.
      int givens = 0;
      for (int p = 0; p < kCells; ++p) givens += rootEmpty_.test(p) ? 0 : 1;
      if (givens >= kHardGivensMin && givens <= kHardGivensMax)
        auditAfter_ = std::min(auditAfter_, kHardFirstAuditAfter);
    }
    Propagation prop(root, *this);
    for (int p = 0; p < kCells; ++p) {
      if (!rootEmpty_.test(p)) continue;
      const std::uint16_t digits = static_cast<std::uint16_t>(kAllDigits & ~givenMask_[p]);
      if (digits == 0) return false;
      root.bits[p] = static_cast<std::uint16_t>(digits | kOpen);
    }
    for (int p = 0; p < kCells; ++p) {
      const std::uint16_t digits = static_cast<std::uint16_t>(root.bits[p] & kAllDigits);
      if (rootEmpty_.test(p) && single(digits)) prop.assign(p, digits);
    }
    prop.dirty = tight_;
    return prop.run(true);
  }

  // Only the order of the counts matters, and a cell's count grows by 9 at most, so gaps of more
  // than 10 between bases (only repeated positions make bases beyond 20) shrink to 10. The counts
  // then stay below 81 * 10 + 9.
  void shrinkGaps(std::array<std::size_t, kCells>& base) const {
    std::vector<std::size_t> bases;
    for (int p = 0; p < kCells; ++p)
      if (rootEmpty_.test(p)) bases.push_back(base[p]);
    std::sort(bases.begin(), bases.end());
    bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
    std::vector<std::size_t> shrunk(bases.size());
    for (std::size_t k = 0; k < bases.size(); ++k)
      shrunk[k] = k == 0 ? std::min<std::size_t>(bases[0], 10)
                         : shrunk[k - 1] + std::min<std::size_t>(bases[k] - bases[k - 1], 10);
    for (int p = 0; p < kCells; ++p) {
      if (!rootEmpty_.test(p)) continue;
      const auto at = std::lower_bound(bases.begin(), bases.end(), base[p]);
      base[p] = shrunk[static_cast<std::size_t>(at - bases.begin())];
    }
  }

  // --- domain view -------------------------------------------------------------------------

  struct Propagation {
    Domains& d;
    const Search& s;
    std::array<std::uint8_t, kCells> queue{};
    int head = 0;
    int tail = 0;
    std::uint32_t dirty = 0;
    bool clash = false;  // two assigned peers hold the same digit

    Propagation(Domains& domains, const Search& search) : d(domains), s(search) {}

    // Every digit given to a cell is in its domain, from which the drained settled peers have
    // removed theirs; so of the settled peers only those still waiting in the queue can hold
    // the same digit, and they are checked here instead of in every drain.
    void assign(int p, std::uint16_t bit) {
      for (int k = head; k < tail; ++k)
        if (d.bits[queue[k]] == bit && kPeerSets[p].test(queue[k])) clash = true;
      d.bits[p] = bit;
      d.open.flip(p);
      for (const int u : {rowOf(p), 9 + colOf(p), 18 + boxOf(p)})
        d.settledIn[u] = static_cast<std::uint16_t>(d.settledIn[u] | bit);
      queue[tail++] = static_cast<std::uint8_t>(p);
      dirty |= kTables.unitsOfCell[p];
    }

    // Fixes p to `bit` unless the domain already rules that out.
    bool settle(int p, std::uint16_t bit) {
      const std::uint16_t b = d.bits[p];
      if ((b & kOpen) == 0) return b == bit;
      if ((b & bit) == 0) return false;
      assign(p, bit);
      return true;
    }

    // Removes each queued cell's digit from its open peers.
    bool drain() {
      while (head < tail && !clash) {
        const int x = queue[head++];
        const std::uint16_t bit = d.bits[x];
        const CellSet open = kPeerSets[x] & d.open;
        for (int half = 0; half < 2; ++half) {
          for (std::uint64_t w = open.w[half]; w != 0; w &= w - 1) {
            const int p = std::countr_zero(w) + 64 * half;
            const std::uint16_t b = d.bits[p];
            if ((b & bit) == 0) continue;
            const std::uint16_t digits = static_cast<std::uint16_t>(b & ~bit & kAllDigits);
            d.bits[p] = static_cast<std::uint16_t>(digits | kOpen);
            dirty |= kTables.unitsOfCell[p];
            if (digits == 0) return false;
            if (single(digits)) assign(p, digits);
          }
        }
      }
      return !clash;
    }

    // Removes digits from cells outside a line-area meeting when a unit that needs them has
    // them nowhere else: only the unit's cells of the meeting can hold them.
    bool eliminate(const std::array<std::uint8_t, 6>& cells, std::uint16_t digits, bool& changed) {
      for (const std::uint8_t p : cells) {
        const std::uint16_t b = d.bits[p];
        if ((b & kOpen) == 0 || (b & digits) == 0) continue;
        const std::uint16_t left = static_cast<std::uint16_t>(b & ~digits & kAllDigits);
        d.bits[p] = static_cast<std::uint16_t>(left | kOpen);
        dirty |= kTables.unitsOfCell[p];
        changed = true;
        if (left == 0) return false;
        if (single(left)) assign(p, left);
      }
      return true;
    }

    bool lockedCandidates(bool& changed) {
      std::array<std::uint16_t, 54> seg{};
      for (int m = 0; m < 54; ++m) {
        std::uint16_t bits = 0;
        for (const std::uint8_t p : kTables.meetCells[m])
          if ((d.bits[p] & kOpen) != 0) bits = static_cast<std::uint16_t>(bits | d.bits[p]);
        seg[m] = static_cast<std::uint16_t>(bits & kAllDigits);
      }
      // Open cells hold only digits their units still need, so in a tight unit a digit found
      // in one meeting alone must go there.
      const auto confined = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        return static_cast<std::uint16_t>(a & ~(b | c));
      };
      for (int u = 0; u < 18; ++u) {
        if ((s.tight_ & (1U << u)) == 0) continue;
        const auto& ms = kTables.lineMeets[u];
        for (int k = 0; k < 3; ++k) {
          const std::uint16_t x = confined(seg[ms[k]], seg[ms[(k + 1) % 3]], seg[ms[(k + 2) % 3]]);
          if (x != 0 && !eliminate(kTables.meetRestOfArea[ms[k]], x, changed)) return false;
        }
      }
      for (int b = 0; b < 9; ++b) {
        if ((s.tight_ & (1U << (18 + b))) == 0) continue;
        const auto& ms = kTables.areaMeets[b];
        for (int g = 0; g < 6; g += 3) {
          for (int k = 0; k < 3; ++k) {
            const std::uint16_t x =
                confined(seg[ms[g + k]], seg[ms[g + (k + 1) % 3]], seg[ms[g + (k + 2) % 3]]);
            if (x != 0 && !eliminate(kTables.meetRestOfLine[ms[g + k]], x, changed)) return false;
          }
        }
      }
      return true;
    }

    bool run(bool withLocked) {
      for (;;) {
        if (!singles()) return false;
        if (!withLocked) return true;
        bool changed = false;
        if (!lockedCandidates(changed)) return false;
        if (!changed) return true;
      }
    }

    bool singles() {
      if (!drain()) return false;
      std::uint32_t todo = dirty & s.tight_;
      while (todo != 0) {
        const int u = std::countr_zero(todo);
        dirty &= ~(1U << u);
        // Drained, the unit's settled digits are distinct and in none of its open cells, so
        // over all its cells `once` holds the open cells' digits and the settled ones, and
        // `twice` the digits with two open places or more (givens hold 0).
        std::uint16_t once = 0;
        std::uint16_t twice = 0;
        for (const std::uint8_t p : kTables.unitCells[u]) {
          const std::uint16_t b = d.bits[p];
          twice = static_cast<std::uint16_t>(twice | (once & b));
          once = static_cast<std::uint16_t>(once | b);
        }
        if ((s.missing_[u] & ~once) != 0) return false;  // a digit with no place left
        const std::uint16_t hidden =
            static_cast<std::uint16_t>(s.missing_[u] & ~d.settledIn[u] & once & ~twice);
        if (hidden != 0) {
          const std::uint16_t bit = static_cast<std::uint16_t>(hidden & -hidden);
          for (const std::uint8_t p : kTables.unitCells[u]) {
            if ((d.bits[p] & kOpen) != 0 && (d.bits[p] & bit) != 0) {
              assign(p, bit);
              break;
            }
          }
          if (!drain()) return false;
          dirty |= 1U << u;
        }
        todo = dirty & s.tight_;
      }
      return true;
    }
  };

  // --- exact view --------------------------------------------------------------------------

  // The sets of a node that the walk works on, with the planes of a fixed count: a value, so
  // that going down the path keeps them in registers instead of reading back what was stored.
  template <int P>
  struct Sets {
    CellSet empty;
    std::array<CellSet, P> plane;
  };

  template <int P>
  Sets<P> sets(int d) const {
    Sets<P> s;
    s.empty = exact_[d].empty;
    for (int k = 0; k < P; ++k) s.plane[k] = exact_[d].plane[k];
    return s;
  }

  // The child of a node, stored as node d + 1, with v at c: each empty peer that saw no v yet
  // counts one more. The digit sets are changed in place; the level keeps what it overwrote.
  // The next choice waits on this, so the carries into the planes are not rippled from plane
  // to plane: plane k receives the cells that hold all of planes 0..k-1, which is known before
  // the digit is.
  template <int P>
  Sets<P> place(const Sets<P>& from, int d, int c, int v, Level& level) {
    const CellSet peers = kPeerSets[c];
    level.seenBefore = seen_.of(v);
    const CellSet counted = peers & from.empty & ~level.seenBefore;
    seen_.add(v, peers);
    Sets<P> to;
    to.empty = from.empty ^ kCellBits[c];
    CellSet allBelow = from.empty;
    for (int k = 0; k < P; ++k) {
      to.plane[k] = from.plane[k] ^ (counted & allBelow);
      allBelow = allBelow & from.plane[k];
    }
    Exact& stored = exact_[d + 1];
    stored.empty = to.empty;
    for (int k = 0; k < P; ++k) stored.plane[k] = to.plane[k];
    return to;
  }

  void unplace(const Level& level) { seen_.set(level.value - 1, level.seenBefore); }

  // The empty cell of node d with the greatest count, the last in row-major order among equals:
  // keep, plane by plane from the top, the cells that have the bit when any of them has it.
  // Planes above the counts in use are empty and change nothing.
  template <int P>
  int choose(const Sets<P>& node) const {
    std::uint64_t lo = node.empty.w[0];
    std::uint64_t hi = node.empty.w[1];
    for (int k = P - 1; k >= 0; --k) {
      const std::uint64_t withLo = lo & node.plane[k].w[0];
      const std::uint64_t withHi = hi & node.plane[k].w[1];
      const bool any = (withLo | withHi) != 0;
      lo = any ? withLo : lo;
      hi = any ? withHi : hi;
    }
    return CellSet{{lo, hi}}.highest();
  }

  // --- completions known to lie ahead ------------------------------------------------------

  // Completions found by the free-order search serve as witnesses: a child that one of them
  // extends holds an answer. Once a search has listed every completion below a node of the path,
  // the witnesses decide exactly which of that node's descendants hold answers.
  enum class Known { none, some, unknown };

  // The free-order search on the board of the root: open cells, the digits their givens leave
  // them, and in the units that must hold every digit they lack, those digits.
  bool setUpCompletions() {
    CompletionSearch::Root root;
    root.open = rootEmpty_;
    for (int p = 0; p < kCells; ++p)
      if (rootEmpty_.test(p))
        root.allowed[p] = static_cast<std::uint16_t>(kAllDigits & ~givenMask_[p]);
    for (int u = 0; u < kUnits; ++u) {
      for (int d = 0; d < 9; ++d) {
        const CellSet at = givenAt_[d] & cells::kUnitSets[u];
        const std::uint32_t bit = 1U << u;
        if ((tight_ & bit) != 0 && (missing_[u] >> d & 1U) != 0) root.needed[d] |= bit;
        if (!at.empty()) root.held[d] |= bit;
        if (!at.empty() && !at.single()) root.clashed[d] |= bit;
      }
    }
    return guide_->completions.setRoot(root);
  }

  // The free-order search starting from node `depth` of the path.
  bool startAt(int depth) {
    return guide_->completions.startAt(
        depth, [&](int k) { return std::pair<int, int>(levels_[k].cell, levels_[k].value - 1); });
  }

  // Searches below node `depth` (set up by startAt, perhaps narrowed to some of its children:
  // not `whole`) and keeps what it finds as witnesses. Returns none, some, or unknown when the
  // search ran out of its budget without a completion.
  Known searchBelow(int depth, std::size_t cap, std::size_t budget, bool whole) {
    const CompletionSearch::Result r = guide_->completions.run(cap, budget);
    for (std::size_t k = 0; k < r.found; ++k) keepWitness(guide_->completions.found(k), depth);
    if (whole && r.exhausted && guide_->completeDepth < 0) guide_->completeDepth = depth;
    if (r.found > 0) return Known::some;
    return r.exhausted ? Known::none : Known::unknown;
  }

  // The witnesses that extend node `depth` of the path.
  std::uint64_t witnessesAt(int depth) {
    for (std::size_t k = static_cast<std::size_t>(guide_->maskDepth);
         k < static_cast<std::size_t>(depth); ++k) {
      const Level& level = levels_[k];
      guide_->witnessMask[k + 1] =
          guide_->witnessMask[k] & guide_->with[level.cell][level.value - 1];
    }
    guide_->maskDepth = std::max(guide_->maskDepth, depth);
    return guide_->witnessMask[depth];
  }

  // Whether the child of node l with `bit` at its cell has a completion, by a search when the
  // witnesses do not tell.
  Known checkChild(int l, std::uint16_t bit) {
    const Known known = knownChild(l, bit);
    if (known != Known::unknown) return known;
    if (!startAt(l) || !guide_->completions.fix(levels_[l].cell, std::countr_zero(bit)))
      return Known::none;
    return searchBelow(l, 1, kChildBudget, false);
  }

  // What is known of the child of node l with `bit` at its cell.
  Known knownChild(int l, std::uint16_t bit) {
    if (!guide_) return Known::unknown;
    const int v = std::countr_zero(bit);
    if ((witnessesAt(l) & guide_->with[levels_[l].cell][v]) != 0) return Known::some;
    return guide_->completeDepth >= 0 && guide_->completeDepth <= l ? Known::none : Known::unknown;
  }

  // Keeps a completion found below node `depth`, in place of the oldest one when all slots are
  // taken.
  void keepWitness(const CompletionSearch::Grid& grid, int depth) {
    // While a node's completions are all kept, none of them may make room for another.
    if (guide_->completeDepth >= 0) return;
    const int slot = guide_->nextSlot;
    guide_->nextSlot = (guide_->nextSlot + 1) % kWitnesses;
    const std::uint64_t bit = std::uint64_t{1} << slot;
    CompletionSearch::Grid& kept = guide_->witnesses[slot];
    if ((guide_->used & bit) != 0) {
      rootEmpty_.forEach([&](int c) { guide_->with[c][kept[c] - 1] &= ~bit; });
      for (int k = 0; k <= guide_->maskDepth; ++k) guide_->witnessMask[k] &= ~bit;
    }
    guide_->used |= bit;
    kept = grid;
    rootEmpty_.forEach([&](int c) { guide_->with[c][kept[c] - 1] |= bit; });
    // It extends the path down to `depth`, and maybe further.
    witnessesAt(depth);
    for (int k = 0; k <= depth; ++k) guide_->witnessMask[k] |= bit;
    for (int k = depth; k < guide_->maskDepth && kept[levels_[k].cell] == levels_[k].value; ++k)
      guide_->witnessMask[k + 1] |= bit;
  }

  // Called when much work has passed without an answer. What is left of the search is the
  // subtree under the newest node and then, level by level upwards, the candidates not tried
  // yet. Going that way, parts without an answer are dropped until one with an answer is found:
  // the walk reaches that one next, so nothing above it needs asking now. Verdicts of yes are
  // kept until the level moves on. The first audit lists the completions of the whole board; when
  // they are few, that list alone guides the rest of the walk.
  enum class Audit { keep, cut };

  Audit audit() {
    guided_ = loose_;
    if (!guide_) {
      guide_ = std::make_unique_for_overwrite<Guide>();
      guide_->completions.stopOn(stop_);
      if (!setUpCompletions()) {
        guide_->completeDepth = 0;  // no completion at all: the witnesses, none, say so everywhere
      } else if (answers_ == 0) {
        // Listing the board's completions pays when they are few, as they are where the walk
        // meets dead ends before its first answer.
        startAt(0);
        searchBelow(0, loose_ ? 1 : kRootCap, kRootBudget, true);
      }
    }
    Level& newest = levels_[depth_ - 1];
    if (!newest.audited) {
      Known known = knownChild(depth_ - 1, digitBit(newest.value));
      if (known == Known::unknown)
        known = startAt(depth_) ? searchBelow(depth_, kCheckCap, kCheckBudget, true) : Known::none;
      if (known == Known::none) {
        auditAfter_ = std::max(auditAfter_ / 2, auditMin_);
        return Audit::cut;
      }
      newest.audited = true;
      auditAfter_ = std::min(auditAfter_ * 2, auditMax_);
      return Audit::keep;
    }
    bool cutAny = false;
    for (int l = depth_ - 1; l >= 0; --l) {
      Level& level = levels_[l];
      if (level.remaining == 0) continue;
      if (level.restAudited) break;
      std::uint64_t ahead = 0;
      for (std::uint16_t r = level.remaining; r != 0; r &= r - 1)
        ahead |= guide_->with[level.cell][std::countr_zero(r)];
      Known known = (witnessesAt(l) & ahead) != 0                              ? Known::some
                    : guide_->completeDepth >= 0 && guide_->completeDepth <= l ? Known::none
                                                                               : Known::unknown;
      if (known == Known::unknown) {
        known = startAt(l) && guide_->completions.narrow(level.cell, level.remaining)
                    ? searchBelow(l, 1, kCheckBudget, false)
                    : Known::none;
      }
      if (known != Known::none) {
        level.restAudited = known == Known::some;
        break;
      }
      level.remaining = 0;
      cutAny = true;
    }
    if (cutAny) {
      auditAfter_ = std::max(auditAfter_ / 2, auditMin_);
    } else {
      auditAfter_ = std::min(auditAfter_ * 2, auditMax_);
    }
    return Audit::keep;
  }

  // --- the walk ----------------------------------------------------------------------------

  std::optional<Board> run(Step step) {
    switch (planesShape_) {
      case PlanesShape::four:
        return walk<4>(step);
      case PlanesShape::five:
        return walk<5>(step);
      case PlanesShape::all:
        break;
    }
    return walk<kPlanes>(step);
  }

  template <int P>
  std::optional<Board> walk(Step step) {
    // The state the walk changes at every step lives in locals while it runs, so that the
    // compiler can keep it in registers across the stores into the path's arrays.
    int depth = depth_;
    // Every walk starts at the root or just after an answer, where both counts start afresh.
    std::size_t work = 0;      // tries since the last answer or audit
    std::size_t deadEnds = 0;  // nodes given up without an answer since the last answer
    const std::size_t answers = answers_;
    const std::size_t cutsAfter = cutsAfter_;
    unsigned sinceStopCheck = 0;
    for (;;) {
      // Down the path: each new node's first candidate goes in at once while no dead end has
      // been met since the last answer; otherwise the node's candidates go to the general step.
      if (step == Step::descend) {
        Sets<P> node = sets<P>(depth);
        for (;;) {
          if (node.empty.empty()) {
            phase_ = Phase::answered;
            depth_ = depth;
            ++answers_;
            guided_ = false;
            return answer();
          }
          Level& level = levels_[depth];
          const int c = choose<P>(node);
          level.cell = static_cast<std::uint16_t>(c);
          level.value = 0;
          level.dom = depth == 0 ? 0 : levels_[depth - 1].childDom;
          level.born = answers;
          // The node's candidates are the digits not seen around the cell; those outside the
          // domain lead to no answer. The domain should never hold a digit the exact view
          // excludes, but the order must not rest on that, so both are applied.
          const std::uint16_t candidates =
              static_cast<std::uint16_t>(doms_[level.dom].bits[c] & ~seen_.at(c) & kAllDigits);
          ++depth;
          if (candidates == 0 || deadEnds >= cutsAfter) {
            level.remaining = candidates;
            break;
          }
          const std::uint16_t bit = static_cast<std::uint16_t>(candidates & -candidates);
          level.remaining = static_cast<std::uint16_t>(candidates ^ bit);
          level.childDom = level.dom;
          ++work;
          node = put<P>(node, depth, level, c, bit);
        }
      }
      step = Step::advance;
      // A stop is looked for once every kStopEvery steps, so that a search without answers
      // still ends soon and the check costs nothing on the straight path.
      if (++sinceStopCheck == kStopEvery && (sinceStopCheck = 0, stop_.stop_requested())) {
        phase_ = Phase::done;
        depth_ = 0;
        return std::nullopt;
      }
      Level& level = levels_[depth - 1];
      if (level.value != 0) {
        unplace(level);
        level.value = 0;
      }
      if (guide_) guide_->forget(depth - 1);
      const bool cut = deadEnds >= cutsAfter;
      bool placed = false;
      while (level.remaining != 0) {
        const std::uint16_t bit = static_cast<std::uint16_t>(level.remaining & -level.remaining);
        level.remaining = static_cast<std::uint16_t>(level.remaining ^ bit);
        ++work;
        if (!cut || (doms_[level.dom].bits[level.cell] & kOpen) == 0) {
          // No dead end seen lately, so narrowing would not pay, or the cell is settled
          // already: the child keeps this domain, which still holds every completion of it.
          level.childDom = level.dom;
        } else if (!enterChild(depth - 1, bit)) {
          continue;
        }
        put<P>(sets<P>(depth - 1), depth, level, level.cell, bit);
        placed = true;
        break;
      }
      if (placed) {
        if (cut && work > auditAfter_) {
          depth_ = depth;
          work = 0;
          const Audit verdict = audit();
          if (verdict == Audit::cut) continue;  // advance the node above the dropped subtree
        }
        step = Step::descend;
        continue;
      }
      if (level.born == answers) ++deadEnds;  // no answer since the node was made
      --depth;
      if (depth == 0) {
        phase_ = Phase::done;
        depth_ = 0;
        return std::nullopt;
      }
    }
  }

  // Whether the walk enters the child of level l with `bit` at its cell, and with which domains.
  // Once an audit was needed since the last answer (on a loose board), the walk is lost in dead
  // subtrees: it then enters only children with a completion below them, as far as a search can
  // tell. A child with a known completion keeps the level's domains, which hold every completion
  // of it; others are narrowed.
  [[gnu::noinline]] bool enterChild(int l, std::uint16_t bit) {
    const Known known = guided_ ? checkChild(l, bit) : knownChild(l, bit);
    if (known == Known::none) return false;
    if (known == Known::unknown) return narrowChild(l, bit);
    levels_[l].childDom = levels_[l].dom;
    return true;
  }

  // Places `bit` at `cell`, the cell of the node at depth - 1, and returns the child's sets.
  template <int P>
  Sets<P> put(const Sets<P>& node, int depth, Level& level, int cell, std::uint16_t bit) {
    const int v = std::countr_zero(bit);
    level.value = static_cast<std::uint16_t>(v + 1);
    placed_[kCells - depth] = Cell(gridIndexs[cell], CellVal(v + 1));
    level.audited = false;
    level.restAudited = false;
    return place<P>(node, depth - 1, cell, v, level);
  }

  // Narrows the domains for the child of level l with `bit` at its cell; false when that
  // leaves some cell without a digit, so the child holds no answer.
  bool narrowChild(int l, std::uint16_t bit) {
    Level& level = levels_[l];
    const Domains& from = doms_[level.dom];
    Domains& to = doms_[level.dom + 1];
    to = from;
    Propagation prop(to, *this);
    // The domain may predate the cells placed since it was narrowed; settle them first.
    for (int k = synced_[level.dom]; k < l; ++k)
      if (!prop.settle(levels_[k].cell, digitBit(levels_[k].value))) return false;
    if (!prop.settle(level.cell, bit) || !prop.run(kLockedInWalk)) return false;
    level.childDom = static_cast<std::uint16_t>(level.dom + 1);
    synced_[level.dom + 1] = static_cast<std::uint16_t>(l + 1);
    return true;
  }

  Board answer() const {
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(depth_) + input_.unBoard.size());
    cells.insert(cells.end(), placed_.end() - depth_, placed_.end());
    cells.insert(cells.end(), input_.unBoard.begin(), input_.unBoard.end());
    return Board(std::move(cells));
  }

  Board input_;
  std::stop_token stop_;
  static constexpr unsigned kStopEvery = 4096;
  Phase phase_ = Phase::start;
  bool rootComplete_ = false;

  // fixed for the whole search
  std::array<std::uint16_t, kCells> givenMask_{};
  std::array<std::uint16_t, kUnits> missing_{};
  std::uint32_t tight_ = 0;
  CellSet rootEmpty_{};
  std::array<CellSet, 9> givenAt_{};  // per digit the positions given it

  // Exact view of each node on the path: the empty cells and their counts (the digit sets are
  // kept for the end of the path only, in seen_).
  static constexpr int kPlanes = 10;  // counts below 81 * 10 + 9 after shrinking
  struct alignas(64) Exact {          // three cache lines; with up to five planes the first two
    CellSet empty;
    std::array<CellSet, kPlanes> plane;
  };
  std::array<Exact, kCells + 1> exact_;  // by depth; each written whole before it is read
  int planes_ = 0;                       // planes in use
  // The walk is compiled for a fixed number of planes, at least those in use: four on an empty
  // board, five with givens in 1..9, all of them otherwise.
  enum class PlanesShape { four, five, all };
  PlanesShape planesShape_ = PlanesShape::all;
  // The node at the end of the path: per digit the cells that see it, given or placed.
  SeenDigits seen_;

  // domain view per depth, and the path
  std::array<Domains, kCells + 1> doms_;
  std::array<Level, kCells> levels_{};
  // The placed cells, the last placed first, ending at the end: the head of every answer.
  std::array<Cell, kCells> placed_{};
  int depth_ = 0;

  // audit of dead subtrees
  static constexpr std::size_t kAuditAfterMax = 1 << 14;
  // The first audit on a likely hard puzzle: tries before it, and the givens that mark one.
  static constexpr std::size_t kHardFirstAuditAfter = 4;
  static constexpr int kHardGivensMin = 17;
  static constexpr int kHardGivensMax = 30;
  // Free-order search: nodes it may spend on the whole board, and on a check in an audit, before
  // it gives up (the walk then goes on without its verdict); completions a check looks for.
  static constexpr std::size_t kRootBudget = 1 << 16;
  static constexpr std::size_t kCheckBudget = 1 << 13;
  static constexpr std::size_t kCheckCap = 1;
  // Completions the first audit lists: enough for puzzles with one or a few, where the list then
  // guides the whole walk; few enough to cost little where there are many.
  static constexpr std::size_t kRootCap = 8;
  static constexpr std::size_t kChildBudget = 1 << 10;
  bool guided_ = false;  // an audit was made since the last answer, on a loose board
  // Some unit lacks more digits than it has empty cells (a clash, a value outside 1..9): the
  // walk is lost more easily and the audits' checks are weaker there.
  bool loose_ = false;
  static constexpr std::size_t kLooseAuditFactor = 16;
  static constexpr std::size_t kLooseCutsFactor = 64;
  static constexpr std::size_t scaled(std::size_t n, std::size_t factor) {
    return n > std::numeric_limits<std::size_t>::max() / factor
               ? std::numeric_limits<std::size_t>::max()
               : n * factor;
  }
  static constexpr int kWitnesses = 64;
  // The free-order search and its witnesses, made at the first audit: most boards never need
  // them.
  struct Guide {
    CompletionSearch completions;
    int completeDepth = -1;  // node of the path whose completions are all witnesses, if any
    std::array<CompletionSearch::Grid, kWitnesses> witnesses;
    std::uint64_t used = 0;
    int nextSlot = 0;
    // per cell and digit the witnesses holding that digit there
    std::array<std::array<std::uint64_t, 9>, kCells> with{};
    // per node of the path the witnesses that extend it; known down to maskDepth
    std::array<std::uint64_t, kCells + 1> witnessMask{};
    int maskDepth = 0;

    // Level `step` of the path changes: what was known below it no longer holds.
    void forget(int step) {
      maskDepth = std::min(maskDepth, step);
      if (step < completeDepth) completeDepth = -1;
      completions.forget(step);
    }
  };
  std::unique_ptr<Guide> guide_;
  std::size_t auditMin_;
  std::size_t auditMax_;
  std::size_t auditAfter_;  // tries without an answer before an audit; grows while audits find
                            // nothing to drop
  // Locked digits cost more than they cut in the ordered walk; the free-order audit search uses
  // them at its first level, where they refute boards like two 1s in one row at once.
  static constexpr bool kLockedInWalk = false;
  // Narrowing and audits only pay where the walk meets dead ends; while answers come without
  // any, as on nearly empty boards, both are left out.
  std::size_t cutsAfter_;
  std::size_t answers_ = 0;
  // per domain: how many levels of the path, from the top, it has taken in
  std::array<std::uint16_t, kCells + 1> synced_{};
};

Solutions::iterator::iterator(Solutions* owner) : owner_(owner), current_(owner->next()) {}

Solutions::iterator& Solutions::iterator::operator++() {
  current_ = owner_->next();
  return *this;
}

Solutions::Solutions(Board board) : Solutions(std::move(board), SearchTuning{}) {}
Solutions::Solutions(Board board, SearchTuning tuning)
    : Solutions(std::move(board), tuning, std::stop_token{}) {}
Solutions::Solutions(Board board, SearchTuning tuning, std::stop_token stop)
    : search_(std::make_unique<Search>(std::move(board), tuning, stop)), stop_(std::move(stop)) {}
Solutions::Solutions(Solutions&&) noexcept = default;
Solutions& Solutions::operator=(Solutions&&) noexcept = default;
Solutions::~Solutions() = default;

std::optional<Board> Solutions::next() {
  if (!search_ || stop_.stop_requested()) return std::nullopt;
  return search_->next();
}

Solutions sudokuSolve(Board board) { return Solutions(std::move(board)); }

Solutions sudokuSolve(Board board, std::stop_token stop) {
  return Solutions(std::move(board), SearchTuning{}, std::move(stop));
}

std::vector<Board> takeAnswers(Board board, std::size_t limit) {
  return takeAnswers(std::move(board), limit, std::stop_token{});
}

std::vector<Board> takeAnswers(Board board, std::size_t limit, std::stop_token stop) {
  std::vector<Board> out;
  if (limit == 0) return out;
  Solutions solutions = sudokuSolve(std::move(board), std::move(stop));
  while (out.size() < limit) {
    std::optional<Board> answer = solutions.next();
    if (!answer) break;
    out.push_back(std::move(*answer));
  }
  return out;
}

CellMap convertBoardToCellMap(const Board& board) {
  CellMap map;
  for (const Cell& cell : board.unBoard)
    map.insert_or_assign(cell.unCell.first, cell.unCell.second);
  return map;
}

}  // namespace board
