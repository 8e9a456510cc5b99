// The 2" height grid of a SAL data set: reading it from the "MH" records, heights at points, light angles
// and the tinted, shaded cell colours, and the classes over every grid.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "elevation/DemShade.h"
#include "formats/sal/Sal.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "styling/DemTintStyle.h"
#include "util/Messages.h"

namespace {

// Half a cell: the grid extent reaches this far beyond the outermost cell centres.
constexpr double kSalHalfCell = 1.0 / 3600.0;
// Cells per degree.
constexpr double kSalCellsPerDegree = 3600.0 * 0.5;
// More cells than a data set of one map sheet can hold by far.
constexpr std::int64_t kSalMaxCells = std::int64_t{1} << 28;

// With the offset below, heights from -100 (bin 0) to 3899 (bin 3999) can be ranked; the two
// constants have to be changed together.
constexpr int kSalRankBins = 4000;
constexpr int kSalRankOffset = 100;

// Rounds to the nearest integer. Spans computed from degrees land a hair beside whole cell counts,
// and plain truncation would turn 9.9999 into 9 and lose a column.
int SalRound(double v) { return static_cast<int>(std::lround(v)); }

// Boxes that only share an edge or a corner count as overlapping.
bool SalRectOverlaps(const MapRect& a, const MapRect& b) {
  return !(a.xmax < b.xmin || a.xmin > b.xmax || a.ymax < b.ymin || a.ymin > b.ymax);
}

}  // namespace

// Works in two steps, because the grid size is known only once every position has been read: the
// records are collected as loose cells, then their bounding box gives columns and rows and the
// heights are filed. No usable record is a success that leaves the grid members untouched; false
// means that the record reading or the allocation failed.
bool Sal::ReadMeshElevation() {
  struct Cell {
    MapPoint at;
    std::int16_t height;
  };
  std::vector<Cell> cells;
  // Positions are looked up through m_meshPoints, so the points must be loaded before the "MH"
  // records are read. When a tag occurs twice in a record, the later item wins.
  const auto each = [&](std::string&, std::vector<SalItem>& items) {
    const SalItem* hk = nullptr;
    const SalItem* pt = nullptr;
    for (const SalItem& item : items) {
      if (item.tag == SAL_TAG_HK) hk = &item;
      if (item.tag == SAL_TAG_PT) pt = &item;
    }
    MapPoint at;
    // A record without a position of its own is skipped.
    if (!pt || !PointOf(m_meshPoints, *pt, at)) return;
    // A record without a height item, or with text that is no number, gets height 0 and not the
    // no-height mark. The casts keep the low 16 bits, so 65535 is stored as -1.
    const long v = hk ? std::strtol(hk->value.c_str(), nullptr, 10) : 0;
    cells.push_back(Cell{at, static_cast<std::int16_t>(static_cast<std::uint16_t>(v))});
  };
  if (!ForEachRecord("MH", each, nullptr)) return false;
  if (cells.empty()) return true;

  MapRect box{cells[0].at.x, cells[0].at.y, cells[0].at.x, cells[0].at.y};
  for (const Cell& c : cells) {
    box.xmin = std::min(box.xmin, c.at.x);
    box.ymin = std::min(box.ymin, c.at.y);
    box.xmax = std::max(box.xmax, c.at.x);
    box.ymax = std::max(box.ymax, c.at.y);
  }
  // The box so far runs through cell centres. One second more on each side makes it cover whole
  // cells: 10 centres span 18", the extent 20", and 20 / 3600 * 1800 gives 10 columns.
  const MapRect extent{box.xmin - kSalHalfCell, box.ymin - kSalHalfCell, box.xmax + kSalHalfCell,
                       box.ymax + kSalHalfCell};
  const int columns = SalRound((extent.xmax - extent.xmin) * kSalCellsPerDegree);
  const int rows = SalRound((extent.ymax - extent.ymin) * kSalCellsPerDegree);
  const std::int64_t count = static_cast<std::int64_t>(columns) * rows;
  const std::string path = RecordFile("MH");
  try {
    // An impossible size is thrown as bad_alloc so that it takes the same clean-up and warning as
    // a real allocation failure.
    if (columns <= 0 || rows <= 0 || count > kSalMaxCells) throw std::bad_alloc();
    // Cells that no record names keep this mark and stay gaps in the grid.
    m_heights.assign(static_cast<std::size_t>(count), static_cast<std::int16_t>(kSalNoHeight));
    m_angles.assign(static_cast<std::size_t>(count), 0);
    m_colours.assign(static_cast<std::size_t>(count), kSalNoColour);
  } catch (const std::bad_alloc&) {
    // Swapping with an empty vector gives the memory back, which clear() need not do. All three
    // are emptied, since some may have been filled before the failure.
    std::vector<std::int16_t>().swap(m_heights);
    std::vector<std::int16_t>().swap(m_angles);
    std::vector<COLORREF>().swap(m_colours);
    ShowWarning("%s\nメモリの確保に失敗しました。"_sj, path.c_str());
    return false;
  }
  m_columns = columns;
  m_rows = rows;
  m_gridExtent = extent;
  // Row 0 is the northernmost: with 10 rows, a centre on ymin goes to row 9. Indices count from
  // the outermost centres in box, not from the extent, and of two records for one cell the later
  // one stays.
  for (const Cell& c : cells) {
    const int col = std::clamp(SalRound((c.at.x - box.xmin) * kSalCellsPerDegree), 0, columns - 1);
    const int row = std::clamp(rows - 1 - SalRound((c.at.y - box.ymin) * kSalCellsPerDegree), 0, rows - 1);
    m_heights[static_cast<std::size_t>(row) * columns + col] = c.height;
  }
  return true;
}

// The extent is kept in degrees, so for a Mercator layer the box is projected and the point is
// taken as it is; rows are then spaced evenly in the projected box. On false, height is left
// unchanged.
bool Sal::GetElevationAt(const MapPoint& p, double& height) const {
  if (m_gridExtent.xmax == m_gridExtent.xmin || m_gridExtent.ymax == m_gridExtent.ymin || m_columns <= 0) return false;
  MapRect e = m_gridExtent;
  if (GetCoordSystem() == COORD_MERCATOR) LonLatRectToMercator(e);
  if (p.x < e.xmin || p.x > e.xmax || p.y < e.ymin || p.y > e.ymax) return false;
  // A point exactly on the east or north edge would give an index one past the end; min puts it
  // into the last cell.
  const int col = std::min(static_cast<int>((p.x - e.xmin) / (e.xmax - e.xmin) * m_columns), m_columns - 1);
  const int fromSouth = std::min(static_cast<int>((p.y - e.ymin) / (e.ymax - e.ymin) * m_rows), m_rows - 1);
  const int h = m_heights[static_cast<std::size_t>(m_rows - 1 - fromSouth) * m_columns + col];
  if (h == kSalNoHeight) return false;
  height = h;
  return true;
}

// The rectangle must be in the layer's own coordinate system, as the degree extent is projected to
// match it. A grid of zero width or height meets nothing.
bool Sal::GridIntersects(const MapRect& r) const {
  if (m_gridExtent.xmax == m_gridExtent.xmin || m_gridExtent.ymax == m_gridExtent.ymin) return false;
  MapRect e = m_gridExtent;
  if (GetCoordSystem() == COORD_MERCATOR) LonLatRectToMercator(e);
  return SalRectOverlaps(e, r);
}

// The caller's buffer needs m_columns + 2 values, and the grid at least one row and column.
// Repeating the end cells outwards lets the 3 by 3 window run over the first and last column
// without special cases.
void Sal::CopyPaddedRow(int row, std::int16_t* out) const {
  const int r = std::clamp(row, 0, m_rows - 1);
  const std::int16_t* src = m_heights.data() + static_cast<std::size_t>(r) * m_columns;
  std::copy(src, src + m_columns, out + 1);
  out[0] = src[0];
  out[m_columns + 1] = src[m_columns - 1];
}

// Takes three rows padded by CopyPaddedRow, so grid column j has its centre at j + 1. The scale
// and cell size are members set by ShadeElevationGrid, which must have run before.
int Sal::LightAngle(const std::int16_t* upper, const std::int16_t* middle, const std::int16_t* lower, int j) const {
  const int c = middle[j + 1];
  // A missing neighbour is as high as the cell, so the edge of the data casts no slope.
  const auto v = [c](int h) { return static_cast<double>(h == kSalNoHeight ? c : h); };
  return DemSlopeAngle(v(upper[j]), v(upper[j + 1]), v(upper[j + 2]), v(middle[j]), v(middle[j + 2]), v(lower[j]),
                       v(lower[j + 1]), v(lower[j + 2]), m_z, m_cellWidth, m_cellHeight);
}

// Computes the angles row by row with a window of three padded rows. ColourGrid reads these
// angles, so it has to run afterwards. One cell size in metres, taken at the middle latitude,
// serves the whole grid.
void Sal::ShadeElevationGrid(const DemTintStyle& tint) {
  if (m_columns <= 0 || m_rows <= 0) return;
  m_z = tint.shadeScale * 0.5;
  const double mid = (m_gridExtent.ymin + m_gridExtent.ymax) / 2.0;
  m_cellWidth = 2.0 * MetresPerSecondLon(mid);
  m_cellHeight = 2.0 * MetresPerSecondLat(mid);
  const std::size_t width = static_cast<std::size_t>(m_columns) + 2;
  std::vector<std::int16_t> rows(3 * width);
  std::int16_t* upper = rows.data();
  std::int16_t* middle = upper + width;
  std::int16_t* lower = middle + width;
  std::vector<std::int32_t> eastWest(static_cast<std::size_t>(m_columns));
  std::vector<std::int32_t> northSouth(static_cast<std::size_t>(m_columns));
  std::vector<std::int16_t> rowAngles(static_cast<std::size_t>(m_columns));
  const DemSlopeAngles slopes(m_z, m_cellWidth, m_cellHeight);
  // The first row stands in for its missing northern neighbour; the last row does the same for the
  // south inside the loop.
  CopyPaddedRow(0, upper);
  CopyPaddedRow(0, middle);
  for (int i = 0; i < m_rows; ++i) {
    CopyPaddedRow(i + 1 < m_rows ? i + 1 : m_rows - 1, lower);
    for (int j = 0; j < m_columns; ++j) {
      const int c = middle[j + 1];
      const auto v = [c](int h) { return h == kSalNoHeight ? c : h; };
      // Sum of the three eastern neighbours minus the three western: columns at 10, 12 and 14 give
      // 42 - 30 = 12. The north-south difference is built alike, north minus south. Missing
      // neighbours count as the centre height.
      eastWest[static_cast<std::size_t>(j)] = (v(upper[j + 2]) + v(middle[j + 2]) + v(lower[j + 2])) -
                                              (v(upper[j]) + v(middle[j]) + v(lower[j]));
      northSouth[static_cast<std::size_t>(j)] = (v(upper[j]) + v(upper[j + 1]) + v(upper[j + 2])) -
                                                (v(lower[j]) + v(lower[j + 1]) + v(lower[j + 2]));
    }
    slopes.Row(eastWest.data(), northSouth.data(), m_columns, rowAngles.data());
    const std::size_t at = static_cast<std::size_t>(i) * m_columns;
    for (int j = 0; j < m_columns; ++j) {
      // Cells below -9999 keep the angle they had, which is 0 after loading.
      if (m_heights[at + j] >= -9999) m_angles[at + j] = rowAngles[static_cast<std::size_t>(j)];
    }
    // Moves the window one row south without copying: middle becomes upper, lower becomes middle,
    // and the old upper buffer is free for the next row.
    std::swap(upper, middle);
    std::swap(middle, lower);
  }
}

// Combines the height class and the stored angle of each cell into its colour. A shade factor of 5
// gives brightness 1.0; dividing by 5.0 keeps the fractions.
void Sal::ColourGrid(const DemTintStyle& tint, const DemTintPainter& painter) {
  m_brightness = tint.shadeFactor / 5.0;
  for (std::size_t i = 0; i < m_heights.size(); ++i) {
    const int h = m_heights[i];
    m_colours[i] = h == kSalNoHeight ? kSalNoColour : painter.ClassColor(DemTintClassOf(h, tint), m_angles[i]);
  }
}

// The strength comes from the layer, while angle and value are the caller's.
double SalShadeBrightness(const Sal& layer, int angle, double value) {
  return DemShadeBrightness(angle, value, layer.GetBrightnessFactor());
}

// All layers share one histogram, so the class breaks are common to them and neighbouring grids
// get the same classes. The pointers must not be null.
void RankSalHeights(const std::vector<const Sal*>& layers, DemTintStyle& tint) {
  std::vector<std::int64_t> histogram(kSalRankBins, 0);
  std::int64_t counted = 0;
  for (const Sal* layer : layers) {
    int outside = 0;
    for (const std::int16_t h : layer->Heights()) {
      if (h == kSalNoHeight) continue;
      const int bin = h + kSalRankOffset;
      // Heights outside the bins are left out of the total as well, so counted stays equal to the
      // sum of the histogram that the breaks are derived from.
      if (bin < 0 || bin >= kSalRankBins) {
        ++outside;
        continue;
      }
      ++histogram[static_cast<std::size_t>(bin)];
      ++counted;
    }
    // One box per grid, not one per cell.
    if (outside > 0) ShowWarning("setSalDemRank() %s %d", layer->GetPathName().c_str(), outside);
  }
  KeepLowestDemClasses(tint, tint.SetEqualCountBreaks(histogram.data(), kSalRankBins, kSalRankOffset, counted));
}
