/*
 * Reads a GeoJSON tile into polygons, each with a fill colour and, where the data has it, a period
 * text, then draws and hit-tests them. File and memory input both end in ReadGeoJson, which
 * collects geometry and property rows side by side, builds the layer and, for a Mercator tile,
 * converts it. Colours and periods are matched to polygons by position, so the two lists must keep
 * the same order and length. Drawing sets up the view in the base class, and HitTest relies on the
 * scale left by it.
 */
#include "tiles/VecTileData.h"

#include <cstdio>
#include <memory>

#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"
#include "tiles/ImgAuto.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/Json.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kVecTileHatchStyle = 6;
constexpr COLORREF kVecTileBorder = RGB(192, 192, 192);
// Mercator northings grow without bound towards the poles, so latitudes are held to this range
// before the conversion.
constexpr double kVecTileBoundsLatLimit = 86.0;

// A string or a number as written; anything else is empty.
std::string ValueText(const JsonValue& v) {
  if (v.kind == JSON_STRING || v.kind == JSON_NUMBER) return vn::Utf8ToSjis(v.text);
  return std::string();
}

// Positions are longitude first, which gives x and then y. Entries that are no array or have fewer
// than two values are dropped; a third value, such as a height, is ignored.
Gen::GeoJsonRing ReadRing(const JsonValue& ring) {
  Gen::GeoJsonRing out;
  out.reserve(ring.elements.size());
  for (const JsonValue& pos : ring.elements) {
    if (pos.kind != JSON_ARRAY || pos.elements.size() < 2) continue;
    out.push_back(MapPoint{pos.elements[0].number, pos.elements[1].number});
  }
  return out;
}

// A ring without usable positions is kept as an empty one, so the first ring of the part stays
// first.
std::vector<Gen::GeoJsonRing> ReadPart(const JsonValue& rings) {
  std::vector<Gen::GeoJsonRing> part;
  part.reserve(rings.elements.size());
  for (const JsonValue& ring : rings.elements) part.push_back(ReadRing(ring));
  return part;
}

}  // namespace

// For example "#FF8000" is read as the pairs at 1, 3 and 5: red 255, green 128, blue 0. An empty
// text, as a feature without the property gives, ends up grey.
COLORREF ParseHexColor(const std::string& text) {
  if (text.size() != 7) return RGB(128, 128, 128);
  const unsigned r = ParseHexField(text.c_str() + 1, 2);
  const unsigned g = ParseHexField(text.c_str() + 3, 2);
  const unsigned b = ParseHexField(text.c_str() + 5, 2);
  return RGB(r, g, b);
}

VecTileData::VecTileData(int kindId, bool mercator) : m_bMercator(mercator), m_nKindId(kindId) {
  SetGeomType(GEOM_POLYGON);
  SetDatum(DATUM_JGD2011);
  SetCoordSystem(COORD_LATLON);
  SetCoordUnit(UNIT_DEGREE);
}

VecTileData::~VecTileData() = default;

// The size is checked before the buffer is allocated, so an oversized file costs no memory. The
// text is cut to the bytes really read, which keeps a short read from leaving zero bytes at its
// end.
int VecTileData::ReadFile(const char* path) {
  FILE* f = vn::OpenFile(path, "rb");
  if (!f) return FR_CANNOT_OPEN;
  const std::int64_t size = GetStreamSize(f);
  if (size <= 0 || static_cast<std::uint64_t>(size) > kVecTileMaxBytes) {
    std::fclose(f);
    return 0;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  const std::size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  text.resize(got);
  return ReadGeoJson(text);
}

int VecTileData::ReadBytes(const char* bytes, std::size_t length) {
  if (!bytes || length == 0 || length > kVecTileMaxBytes) return 0;
  return ReadGeoJson(std::string(bytes, length));
}

int VecTileData::ReadGeoJson(const std::string& text) {
  // Tested ahead of the parser, so that a web page sent in place of a tile gets its own code
  // instead of the 0 of bad JSON.
  if (text.compare(0, 2, "<!") == 0) {
    DebugPrint("%s\n", text.substr(0, 4).c_str());
    return 14;
  }
  JsonValue root;
  if (!ParseJson(root, text) || root.kind != JSON_OBJECT) return 0;
  const JsonValue& type = root.GetMember("type");
  if (type.kind != JSON_STRING || type.text != "FeatureCollection") return 0;

  std::vector<GeoJsonPolygon> polygons;
  CsvRows rows;
  std::vector<std::string> names;  // the first polygon feature's property names, UTF-8
  bool haveColumns = false;
  for (JsonValue& feature : root.GetMember("features").elements) {
    if (feature.kind != JSON_OBJECT) continue;
    const JsonValue& ftype = feature.GetMember("type");
    if (ftype.kind != JSON_STRING || ftype.text != "Feature") continue;
    JsonValue& properties = feature.GetMember("properties");
    JsonValue& geometry = feature.GetMember("geometry");
    const JsonValue& gtype = geometry.GetMember("type");
    JsonValue& coords = geometry.GetMember("coordinates");
    GeoJsonPolygon polygon;
    if (gtype.kind == JSON_STRING && gtype.text == "Polygon") {
      polygon.push_back(ReadPart(coords));
    } else if (gtype.kind == JSON_STRING && gtype.text == "MultiPolygon") {
      for (const JsonValue& part : coords.elements) polygon.push_back(ReadPart(part));
    } else {
      continue;
    }
    // The first polygon feature fixes the columns for the whole tile. If it has A and B and the
    // next one has B and C, the second row is an empty text and B, and C is lost. If its
    // properties are no object, there are no columns at all.
    if (!haveColumns) {
      haveColumns = true;
      if (properties.kind == JSON_OBJECT) {
        for (const std::string& name : properties.memberNames) {
          bool seen = false;
          for (const std::string& n : names) seen = seen || n == name;
          // A name repeated in the object gets one column.
          if (!seen) names.push_back(name);
        }
      }
    }
    std::vector<std::string> row;
    row.reserve(names.size());
    for (const std::string& name : names) {
      if (properties.kind != JSON_OBJECT) {
        row.emplace_back();
        continue;
      }
      const auto it = properties.members.find(name);
      row.push_back(it == properties.members.end() ? std::string() : ValueText(it->second));
    }
    // Row and polygon are added together, after every `continue` for an unusable feature, so equal
    // indexes belong to the same feature.
    rows.push_back(std::move(row));
    polygons.push_back(std::move(polygon));
  }
  if (polygons.empty()) return 18;

  const std::string path = GetPathName();
  BuildPolygonLayer(path.c_str(), polygons, false, &rows);
  if (Polygons().Count() == 0) return 18;
  if (m_bMercator) {
    // States that the coordinates are degrees before they are converted, whatever an earlier read
    // into this object left set.
    SetCoordSystem(COORD_LATLON);
    SetCoordUnit(UNIT_DEGREE);
    LatLonToMercator();
  }
  m_periods.clear();
  // With another count a row could not be assigned to its polygon by position, so the polygons
  // then get neither colours nor periods from the rows.
  if (static_cast<std::size_t>(Polygons().Count()) == rows.size()) {
    const std::string fillName = "_fillColor";
    // The column names are still UTF-8, so the Shift_JIS literal is converted for the comparison,
    // while the row values are already Shift_JIS.
    const std::string periodName = vn::SjisToUtf8("撮影年月"_sj);
    int fill = -1;
    int period = -1;
    for (std::size_t c = 0; c < names.size(); ++c) {
      if (fill < 0 && names[c] == fillName) fill = static_cast<int>(c);
      if (period < 0 && names[c] == periodName) period = static_cast<int>(c);
    }
    for (int i = 1; i <= Polygons().Count(); ++i) {
      GENPOL& pol = Polygons()[i];
      // Polygons count from 1 and rows from 0: polygon 1 takes row 0.
      const auto& row = rows[static_cast<std::size_t>(i - 1)];
      if (fill >= 0) pol.fillColor = ParseHexColor(row[static_cast<std::size_t>(fill)]);
      if (period >= 0) m_periods.push_back(row[static_cast<std::size_t>(period)]);
    }
  }
  return 1;
}

// Gives the tile its place in the grid, its name in the form "11/x/y" and its extent. The bounds
// come in degrees and are converted for a Mercator tile, so that Draw compares them with a view in
// the same coordinates.
void VecTileData::SetTilePosition(const std::string& path, int x, int y, double west, double south, double east,
                                  double north) {
  Gen::SetPathName(path.c_str());
  char name[48];
  std::snprintf(name, sizeof name, "%d/%d/%d", m_nZoom, x, y);
  SetName(name);
  m_nX = x;
  m_nY = y;
  GeoRect r{west, south, east, north};
  if (m_bMercator) {
    // Clamped before the conversion: a north edge of 90 becomes 86.
    r.ymin = std::max(r.ymin, -kVecTileBoundsLatLimit);
    r.ymax = std::min(r.ymax, kVecTileBoundsLatLimit);
    LonLatRectToMercator(r);
  }
  SetExtent(MapRect{r.xmin, r.ymin, r.xmax, r.ymax});
}

bool VecTileData::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_disp) return false;
  m_disp = settings;
  return true;
}

bool VecTileData::Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  // Must come first, as the visible rectangle read next is the one of this transform and clip.
  BeginDraw(dc, t, client, clip);
  const MapRect& view = GetVisibleMapRect();
  const MapRect& e = GetExtent();
  if (e.xmax < view.xmin || e.xmin > view.xmax || e.ymax < view.ymin || e.ymin > view.ymax) return false;
  // Without a DC the call answers whether the tile meets the view, whatever its shape flag says.
  if (!dc) return true;
  if (m_disp.drawBoundary == 0) return false;
  for (int i = 1; i <= Polygons().Count(); ++i) {
    const GENPOL& pol = Polygons()[i];
    const MapRect& b = pol.extent;
    if (b.xmax < view.xmin || b.xmin > view.xmax || b.ymax < view.ymin || b.ymin > view.ymax) continue;
    DrawPolygon(dc, i, pol.fillColor);
  }
  return true;
}

void VecTileData::DrawPolygon(CDC* dc, int i, COLORREF color) {
  CBrush brush;
  // The constant counts hatch styles from 1 and GDI from 0, so 6 selects index 5, the diagonal
  // cross.
  brush.CreateHatchBrush(kVecTileHatchStyle - 1, color);
  CPen pen(PS_SOLID, DeviceLineWidth(1), kVecTileBorder);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  // Keeps what lies under the tile visible between the hatch lines.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const GENPOL& pol = Polygons()[i];
  std::vector<POINT> points;
  std::vector<int> counts;
  // Parts in ring order; a polygon without a part list is one part of all its rings.
  std::vector<int> parts(pol.ringsPerPart.begin(), pol.ringsPerPart.end());
  if (parts.empty()) parts.push_back(pol.RingCount());
  // Runs on across the parts: with parts of 2 and 1 rings, the first takes rings 0 and 1 and the
  // second ring 2.
  int ring = 0;
  for (const int n : parts) {
    points.clear();
    counts.clear();
    bool firstEmpty = false;
    for (int k = 0; k < n && ring < pol.RingCount(); ++k, ++ring) {
      const int start = static_cast<int>(points.size());
      const int end = RingToDevicePoints(i, ring, points, start);
      points.resize(static_cast<std::size_t>(end));
      if (end == start) {
        // Without its first ring the part is not drawn, since its inner rings would otherwise be
        // filled as areas. The loop still steps over them, so the next part begins at its own
        // ring.
        if (k == 0) firstEmpty = true;
        continue;
      }
      counts.push_back(end - start);
    }
    if (firstEmpty || counts.empty()) continue;
    ShiftToClipOrigin(points.data(), static_cast<int>(points.size()));
    if (counts.size() == 1) {
      dc->Polygon(points.data(), counts[0]);
    } else {
      // All rings go in one call, so that the fill mode can leave the inner ones open; drawn
      // singly, each would be filled.
      dc->PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
    }
  }
  dc->SetBkMode(oldMode);
  // The old pen and brush go back before the local ones are destroyed at the end of the method.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void VecTileData::DrawNoDataLabel(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  if (!dc) return;
  BeginDraw(dc, t, client, clip);
  RECT d{};
  if (!MapRectToDevice(GetExtent(), d)) return;
  DrawNoDataText(dc, d, clip, t.printing != 0);
}

// Needs one period per polygon; otherwise, or on a miss, it returns false and leaves `text` alone.
bool VecTileData::HitTest(const MapPoint& p, std::string& text) {
  const int n = Polygons().Count();
  if (m_periods.size() != static_cast<std::size_t>(n) || n == 0) return false;
  SetPickRect(p, GEN_PICK_TOLERANCE);
  // Setting the pick rectangle replaces the visible one, which is why the search area is read from
  // there.
  const MapRect pick = GetVisibleMapRect();
  POINT device{};
  MapToDevice(p, device);
  // Backwards, because Draw paints in ascending order and the last polygon lies on top. The extent
  // test spares the exact test for polygons away from the point.
  for (int i = n; i >= 1; --i) {
    const MapRect& b = Polygons()[i].extent;
    if (b.xmax < pick.xmin || b.xmin > pick.xmax || b.ymax < pick.ymin || b.ymin > pick.ymax) continue;
    if (!HitTestPolygon(device, i, false)) continue;
    text = m_periods[static_cast<std::size_t>(i - 1)];
    return true;
  }
  return false;
}
