/*
 * Holds one height grid with its place on the map, answers height queries and stores the grid as a
 * binary record. A mesh is filled from a reader's grid or from a record, in degrees, and may then
 * be converted once to Web Mercator; queries take points in whichever of the two the mesh is in.
 * Heights run from the northern row down, while map positions and blocks count from the south, so
 * lookups flip the row. The pixel scales derive from extent and grid size and must be renewed
 * whenever either changes.
 */
#include "elevation/GsiDemMesh.h"

#include <algorithm>
#include <cmath>

#include "elevation/DemBytes.h"
#include "elevation/GsiDem.h"
#include "geodesy/Distance.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "platform/files/LargeMemory.h"
#include "util/PathUtil.h"

namespace {

constexpr std::size_t kVneHeadV1 = 128;
constexpr std::size_t kVneHeadV2 = 256;
// Directly after the row count, which takes bytes 100 to 103.
constexpr std::size_t kVneUnitByte = 104;

bool Finite(const MapRect& r) {
  return std::isfinite(r.xmin) && std::isfinite(r.ymin) && std::isfinite(r.xmax) && std::isfinite(r.ymax);
}

// Lower-left, upper-left, upper-right, lower-right: the order DemGrid::corners uses.
std::array<FPOINT, 4> CornersOf(const MapRect& r) {
  return {FPOINT{r.xmin, r.ymin}, FPOINT{r.xmin, r.ymax}, FPOINT{r.xmax, r.ymax}, FPOINT{r.xmax, r.ymin}};
}

}  // namespace

void dem::AssignGrid(std::vector<std::int16_t>& grid, std::size_t cells, std::int16_t value) {
  if (grid.capacity() < cells) {
    // Swapping with an empty vector frees the old memory before the new is reserved, so the two
    // are not held together. The advice comes before assign, which is what first touches the
    // pages. A grid that already has the capacity is reused as it is.
    std::vector<std::int16_t>().swap(grid);
    grid.reserve(cells);
    vn::AdviseHugePages(grid.data(), cells * sizeof(std::int16_t));
  }
  grid.assign(cells, value);
}

GsiDemMesh::GsiDemMesh(const GsiDem& owner) : m_noData(owner.GetNoData()), m_kind(owner.GetType()) {}

bool GsiDemMesh::SetFromGrid(DemGrid&& grid) {
  if (grid.columns <= 0 || grid.rows <= 0) return false;
  // Multiplied in 64 bits: 50000 by 50000 cells would overflow an int.
  const auto cells = static_cast<std::uint64_t>(grid.columns) * static_cast<std::uint64_t>(grid.rows);
  if (grid.heights.size() != cells) return false;
  // All checks come before the first assignment, so a refused grid leaves the mesh as it was.
  if (!Finite(grid.extent) || !(grid.extent.xmax > grid.extent.xmin) || !(grid.extent.ymax > grid.extent.ymin))
    return false;
  SetPath(grid.path);
  SetName(grid.name);
  m_extent = grid.extent;
  m_columns = grid.columns;
  m_rows = grid.rows;
  m_heights = std::move(grid.heights);
  dem::AssignGrid(m_angles, m_heights.size(), 0);
  m_bDecimetre = grid.decimetre;
  m_meshCode = grid.meshCode;
  m_zone = grid.zone;
  m_planeExtent = grid.planeExtent;
  m_corners = grid.hasCorners ? grid.corners : CornersOf(m_extent);
  UpdateUnits();
  // Both sides must divide by 15, or blocks would not hold whole cells; otherwise the mesh is
  // treated as a plain one.
  m_bBlocked = grid.blocked && m_columns % kBlockSide == 0 && m_rows % kBlockSide == 0;
  m_blocks.reset();
  if (m_bBlocked) {
    m_blocks = std::make_unique<std::array<DemBlock, kBlockCount>>();
    // Needs the scales from UpdateUnits, which are copied into each block.
    PlaceBlocks();
  }
  return true;
}

// Equal parts of the extent, row by row from the south-west corner: block 17 starts two block
// widths east and one block height north of it. The shared scale holds only in degrees; ToMercator
// replaces it.
void GsiDemMesh::PlaceBlocks() {
  const MapRect& e = m_extent;
  const double w = (e.xmax - e.xmin) / kBlockSide;
  const double h = (e.ymax - e.ymin) / kBlockSide;
  for (int i = 0; i < kBlockSide; ++i) {
    for (int j = 0; j < kBlockSide; ++j) {
      DemBlock& b = (*m_blocks)[static_cast<std::size_t>(i * kBlockSide + j)];
      b.rect = {e.xmin + j * w, e.ymin + i * h, e.xmin + (j + 1) * w, e.ymin + (i + 1) * h};
      b.colsPerUnit = m_colsPerUnit;
      b.rowsPerUnit = m_rowsPerUnit;
    }
  }
}

// Starts from the unshifted extent, so offsets do not add up: 0.1 followed by 0.2 leaves the mesh
// moved by 0.2. Clearing the Mercator flag lets ToMercator run again.
void GsiDemMesh::SetOffset(double dx, double dy) {
  if (!m_bBlocked) return;
  m_bMercator = false;
  m_extent = {m_planeExtent.xmin + dx, m_planeExtent.ymin + dy, m_planeExtent.xmax + dx, m_planeExtent.ymax + dy};
  m_corners = CornersOf(m_extent);
  UpdateUnits();
  PlaceBlocks();
}

// Corners and blocks are not moved along.
void GsiDemMesh::SetExtent(const MapRect& extent) {
  m_extent = extent;
  UpdateUnits();
}

void GsiDemMesh::SetPath(const std::string& path) {
  m_path = path;
  m_baseName = GetFileBaseName(path.c_str());
}

void GsiDemMesh::SetName(const std::string& name) {
  // Cuts at the first NUL; without one, find gives npos and the whole name is kept. The limit of
  // 63 bytes leaves room for a terminator in the record's 64-byte name field.
  m_name = name.substr(0, std::min(name.size(), name.find('\0')));
  if (m_name.size() > static_cast<std::size_t>(kMaxName)) m_name.resize(kMaxName);
}

// An empty extent gives scale 0, which DrawPicture checks before dividing by it.
void GsiDemMesh::UpdateUnits() {
  const double w = m_extent.xmax - m_extent.xmin;
  const double h = m_extent.ymax - m_extent.ymin;
  m_colsPerUnit = w > 0.0 ? m_columns / w : 0.0;
  m_rowsPerUnit = h > 0.0 ? m_rows / h : 0.0;
}

// Values are copied as stored, so both grids must use the same height unit. Slope angles are not
// touched.
bool GsiDemMesh::FillNoDataFrom(const GsiDemMesh& other) {
  if (other.m_columns != m_columns || other.m_rows != m_rows || other.m_heights.size() != m_heights.size())
    return false;
  for (std::size_t i = 0; i < m_heights.size(); ++i) {
    if (m_heights[i] == dem::kNoData) m_heights[i] = other.m_heights[i];
  }
  return true;
}

void GsiDemMesh::ConvertTenthsToMetres() {
  if (!m_bDecimetre) return;
  for (std::int16_t& h : m_heights) {
    // No data must be skipped, or -10000 would turn into a height of -1000 m.
    if (h == dem::kNoData) continue;
    // A stored -30000 unwraps to 35536 tenths, 3553.6 m, and becomes 3554.
    h = static_cast<std::int16_t>(std::lround(dem::UnwrapTenths(h) / 10.0));
  }
  m_bDecimetre = false;
}

// The flag makes a second call do nothing; converting twice would ruin the coordinates. The plane
// extent is left alone, so SetOffset can still start from it.
void GsiDemMesh::ToMercator() {
  if (m_bMercator) return;
  m_bMercator = true;
  LonLatArrayToMercator(m_corners.data(), 4);
  LonLatRectToMercator(m_extent);
  UpdateUnits();
  if (!m_bBlocked) return;
  // Each block is stretched on its own, so a tile follows the projection's change of scale with latitude.
  for (DemBlock& b : *m_blocks) {
    LonLatRectToMercator(b.rect);
    // The integer division is exact, because a blocked mesh has sides divisible by 15.
    b.colsPerUnit = (m_columns / kBlockSide) / (b.rect.xmax - b.rect.xmin);
    b.rowsPerUnit = (m_rows / kBlockSide) / (b.rect.ymax - b.rect.ymin);
  }
}

int GsiDemMesh::HeightAt(double x, double y) const {
  const MapRect& e = m_extent;
  // Written as a negated test so that a NaN coordinate also gives no data.
  if (m_heights.empty() || !(x >= e.xmin && x <= e.xmax && y >= e.ymin && y <= e.ymax)) return dem::kNoData;
  const double w = e.xmax - e.xmin;
  const double h = e.ymax - e.ymin;
  if (!(w > 0.0) || !(h > 0.0)) return dem::kNoData;
  // A point on the eastern edge computes to column m_columns and is pulled back to the last one.
  const int col = std::min(static_cast<int>((x - e.xmin) / w * m_columns), m_columns - 1);
  int fromBottom = std::min(static_cast<int>((y - e.ymin) / h * m_rows), m_rows - 1);
  if (m_bBlocked) {
    // Rows through the block row holding the point: in Web Mercator each block row has its own scale.
    const int side = m_rows / kBlockSide;
    fromBottom = m_rows - 1;  // the northern edge itself
    for (int i = 0; i < kBlockSide; ++i) {
      const MapRect& b = (*m_blocks)[static_cast<std::size_t>(i * kBlockSide)].rect;
      if (y >= b.ymin && y < b.ymax) {
        // With 3600 rows a block row has 240; a point halfway up block row 2 is 2 * 240 + 120 =
        // 600 rows from the bottom, so grid row 2999.
        fromBottom = std::min(i * side + static_cast<int>((y - b.ymin) / (b.ymax - b.ymin) * side), m_rows - 1);
        break;
      }
    }
  }
  const int row = m_rows - 1 - fromBottom;
  return m_heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                   static_cast<std::size_t>(col)];
}

// Measures between the south-western corner and a point one column east of it. 9.6 m becomes 10,
// while 0.9 m stays.
double GsiDemMesh::GetCellSizeMetres() const {
  if (m_columns <= 0) return 0.0;
  GeoPoint a{m_extent.xmin, m_extent.ymin};
  GeoPoint b{m_extent.xmin + (m_extent.xmax - m_extent.xmin) / m_columns, m_extent.ymin};
  // Measured on the ellipsoid: a Web-Mercator extent is taken back to degrees first.
  if (m_bMercator) {
    MercatorToLonLat(a);
    MercatorToLonLat(b);
  }
  const double d = GeodesicDistance(a, b);
  return d > 1.0 ? std::round(d) : d;
}

// The point comes in the mesh's current coordinates, is tested against the four corners, taken
// back to degrees if needed and projected into the zone; the cell is then found in the plane
// extent.
int GsiDemMesh::HeightAtPlane(double x, double y) const {
  if (m_heights.empty() || PointInPolygon(FPOINT{x, y}, 4, m_corners.data()) == 0) return dem::kNoData;
  GeoPoint p{x, y};
  if (m_bMercator) MercatorArrayToLonLat(&p, 1);
  if (!LatLonToPlaneRect(&p, 1, m_zone, "GRS80")) return dem::kNoData;
  const MapRect& e = m_planeExtent;
  const double w = e.xmax - e.xmin;
  const double h = e.ymax - e.ymin;
  if (!(w > 0.0) || !(h > 0.0)) return dem::kNoData;
  const double fx = (p.x - e.xmin) / w * m_columns;
  const double fy = (p.y - e.ymin) / h * m_rows;
  // Up to one cell beyond the eastern or northern edge is accepted and put on the last column or
  // row; beyond the other two edges there is no such margin.
  if (!(fx >= 0.0) || !(fy >= 0.0) || !(fx < m_columns + 1.0) || !(fy < m_rows + 1.0)) return dem::kNoData;
  const int col = std::min(static_cast<int>(fx), m_columns - 1);
  const int row = m_rows - 1 - std::min(static_cast<int>(fy), m_rows - 1);
  return m_heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                   static_cast<std::size_t>(col)];
}

// This is the centre of an equally large mesh next door: for x from 0 to 2 the eastern probe lies
// at 3.
FPOINT GsiDemMesh::NeighbourProbe(Side side) const {
  const double w = m_extent.xmax - m_extent.xmin;
  const double h = m_extent.ymax - m_extent.ymin;
  const double cx = (m_extent.xmin + m_extent.xmax) / 2.0;
  const double cy = (m_extent.ymin + m_extent.ymax) / 2.0;
  switch (side) {
    case kEast: return {cx + w, cy};
    case kNorth: return {cx, cy + h};
    case kWest: return {cx - w, cy};
    default: return {cx, cy - h};
  }
}

// The first match in the list wins, and a side without one stays null. The links are plain
// pointers without ownership, so they must be renewed when a linked mesh goes away.
void GsiDemMesh::FindNeighbours(const std::list<std::unique_ptr<GsiDemMesh>>& meshes) {
  m_neighbours = {};
  for (int s = 0; s < 4; ++s) {
    const FPOINT probe = NeighbourProbe(static_cast<Side>(s));
    for (const auto& m : meshes) {
      if (m.get() == this || m->m_columns != m_columns || m->m_rows != m_rows) continue;
      const MapRect& r = m->m_extent;
      if (probe.x > r.xmin && probe.x < r.xmax && probe.y > r.ymin && probe.y < r.ymax) {
        m_neighbours[s] = m.get();
        break;
      }
    }
  }
}

double GsiDemMesh::GetVneRecordSize(bool planeGrid) const {
  // Four bytes per cell, two for the height and two for the angle: 200 by 100 cells need 80128
  // bytes with the short head. Starting with a double keeps the product from overflowing.
  return 4.0 * m_columns * static_cast<double>(m_rows) + static_cast<double>(planeGrid ? kVneHeadV2 : kVneHeadV1);
}

bool GsiDemMesh::WriteVneRecord(std::FILE* file, bool planeGrid) const {
  // Zeroed first, so the name is terminated and unused head bytes are written as 0.
  std::uint8_t head[kVneHeadV2] = {};
  std::memcpy(head, m_name.data(), std::min<std::size_t>(m_name.size(), kMaxName));
  // The file holds longitude and latitude whatever the display uses.
  MapRect extent = m_extent;
  std::array<FPOINT, 4> corners = m_corners;
  if (m_bMercator) {
    MercatorRectToLonLat(extent);
    MercatorArrayToLonLat(corners.data(), 4);
  }
  dembytes::PutF64(head + 64, extent.xmin);
  dembytes::PutF64(head + 72, extent.ymin);
  dembytes::PutF64(head + 80, extent.xmax);
  dembytes::PutF64(head + 88, extent.ymax);
  dembytes::PutI32(head + 96, m_columns);
  dembytes::PutI32(head + 100, m_rows);
  head[kVneUnitByte] = m_bDecimetre ? 1 : 0;
  if (planeGrid) {
    dembytes::PutI32(head + 128, m_zone);
    dembytes::PutF64(head + 132, m_planeExtent.xmin);
    dembytes::PutF64(head + 140, m_planeExtent.ymin);
    dembytes::PutF64(head + 148, m_planeExtent.xmax);
    dembytes::PutF64(head + 156, m_planeExtent.ymax);
    for (int i = 0; i < 4; ++i) {
      // Each corner takes 16 bytes, x then y: corner 2 lies at 196 and 204.
      dembytes::PutF64(head + 164 + 16 * i, corners[static_cast<std::size_t>(i)].x);
      dembytes::PutF64(head + 172 + 16 * i, corners[static_cast<std::size_t>(i)].y);
    }
  }
  const std::size_t headSize = planeGrid ? kVneHeadV2 : kVneHeadV1;
  if (std::fwrite(head, 1, headSize, file) != headSize) return false;
  const std::size_t cells = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
  // The head is already written here, so a false result can leave part of a record in the file.
  if (m_heights.size() != cells) return false;
  if (!dembytes::WriteI16(file, m_heights.data(), cells)) return false;
  if (m_angles.size() == cells) return dembytes::WriteI16(file, m_angles.data(), cells);
  // Zeros stand in for angles of the wrong count, so the record keeps its full size.
  const std::vector<std::int16_t> flat(cells, 0);
  return dembytes::WriteI16(file, flat.data(), cells);
}

// The record holds degrees and the Mercator flag is not reset, so the mesh read into must not have
// been converted. The path is not part of the record.
bool GsiDemMesh::ReadVneRecord(dembytes::Input& in, bool planeGrid, bool keepUnit) {
  const std::size_t headSize = planeGrid ? kVneHeadV2 : kVneHeadV1;
  const std::uint8_t* p = in.Take(headSize);
  if (!p) return false;
  std::uint8_t data[kVneHeadV2] = {};
  std::memcpy(data, p, headSize);
  const std::int32_t columns = dembytes::GetI32(data + 96);
  const std::int32_t rows = dembytes::GetI32(data + 100);
  if (columns <= 0 || rows <= 0) return false;
  const std::uint64_t cells = static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows);
  // Sizes are checked against the bytes there before anything is allocated.
  if (cells > in.Remaining() / 4) return false;
  const std::size_t n = static_cast<std::size_t>(cells);
  // Read into local vectors, so that a record cut short leaves the members untouched.
  std::vector<std::int16_t> heights(n);
  std::vector<std::int16_t> angles(n);
  if (!(p = in.Take(2 * n))) return false;
  dembytes::ReadI16(p, heights.data(), n);
  if (!(p = in.Take(2 * n))) return false;
  dembytes::ReadI16(p, angles.data(), n);

  // The extra byte ends a name that fills all 63.
  char name[kMaxName + 1] = {};
  std::memcpy(name, data, kMaxName);
  SetName(name);
  m_extent = {dembytes::GetF64(data + 64), dembytes::GetF64(data + 72), dembytes::GetF64(data + 80),
              dembytes::GetF64(data + 88)};
  m_columns = columns;
  m_rows = rows;
  m_bDecimetre = keepUnit && data[kVneUnitByte] == 1;
  if (planeGrid) {
    m_zone = dembytes::GetI32(data + 128);
    m_planeExtent = {dembytes::GetF64(data + 132), dembytes::GetF64(data + 140), dembytes::GetF64(data + 148),
                     dembytes::GetF64(data + 156)};
    for (int i = 0; i < 4; ++i) {
      m_corners[static_cast<std::size_t>(i)] = {dembytes::GetF64(data + 164 + 16 * i),
                                                dembytes::GetF64(data + 172 + 16 * i)};
    }
  } else {
    m_corners = CornersOf(m_extent);
  }
  m_heights = std::move(heights);
  m_angles = std::move(angles);
  UpdateUnits();
  return true;
}
