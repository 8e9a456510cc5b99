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

// n x n cells over an extent enlarged by 1% (one cell on an axis without size); each cell lists its items
// in insertion order. Cells are walked column by column, within a column row by row.
template <class T>
class OrvCSGrid {
 public:
  bool IsSetUp() const { return m_cells.columns > 0; }
  // Only the first call counts.
  void Setup(const OrvBBox& extent, std::int32_t n) {
    if (IsSetUp()) return;
    if (!m_cells.Setup(extent, n)) m_cells.Setup(extent, 1);
    m_lists.assign(static_cast<std::size_t>(m_cells.CellCount()), {});
  }
  const OrvGridCells& Cells() const { return m_cells; }
  std::int32_t Columns() const { return m_cells.columns; }
  std::int32_t Rows() const { return m_cells.rows; }

  // Into the one cell of the position.
  void InsertAt(T* item, double x, double y) { m_lists[Index(m_cells.Column(x), m_cells.Row(y))].push_back(item); }
  // Into every cell the box covers.
  void InsertBox(T* item, const OrvBBox& box) {
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r) m_lists[Index(c, r)].push_back(item);
  }
  // The items of the cells the box covers in walk order, each cell's in list order, until fn returns true
  // (then the result is that item).
  template <class Fn>
  T* Find(const OrvBBox& box, Fn&& fn) const {
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r) {
        const std::vector<T*>& list = m_lists[Index(c, r)];
        for (std::size_t i = 0; i < list.size(); ++i)
          if (fn(list[i])) return list[i];
      }
    return nullptr;
  }
  // As Find over a snapshot-free list: items appended to a scanned cell meanwhile are seen too.
  template <class Fn>
  bool Visit(const OrvBBox& box, Fn&& fn) {
    std::int32_t c0, c1, r0, r1;
    Range(box, c0, c1, r0, r1);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r) {
        const std::size_t cell = Index(c, r);
        for (std::size_t i = 0; i < m_lists[cell].size(); ++i)
          if (fn(m_lists[cell][i])) return true;
      }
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
      for (std::int32_t r = 0; r < m_cells.rows; ++r) {
        const std::size_t cell = Index(c, r);
        for (std::size_t i = 0; i < m_lists[cell].size(); ++i)
          if (proc.Apply(m_lists[cell][i])) break;
      }
    }
    if (sink) sink->End();
    return finished;
  }
  // Every item of every cell, no progress.
  void ForEach(SCTabSimpleProc<T>& proc) { Walk(proc, false); }
  void ClearMarks() {
    for (std::vector<T*>& list : m_lists)
      for (T* item : list) item->mark = 0;
  }
  // Each item whose mark is 0 once, in walk order; its mark becomes 1.
  void ForEachUnmarked(SCTabSimpleProc<T>& proc) {
    for (std::vector<T*>& list : m_lists)
      for (std::size_t i = 0; i < list.size(); ++i) {
        T* item = list[i];
        if (item->mark != 0) continue;
        proc.Apply(item);
        item->mark = 1;
      }
  }

 private:
  std::size_t Index(std::int32_t c, std::int32_t r) const { return static_cast<std::size_t>(m_cells.CellIndex(c, r)); }
  void Range(const OrvBBox& box, std::int32_t& c0, std::int32_t& c1, std::int32_t& r0, std::int32_t& r1) const {
    m_cells.ColumnRange(box.x, box.width, c0, c1);
    m_cells.RowRange(box.y, box.height, r0, r1);
  }

  OrvGridCells m_cells;
  std::vector<std::vector<T*>> m_lists;
};

}  // namespace orvlib
