// User layers made from a Shapefile layer, and polygon layers turned into line or point layers.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/shapefile/Shp.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenVertexArena.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "util/PathUtil.h"
#include "util/WaitWindow.h"

namespace {

// Room for every vertex of the set, so that its lines are carved from one area.
std::size_t ShpVertexCount(const Shp& source) {
  // Deleted and too short parts are counted although the import passes over them, so the sum is an
  // upper bound.
  std::size_t n = 0;
  for (int i = 1; i <= source.PartCount(); ++i) n += source.Part(i).points.size();
  return n;
}

}  // namespace

// Returns false when the user cancels; the labels placed up to then stay.
bool Gen::PlaceLabelPointsWithProgress(const char* title) {
  const int n = m_polygons.Count();
  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  progress.Create(nullptr);
  progress.SetTitle(title ? title : "");
  progress.SetMessage("データ変換中"_sj);
  progress.SetRange(0, n);
  // Pumping events for every polygon would cost more than placing the labels of large layers.
  constexpr int kStep = 256;
  for (int i = 1; i <= n; ++i) {
    PlaceLabelPoint(i, true);
    // With 600 polygons the bar moves and a cancel is noticed after 256, 512 and 600. The second
    // test makes the bar reach its end.
    if (i % kStep == 0 || i == n) {
      progress.SetPos(i);
      if (progress.CheckCancel()) {
        progress.DestroyWindow();
        return false;
      }
    }
  }
  progress.DestroyWindow();
  return true;
}

// A record is added even when the source has none, so that the records stay in step with the
// features the callers append.
void Gen::AppendAttributeCopy(const Gen& source, int from) {
  auto attr = std::make_unique<GENATR>();
  if (const GENATR* s = source.GetAttribute(from)) {
    attr->status = s->status;
    for (int k = 0; k < kGenAttrTexts; ++k) attr->texts[k] = s->texts[k];
  }
  m_attributes.push_back(std::move(attr));
}

// Builds the features first and then one joined row for each. A cancel in between returns with the
// features made but without the joined rows, the path and the coordinate settings.
FileResult Gen::ConvertFromShp(const Shp& source) {
  m_importSummary = {};
  const int kind = source.GetGeomType();
  SetGeomType(kind);
  FileResult result = FR_SUCCESS;
  if (kind == GEOM_POINT) {
    m_points.Reserve(source.PointCount() + 1);
    for (int i = 1; i <= source.PointCount(); ++i) {
      const ShpPoint& s = source.Point(i);
      // Deleted points leave no gap here, so indexes can fall behind the source's; the UserID
      // keeps the link to the source record.
      if (s.status == ST_DELETED) continue;
      GENPNT* p = m_points.Append();
      if (!p) break;
      p->userId = s.record;
      p->x = s.x;
      p->y = s.y;
    }
  } else if (kind == GEOM_LINE) {
    m_lines.Reserve(source.PartCount() + 1);
    // Nothing is handed to the arena by name: it has to be in scope while the vertices are
    // assigned below.
    GenVertexArena arena(ShpVertexCount(source));
    for (int i = 1; i <= source.PartCount(); ++i) {
      const ShpPart& s = source.Part(i);
      if (s.status == ST_DELETED) continue;
      if (s.PointCount() < kMinImportLineVertices) {
        ++m_importSummary.skipped;
        continue;
      }
      GENARC* a = m_lines.Append();
      if (!a) break;
      a->userId = s.record;
      a->extent = s.box;
      a->points.assign(s.points.begin(), s.points.end());
    }
  } else if (kind == GEOM_POLYGON) {
    m_lines.Reserve(source.PartCount() + 1);
    m_polygons.Reserve(source.PolygonCount() + 1);
    // Source line number to line number here; 0 for a ring left out.
    std::vector<std::int32_t> lineOf(static_cast<std::size_t>(source.PartCount()) + 1, 0);
    {
      GenVertexArena arena(ShpVertexCount(source));
      for (int i = 1; i <= source.PartCount(); ++i) {
        const ShpPart& s = source.Part(i);
        if (s.status == ST_DELETED || s.PointCount() < kMinImportRingPoints) continue;
        GENARC* a = m_lines.Append();
        if (!a) break;
        a->userId = s.record;
        a->extent = s.box;
        a->points.assign(s.points.begin(), s.points.end());
        lineOf[static_cast<std::size_t>(i)] = m_lines.Count();
      }
    }
    for (int i = 1; i <= source.PolygonCount(); ++i) {
      const ShpPolygon& s = source.Polygon(i);
      if (s.status == ST_DELETED || s.rings.empty()) continue;
      std::vector<std::int32_t> rings;
      rings.reserve(s.rings.size());
      for (int ring : s.rings) {
        // A ring number outside the source's parts is treated like a ring left out, which also
        // keeps the lookup inside the table.
        const std::int32_t line = ring >= 1 && ring <= source.PartCount() ? lineOf[static_cast<std::size_t>(ring)] : 0;
        if (line > 0) rings.push_back(line);
      }
      // Counted as skipped only when the source names rings and none of them was kept; a polygon
      // without rings is passed over uncounted above.
      if (rings.empty()) {
        ++m_importSummary.skipped;
        continue;
      }
      GENPOL* pol = m_polygons.Append();
      if (!pol) break;
      const int index = m_polygons.Count();
      // Has to be worked out before rings is moved from. With 3 source rings and 2 kept it is
      // false, and source counts such as 2 and 1 would add up to one ring too many.
      const bool complete = rings.size() == s.rings.size();
      pol->userId = s.record;
      pol->extent = s.box;
      pol->rings = std::move(rings);
      // A polygon with a single ring keeps no counts at all.
      if (complete && pol->RingCount() > 1) pol->ringsPerPart.assign(s.ringsPerRegion.begin(), s.ringsPerRegion.end());
      // Parts the source does not name, or that no longer match the rings kept, are found again.
      if (pol->RingCount() > 1 && (!complete || pol->ringsPerPart.empty())) BuildRingParts(index);
      // The source's box may still cover the rings left out, so the extent is taken again from
      // those kept.
      if (!complete) ComputePolygonExtent(index);
    }
    if (!PlaceLabelPointsWithProgress(source.GetPathName().c_str())) result = FR_CANCELLED;
  }
  // Set before the result is tested, so a cancelled import reports its count too.
  m_importSummary.made = GetRecordCount();
  if (result != FR_SUCCESS) return result;

  // The DBF rows of the features made, keyed by their UserIDs (the source record numbers).
  const Dbase& table = source.GetTable();
  m_joined->ClearRows();
  m_joined->Header().clear();
  // The UserID column has no text in a row's values: it is the row's key, and values[f] belongs to
  // DBF field f.
  m_joined->Header().emplace_back("UserID");
  table.GetFieldNames(m_joined->Header());
  const int features = GetRecordCount();
  m_joined->AllRows().reserve(static_cast<std::size_t>(features));
  for (int i = 1; i <= features; ++i) {
    auto row = std::make_unique<JoinedCsvRow>();
    // The key doubles as the DBF record number for the lookup below. Lines made from parts of the
    // same record share it, so each gets a row of its own with the same key and texts.
    row->key = GetUserId(i);
    row->values.reserve(static_cast<std::size_t>(table.GetFieldCount()));
    for (int f = 0; f < table.GetFieldCount(); ++f) {
      std::optional<std::string> text = table.GetText(row->key, f);
      // A field without text becomes an empty string, so that later values do not slide into the
      // wrong column.
      row->values.push_back(text ? std::move(*text) : std::string());
    }
    m_joined->Append(std::move(row));
  }
  RebuildJoinedIndex();

  SetPathName(source.GetPathName().c_str());
  SetJoinedPath(ChangeFileExt(source.GetPathName().c_str(), ".dbf").c_str());
  SetExtent(source.GetExtent());
  SetDatum(source.GetDatum());
  SetCoordSystem(source.GetCoordSystem());
  SetCoordUnit(source.GetCoordUnit());
  // A zone of 0 or less is not passed on; the layer keeps the zone it has.
  if (source.GetUtmZone() > 0) SetUtmZone(source.GetUtmZone());
  if (source.GetPlaneZone() > 0) SetPlaneZone(source.GetPlaneZone());
  return FR_SUCCESS;
}

// Makes one line per ring, not per polygon. A polygon with two rings gives two lines that share
// its UserID, border style and a copy of its attributes.
void Gen::PolygonsToLines(const Gen& source) {
  m_importSummary = {};
  const GenTable<GENPOL>& polygons = source.Polygons();
  const GenTable<GENARC>& lines = source.Lines();
  m_attributes.clear();
  m_attributes.reserve(static_cast<std::size_t>(lines.Count()) + 1);
  // Features are numbered from 1, so record 0 is a filler that lets record i belong to feature i.
  m_attributes.push_back(std::make_unique<GENATR>());
  m_lines.Reserve(lines.Count() + 1);
  for (int i = 1; i <= polygons.Count(); ++i) {
    const GENPOL& pol = polygons[i];
    if (pol.status == ST_DELETED) continue;
    for (int ring : pol.rings) {
      // A ring number outside the line table is passed over without being counted as skipped.
      if (!lines.IsIndex(ring)) continue;
      const GENARC& r = lines[ring];
      if (r.PointCount() < kMinImportLineVertices) {
        ++m_importSummary.skipped;
        continue;
      }
      GENARC* a = m_lines.Append();
      if (!a) break;
      a->userId = pol.userId;
      a->extent = r.extent;
      a->points.assign(r.points.begin(), r.points.end());
      a->color = pol.borderColor;
      a->lineStyle = pol.borderLine;
      // Added together with the line to keep the numbers equal: if polygon 1 has two rings and
      // polygon 2 one, records 1 and 2 copy polygon 1 and record 3 copies polygon 2.
      AppendAttributeCopy(source, i);
    }
  }
  SetGeomType(GEOM_LINE);
  m_importSummary.made = m_lines.Count();
  // Only vertices and extents were copied above, so the measures are worked out once all lines are
  // there.
  RecomputeMeasures();
}

// Makes one point per live polygon, however many rings it has, at the stored label position. The
// source's labels must therefore be placed beforehand; they are not computed here.
void Gen::PolygonsToPoints(const Gen& source) {
  m_importSummary = {};
  const GenTable<GENPOL>& polygons = source.Polygons();
  m_attributes.clear();
  m_attributes.reserve(static_cast<std::size_t>(polygons.Count()) + 1);
  m_attributes.push_back(std::make_unique<GENATR>());
  m_points.Reserve(polygons.Count() + 1);
  for (int i = 1; i <= polygons.Count(); ++i) {
    const GENPOL& pol = polygons[i];
    if (pol.status == ST_DELETED) continue;
    GENPNT* p = m_points.Append();
    if (!p) break;
    p->userId = pol.userId;
    p->x = pol.label.x;
    p->y = pol.label.y;
    p->color = pol.fillColor;
    p->mark = 1;
    // The source is asked by polygon number i, which runs ahead of the point's own number once a
    // deleted polygon has been passed over.
    AppendAttributeCopy(source, i);
  }
  SetGeomType(GEOM_POINT);
  m_importSummary.made = m_points.Count();
  RecomputeMeasures();
}
