#pragma once
// The spatial index of the geometry library: a uniform grid over a layer's extent whose cells list the
// features whose extent touches them, and the pairwise walk that hands each feature of a layer its
// candidates from the grid.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "orvlib/OrvBBox.h"
#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvLayer.h"

namespace orvlib {

template <class T>
class OrvDataDivBlock {
 public:
  OrvDataDivBlock() = default;
  virtual ~OrvDataDivBlock() = default;
  OrvDataDivBlock(const OrvDataDivBlock&) = delete;
  OrvDataDivBlock& operator=(const OrvDataDivBlock&) = delete;

  // Lays the grid over the extent; nothing when it already exists or n <= 0.
  bool Build(const OrvBBox& extent, std::int32_t n) {
    if (m_n != 0 || n <= 0) return false;
    if (!m_grid.Setup(extent, n)) return false;
    m_cells.assign(static_cast<std::size_t>(m_grid.CellCount()), {});
    m_n = n;
    return true;
  }

  // Enters the feature in every cell its extent touches.
  void Insert(T* feature, const OrvBBox& e) {
    if (m_n == 0) return;
    std::int32_t c0, c1, r0, r1;
    m_grid.ColumnRange(e.x, e.width, c0, c1);
    m_grid.RowRange(e.y, e.height, r0, r1);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r) m_cells[static_cast<std::size_t>(m_grid.CellIndex(c, r))].push_back(feature);
  }
  // The same, and the grid deletes the feature when it goes.
  void InsertOwned(std::unique_ptr<T> feature, const OrvBBox& e) {
    Insert(feature.get(), e);
    m_owned.push_back(std::move(feature));
  }

  std::int32_t N() const { return m_n; }
  const OrvGridCells& Grid() const { return m_grid; }
  const std::vector<T*>& Cell(std::int32_t column, std::int32_t row) const {
    return m_cells[static_cast<std::size_t>(m_grid.CellIndex(column, row))];
  }

 protected:
  OrvGridCells m_grid;
  std::vector<std::vector<T*>> m_cells;  // column-major: the rows of column 0, then column 1, ...
  std::int32_t m_n = 0;
  std::vector<std::unique_ptr<T>> m_owned;
};

// A procedure run on each feature of a layer and its candidates from a search table.
template <class T, class U>
class DataDataProc {
 public:
  virtual ~DataDataProc() = default;
  // True stops the search for this feature.
  virtual bool Pair(T* candidate, U* feature) = 0;
  virtual void Begin(U* feature) {}
  virtual void End(U* feature) {}
};

template <class T>
class OrvDataSearchTable : public OrvDataDivBlock<T> {
 public:
  explicit OrvDataSearchTable(OrvTLayer<T>& layer) : m_layer(&layer) {}

  // Sets OrvEpsilon from the layer, lays the grid over the extent and enters every feature of the layer.
  // Features without width or height are grown by 2 OrvEpsilon first (their stored extent changes).
  bool Build(const OrvBBox& extent, std::int32_t n) {
    SetEpsilonFromExtent(*m_layer);
    // A second build would enter every feature twice.
    if (!OrvDataDivBlock<T>::Build(extent, n)) return false;
    for (T* f : m_layer->features) {
      f->searchStamp = 0;
      if (f->extent.width == 0.0 || f->extent.height == 0.0) f->extent.Inflate(2.0 * OrvEpsilon);
      this->Insert(f, f->extent);
    }
    m_layer->stampsClear = true;
    m_layer->indexed = true;
    return true;
  }

  // Runs the procedure on each feature of `layer` with every feature of the table whose cells it shares,
  // each candidate once per feature, and never a feature with itself.
  template <class U>
  void ForEachPair(OrvTLayer<U>& layer, DataDataProc<T, U>& proc) {
    if (this->m_n == 0) return;
    if (!m_layer->stampsClear) {
      for (T* f : m_layer->features) f->searchStamp = 0;
      m_layer->stampsClear = true;
    }
    std::int32_t stamp = 0;
    for (U* r : layer.features) {
      ++stamp;
      r->searchStamp = stamp;
      proc.Begin(r);
      std::int32_t c0, c1, r0, r1;
      this->m_grid.ColumnRange(r->extent.x, r->extent.width, c0, c1);
      this->m_grid.RowRange(r->extent.y, r->extent.height, r0, r1);
      bool stop = false;
      for (std::int32_t c = c0; c < c1 && !stop; ++c) {
        for (std::int32_t w = r0; w < r1 && !stop; ++w) {
          for (T* cand : this->m_cells[static_cast<std::size_t>(this->m_grid.CellIndex(c, w))]) {
            if (cand->searchStamp == stamp) continue;
            const bool done = proc.Pair(cand, r);
            cand->searchStamp = stamp;
            if (done) {
              stop = true;
              break;
            }
          }
        }
      }
      r->searchStamp = 0;
      proc.End(r);
    }
    // The candidates keep this run's stamps; the next run must clear them first.
    m_layer->stampsClear = false;
  }

  OrvTLayer<T>& Layer() const { return *m_layer; }

 private:
  OrvTLayer<T>* m_layer;
};

}  // namespace orvlib
