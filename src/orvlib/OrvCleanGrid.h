#pragma once
// The storage and index of the line-cleaning system: block pools of node and edge records, and the
// uniform grid that holds pointers to them. Walks hand every item to a small procedure object.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "orvlib/OrvBBox.h"
#include "orvlib/OrvBlockCache.h"
#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvProgress.h"
#include "platform/files/LargeMemory.h"

namespace orvlib {

// std::fmin and std::fmax (a NaN gives way to the other value) without their library call; the only
// difference, which of two zeros comes back, is lost on the comparisons and sums that take the result.
inline double OrvCSMin(double a, double b) {
  if (a != a) return b;
  if (b != b) return a;
  return a < b ? a : b;
}
inline double OrvCSMax(double a, double b) {
  if (a != a) return b;
  if (b != b) return a;
  return a > b ? a : b;
}

// A walk's procedure: true from Apply ends the walk of the current cell.
template <class T>
class SCTabSimpleProc {
 public:
  virtual ~SCTabSimpleProc() = default;
  virtual bool Apply(T* item) = 0;
};

// Uninitialised room for n records. Blocks of 32 MiB and more (beyond which malloc maps fresh memory for
// every block anyway) come from mappings advised for huge pages: first touches of fresh pages are much of
// a large cleaning's cost. Smaller ones come from the thread's block cache (OrvBlockCache.h).
inline constexpr std::size_t kOrvCSLargeBytes = std::size_t{32} << 20;
template <class T>
T* OrvCSAllocate(std::size_t n) {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  const std::size_t bytes = n * sizeof(T);
  if (bytes >= kOrvCSLargeBytes) return static_cast<T*>(vn::LargeTableResource()->allocate(bytes, 16));
  return static_cast<T*>(OrvBlockTake(bytes));
}
template <class T>
void OrvCSDeallocate(T* p, std::size_t n) {
  if (!p) return;
  const std::size_t bytes = n * sizeof(T);
  if (bytes >= kOrvCSLargeBytes)
    vn::LargeTableResource()->deallocate(p, bytes, 16);
  else
    OrvBlockGive(p, bytes);
}

// An array of n trivially copyable records from OrvCSAllocate, left unwritten.
template <class T>
class OrvCSArray {
 public:
  OrvCSArray() = default;
  ~OrvCSArray() { OrvCSDeallocate(m_data, m_size); }
  OrvCSArray(const OrvCSArray&) = delete;
  OrvCSArray& operator=(const OrvCSArray&) = delete;
  void Allocate(std::size_t n) {
    OrvCSDeallocate(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
    m_data = OrvCSAllocate<T>(n);
    m_size = n;
  }
  T& operator[](std::size_t i) const { return m_data[i]; }
  T* data() const { return m_data; }

 private:
  T* m_data = nullptr;
  std::size_t m_size = 0;
};

// Records handed out in order from blocks that double in size; nothing is freed before the pool goes. A
// record is built when it is taken, so the untaken rest of a block is never touched. The k-th record
// taken (from 0) stays reachable by At(k).
template <class T>
class OrvCSPool {
 public:
  explicit OrvCSPool(std::uint32_t firstBlock) : m_nextSize(firstBlock > 0 ? firstBlock : 1) {}
  ~OrvCSPool() {
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
      const Block& block = m_blocks[b];
      if constexpr (!std::is_trivially_destructible_v<T>) {
        const std::uint32_t built = b + 1 == m_blocks.size() ? m_used : block.size;
        for (std::uint32_t i = 0; i < built; ++i) block.records[i].~T();
      }
      OrvCSDeallocate(block.records, block.size);
    }
  }
  OrvCSPool(const OrvCSPool&) = delete;
  OrvCSPool& operator=(const OrvCSPool&) = delete;

  // The first block holds at least n records (before the first Take only).
  void Reserve(std::int64_t n) {
    if (m_blocks.empty() && n > m_nextSize) m_nextSize = static_cast<std::uint32_t>(std::min<std::int64_t>(n, 0x40000000));
  }
  T* Take() {
    if (m_blocks.empty() || m_used == m_blocks.back().size) {
      m_blocks.push_back(Block{OrvCSAllocate<T>(m_nextSize), m_nextSize, m_taken});
      m_used = 0;
      if (m_nextSize <= 0x40000000u) m_nextSize *= 2;
    }
    ++m_taken;
    return ::new (static_cast<void*>(&m_blocks.back().records[m_used++])) T();
  }
  std::size_t BlockCount() const { return m_blocks.size(); }
  std::int64_t Taken() const { return m_taken; }
  // The record taken k-th (k < Taken()).
  T* At(std::int64_t k) const {
    std::size_t b = 0;
    while (b + 1 < m_blocks.size() && m_blocks[b + 1].first <= k) ++b;
    return &m_blocks[b].records[k - m_blocks[b].first];
  }

 private:
  struct Block {
    T* records;
    std::uint32_t size;
    std::int64_t first;  // the count taken before the block
  };
  std::vector<Block> m_blocks;
  std::uint32_t m_used = 0;
  std::uint32_t m_nextSize;
  std::int64_t m_taken = 0;
};

// An open-addressing hash map of small keys and values (linear probing, at most half full): no allocation
// per entry. A reference from operator[] holds until the next insertion. A slot whose value is Value{}
// is free: the caller of operator[] stores a value other than that.
template <class Key, class Value, class Hash>
class OrvCSFlatMap {
 public:
  OrvCSFlatMap() = default;
  ~OrvCSFlatMap() { OrvCSDeallocate(m_slots.data(), m_slots.size()); }
  OrvCSFlatMap(const OrvCSFlatMap&) = delete;
  OrvCSFlatMap& operator=(const OrvCSFlatMap&) = delete;

  void Reserve(std::size_t n) {
    std::size_t capacity = 16;
    while (capacity < 2 * n) capacity <<= 1;
    if (capacity > m_slots.size()) Rehash(capacity);
  }
  const Value* Find(const Key& key) const {
    if (m_slots.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Hash()(key) & mask; Used(m_slots[i]); i = (i + 1) & mask)
      if (m_slots[i].key == key) return &m_slots[i].value;
    return nullptr;
  }
  // Starts loading the slot where a search for the key begins.
  void Prefetch(const Key& key) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[Hash()(key) & (m_slots.size() - 1)]);
  }
  Value& operator[](const Key& key) {
    if (2 * (m_count + 1) > m_slots.size()) Rehash(m_slots.empty() ? 16 : 2 * m_slots.size());
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = Hash()(key) & mask;
    for (; Used(m_slots[i]); i = (i + 1) & mask)
      if (m_slots[i].key == key) return m_slots[i].value;
    m_slots[i].key = key;
    m_slots[i].value = Value{};
    ++m_count;
    return m_slots[i].value;
  }
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (const Slot& slot : m_slots)
      if (Used(slot)) fn(slot.key, slot.value);
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
  };
  static_assert(std::is_trivially_copyable_v<Slot>);
  static bool Used(const Slot& slot) { return !(slot.value == Value{}); }
  void Rehash(std::size_t capacity) {
    Slot* fresh = OrvCSAllocate<Slot>(capacity);
    std::uninitialized_fill_n(fresh, capacity, Slot{});
    const std::span<Slot> old = m_slots;
    m_slots = std::span<Slot>(fresh, capacity);
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
      if (!Used(slot)) continue;
      std::size_t i = Hash()(slot.key) & mask;
      while (Used(m_slots[i])) i = (i + 1) & mask;
      m_slots[i] = slot;
    }
    OrvCSDeallocate(old.data(), old.size());
  }

  std::span<Slot> m_slots;
  std::size_t m_count = 0;
};

// Mixes the bits of a 64-bit value so that nearby keys spread over the table.
inline std::uint64_t OrvCSMix(std::uint64_t v) {
  v ^= v >> 30;
  v *= 0xBF58476D1CE4E5B9ull;
  v ^= v >> 27;
  v *= 0x94D049BB133111EBull;
  return v ^ (v >> 31);
}

// n x n cells over an extent enlarged by 1% (one cell on an axis without size); each cell lists its items
// in insertion order, each with the box it was entered with, so that a search passes over items that
// cannot be near without touching them. Cells are walked column by column, within a column row by row.
// Entries announced before the first insertion get their place in one array laid out by cell; the rest
// are chained per cell in a second array after them. A grid of Points holds positions only (InsertAt) and
// is walked, not searched.
template <class T, bool Points = false>
class OrvCSGrid {
 public:
  bool IsSetUp() const { return m_cells.columns > 0; }
  // Only the first call counts.
  void Setup(const OrvBBox& extent, std::int32_t n) {
    if (IsSetUp()) return;
    if (!m_cells.Setup(extent, n)) m_cells.Setup(extent, 1);
    const std::size_t cells = static_cast<std::size_t>(m_cells.CellCount());
    m_start.assign(cells + 1, 0);
    m_fill.assign(cells, 0);
    m_chained.assign((cells + 63) / 64, 0);
  }
  // Announce an entry that InsertAt or InsertBox will make (before the first insertion only; an
  // announcement that is not followed by its entry only costs room).
  void ExpectAt(double x, double y) {
    if (!m_laid && IsSetUp()) ++m_start[Index(m_cells.Column(x), m_cells.Row(y)) + 1];
  }
  void ExpectBox(const OrvBBox& box)
    requires(!Points)
  {
    if (m_laid || !IsSetUp()) return;
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r) ++m_start[Index(c, r) + 1];
  }
  const OrvGridCells& Cells() const { return m_cells; }
  std::int32_t Columns() const { return m_cells.columns; }
  std::int32_t Rows() const { return m_cells.rows; }

  // Into the one cell of the position.
  void InsertAt(T* item, double x, double y) {
    if constexpr (Points)
      Append(Index(m_cells.Column(x), m_cells.Row(y)), Entry{item});
    else
      Append(Index(m_cells.Column(x), m_cells.Row(y)), Entry{item, x, y, x, y});
  }
  // Into every cell the box covers.
  void InsertBox(T* item, const OrvBBox& box)
    requires(!Points)
  {
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    const Entry entry{item, box.x, box.y, box.x + box.width, box.y + box.height};
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r) Append(Index(c, r), entry);
  }
  // The items of the cells the box covers in walk order, each cell's in list order, until fn returns true
  // (then the result is that item). Items whose entry box lies farther than margin from the box are
  // passed over.
  template <class Fn>
  T* Find(const OrvBBox& box, double margin, Fn&& fn) const
    requires(!Points)
  {
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    const Bounds b = BoundsOf(box, margin);
    T* found = nullptr;
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r)
        if (ScanCell(Index(c, r), &b, [&](const Entry& e) {
              if (!b.Meets(e) || !fn(e.item)) return false;
              found = e.item;
              return true;
            }))
          return found;
    return nullptr;
  }
  // As Find; items appended to a scanned cell meanwhile are seen too. Deleted items are never handed to fn.
  template <class Fn>
  bool Visit(const OrvBBox& box, double margin, Fn&& fn)
    requires(!Points)
  {
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    const Bounds b = BoundsOf(box, margin);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r)
        if (ScanCell(Index(c, r), &b, [&](Entry& e) {
              if (!b.Meets(e)) return false;
              if constexpr (requires { e.item->deleted; }) {
                // A deleted item never counts again: its entry gets a box no search meets, so later
                // searches pass over it without reading the item.
                if (e.item->deleted) {
                  e.x0 = e.y0 = std::numeric_limits<double>::infinity();
                  e.x1 = e.y1 = -std::numeric_limits<double>::infinity();
                  return false;
                }
              }
              return fn(e.item);
            }))
          return true;
    return false;
  }

  // Every item of every cell (an item in several cells once per cell), items appended to the current cell
  // during the walk included. With an installed progress sink one step per column; false when cancelled.
  bool Walk(SCTabSimpleProc<T>& proc, bool progress = true) {
    OrvProgressSink* sink = progress ? CurrentProgressSink() : nullptr;
    if (sink) sink->Begin(m_cells.columns);
    bool finished = true;
    for (std::int32_t c = 0; c < m_cells.columns; ++c) {
      if (sink && !sink->Step(c + 1)) {
        finished = false;
        break;
      }
      for (std::int32_t r = 0; r < m_cells.rows; ++r)
        ScanCell(Index(c, r), nullptr, [&](const Entry& e) { return proc.Apply(e.item); });
    }
    if (sink) sink->End();
    return finished;
  }
  // Every item of every cell, no progress.
  void ForEach(SCTabSimpleProc<T>& proc) { Walk(proc, false); }
  void ClearMarks() {
    const std::size_t cells = m_fill.size();
    for (std::size_t cell = 0; cell < cells; ++cell)
      for (std::size_t i = m_start[cell], end = i + m_fill[cell]; i < end; ++i) m_laidOut[i].item->mark = 0;
    for (std::int32_t j = 0; j < m_chunkCount; ++j) {
      Chunk& chunk = ChunkAt(j);
      for (std::int32_t i = 0; i < chunk.count; ++i) chunk.entries[i].item->mark = 0;
    }
  }
  // Each item whose mark is 0 once, in walk order; its mark becomes 1.
  void ForEachUnmarked(SCTabSimpleProc<T>& proc) {
    const std::size_t cells = m_fill.size();
    for (std::size_t cell = 0; cell < cells; ++cell)
      ScanCell(cell, nullptr, [&](const Entry& e) {
        if (e.item->mark == 0) {
          proc.Apply(e.item);
          e.item->mark = 1;
        }
        return false;
      });
  }

 private:
  struct BoxEntry {
    T* item;
    double x0, y0, x1, y1;
  };
  // Nothing searches a grid of points by position: its entries are the items alone.
  struct PointEntry {
    T* item;
  };
  using Entry = std::conditional_t<Points, PointEntry, BoxEntry>;
  // The union of the boxes of a run of entries (empty: no search meets it); a search passes over a run
  // whose union it does not meet without reading its entries.
  struct Span {
    double x0 = std::numeric_limits<double>::infinity(), y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity(), y1 = -std::numeric_limits<double>::infinity();
    void Extend(const BoxEntry& e) {
      x0 = OrvCSMin(x0, e.x0);
      y0 = OrvCSMin(y0, e.y0);
      x1 = OrvCSMax(x1, e.x1);
      y1 = OrvCSMax(y1, e.y1);
    }
    void Extend(const PointEntry&) {}
  };
  // Runs of the laid-out array: entries kGroup * k .. kGroup * (k + 1) - 1, across cell borders too.
  static constexpr std::size_t kGroup = 8;
  // Entries beyond a cell's place go into chunks chained per cell: a scan reads them in runs instead of
  // hopping from entry to entry through memory.
  static constexpr std::int32_t kChunk = 12;
  struct Chunk {
    Entry entries[kChunk];
    std::int32_t count;
    std::int32_t next;
    Span span;
  };
  struct Bounds {
    double x0, y0, x1, y1;
    bool Meets(const BoxEntry& e) const { return e.x1 >= x0 && e.x0 <= x1 && e.y1 >= y0 && e.y0 <= y1; }
    bool Meets(const Span& s) const { return s.x1 >= x0 && s.x0 <= x1 && s.y1 >= y0 && s.y0 <= y1; }
  };
  static Bounds BoundsOf(const OrvBBox& box, double margin) {
    return Bounds{box.x - margin, box.y - margin, box.x + box.width + margin, box.y + box.height + margin};
  }
  std::size_t Index(std::int32_t c, std::int32_t r) const { return static_cast<std::size_t>(m_cells.CellIndex(c, r)); }
  void Range(const OrvBBox& box, std::int32_t& c0, std::int32_t& c1, std::int32_t& r0, std::int32_t& r1) const {
    m_cells.ColumnRange(box.x, box.width, c0, c1);
    m_cells.RowRange(box.y, box.height, r0, r1);
  }

  // The announced counts become the cells' places (left untouched until written).
  void LayOut() {
    m_laid = true;
    const std::size_t cells = m_fill.size();
    for (std::size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    if (m_start[cells] > 0) m_laidOut.Allocate(m_start[cells]);
    if constexpr (!Points) {
      const std::size_t groups = (m_start[cells] + kGroup - 1) / kGroup;
      m_groups.Allocate(groups);
      std::uninitialized_fill_n(m_groups.data(), groups, Span{});
    }
    // Overflow blocks sized to the grid, so that a small cleaning takes no large block.
    while (m_blockShift < 10 && (std::size_t{kChunk} << (m_blockShift + 2)) < m_start[cells]) ++m_blockShift;
  }
  void Append(std::size_t cell, const Entry& entry) {
    if (!m_laid) LayOut();
    if (m_start[cell] + m_fill[cell] < m_start[cell + 1]) {
      const std::size_t at = m_start[cell] + m_fill[cell]++;
      m_laidOut[at] = entry;
      if constexpr (!Points) m_groups[at / kGroup].Extend(entry);
      return;
    }
    Chain& chain = m_chains[cell];
    if (chain.tail == 0 || ChunkAt(chain.tail - 1).count == kChunk) {
      const std::int32_t at = NewChunk();
      if (chain.tail == 0) {
        chain.head = at + 1;
        m_chained[cell / 64] |= std::uint64_t{1} << (cell % 64);
      } else {
        ChunkAt(chain.tail - 1).next = at;
      }
      chain.tail = at + 1;
    }
    Chunk& last = ChunkAt(chain.tail - 1);
    last.entries[last.count++] = entry;
    last.span.Extend(entry);
  }
  // The entries in the cell's place, then those chained; fn returning true ends the scan (true). Entries
  // added while the scan runs are met too. With bounds, runs of entries that cannot meet them are passed
  // over (fn would pass over each of them); an entry added to a run after it was passed over is still met.
  template <class Fn>
  bool ScanCell(std::size_t cell, const Bounds* bounds, Fn&& fn) const {
    const std::size_t start = m_start[cell];
    for (std::size_t i = start; i < start + m_fill[cell];) {
      if constexpr (!Points) {
        if (bounds && (i == start || i % kGroup == 0) && !bounds->Meets(m_groups[i / kGroup])) {
          i = std::min((i / kGroup + 1) * kGroup, start + m_fill[cell]);
          continue;
        }
      }
      if (fn(m_laidOut[i])) return true;
      ++i;
    }
    if (!(m_chained[cell / 64] >> (cell % 64) & 1)) return false;
    for (std::int32_t j = m_chains.Find(cell)->head - 1; j >= 0; j = ChunkAt(j).next) {
      // Chunks never move; fn may append to this one, so its count is read at every step.
      Chunk& chunk = ChunkAt(j);
      std::int32_t i = 0;
      if constexpr (!Points) {
        if (bounds && !bounds->Meets(chunk.span)) i = chunk.count;
      }
      for (; i < chunk.count; ++i)
        if (fn(chunk.entries[i])) return true;
    }
    return false;
  }

  OrvGridCells m_cells;
  bool m_laid = false;
  // Before LayOut m_start[c + 1] counts the announcements for cell c; after, cell c owns
  // [m_start[c], m_start[c + 1]) of m_laidOut, of which the first m_fill[c] are written.
  std::vector<std::size_t> m_start;
  std::vector<std::uint32_t> m_fill;
  OrvCSArray<Entry> m_laidOut;
  OrvCSArray<Span> m_groups;  // the union of each run of kGroup laid-out entries
  // The chains of the cells whose place is full: first and last chunk, each plus 1.
  struct Chain {
    std::int32_t head = 0;
    std::int32_t tail = 0;
    bool operator==(const Chain&) const = default;
  };
  struct CellHash {
    std::size_t operator()(std::uint64_t cell) const { return static_cast<std::size_t>(OrvCSMix(cell)); }
  };
  OrvCSFlatMap<std::uint64_t, Chain, CellHash> m_chains;
  std::vector<std::uint64_t> m_chained;  // a bit per cell that has a chain
  // The chunks, in blocks of 2^m_blockShift (16 to 1024) that are never moved or copied.
  Chunk& ChunkAt(std::int32_t j) const {
    return m_blocks[static_cast<std::size_t>(j >> m_blockShift)][j & ((1 << m_blockShift) - 1)];
  }
  std::int32_t NewChunk() {
    if ((m_chunkCount >> m_blockShift) == static_cast<std::int32_t>(m_blocks.size()))
      m_blocks.push_back(ChunkBlock(OrvCSAllocate<Chunk>(std::size_t{1} << m_blockShift), ChunkFree{m_blockShift}));
    Chunk& c = ChunkAt(m_chunkCount);
    c.count = 0;
    c.next = -1;
    c.span = Span{};
    return m_chunkCount++;
  }
  struct ChunkFree {
    std::int32_t shift;
    void operator()(Chunk* p) const { OrvCSDeallocate(p, std::size_t{1} << shift); }
  };
  using ChunkBlock = std::unique_ptr<Chunk[], ChunkFree>;
  std::vector<ChunkBlock> m_blocks;
  std::int32_t m_chunkCount = 0;
  std::int32_t m_blockShift = 4;
};

}  // namespace orvlib
