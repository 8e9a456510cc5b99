#pragma once
// The storage and index of the line-cleaning system: block pools of node and edge records, and the
// uniform grid that holds pointers to them. Walks hand every item to a small procedure object.
#include <cstdint>
#include <memory>
#include <vector>

#include "orvlib/OrvBBox.h"
#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvProgress.h"

namespace orvlib {

// A walk's procedure: true from Apply ends the walk of the current cell.
template <class T>
class SCTabSimpleProc {
 public:
  virtual ~SCTabSimpleProc() = default;
  virtual bool Apply(T* item) = 0;
};

// Records handed out in order from blocks that double in size; nothing is freed before the pool goes.
template <class T>
class OrvCSPool {
 public:
  explicit OrvCSPool(std::uint32_t firstBlock) : m_nextSize(firstBlock > 0 ? firstBlock : 1) {}
  OrvCSPool(const OrvCSPool&) = delete;
  OrvCSPool& operator=(const OrvCSPool&) = delete;

  T* Take() {
    if (m_blocks.empty() || m_used == m_size) {
      m_blocks.push_back(std::make_unique<T[]>(m_nextSize));
      m_size = m_nextSize;
      m_used = 0;
      if (m_nextSize <= 0x40000000u) m_nextSize *= 2;
    }
    ++m_taken;
    return &m_blocks.back()[m_used++];
  }
  std::size_t BlockCount() const { return m_blocks.size(); }
  std::int64_t Taken() const { return m_taken; }

 private:
  std::vector<std::unique_ptr<T[]>> m_blocks;
  std::uint32_t m_size = 0;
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
  static bool Used(const Slot& slot) { return !(slot.value == Value{}); }
  void Rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(m_slots);
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
      if (!Used(slot)) continue;
      std::size_t i = Hash()(slot.key) & mask;
      while (Used(m_slots[i])) i = (i + 1) & mask;
      m_slots[i] = slot;
    }
  }

  std::vector<Slot> m_slots;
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
// Entries made before the first search or walk are sorted by cell into one array at that moment (the
// bulk of them, without a list per cell); later ones are chained per cell in a second array.
template <class T>
class OrvCSGrid {
 public:
  bool IsSetUp() const { return m_cells.columns > 0; }
  // Only the first call counts.
  void Setup(const OrvBBox& extent, std::int32_t n) {
    if (IsSetUp()) return;
    if (!m_cells.Setup(extent, n)) m_cells.Setup(extent, 1);
  }
  // Room for that many entries before the first search.
  void Reserve(std::size_t n) {
    if (m_sealed) return;
    m_staged.reserve(n);
    m_stagedCell.reserve(n);
  }
  const OrvGridCells& Cells() const { return m_cells; }
  std::int32_t Columns() const { return m_cells.columns; }
  std::int32_t Rows() const { return m_cells.rows; }

  // Into the one cell of the position.
  void InsertAt(T* item, double x, double y) {
    Append(Index(m_cells.Column(x), m_cells.Row(y)), Entry{item, x, y, x, y});
  }
  // Into every cell the box covers.
  void InsertBox(T* item, const OrvBBox& box) {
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
  T* Find(const OrvBBox& box, double margin, Fn&& fn) const {
    Seal();
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    const Bounds b = BoundsOf(box, margin);
    T* found = nullptr;
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r)
        if (ScanCell(Index(c, r), [&](const Entry& e) {
              if (!b.Meets(e) || !fn(e.item)) return false;
              found = e.item;
              return true;
            }))
          return found;
    return nullptr;
  }
  // As Find; items appended to a scanned cell meanwhile are seen too.
  template <class Fn>
  bool Visit(const OrvBBox& box, double margin, Fn&& fn) {
    Seal();
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    const Bounds b = BoundsOf(box, margin);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r)
        if (ScanCell(Index(c, r), [&](const Entry& e) { return b.Meets(e) && fn(e.item); })) return true;
    return false;
  }

  // Every item of every cell (an item in several cells once per cell), items appended to the current cell
  // during the walk included. With an installed progress sink one step per column; false when cancelled.
  bool Walk(SCTabSimpleProc<T>& proc, bool progress = true) {
    Seal();
    OrvProgressSink* sink = progress ? CurrentProgressSink() : nullptr;
    if (sink) sink->Begin(m_cells.columns);
    bool finished = true;
    for (std::int32_t c = 0; c < m_cells.columns; ++c) {
      if (sink && !sink->Step(c + 1)) {
        finished = false;
        break;
      }
      for (std::int32_t r = 0; r < m_cells.rows; ++r)
        ScanCell(Index(c, r), [&](const Entry& e) { return proc.Apply(e.item); });
    }
    if (sink) sink->End();
    return finished;
  }
  // Every item of every cell, no progress.
  void ForEach(SCTabSimpleProc<T>& proc) { Walk(proc, false); }
  void ClearMarks() {
    Seal();
    for (const Entry& e : m_sorted) e.item->mark = 0;
    for (const Link& l : m_more) l.entry.item->mark = 0;
  }
  // Each item whose mark is 0 once, in walk order; its mark becomes 1.
  void ForEachUnmarked(SCTabSimpleProc<T>& proc) {
    Seal();
    const std::size_t cells = static_cast<std::size_t>(m_cells.CellCount());
    for (std::size_t cell = 0; cell < cells; ++cell)
      ScanCell(cell, [&](const Entry& e) {
        if (e.item->mark == 0) {
          proc.Apply(e.item);
          e.item->mark = 1;
        }
        return false;
      });
  }

 private:
  struct Entry {
    T* item;
    double x0, y0, x1, y1;
  };
  struct Link {
    Entry entry;
    std::int32_t next;
  };
  struct Bounds {
    double x0, y0, x1, y1;
    bool Meets(const Entry& e) const { return e.x1 >= x0 && e.x0 <= x1 && e.y1 >= y0 && e.y0 <= y1; }
  };
  static Bounds BoundsOf(const OrvBBox& box, double margin) {
    return Bounds{box.x - margin, box.y - margin, box.x + box.width + margin, box.y + box.height + margin};
  }
  std::size_t Index(std::int32_t c, std::int32_t r) const { return static_cast<std::size_t>(m_cells.CellIndex(c, r)); }
  void Range(const OrvBBox& box, std::int32_t& c0, std::int32_t& c1, std::int32_t& r0, std::int32_t& r1) const {
    m_cells.ColumnRange(box.x, box.width, c0, c1);
    m_cells.RowRange(box.y, box.height, r0, r1);
  }

  void Append(std::size_t cell, const Entry& entry) {
    if (!m_sealed) {
      m_staged.push_back(entry);
      m_stagedCell.push_back(static_cast<std::uint32_t>(cell));
      return;
    }
    const std::int32_t at = static_cast<std::int32_t>(m_more.size());
    m_more.push_back(Link{entry, -1});
    if (m_tail[cell] < 0)
      m_head[cell] = at;
    else
      m_more[static_cast<std::size_t>(m_tail[cell])].next = at;
    m_tail[cell] = at;
  }
  // The entries of the sorted array, then those chained later; fn returning true ends the scan (true).
  // Entries chained while the scan runs are met too.
  template <class Fn>
  bool ScanCell(std::size_t cell, Fn&& fn) const {
    for (std::size_t i = m_start[cell], end = m_start[cell + 1]; i < end; ++i)
      if (fn(m_sorted[i])) return true;
    for (std::int32_t j = m_head[cell]; j >= 0; j = m_more[static_cast<std::size_t>(j)].next) {
      const Entry e = m_more[static_cast<std::size_t>(j)].entry;
      if (fn(e)) return true;
    }
    return false;
  }
  // A stable counting sort of the staged entries by cell.
  void Seal() const {
    if (m_sealed || !IsSetUp()) return;
    m_sealed = true;
    const std::size_t cells = static_cast<std::size_t>(m_cells.CellCount());
    m_start.assign(cells + 1, 0);
    for (const std::uint32_t cell : m_stagedCell) ++m_start[cell + 1];
    for (std::size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    std::vector<std::size_t> next(m_start.begin(), m_start.end() - (cells > 0 ? 1 : 0));
    m_sorted.resize(m_staged.size());
    for (std::size_t i = 0; i < m_staged.size(); ++i) m_sorted[next[m_stagedCell[i]]++] = m_staged[i];
    std::vector<Entry>().swap(m_staged);
    std::vector<std::uint32_t>().swap(m_stagedCell);
    m_head.assign(cells, -1);
    m_tail.assign(cells, -1);
  }

  OrvGridCells m_cells;
  mutable bool m_sealed = false;
  mutable std::vector<Entry> m_staged;
  mutable std::vector<std::uint32_t> m_stagedCell;
  mutable std::vector<std::size_t> m_start;
  mutable std::vector<Entry> m_sorted;
  mutable std::vector<std::int32_t> m_head;
  mutable std::vector<std::int32_t> m_tail;
  std::vector<Link> m_more;
};

}  // namespace orvlib
