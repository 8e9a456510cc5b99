#pragma once
// One rectangular height grid read from one file (or one record of a ".vne" cache).
#include <array>
#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "picture/Dib.h"
#include "styling/DemIntervalTintStyle.h"
#include "styling/DemTintStyle.h"
#include "util/Geometry.h"

class CDC;
class DemTintPainter;
class VcCoord;
class GsiDem;
namespace dembytes {
class Input;
}

// Height value conventions shared by every kind.
namespace dem {
// A cell without data: never classified, drawn transparent, skipped by queries.
inline constexpr int kNoData = -10000;
// Tenth-metre heights above 3276.7 m are stored 65536 lower; values below this are unwrapped.
inline constexpr int kWrapBelow = -20000;
// A stored tenth-metre value as a true tenth-metre value.
inline int UnwrapTenths(int v) { return v < kWrapBelow ? v + 65536 : v; }
// `cells` copies of `value`, on memory given in huge pages where the system allows: a grid of millions of
// cells is otherwise faulted in page by page. May throw std::bad_alloc.
void AssignGrid(std::vector<std::int16_t>& grid, std::size_t cells, std::int16_t value);
}  // namespace dem

// What GsiDem::Draw hands to each mesh.
struct DemDrawParams {
  RECT clip{};           // device pixels
  int opacity = 255;
  bool multiply = false;
  bool frame = false;    // outline of each mesh
  bool quad = false;     // drawn warped through the four corners
  bool printing = false; // device coordinates straight to the printer, not shifted by the clip corner
};

// What a file reader hands over: one grid of heights with its place, unit and kind.
struct DemGrid {
  int kind = 0;          // the elevation kind the reader read for, 1-13
  std::string path;      // the source file (CP932)
  std::string name;      // the name shown in lists
  MapRect extent;        // degrees of longitude and latitude
  int columns = 0;
  int rows = 0;
  std::vector<std::int16_t> heights;  // columns x rows, row 0 northern
  bool decimetre = false;             // GeoTIFF heights held in tenths of a metre
  int meshCode = 0;
  int zone = 0;           // plane-grid kinds: the plane-rectangular zone
  MapRect planeExtent;    // plane-grid kinds: the sheet in plane metres
  bool hasCorners = false;
  std::array<FPOINT, 4> corners{};  // lower-left, upper-left, upper-right, lower-right
  // ASTER tiles: drawn in 15 x 15 blocks and moved by the ASTER offset; `planeExtent` is then the tile's
  // own extent in degrees, before the offset.
  bool blocked = false;
};

// One of the 15 x 15 parts a blocked mesh is drawn in: its place on the map and the scale of its part of
// the mesh's picture there (block k shows the part in block row k / 15 from the bottom and block column
// k % 15 from the left).
struct DemBlock {
  MapRect rect;
  double colsPerUnit = 0.0;
  double rowsPerUnit = 0.0;
};

class GsiDemMesh {
 public:
  static constexpr int kMaxName = 63;
  static constexpr int kBlockSide = 15;
  static constexpr int kBlockCount = kBlockSide * kBlockSide;
  enum Side { kEast = 0, kNorth, kWest, kSouth };

  GsiDemMesh() = default;
  explicit GsiDemMesh(const GsiDem& owner);
  virtual ~GsiDemMesh() = default;
  GsiDemMesh(const GsiDemMesh&) = delete;
  GsiDemMesh& operator=(const GsiDemMesh&) = delete;

  // Takes a reader's grid; false (mesh unchanged) when the grid's size does not match its heights or the
  // extent is empty or not a number.
  bool SetFromGrid(DemGrid&& grid);

  const MapRect& GetExtent() const { return m_extent; }
  void SetExtent(const MapRect& extent);
  const MapRect& GetPlaneExtent() const { return m_planeExtent; }
  const std::array<FPOINT, 4>& GetCorners() const { return m_corners; }
  int GetZone() const { return m_zone; }
  int GetMeshCode() const { return m_meshCode; }
  int GetNoData() const { return m_noData; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name);
  const std::string& GetPath() const { return m_path; }
  void SetPath(const std::string& path);
  // The file name without folder and extension, for finding files already loaded.
  const std::string& GetBaseName() const { return m_baseName; }
  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  bool IsMercator() const { return m_bMercator; }
  bool IsDecimetre() const { return m_bDecimetre; }
  bool IsBlocked() const { return m_bBlocked; }

  // Block k lies in block row k / 15 from the south and block column k % 15 from the west; blocked meshes
  // only.
  const DemBlock& GetBlock(int k) const { return (*m_blocks)[static_cast<std::size_t>(k)]; }
  // Blocked meshes: the extent becomes the unshifted one moved by (dx, dy) degrees, the blocks with it, all
  // in degrees again (the caller converts to Web Mercator). Other meshes stay where they are.
  void SetOffset(double dx, double dy);

  const std::vector<std::int16_t>& Heights() const { return m_heights; }
  std::vector<std::int16_t>& Heights() { return m_heights; }
  // Slope angles in hundredths of a degree, one per cell (zero until computed).
  const std::vector<std::int16_t>& Angles() const { return m_angles; }
  std::vector<std::int16_t>& Angles() { return m_angles; }

  // Every no-data cell takes the other mesh's height at the same index; false, nothing changed, when the
  // grids differ in size.
  bool FillNoDataFrom(const GsiDemMesh& other);
  // Tenths of a metre to whole metres (half away from zero); no-data cells stay.
  void ConvertTenthsToMetres();
  // Extent, corners and units into Web-Mercator metres.
  void ToMercator();

  // The stored value of the cell under a point inside the extent; no data outside.
  int HeightAt(double x, double y) const;
  // The same for the plane-grid kinds, through the sheet in the plane-rectangular zone; no data outside
  // the four corners.
  int HeightAtPlane(double x, double y) const;
  // Ground width of one column in metres along the southern edge; whole metres above 1 m.
  double GetCellSizeMetres() const;

  const GsiDemMesh* GetNeighbour(Side side) const { return m_neighbours[side]; }
  // Links the meshes of the list with the same grid size whose extent holds the point one mesh width or
  // height away from this one's centre.
  void FindNeighbours(const std::list<std::unique_ptr<GsiDemMesh>>& meshes);
  void SetNeighbour(Side side, const GsiDemMesh* mesh) { m_neighbours[side] = mesh; }
  // The point one mesh width or height beyond the centre on a side.
  FPOINT NeighbourProbe(Side side) const;

  // ".vne" record: head of 128 bytes, or 256 with the plane-grid fields, then heights and angles.
  double GetVneRecordSize(bool planeGrid) const;
  // False on a failed write.
  bool WriteVneRecord(std::FILE* file, bool planeGrid) const;
  // Reads one record; false, the mesh unchanged, when it is cut short or its sizes do not fit the bytes
  // left. `keepUnit`: the head's unit byte counts (GeoTIFF meshes).
  bool ReadVneRecord(dembytes::Input& in, bool planeGrid, bool keepUnit);

  // Hill shading and painting.
  // Slope angles of every cell with a height, from the exaggeration of the tint; water and no-data cells
  // keep theirs.
  void ComputeShadeAngles(const DemTintStyle& tint);
  // Slope angle of cell j of the middle row, from three rows with their edge values (hundredths of a degree).
  int ShadeAngle(const int* upper, const int* middle, const int* lower, int j) const;
  // Row `row` (-1 and `rows` reach into the north and south neighbours, else the mesh's own first or last
  // row) into columns + 2 values, with the west and east neighbours' values at the ends (else its own).
  void GetRowWithEdges(int row, int* buffer) const;
  // The picture under the class tint with hill shading, or under the interval tint.
  void PaintTint(const DemTintStyle& tint);
  void PaintTint(const DemTintPainter& painter);
  void PaintInterval(const DemIntervalTintStyle& interval);
  // Draws the picture over its extent (or warped through the corners) with the coordinates' transform and
  // visible rectangle; false when the mesh lies outside the view. Without a DC nothing is drawn.
  bool Draw(CDC* dc, const VcCoord& coord, const DemDrawParams& params) const;
  // The painted picture: 24 bits, columns x rows, row 0 at the top; empty until painted.
  const CDib& Picture() const { return m_picture; }
  // Cell sizes in metres (in tenths of a metre for grids in tenths) set by ComputeShadeAngles.
  double GetCellSizeEast() const { return m_cellEast; }
  double GetCellSizeNorth() const { return m_cellNorth; }

 private:
  void UpdateUnits();
  // Block rectangles over the extent in degrees, with the mesh's units.
  void PlaceBlocks();
  // The part of the picture (pixels, rows counted from the bottom) over a map rectangle.
  void DrawPicture(CDC* dc, const VcCoord& coord, const DemDrawParams& params, const RECT& part,
                   const MapRect& rect, double colsPerUnit, double rowsPerUnit) const;

  bool m_bMercator = false;
  bool m_bBlocked = false;
  bool m_bDecimetre = false;
  std::string m_path;
  std::string m_baseName;
  std::string m_name;
  MapRect m_extent;
  MapRect m_planeExtent;
  int m_zone = 0;
  int m_noData = -9999;
  int m_meshCode = 0;
  int m_columns = 0;
  int m_rows = 0;
  double m_colsPerUnit = 0.0;
  double m_rowsPerUnit = 0.0;
  std::array<FPOINT, 4> m_corners{};
  std::vector<std::int16_t> m_heights;
  std::vector<std::int16_t> m_angles;
  std::array<const GsiDemMesh*, 4> m_neighbours{};
  std::unique_ptr<std::array<DemBlock, kBlockCount>> m_blocks;
  int m_kind = 0;
  double m_z = 3.0;
  double m_cellEast = 1.0;
  double m_cellNorth = 1.0;
  CDib m_picture;
};
