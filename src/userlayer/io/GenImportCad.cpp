// User layers from survey and drawing files: DXF lines and texts, SIMA parcels and cadastral map XML.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenVertexArena.h"
#include "userlayer/io/GenImportSources.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "util/PathUtil.h"

namespace {

// Builds user layers from drawing, survey and cadastral data that is already parsed into source
// structs. Each importer resets the summary, sets the geometry type, appends records with their
// attributes behind a blank entry at index 0, and on success sets the path and marks the layer as
// imported and modified. DXF layers take extent and coordinate system over from the drawing, while
// cadastral layers are converted once their records exist. Polygons list the numbers of their
// outlines in m_lines, so the lines have to be appended first.
constexpr COLORREF kCadastralFillColour = 0xC0C0C0;
constexpr int kCadastralFillPattern = 7;
// COLORREF keeps red in the lowest byte and blue in the third, so 255 is pure red and 0xA0C000 has
// green 192, blue 160 and no red.
constexpr COLORREF kCadastralParcelBorder = 255;
constexpr COLORREF kCadastralFrameBorder = 0xA0C000;

struct CadastralKindStyle {
  const char* name;  // UTF-8
  COLORREF colour;
  int lineStyle;
};

// The table names are UTF-8 and kind is Shift_JIS, so each name is converted before the
// comparison. The first match wins, and an unknown kind gets grey with line style 1, so both
// outputs are set on every path.
void FindCadastralStyle(const CadastralKindStyle* table, std::size_t n, const std::string& kind, COLORREF& colour,
                        int& lineStyle) {
  for (std::size_t i = 0; i < n; ++i) {
    if (kind == vn::InternSjis(table[i].name, std::strlen(table[i].name))) {
      colour = table[i].colour;
      lineStyle = table[i].lineStyle;
      return;
    }
  }
  colour = 0xC0C0C0;
  lineStyle = 1;
}

// The ring closed on its first vertex.
std::vector<FPOINT> CadastralRing(const std::vector<FPOINT>& source) {
  std::vector<FPOINT> ring = source;
  // The size test guards front() and back() against an empty ring and leaves a single point alone.
  // A ring that is already closed gets no second closing vertex.
  if (ring.size() > 1 && (ring.front().x != ring.back().x || ring.front().y != ring.back().y)) {
    ring.push_back(ring.front());
  }
  return ring;
}

// A text height in hundredths of a unit; heights beyond what the field holds keep its largest value.
std::int32_t DxfTextHundredths(double height) {
  if (!std::isfinite(height)) return 0;
  const double hundredths = std::round(height * 100.0);
  // The limits are tested while the value is still a double, because converting one that does not
  // fit an int32 is undefined. A height of 0.125 gives 12.5 and rounds to 13; a product that
  // overflows to infinity also ends at the limit.
  if (hundredths >= 2147483647.0) return 2147483647;
  if (hundredths <= -2147483647.0) return -2147483647;
  return static_cast<std::int32_t>(hundredths);
}

}  // namespace

void CadastralLineStyle(const std::string& kind, COLORREF& colour, int& lineStyle) {
  static const CadastralKindStyle kTable[] = {
      {"筆界線", 0, 1},
      {"市区町村界線", 4210752, 4},
      {"大字界線", 33023, 3},
      {"小字界線", 0xFF0000, 2},
      {"未描画線", 13684944, 1},
  };
  FindCadastralStyle(kTable, std::size(kTable), kind, colour, lineStyle);
}

// The provisional kinds have names of their own, so an ordinary boundary kind passed here matches
// nothing and gets the grey default.
void CadastralProvisionalLineStyle(const std::string& kind, COLORREF& colour, int& lineStyle) {
  static const CadastralKindStyle kTable[] = {
      {"仮市区町村界線", 0, 4},
      {"仮大字界線", 33023, 3},
      {"仮小字界線", 0xFF0000, 2},
  };
  FindCadastralStyle(kTable, std::size(kTable), kind, colour, lineStyle);
}

// ---- DXF ---------------------------------------------------------------------------------------------------

namespace {

// The colour number and elevation columns of the last entity.
struct DxfCellTexts {
  std::string number, elevation;
  bool made = false;
  int aci = 0;
  std::uint64_t elevationBits = 0;  // -0.0 writes "-0.0": equal doubles may need other texts

  void Update(int newAci, double newElevation) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(newElevation);
    if (!made || newAci != aci) {
      char text[32];
      std::snprintf(text, sizeof text, "%d", newAci);
      number = text;
    }
    if (!made || bits != elevationBits) {
      char text[64];
      // One decimal is kept, so an elevation of 12.34 is written as "12.3".
      std::snprintf(text, sizeof text, "%.1f", newElevation);
      elevation = text;
    }
    made = true;
    aci = newAci;
    elevationBits = bits;
  }
};

void TakeDrawingState(Gen& g, const PuxData& dxf) {
  g.SetExtent(dxf.GetExtent());
  g.SetDatum(dxf.GetDatum());
  g.SetCoordSystem(dxf.GetCoordSystem());
  // A drawing without a plane zone leaves the zone of the layer as it was.
  if (dxf.GetPlaneZone() > 0) g.SetPlaneZone(dxf.GetPlaneZone());
  g.SetCoordUnit(dxf.GetCoordUnit());
  g.SetSourceUnit(dxf.GetSourceUnit());
}

}  // namespace

// The lines come by value because the loop empties them: vertices are released and layer names are
// moved out. An empty list returns 0 before the layer's records are touched.
int Gen::ImportDxfLines(const PuxData& dxf, std::vector<DxfSourceLine> lines) {
  m_importSummary = {};
  if (lines.empty()) return 0;
  SetGeomType(GEOM_LINE);
  m_lines.Reserve(static_cast<int>(lines.size()) + 1);
  m_attributes.clear();
  m_attributes.reserve(lines.size() + 1);
  m_attributes.push_back(std::make_unique<GENATR>());
  m_joined->ClearRows();
  m_joined->AllRows().reserve(lines.size());
  m_joined->Header() = {"UserID", "Layer", "Color", "Elevation"};
  // The vertices of all lines are carved from one area; each entity's own go back as soon as they are
  // copied, so that the rows made next reuse their memory.
  std::size_t vertices = 0;
  for (const DxfSourceLine& e : lines) {
    // This must use the same length test as the loop below, so that the area is sized for exactly
    // the lines that get copied.
    if (e.vertices.size() >= static_cast<std::size_t>(kMinImportLineVertices)) vertices += e.vertices.size();
  }
  GenVertexArena arena(vertices);
  // Most entities share their colour and elevation with the one before: their texts are made once.
  DxfCellTexts cells;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DxfSourceLine& e = lines[i];
    if (e.vertices.size() < static_cast<std::size_t>(kMinImportLineVertices)) {
      // The entity keeps its number: the gap shows which one was left out.
      ++m_importSummary.skipped;
      continue;
    }
    GENARC* a = m_lines.Append();
    if (!a) break;
    // The number comes from the source position: if the second of three entities is too short,
    // records 1 and 2 get the ids 1 and 3. The joined row uses the same id as its key, which ties
    // it to the line.
    a->userId = static_cast<int>(i) + 1;
    a->points.assign(e.vertices.begin(), e.vertices.end());
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<FPOINT>().swap(e.vertices);
    a->UpdateExtent();
    a->color = e.colour;
    m_attributes.push_back(std::make_unique<GENATR>());
    auto row = std::make_unique<JoinedCsvRow>();
    row->key = a->userId;
    cells.Update(e.aci, e.elevation);
    // The key stands for the UserID column, so the values are the other three and must follow the
    // header order: Layer, Color, Elevation.
    row->values.reserve(3);
    row->values.push_back(std::move(e.layer));
    row->values.push_back(cells.number);
    row->values.push_back(cells.elevation);
    m_joined->Append(std::move(row));
  }
  m_importSummary.made = m_lines.Count();
  if (m_lines.Count() == 0) return 0;
  RebuildJoinedIndex();
  const std::string& path = dxf.GetPathName();
  // A drawing site.dxf gives site_l.gen with the joined table site_l.csv. The suffix keeps this
  // layer apart from the text layer, which ends in _t.
  const std::string name = GetFileFolder(path.c_str()) + GetFileBaseName(path.c_str()) + "_l.gen";
  SetPathName(name.c_str());
  SetJoinedPath(ChangeFileExt(name.c_str(), ".csv").c_str());
  SetImported(true);
  SetModifiedCount(GetModifiedCount() + 1);
  TakeDrawingState(*this, dxf);
  return 1;
}

int Gen::ImportDxfTexts(const PuxData& dxf, const std::vector<DxfSourceText>& texts) {
  m_importSummary = {};
  if (texts.empty()) return 0;
  SetGeomType(GEOM_TEXT);
  m_texts.Reserve(static_cast<int>(texts.size()) + 1);
  m_attributes.clear();
  m_attributes.push_back(std::make_unique<GENATR>());
  const char* horizontalFace = "ＭＳ ゴシック"_sj;
  const char* verticalFace = "@ＭＳ ゴシック"_sj;
  for (const DxfSourceText& e : texts) {
    GENTXT* t = m_texts.Append();
    if (!t) break;
    t->x = e.position.x;
    t->y = e.position.y;
    t->textColor = e.colour;
    t->backColor = 0xFFFFFF;
    t->backMode = 1;
    t->vertical = e.vertical ? 1 : 0;
    t->realHeight = DxfTextHundredths(e.height);
    // In Windows a face name starting with @ selects the font variant with glyphs turned for
    // vertical writing. The copy is cut to the size of the field and stays terminated.
    std::snprintf(t->faceName, sizeof t->faceName, "%s", e.vertical ? verticalFace : horizontalFace);
    t->fontHeight = -13;
    t->fontWeight = 400;
    // A turn of any size is the same direction within one turn; beyond it the tenths overflow.
    t->angle = std::isfinite(e.rotation) ? static_cast<std::int32_t>(std::trunc(std::fmod(e.rotation, 360.0) * 10.0)) : 0;
    t->hAlign = e.vertical ? 1 : 0;
    t->vAlign = e.vertical ? 0 : 2;
    auto attr = std::make_unique<GENATR>();
    // The wording of the text goes into the first attribute, while the record itself takes
    // position, font and alignment.
    attr->texts[0] = e.text;
    m_attributes.push_back(std::move(attr));
  }
  m_importSummary.made = m_texts.Count();
  const std::string& path = dxf.GetPathName();
  const std::string name = GetFileFolder(path.c_str()) + GetFileBaseName(path.c_str()) + "_t.gen";
  SetPathName(name.c_str());
  SetImported(true);
  SetModifiedCount(GetModifiedCount() + 1);
  TakeDrawingState(*this, dxf);
  return 1;
}

// ---- SIMA ----------------------------------------------------------------------------------------------------

FileResult Gen::ImportSima(const PuxData& sim, const SimaSource& sima, const SimaPolygonStyle& style) {
  m_importSummary = {};
  SetGeomType(GEOM_POLYGON);
  m_polygons.Reserve(static_cast<int>(sima.parcels.size()) + 1);
  m_lines.Reserve(static_cast<int>(sima.lines.size()) + 1);
  m_attributes.clear();
  m_attributes.push_back(std::make_unique<GENATR>());
  // SIMA line k to line number here; 0 for a line too short to be a ring.
  std::vector<int> lineOf(sima.lines.size() + 1, 0);
  for (std::size_t k = 0; k < sima.lines.size(); ++k) {
    const SimaSourceLine& s = sima.lines[k];
    if (s.vertices.size() < static_cast<std::size_t>(kMinImportRingPoints)) continue;
    GENARC* a = m_lines.Append();
    // Lines not reached keep 0 in lineOf, so their parcels are counted as skipped below.
    if (!a) break;
    a->userId = s.number;
    a->points.assign(s.vertices.begin(), s.vertices.end());
    a->UpdateExtent();
    lineOf[k + 1] = m_lines.Count();
  }
  for (const SimaSourceParcel& parcel : sima.parcels) {
    // The parcel's line number is checked before it is used as an index; a number outside the list
    // ends as 0, just like a line that was too short.
    const int line = parcel.line >= 1 && parcel.line <= static_cast<int>(sima.lines.size())
                         ? lineOf[static_cast<std::size_t>(parcel.line)]
                         : 0;
    if (line == 0) {
      ++m_importSummary.skipped;
      continue;
    }
    GENPOL* pol = m_polygons.Append();
    if (!pol) break;
    pol->userId = parcel.number;
    // Parcels naming the same source line share one line record.
    pol->rings = {line};
    pol->extent = m_lines[line].extent;
    pol->fillColor = style.fillColour;
    pol->fillPattern = style.fillPattern;
    pol->borderColor = style.borderColour;
    pol->borderLine = style.borderLine;
    auto attr = std::make_unique<GENATR>();
    attr->texts[0] = parcel.name;
    attr->texts[7] = parcel.closed == 1 ? "閉合型"_sj : "開放型"_sj;
    m_attributes.push_back(std::move(attr));
  }
  m_importSummary.made = m_polygons.Count();
  // Label points are placed in one pass after all polygons exist. On cancelling, the records stay
  // in the layer, but its extent, path and imported flag have not been set here.
  if (!PlaceLabelPointsWithProgress(sim.GetPathName().c_str())) return FR_CANCELLED;
  SetExtent(sim.GetExtent());
  SetPathName(ChangeFileExt(sim.GetPathName().c_str(), ".gen").c_str());
  SetImported(true);
  SetModifiedCount(GetModifiedCount() + 1);
  return FR_SUCCESS;
}

// ---- Cadastral map XML -----------------------------------------------------------------------------------------

int Gen::ImportCadastralXml(const CadastralImportOptions& options, const CadastralSource& source,
                            const std::array<int, 13>& map, const std::vector<std::vector<std::string>>& rows) {
  m_importSummary = {};
  const int group = options.group;
  // An unknown group is refused before anything but the summary has changed.
  if (group < CADASTRAL_CONTROL_POINTS || group > CADASTRAL_SHEET_FRAMES) return 0;
  const int capacity = static_cast<int>(rows.size()) + 10;
  m_attributes.clear();
  m_attributes.reserve(rows.size() + 1);
  m_attributes.push_back(std::make_unique<GENATR>());
  // Each feature takes the row of its position in the file; the rows of features left out go with them.
  const auto appendRow = [&](std::size_t row) {
    auto attr = std::make_unique<GENATR>();
    if (row < rows.size()) SetAttributesFromRow(map, *attr, rows[row]);
    m_attributes.push_back(std::move(attr));
  };

  if (group == CADASTRAL_CONTROL_POINTS || group == CADASTRAL_BOUNDARY_POINTS) {
    SetGeomType(GEOM_POINT);
    m_points.Reserve(capacity);
    const bool control = group == CADASTRAL_CONTROL_POINTS;
    const std::vector<FPOINT>& points = control ? source.controlPoints : source.boundaryPoints;
    for (std::size_t k = 0; k < points.size(); ++k) {
      GENPNT* p = m_points.Append();
      if (!p) break;
      p->userId = m_points.Count();
      p->x = points[k].x;
      p->y = points[k].y;
      p->color = control ? 0xFF0000 : 255;
      p->mark = control ? 19 : 20;
      appendRow(k);
    }
  } else if (group == CADASTRAL_BOUNDARY_LINES || group == CADASTRAL_PROVISIONAL_LINES) {
    SetGeomType(GEOM_LINE);
    m_lines.Reserve(capacity);
    const bool provisional = group == CADASTRAL_PROVISIONAL_LINES;
    const std::vector<CadastralLine>& lines = provisional ? source.provisionalLines : source.boundaryLines;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      GENARC* a = m_lines.Append();
      if (!a) break;
      a->userId = m_lines.Count();
      a->points = {lines[k].from, lines[k].to};
      a->UpdateExtent();
      if (provisional) {
        CadastralProvisionalLineStyle(lines[k].kind, a->color, a->lineStyle);
      } else {
        CadastralLineStyle(lines[k].kind, a->color, a->lineStyle);
      }
      appendRow(k);
    }
  } else {
    SetGeomType(GEOM_POLYGON);
    const bool parcels = group == CADASTRAL_PARCELS;
    std::size_t rings = 0;
    if (parcels) {
      // A parcel needs one line for its outer ring and one for each hole; a sheet frame needs just
      // one.
      for (const CadastralParcel& p : source.parcels) rings += p.inner.size() + 1;
    } else {
      rings = source.sheetFrames.size();
    }
    m_lines.Reserve(static_cast<int>(rings) + 10);
    m_polygons.Reserve(capacity);
    const std::size_t count = parcels ? source.parcels.size() : source.sheetFrames.size();
    for (std::size_t k = 0; k < count; ++k) {
      // This is the number the next polygon will get. A skipped feature appends nothing, so the
      // number is used again for the following one and stays valid as an index for the extent and
      // label calls below.
      const int userId = m_polygons.Count() + 1;
      std::vector<std::vector<FPOINT>> ringPoints;
      if (parcels) {
        ringPoints.push_back(CadastralRing(source.parcels[k].outer));
        for (const auto& hole : source.parcels[k].inner) ringPoints.push_back(CadastralRing(hole));
      } else {
        ringPoints.push_back(source.sheetFrames[k]);
      }
      // An outer ring too short leaves the feature out; a hole too short goes alone.
      if (ringPoints.front().size() < static_cast<std::size_t>(kMinImportRingPoints)) {
        ++m_importSummary.skipped;
        continue;
      }
      std::vector<std::int32_t> ringList;
      for (const auto& points : ringPoints) {
        if (points.size() < static_cast<std::size_t>(kMinImportRingPoints)) continue;
        GENARC* a = m_lines.Append();
        if (!a) break;
        a->userId = userId;
        a->points.assign(points.begin(), points.end());
        a->UpdateExtent();
        ringList.push_back(m_lines.Count());
      }
      // An empty list means that not even the outer ring could be stored, so the import stops with
      // the features made so far.
      GENPOL* pol = ringList.empty() ? nullptr : m_polygons.Append();
      if (!pol) break;
      pol->userId = userId;
      pol->rings = std::move(ringList);
      // All rings belong to a single part, so an outline with two holes stores one entry of 3. A
      // polygon of one ring leaves the list unset.
      if (pol->RingCount() > 1) pol->ringsPerPart = {pol->RingCount()};
      pol->fillColor = kCadastralFillColour;
      pol->fillPattern = kCadastralFillPattern;
      pol->borderColor = parcels ? kCadastralParcelBorder : kCadastralFrameBorder;
      pol->borderLine = 1;
      ComputePolygonExtent(userId);
      PlaceLabelPoint(userId, true);
      appendRow(k);
    }
  }
  m_importSummary.made = GetRecordCount();

  SetDatum(DATUM_JGD2011);
  // Japan's plane rectangular system has zones 1 to 19. PlaneToLatLon takes no arguments, so
  // system, unit and zone have to be set on the layer before the call.
  if (source.planeZone >= 1 && source.planeZone <= 19) {
    SetCoordSystem(COORD_PLANE);
    SetCoordUnit(UNIT_METRE);
    SetPlaneZone(source.planeZone);
    if (!PlaneToLatLon()) return 0;
  } else {
    // Without a valid zone the coordinates are mapped by the caller's factors, which also labels
    // the result as degrees.
    TransformLinear(options.a, options.b, options.c, options.d);
  }
  SetPathName(options.layerName.c_str());
  SetModifiedCount(GetModifiedCount() + 1);
  SetImported(true);
  UpdateExtent();
  return 1;
}

// Scales and shifts each axis on its own, without rotation: with a = 2 and c = 10, an x of 3
// becomes 16. The layer is declared as latitude and longitude in degrees afterwards, so the
// factors must lead to degrees.
void Gen::TransformLinear(double a, double b, double c, double d) {
  const auto map = [a, b, c, d](double& x, double& y) {
    x = a * x + c;
    y = b * y + d;
  };
  for (int i = 1; i <= m_lines.Count(); ++i) {
    GENARC& line = m_lines[i];
    // Outlines are moved through the line list, so a line shared by several polygons is moved just
    // once.
    for (MapPoint& p : line.points) map(p.x, p.y);
    line.UpdateExtent();
  }
  for (int i = 1; i <= m_nodes.Count(); ++i) map(m_nodes[i].x, m_nodes[i].y);
  for (int i = 1; i <= m_points.Count(); ++i) map(m_points[i].x, m_points[i].y);
  // The label point is moved separately because it is stored in the polygon and not in a line.
  for (int i = 1; i <= m_polygons.Count(); ++i) map(m_polygons[i].label.x, m_polygons[i].label.y);
  SetCoordSystem(COORD_LATLON);
  SetCoordUnit(UNIT_DEGREE);
  // Polygon and layer extents are renewed last, when lines, points and labels already have their
  // new coordinates.
  ComputePolygonExtents();
  UpdateExtent();
}
