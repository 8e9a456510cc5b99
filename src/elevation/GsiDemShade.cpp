// The shading of the elevation meshes: slope angles across mesh borders, the pictures in the two tint modes,
// the data set's classes and its shading pass. The formulas are DemShade's, shared with the elevation tiles.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "elevation/DemShade.h"
#include "elevation/GsiDem.h"
#include "elevation/GsiDemMesh.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/WaitWindow.h"

namespace {

// Tenths can be set by the kind or by the single mesh, so two meshes of one set may need different
// rules.
DemValueRules RulesOfMesh(int kind, bool decimetre, int noData) {
  DemValueRules r;
  r.geoTiff = GsiDem::IsGeoTiffKind(kind);
  r.unwrapTenths = GsiDem::IsDecimetreKind(kind) || decimetre;
  r.noData = noData;
  return r;
}

// A neighbouring height as the slope sees it: gaps and water are sea level.
inline int SlopeValue(int v, const DemValueRules& r) {
  // With a GeoTIFF kind a height equal to r.noData is an ordinary height, and only dem::kNoData
  // marks a gap. Both markers are compared with the raw value, before tenths are unwrapped.
  if (v == dem::kNoData || (!r.geoTiff && v == r.noData)) return 0;
  return r.unwrapTenths ? dem::UnwrapTenths(v) : v;
}

// COLORREF keeps red in its lowest byte, while a 24-bit DIB stores blue, green, red: 0x0000FF,
// pure red, becomes the bytes 0, 0, 255.
void PutPixel(std::uint8_t* p, COLORREF c) {
  p[0] = static_cast<std::uint8_t>(c >> 16);
  p[1] = static_cast<std::uint8_t>(c >> 8);
  p[2] = static_cast<std::uint8_t>(c);
}

// A blank 24-bit picture of the grid's size in `dib`; false without memory.
bool MakePicture(CDib& dib, int width, int height) {
  // A picture that already fits is returned with its old pixels, so a caller has to write each
  // one, as both paint methods do.
  if (dib.Width() == width && dib.Height() == height && dib.BitCount() == 24) return true;
  DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = 24;
  const std::int64_t bytes = CDib::CalcPackedSize(h);
  if (bytes <= 0) return false;
  void* block = CDib::AllocateBlock(static_cast<std::size_t>(bytes), true);
  if (!block) return false;
  if (!dib.Attach(width, height, 24, block)) {
    std::free(block);
    return false;
  }
  return true;
}

}  // namespace

// The buffer takes m_columns + 2 values: the row itself from index 1, with one cell of the west
// and east neighbour at the ends. Row -1 is the north neighbour's last row, row m_rows the south
// neighbour's first. Where a neighbour is absent or its grid doesn't fit, the nearest value of the
// row or mesh at hand is repeated, so that border shows no step.
void GsiDemMesh::GetRowWithEdges(int row, int* buffer) const {
  if (m_columns <= 0 || m_rows <= 0) return;
  const GsiDemMesh* from = this;
  int r = row;
  if (row < 0) {
    const GsiDemMesh* n = m_neighbours[kNorth];
    if (n && n->m_columns == m_columns && n->m_rows > 0) {
      from = n;
      r = n->m_rows - 1;
    } else {
      r = 0;
    }
  } else if (row >= m_rows) {
    const GsiDemMesh* s = m_neighbours[kSouth];
    if (s && s->m_columns == m_columns && s->m_rows > 0) {
      from = s;
      r = 0;
    } else {
      r = m_rows - 1;
    }
  }
  const std::int16_t* src = from->m_heights.data() + static_cast<std::size_t>(r) * m_columns;
  for (int j = 0; j < m_columns; ++j) buffer[j + 1] = src[j];
  // West and east are looked up on the mesh that supplied the row, so for row -1 the corners come
  // from the north mesh's own neighbours. The row counts must be equal because r has to mean the
  // same line in both grids.
  const GsiDemMesh* w = from->m_neighbours[kWest];
  const GsiDemMesh* e = from->m_neighbours[kEast];
  buffer[0] = w && w->m_rows == from->m_rows && w->m_columns > 0
                  ? w->m_heights[static_cast<std::size_t>(r) * w->m_columns + w->m_columns - 1]
                  : buffer[1];
  buffer[m_columns + 1] = e && e->m_rows == from->m_rows && e->m_columns > 0
                              ? e->m_heights[static_cast<std::size_t>(r) * e->m_columns]
                              : buffer[m_columns];
}

// Cell j stands at index j + 1 of the three rows, so j to j + 2 span its eight neighbours; its own
// height isn't used. m_z and the cell sizes must already be set by ComputeShadeAngles.
int GsiDemMesh::ShadeAngle(const int* upper, const int* middle, const int* lower, int j) const {
  const DemValueRules r = RulesOfMesh(m_kind, m_bDecimetre, m_noData);
  return DemSlopeAngle(SlopeValue(upper[j], r), SlopeValue(upper[j + 1], r), SlopeValue(upper[j + 2], r),
                       SlopeValue(middle[j], r), SlopeValue(middle[j + 2], r), SlopeValue(lower[j], r),
                       SlopeValue(lower[j + 1], r), SlopeValue(lower[j + 2], r), m_z, m_cellEast, m_cellNorth);
}

void GsiDemMesh::ComputeShadeAngles(const DemTintStyle& tint) {
  if (m_columns <= 0 || m_rows <= 0) return;
  m_z = tint.shadeScale * 0.5;
  double east = 0.0;
  double north = 0.0;
  if (GsiDem::IsPlaneGridKind(m_kind)) {
    east = (m_planeExtent.xmax - m_planeExtent.xmin) / m_columns;
    north = (m_planeExtent.ymax - m_planeExtent.ymin) / m_rows;
  } else {
    // A copy, since the conversion below rewrites it in place and m_extent has to stay as it is.
    GeoRect r = m_extent;
    if (m_bMercator) MercatorRectToLonLat(r);
    const double w = r.xmax - r.xmin;
    const double h = r.ymax - r.ymin;
    const double mid = (r.ymin + r.ymax) / 2.0;
    if (mid >= -90.0 && mid <= 90.0) {
      // Degrees times 3600 are arc seconds: a mesh 0.0125 degrees wide with 225 columns has 45 /
      // 225 = 0.2 seconds per cell, which the length of a second at the middle latitude turns into
      // metres.
      east = MetresPerSecondLon(mid) * (w * 3600.0 / m_columns);
      north = MetresPerSecondLat(mid) * (h * 3600.0 / m_rows);
    } else {
      east = w / m_columns;
      north = h / m_rows;
    }
  }
  const DemValueRules rules = RulesOfMesh(m_kind, m_bDecimetre, m_noData);
  // These heights count tenths of a metre, so the cell sizes must too, or slopes would come out
  // ten times too steep: 20 units of rise over a 5 m cell is 20 / 50 = 0.4.
  if (rules.unwrapTenths) {
    east *= 10.0;
    north *= 10.0;
  }
  m_cellEast = east;
  m_cellNorth = north;
  // Angles of the right size are kept, because the loops below leave the old value in cells
  // without a usable height; in a fresh grid that value is 0.
  if (m_angles.size() != m_heights.size()) dem::AssignGrid(m_angles, m_heights.size(), 0);

  // Rows of raw values with their edges, and the same as the slope sees them, rotating; then the window
  // sums of a row, its angles, and which of its cells take them.
  const std::size_t columns = static_cast<std::size_t>(m_columns);
  const std::size_t width = columns + 2;
  std::vector<int> raw(width);
  std::vector<std::int32_t> buffers(3 * width + 2 * columns);
  std::int32_t* upper = buffers.data();
  std::int32_t* middle = upper + width;
  std::int32_t* lower = middle + width;
  std::int32_t* eastWest = lower + width;
  std::int32_t* northSouth = eastWest + columns;
  std::vector<std::int16_t> rowAngles(columns);
  const DemSlopeAngles slopes(m_z, east, north);
  const int noData = m_noData;
  const auto fetch = [&](int row, std::int32_t* out) {
    GetRowWithEdges(row, raw.data());
    for (std::size_t k = 0; k < width; ++k) out[k] = SlopeValue(raw[k], rules);
  };
  // These two rows must be loaded before the loop, which fetches only the row below the current
  // one; for the last i that is row m_rows.
  fetch(-1, upper);
  fetch(0, middle);
  for (int i = 0; i < m_rows; ++i) {
    fetch(i + 1, lower);
    DemWindowSums(upper, middle, lower, m_columns, eastWest, northSouth);
    slopes.Row(eastWest, northSouth, m_columns, rowAngles.data());
    const std::int16_t* heights = m_heights.data() + static_cast<std::size_t>(i) * columns;
    std::int16_t* angles = m_angles.data() + static_cast<std::size_t>(i) * columns;
    // With GeoTIFF each cell but dem::kNoData takes its new angle, otherwise only heights above
    // noData, compared after unwrapping where tenths are stored.
    if (rules.geoTiff) {
      for (std::size_t j = 0; j < columns; ++j) angles[j] = heights[j] != dem::kNoData ? rowAngles[j] : angles[j];
    } else if (rules.unwrapTenths) {
      for (std::size_t j = 0; j < columns; ++j)
        angles[j] = dem::UnwrapTenths(heights[j]) > noData ? rowAngles[j] : angles[j];
    } else {
      for (std::size_t j = 0; j < columns; ++j) angles[j] = heights[j] > noData ? rowAngles[j] : angles[j];
    }
    // From rows A, B, C the two swaps make B, C, A: the current row becomes the upper one, and the
    // oldest buffer is free for the next fetch. Only pointers move.
    std::swap(upper, middle);
    std::swap(middle, lower);
  }
}

void GsiDemMesh::PaintTint(const DemTintStyle& tint) {
  PaintTint(DemTintPainter(tint, RulesOfMesh(m_kind, m_bDecimetre, m_noData)));
}

// The painter's rules must match this mesh, since its heights go in raw. The row pointer is
// fetched anew each time because DIB rows are padded to four bytes: 225 pixels take 675 bytes,
// stored as 676.
void GsiDemMesh::PaintTint(const DemTintPainter& painter) {
  if (m_columns <= 0 || m_rows <= 0 || !MakePicture(m_picture, m_columns, m_rows)) return;
  // Without one angle per height a constant angle stands in, so a mesh can be painted before its
  // angles exist.
  const bool angles = m_angles.size() == m_heights.size();
  for (int i = 0; i < m_rows; ++i) {
    std::uint8_t* p = m_picture.RowFromTop(i);
    const std::size_t at = static_cast<std::size_t>(i) * m_columns;
    for (int j = 0; j < m_columns; ++j, p += 3)
      PutPixel(p, painter.ColorOf(m_heights[at + j], angles ? m_angles[at + j] : 4500));
  }
}

void GsiDemMesh::PaintInterval(const DemIntervalTintStyle& interval) {
  if (m_columns <= 0 || m_rows <= 0 || !MakePicture(m_picture, m_columns, m_rows)) return;
  const DemValueRules r = RulesOfMesh(m_kind, m_bDecimetre, m_noData);
  for (int i = 0; i < m_rows; ++i) {
    std::uint8_t* p = m_picture.RowFromTop(i);
    const std::size_t at = static_cast<std::size_t>(i) * m_columns;
    for (int j = 0; j < m_columns; ++j, p += 3) {
      const int raw = m_heights[at + j];
      COLORREF c = 0xFFFFFF;
      // The markers are tested on the raw value first; passed on, they could fall into a height
      // class. A height outside the classes, with k below 0, stays white like a gap.
      if (raw == dem::kNoData) {
        c = 0xFFFFFF;
      } else if (!r.geoTiff && raw == r.noData) {
        c = interval.waterColor;
      } else {
        const int k = DemIntervalClassOf(r.unwrapTenths ? dem::UnwrapTenths(raw) : raw, interval);
        if (k >= 0) c = interval.colors[k];
      }
      PutPixel(p, c);
    }
  }
}

// ---- data sets ----------------------------------------------------------------------------------------

void GsiDem::makeDemRank(DemTintStyle& tint) {
  const bool geoTiff = IsGeoTiffKind(m_nType);
  // Bin 0 stands for the height -offset, so the ordinary kinds cover -3000 to 37999 and GeoTIFF
  // -110000 to 89999.
  const int bins = geoTiff ? 200000 : 41000;
  const int offset = geoTiff ? 110000 : 3000;
  std::vector<std::int64_t> histogram(static_cast<std::size_t>(bins), 0);
  std::int64_t counted = 0;
  bool reported = false;
  for (const auto& m : m_meshes) {
    const bool unwrap = IsDecimetreKind(m_nType) || m->IsDecimetre();
    for (const std::int16_t raw : m->Heights()) {
      if (raw == dem::kNoData || (!geoTiff && raw == m_noData)) continue;
      const int v = unwrap ? dem::UnwrapTenths(raw) : raw;
      const int bin = v + offset;
      if (bin < 0 || bin >= bins) {
        // Only the first value outside the range is reported; the others are skipped silently, and
        // none enters the count.
        if (!reported) {
          ShowWarning("makeDemRank() %s(%d)", m->GetName().c_str(), static_cast<int>(raw));
          reported = true;
        }
        continue;
      }
      ++histogram[static_cast<std::size_t>(bin)];
      ++counted;
    }
  }
  KeepLowestDemClasses(tint, tint.SetEqualCountBreaks(histogram.data(), bins, offset, counted));
}

// Cancel is checked before each mesh. It returns false with anglesStale and m_bPrepared unchanged,
// although the meshes already done keep their new angles.
bool GsiDem::PrepareMeshes() {
  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  progress.Create(nullptr);
  progress.SetTitle(GetCaption(m_nType).c_str());
  const int count = static_cast<int>(m_meshes.size());
  progress.SetRange(0, count);
  int index = 0;
  for (auto& m : m_meshes) {
    ++index;
    char line[64];
    std::snprintf(line, sizeof line, "前処理中   %d / %d"_sj, index, count);
    progress.SetMessage(line);
    progress.SetPos(index);
    if (progress.CheckCancel()) {
      progress.DestroyWindow();
      return false;
    }
    m->ComputeShadeAngles(m_tint);
  }
  progress.DestroyWindow();
  m_tint.anglesStale = false;
  m_bPrepared = true;
  return true;
}

void GsiDem::ShadeAll(QWidget* parent) {
  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  const bool shading = m_tint.shadeFactor > 0 && m_tint.shadeScale > 0;
  const int count = static_cast<int>(m_meshes.size());
  if (shading) {
    progress.Create(parent);
    progress.SetTitle(GetCaption(m_nType).c_str());
    progress.SetRange(0, count);
  }
  // Must come before the first painter, which is built from m_tint.
  FillDemTintColorTables(m_tint);
  const bool stale = m_tint.anglesStale;
  std::unique_ptr<DemTintPainter> painter;
  bool cancelled = false;
  int index = 0;
  for (auto& m : m_meshes) {
    ++index;
    if (shading) {
      char line[64];
      std::snprintf(line, sizeof line, "陰影計算中   %d / %d"_sj, index, count);
      progress.SetMessage(line);
      progress.SetPos(index);
      if (progress.CheckCancel()) {
        cancelled = true;
        break;
      }
    }
    // Angles come first, as PaintTint reads them. The order of the meshes doesn't matter here:
    // neighbours lend heights, not angles.
    if (stale) m->ComputeShadeAngles(m_tint);
    const DemValueRules rules = RulesOfMesh(m_nType, m->IsDecimetre(), m_noData);
    // Kind and noData belong to the set, so only unwrapTenths can differ between its meshes.
    // Meshes in metres, tenths, tenths need two painters, not three.
    if (!painter || painter->Rules().unwrapTenths != rules.unwrapTenths) {
      painter = std::make_unique<DemTintPainter>(m_tint, rules);
    }
    m->PaintTint(*painter);
  }
  if (shading) progress.DestroyWindow();
  // Angles of every mesh now fit the exaggeration; a cancelled pass leaves them to the next one.
  if (stale && !cancelled) m_tint.anglesStale = false;
  m_bPicturesCurrent = true;
}

// Interval colours don't use the angles, so anglesStale is left alone and a later ShadeAll still
// recomputes them.
void GsiDem::ApplySettingsToMeshes() {
  for (auto& m : m_meshes) m->PaintInterval(m_interval);
  m_bPicturesCurrent = true;
}

void GsiDem::PaintMeshes() {
  if (m_tintMode == 0) {
    ShadeAll(nullptr);
  } else {
    ApplySettingsToMeshes();
  }
}
