/*
 * Draws the lines and labels of three tabulated mesh sets, plus a third mesh derived by dividing
 * each second-mesh cell into ten by ten. Draw weighs the switches against the scale, stores the
 * transform and rectangles, and runs the line passes before the label passes so that text lies on
 * top. The passes get their geometry from CellQuad, which returns a cell's corners in map units,
 * either from the table (tokyoDatum) or computed from the cell's code. With Web Mercator on, the
 * computed corners come from arrays that SetWebMercator fills in advance.
 */
#include "mapview/overlays/MeshDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "mapview/overlays/OverlayDrawCulling.h"
#include "geodesy/MeshTables.h"
#include "geodesy/SheetNames25000.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "view/LineStyle.h"

namespace {

// Width (degrees of longitude) and height (degrees of latitude) of the cells of each set.
constexpr double kMeshCellWidth[3] = {1.0, 0.25, 0.125};
// 40, 10 and 5 minutes of arc, in the set order of m_cells: first mesh, 50k sheets, second mesh.
constexpr double kMeshCellHeight[3] = {40.0 / 60.0, 10.0 / 60.0, 5.0 / 60.0};

// A 50k sheet goes through the second-mesh decoder: its code is that of the second-mesh cell in
// its south-west corner, from which the sheet's own width and height are measured.
bool MeshNominalSouthWest(int set, int code, double& lat, double& lon) {
  return set == MeshDraw::SET_FIRST ? FirstMeshToLatLon(code, lat, lon) : SecondMeshToLatLon(code, lat, lon);
}

// Adds 0.5 and truncates, within the device range.
int MeshRound(double v) { return static_cast<int>(std::clamp(v + 0.5, -1e9, 1e9)); }

// f = 0 gives a and f = 1 gives b.
MapPoint MeshLerp(const MapPoint& a, const MapPoint& b, double f) {
  return MapPoint{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

}  // namespace

MeshDraw::MeshDraw() : MeshDraw(BuiltInMeshTables()) {}

MeshDraw::MeshDraw(const MeshTables& tables) {
  m_sheetName = [](int code) {
    const char* name = FindSheetName25000(code);
    // A null result becomes an empty string, which DrawSetLabels takes as a sheet without a name.
    return name ? std::string(name) : std::string();
  };
  const std::vector<MeshTableRecord>* sets[3] = {&tables.first, &tables.sheets50k, &tables.second};
  for (int s = 0; s < 3; ++s) {
    m_cells[s].reserve(sets[s]->size());
    for (const MeshTableRecord& r : *sets[s]) {
      Cell c;
      c.code = r.v[MESH_CODE];
      // Each corner is a latitude followed by a longitude in packed degrees, minutes and seconds:
      // corner 1 reads its latitude from v[3] and its longitude from v[4]. The order is SW, SE,
      // NW, NE.
      for (int k = 0; k < 4; ++k) {
        c.corners[k] = MapPoint{PackedDmsToDegrees(r.v[2 + 2 * k]), PackedDmsToDegrees(r.v[1 + 2 * k])};
      }
      // Table cells may be slightly skewed, so the box takes the outermost of the two corners on
      // each side. That makes it suitable for culling, not for placing labels.
      c.box.xmin = std::min(c.corners[0].x, c.corners[2].x);
      c.box.xmax = std::max(c.corners[1].x, c.corners[3].x);
      c.box.ymin = std::min(c.corners[0].y, c.corners[1].y);
      c.box.ymax = std::max(c.corners[2].y, c.corners[3].y);
      m_cells[s].push_back(c);
    }
  }
}

MeshDraw::~MeshDraw() = default;

void MeshDraw::SetDefaults(MeshDispSettings& settings) { settings = MeshDispSettings{}; }

bool MeshDraw::SetSettings(const MeshDispSettings& settings) {
  if (settings == m_settings) return false;
  m_settings = settings;
  return true;
}

bool MeshDraw::IsAnythingShown() const {
  const MeshDispSettings& s = m_settings;
  return s.lines1 || s.lines2 || s.lines3 || s.lines50 || s.codes1 || s.codes2 || s.codes3 || s.codes50;
}

void MeshDraw::SetWebMercator() {
  // The arrays depend on the cell codes alone, so they are computed once.
  if (m_mercator) return;
  m_mercator = true;
  for (int s = 0; s < 3; ++s) {
    m_mercatorSw[s].resize(m_cells[s].size());
    m_mercatorNorth[s].resize(m_cells[s].size());
    for (std::size_t i = 0; i < m_cells[s].size(); ++i) {
      double lat = 0.0, lon = 0.0;
      MeshNominalSouthWest(s, m_cells[s][i].code, lat, lon);
      m_mercatorSw[s][i] = MapPoint{LonToMercatorX(lon), LatToMercatorY(lat)};
      // The north edge needs its own projection, because Mercator y does not grow evenly with
      // latitude. The east edge is not stored, as CellQuad can get it by adding a width.
      m_mercatorNorth[s][i] = LatToMercatorY(lat + kMeshCellHeight[s]);
    }
  }
}

// The corners go round the cell as SW, SE, NE, NW, and the drawing code relies on that order. On
// false, which means the code could not be decoded, quad and box are not filled in and the caller
// has to skip the cell.
bool MeshDraw::CellQuad(int set, std::size_t i, MapPoint quad[4], MapRect& box) const {
  const Cell& c = m_cells[set][i];
  if (m_settings.tokyoDatum) {
    const MapPoint* k = c.corners;
    quad[0] = k[0];
    quad[1] = k[1];
    // The table has NW before NE, so the last two change places to keep the corners going round
    // the cell.
    quad[2] = k[3];
    quad[3] = k[2];
    box = c.box;
    if (m_mercator) {
      for (int j = 0; j < 4; ++j) LonLatToMercator(quad[j]);
      LonLatRectToMercator(box);
    }
    return true;
  }
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  if (m_mercator) {
    x0 = m_mercatorSw[set][i].x;
    y0 = m_mercatorSw[set][i].y;
    // Mercator x is proportional to longitude, so the projected width of a cell is the same
    // wherever it lies.
    x1 = x0 + LonToMercatorX(kMeshCellWidth[set]);
    y1 = m_mercatorNorth[set][i];
  } else {
    if (!MeshNominalSouthWest(set, c.code, y0, x0)) return false;
    x1 = x0 + kMeshCellWidth[set];
    y1 = y0 + kMeshCellHeight[set];
  }
  quad[0] = MapPoint{x0, y0};
  quad[1] = MapPoint{x1, y0};
  quad[2] = MapPoint{x1, y1};
  quad[3] = MapPoint{x0, y1};
  box = MapRect{x0, y0, x1, y1};
  return true;
}

void MeshDraw::ShiftPoint(POINT& p) const {
  // In this mode the target's origin is the corner of the paint rectangle, so client coordinates
  // have to be moved by it.
  if (m_printing == 2) {
    p.x -= m_clip.left;
    p.y -= m_clip.top;
  }
}

void MeshDraw::DrawSetLines(CDC* dc, int set, COLORREF colour, int style) {
  CPen pen;
  if (CreateStylePen(style, colour, pen) == PEN_KIND_DRAWN) return;
  dc->SelectObject(&pen);
  for (std::size_t i = 0; i < m_cells[set].size(); ++i) {
    MapPoint quad[4];
    MapRect box;
    if (!CellQuad(set, i, quad, box) || IsRectOutside(box)) continue;
    POINT pts[5];
    for (int k = 0; k < 4; ++k) {
      MapToDevice(quad[k], pts[k]);
      ShiftPoint(pts[k]);
    }
    // Repeats the first corner, since Polyline does not close the figure itself.
    pts[4] = pts[0];
    dc->Polyline(pts, 5);
  }
  dc->SelectStockObject(BLACK_PEN);
}

void MeshDraw::DrawThirdLines(CDC* dc) {
  CPen pen;
  if (CreateStylePen(m_settings.style3, m_settings.colour3, pen) == PEN_KIND_DRAWN) return;
  dc->SelectObject(&pen);
  // With the second-mesh lines on, steps 0 and 10 are left out because Draw puts those borders
  // down in their own pen; otherwise all eleven lines are drawn each way.
  const int from = m_settings.lines2 ? 1 : 0, to = m_settings.lines2 ? 9 : 10;
  for (std::size_t i = 0; i < m_cells[SET_SECOND].size(); ++i) {
    MapPoint quad[4];
    MapRect box;
    if (!CellQuad(SET_SECOND, i, quad, box) || IsRectOutside(box)) continue;
    MapPoint d[4];  // SW, SE, NE, NW in device units
    // Kept as fractions so that rounding happens once per line end. Dividing corners that were
    // already rounded would space the lines unevenly.
    for (int k = 0; k < 4; ++k) MapToDeviceF(quad[k], d[k]);
    for (int j = from; j <= to; ++j) {
      // With device x 100 at the west edge and 200 at the east, j = 3 puts the line at x 130.
      const double f = j / 10.0;
      // A meridian-like line from the south edge to the north edge, then a parallel-like one.
      const MapPoint a = MeshLerp(d[0], d[1], f), b = MeshLerp(d[3], d[2], f);
      const MapPoint c = MeshLerp(d[0], d[3], f), e = MeshLerp(d[1], d[2], f);
      POINT p[4] = {{MeshRound(a.x), MeshRound(a.y)}, {MeshRound(b.x), MeshRound(b.y)},
                    {MeshRound(c.x), MeshRound(c.y)}, {MeshRound(e.x), MeshRound(e.y)}};
      for (POINT& q : p) ShiftPoint(q);
      dc->MoveTo(p[0].x, p[0].y);
      dc->LineTo(p[1].x, p[1].y);
      dc->MoveTo(p[2].x, p[2].y);
      dc->LineTo(p[3].x, p[3].y);
    }
  }
  dc->SelectStockObject(BLACK_PEN);
}

// Centres the text in the part of the cell that lies within the client area, so a large cell that
// is partly out of view still gets its label. An empty second string means a single line.
void MeshDraw::PlaceLabel(CDC* dc, const RECT& cell, const std::string& first, const std::string& second) {
  const RECT& client = m_client;
  const long left = std::max(cell.left, client.left), right = std::min(cell.right, client.right);
  const long top = std::max(cell.top, client.top), bottom = std::min(cell.bottom, client.bottom);
  if (left >= right || top >= bottom) return;
  const SIZE a = dc->GetTextExtent(first);
  const SIZE b = second.empty() ? SIZE{0, 0} : dc->GetTextExtent(second);
  const long width = std::max(a.cx, b.cx), height = a.cy + b.cy;
  const long cx = (left + right) / 2, cy = (top + bottom) / 2;
  const long x0 = cx - width / 2, y0 = cy - height / 2;
  if (x0 < client.left + 1 || x0 + width > client.right - 1 || y0 < client.top + 1 ||
      y0 + height > client.bottom - 2) {
    return;
  }
  // x is the centre and y the top of the text, matching the TA_CENTER | TA_TOP alignment that Draw
  // sets.
  POINT p{static_cast<int>(cx), static_cast<int>(y0)};
  ShiftPoint(p);
  dc->TextOut(p.x, p.y, first);
  if (!second.empty()) dc->TextOut(p.x, p.y + a.cy, second);
}

void MeshDraw::DrawSetLabels(CDC* dc, int set) {
  const MeshDispSettings& s = m_settings;
  const COLORREF colour = set == SET_FIRST ? s.colour1 : set == SET_SECOND ? s.colour2 : s.colour50;
  const int transparent = set == SET_FIRST ? s.transparent1 : set == SET_SECOND ? s.transparent2 : s.transparent50;
  dc->SetTextColor(colour);
  dc->SetBkMode(transparent ? TRANSPARENT : OPAQUE);
  for (std::size_t i = 0; i < m_cells[set].size(); ++i) {
    MapPoint quad[4];
    MapRect box;
    if (!CellQuad(set, i, quad, box) || IsRectOutside(box)) continue;
    MapRect inner = box;
    if (s.tokyoDatum) {
      // Takes the innermost edge on each side, giving a rectangle inside the skewed cell; centring
      // in the outer box could push the text towards a neighbour.
      inner = MapRect{std::max(quad[0].x, quad[3].x), std::max(quad[0].y, quad[1].y), std::min(quad[1].x, quad[2].x),
                      std::min(quad[2].y, quad[3].y)};
    }
    RECT r{};
    MapRectToDevice(inner, r);
    const int code = m_cells[set][i].code;
    char buf[32];
    std::string first, second;
    if (set == SET_FIRST) {
      std::snprintf(buf, sizeof buf, "%04d", code);
      first = buf;
    } else if (set == SET_SHEET50K) {
      std::snprintf(buf, sizeof buf, "%06d", code);
      first = buf;
    } else {
      std::snprintf(buf, sizeof buf, "%06d", code);
      const std::string name = s.names2 && m_sheetName ? m_sheetName(code) : std::string();
      // With codes on, the name goes on a second line under the code, and an empty name leaves
      // just the code.
      if (s.codes2) {
        first = buf;
        second = name;
      } else {
        // A sheet the table does not name is labelled by its code.
        first = name.empty() ? std::string(buf) : name;
      }
    }
    PlaceLabel(dc, r, first, second);
  }
}

void MeshDraw::DrawThirdLabels(CDC* dc) {
  const MeshDispSettings& s = m_settings;
  dc->SetTextColor(s.colour3);
  dc->SetBkMode(s.transparent3 ? TRANSPARENT : OPAQUE);
  for (std::size_t i = 0; i < m_cells[SET_SECOND].size(); ++i) {
    MapPoint quad[4];
    MapRect box;
    if (!CellQuad(SET_SECOND, i, quad, box) || IsRectOutside(box)) continue;
    MapPoint d[4];
    for (int k = 0; k < 4; ++k) MapToDeviceF(quad[k], d[k]);
    const int code = m_cells[SET_SECOND][i].code;
    // r counts rows from the south and c columns from the west, so the number grows eastwards
    // first and then northwards.
    for (int r = 0; r < 10; ++r) {
      for (int c = 0; c < 10; ++c) {
        // Corners of the sub-cell inside the device quadrilateral.
        const MapPoint sw = MeshLerp(MeshLerp(d[0], d[1], c / 10.0), MeshLerp(d[3], d[2], c / 10.0), r / 10.0);
        const MapPoint ne =
            MeshLerp(MeshLerp(d[0], d[1], (c + 1) / 10.0), MeshLerp(d[3], d[2], (c + 1) / 10.0), (r + 1) / 10.0);
        // Device y normally grows downwards, which makes the north corner the smaller value; min
        // and max put the edges in the order PlaceLabel expects.
        const RECT cell{MeshRound(std::min(sw.x, ne.x)), MeshRound(std::min(sw.y, ne.y)),
                        MeshRound(std::max(sw.x, ne.x)), MeshRound(std::max(sw.y, ne.y))};
        // Rejects sub-cells out of view before any text is formatted or measured, which matters
        // with a hundred of them per cell.
        if (cell.right <= m_client.left || cell.left >= m_client.right || cell.bottom <= m_client.top ||
            cell.top >= m_client.bottom) {
          continue;
        }
        char buf[32];
        if (s.twoDigits3) {
          std::snprintf(buf, sizeof buf, "%02d", r * 10 + c);
        } else {
          // For cell 533946 with r = 4 and c = 7 this gives 53394647; the short form above gives
          // 47.
          std::snprintf(buf, sizeof buf, "%08lld", static_cast<long long>(code) * 100 + r * 10 + c);
        }
        PlaceLabel(dc, cell, buf, std::string());
      }
    }
  }
}

void MeshDraw::Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  if (!dc || t.sx == 0.0) return;
  const MeshDispSettings& s = m_settings;
  const double scale = t.scaleDenominator;
  // Each label kind has a largest scale denominator, beyond which its cells get too small for
  // text. At 1:1000000 first-mesh and 50k codes can still appear but second-mesh labels cannot.
  // The two-digit third codes stay on up to 230000, the eight-digit ones up to 70000.
  const bool labels1 = s.codes1 && scale < 12000000.0;
  const bool labels2 = (s.codes2 || s.names2) && scale < 900000.0;
  const bool labels3 = s.codes3 && scale < (s.twoDigits3 ? 230000.0 : 70000.0);
  const bool labels50 = s.codes50 && scale < 1800000.0;
  const bool lines3 = s.lines3 && scale < 1800000.0;
  if (!(labels1 || labels2 || labels3 || labels50 || lines3 || s.lines1 || s.lines2 || s.lines50)) return;

  SetTransform(t);
  if (t.sy != 0.0) {
    m_unitsPerPixel[0] = 1.0 / t.sx;
    m_unitsPerPixel[1] = 1.0 / std::abs(t.sy);
  }
  m_client = client;
  m_clip = paint;
  if (!SetVisibleFromDevice(*this, paint, 4)) return;

  // The finest mesh goes first, so the lines of the larger cells are drawn over it where they
  // coincide.
  if (lines3) DrawThirdLines(dc);
  if (s.lines2) DrawSetLines(dc, SET_SECOND, s.colour2, s.style2);
  if (s.lines50) DrawSetLines(dc, SET_SHEET50K, s.colour50, s.style50);
  if (s.lines1) DrawSetLines(dc, SET_FIRST, s.colour1, s.style1);
  if (!(labels1 || labels2 || labels3 || labels50)) return;

  CFont font;
  CreateFontByHeight(-13, 400, "ＭＳ ゴシック"_sj, font);
  CFont* oldFont = dc->SelectObject(&font);
  const unsigned oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
  // Read and not set here, because each label pass chooses its own text colour and background
  // mode; both are put back at the end.
  const COLORREF oldText = dc->GetTextColor();
  const int oldMode = dc->GetBkMode();
  if (labels3) DrawThirdLabels(dc);
  if (labels2) DrawSetLabels(dc, SET_SECOND);
  if (labels50) DrawSetLabels(dc, SET_SHEET50K);
  if (labels1) DrawSetLabels(dc, SET_FIRST);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  dc->SetTextAlign(oldAlign);
  // The old font returns to the DC before the local one is destroyed.
  dc->SelectObject(oldFont);
}
