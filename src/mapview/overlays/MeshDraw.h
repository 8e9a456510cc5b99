#pragma once
// The Japanese standard regional mesh drawn over the map: first-level meshes (1 degree x 40'), 1:50,000
// sheets (15' x 10'), second-level meshes (7.5' x 5') and third-level meshes (45" x 30"), their codes and
// the 1:25,000 sheet names, from the built-in mesh tables (geodesy/MeshTables.h). Owned by the map view and
// drawn straight onto its DC after the cached map.
#include <functional>
#include <string>
#include <vector>

#include "view/DecorationSettings.h"
#include "view/VcCoord.h"

struct MeshTables;

class MeshDraw : public VcCoord {
 public:
  // One mesh cell: code, box (degrees) and corners SW, SE, NW, NE as (longitude, latitude).
  struct Cell {
    int code = 0;
    MapRect box;
    MapPoint corners[4];
  };
  enum : int { SET_FIRST = 0, SET_SHEET50K = 1, SET_SECOND = 2 };

  // From the built-in tables, or from given ones.
  MeshDraw();
  explicit MeshDraw(const MeshTables& tables);
  ~MeshDraw() override;

  static void SetDefaults(MeshDispSettings& settings);
  bool SetSettings(const MeshDispSettings& settings);
  const MeshDispSettings& GetSettings() const { return m_settings; }
  // Any line or code switch on (the sheet-name switch is not looked at).
  bool IsAnythingShown() const;

  // Web-Mercator display, once.
  void SetWebMercator();
  bool IsWebMercator() const { return m_mercator; }

  // The 1:25,000 sheet name of a second-level code (CP932), empty when there is none; FindSheetName25000
  // unless replaced.
  void SetSheetNameLookup(std::function<std::string(int)> lookup) { m_sheetName = std::move(lookup); }

  void Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);

  const std::vector<Cell>& GetCells(int set) const { return m_cells[set]; }

 private:
  // The cell's corners in map units (SW, SE, NE, NW) and its box; false when the code has no cell.
  bool CellQuad(int set, std::size_t i, MapPoint quad[4], MapRect& box) const;
  void DrawSetLines(CDC* dc, int set, COLORREF colour, int style);
  void DrawThirdLines(CDC* dc);
  void DrawSetLabels(CDC* dc, int set);
  void DrawThirdLabels(CDC* dc);
  // Writes one or two centred lines in the visible middle of a device rectangle unless they would reach
  // the client rectangle's edges.
  void PlaceLabel(CDC* dc, const RECT& cell, const std::string& first, const std::string& second);
  void ShiftPoint(POINT& p) const;

  MeshDispSettings m_settings;
  std::vector<Cell> m_cells[3];
  std::vector<MapPoint> m_mercatorSw[3];    // nominal south-west corner, Web-Mercator metres
  std::vector<double> m_mercatorNorth[3];   // y of the nominal north edge
  std::function<std::string(int)> m_sheetName;
  bool m_mercator = false;
};
