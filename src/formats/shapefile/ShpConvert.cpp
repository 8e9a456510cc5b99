// Shapefiles moved from the Tokyo datum to JGD2011, and transient Shapefile layers filled from user layers
// for export or for saving a Shapefile-backed layer.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpFeatureSource.h"
#include "geodesy/GSConv.h"
#include "platform/files/AtomicFileSet.h"
#include "platform/Sjis.h"
#include "util/text/TextUtil.h"
#include "view/track/GeomKind.h"

namespace {

// The Z and M variants fall into their plain family, so callers need only three cases. SHPT_NULL
// stands for every type the conversions don't handle, and callers take it as a refusal.
int ShpConvertShapeFamily(int type) {
  switch (type) {
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM:
      return SHPT_POINT;
    case SHPT_POLYLINE:
    case SHPT_POLYLINEZ:
    case SHPT_POLYLINEM:
      return SHPT_POLYLINE;
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
      return SHPT_POLYGON;
    default:
      return SHPT_NULL;
  }
}

// Characters of "%.0f" of a measure.
int ShpMeasureDigits(double v) {
  // snprintf returns the length the full text would have, even when it is cut to the 64 bytes, so
  // huge values are still counted in full. Rounding and a minus sign count too: 999.6 gives "1000"
  // and 4, -12.6 gives "-13" and 3.
  char text[64];
  return std::snprintf(text, sizeof text, "%.0f", v);
}

DbfFieldDef ShpExportField(const char* name, int type, int length, bool real = false) {
  DbfFieldDef d;
  d.SetName(name);
  d.type = type;
  d.length = length;
  d.decimals = 0;
  d.DeriveKind();
  // Lengths and areas keep their fractions in memory; the file shows them rounded.
  if (real) d.kind = DBF_REAL;
  // Comes last because the width is derived from the kind, which the line above may just have
  // changed to DBF_REAL.
  d.SetWidthFromKind();
  return d;
}

// The converted layer to the target; what the writer leaves to its caller is reported here.
bool ShpConvertWrite(Shp& shp, const char* target) {
  const FileResult result = shp.Write(target);
  if (result == FR_SUCCESS) return true;
  ShowFileError(result, target);
  return false;
}

}  // namespace

// Shifts the coordinates in place and refreshes the boxes of parts and polygon records. The x and
// y must already be degrees on the Tokyo datum. The datum, the coordinate system and the layer's
// own extent are left to the caller. An unhandled shape type returns false with nothing changed.
bool Shp::ShiftTokyoDegreesToJgd2011() {
  GSConv conv;
  auto shift = [&conv](double& x, double& y) {
    GeoPoint p{x, y};
    conv.ConvertPoint(p);
    x = p.x;
    y = p.y;
  };
  switch (ShpConvertShapeFamily(m_nShapeType)) {
    case SHPT_POINT:
      // Elements are numbered from 1, so slot 0 is passed over here and in the loop over parts.
      for (std::size_t i = 1; i < m_points.size(); ++i) shift(m_points[i].x, m_points[i].y);
      break;
    case SHPT_POLYLINE:
      for (std::size_t i = 1; i < m_parts.size(); ++i) {
        for (MapPoint& p : m_parts[i].points) shift(p.x, p.y);
        m_parts[i].UpdateExtent();
      }
      break;
    case SHPT_POLYGON: {
      // A ring listed by two records is shifted once.
      std::vector<char> done(m_parts.size(), 0);
      // Rings are reached through the records that list them. If records 3 and 5 share ring 7,
      // record 3 shifts it and marks done[7], and record 5 leaves it alone; a second shift would
      // move it off its true place.
      for (int i = 1; i <= PolygonCount(); ++i) {
        for (int id : Polygon(i).rings) {
          // The range tests must come before done[id], which would otherwise be read outside the
          // vector.
          if (id < 1 || id > PartCount() || done[static_cast<std::size_t>(id)]) continue;
          done[static_cast<std::size_t>(id)] = 1;
          for (MapPoint& p : Part(id).points) shift(p.x, p.y);
          Part(id).UpdateExtent();
        }
        // Has to follow the ring loop, when all rings of the record have been shifted, including
        // those an earlier record shifted.
        UpdateRecordExtent(i);
      }
      break;
    }
    default:
      return false;
  }
  return true;
}

// Reads the table, converts its texts in memory, then writes the ".dbf" and its ".cpg" as one set.
// CommitAll is reached only after both were written in full; any failure along the way discards
// the set.
bool ConvertDbfToShiftJis(Dbase& table, const char* source, const char* target) {
  const FileResult read = table.ReadDbf(source);
  if (read != FR_SUCCESS) {
    ShowFileError(read, source);
    return false;
  }
  if (!table.ConvertFromUtf8(target)) return false;
  // A ".cpg" still saying UTF-8 would make every reader, this program too, take the new texts for UTF-8.
  vn::AtomicFileSet set;
  const std::string cpgPath = Shp::SiblingFile(target, ".cpg");
  FILE* dbf = set.Add(target);
  FileResult written = dbf ? table.WriteDbf(dbf, target, table.AllRecordNumbers()) : FR_CANNOT_OPEN;
  // Names the file for the error message: the table at first, the ".cpg" if that step fails, or
  // whichever target the commit reports.
  std::string failed = target;
  if (written == FR_SUCCESS) {
    FILE* cpg = set.Add(cpgPath.c_str());
    // The terminating zero of the text is not written.
    const std::size_t n = sizeof kShpCp932CodePage - 1;
    // A short write counts as a failure, just as a file that could not be opened does.
    written = !cpg ? FR_CANNOT_OPEN : std::fwrite(kShpCp932CodePage, 1, n, cpg) == n ? FR_SUCCESS : FR_WRITE_FAILED;
    if (written != FR_SUCCESS) failed = cpgPath;
  }
  if (written == FR_SUCCESS && !set.CommitAll()) {
    written = FR_WRITE_FAILED;
    failed = set.FailedTarget();
  }
  if (written != FR_SUCCESS) {
    set.Discard();
    ShowFileError(written, failed.c_str());
    return false;
  }
  return true;
}

// The source is taken to be Tokyo datum degrees whatever it says of itself; nothing here checks
// its datum.
bool Shp::ConvertLatLonFileToJgd(const char* source, const char* target) {
  Shp shp;
  if (shp.Read(source, true) != FR_SUCCESS) return false;
  if (!shp.ShiftTokyoDegreesToJgd2011()) return false;
  // The shift refreshed only the boxes of parts and records, so the extent of the whole layer is
  // brought up to date before writing.
  shp.UpdateExtent();
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  shp.SetCoordUnit(UNIT_DEGREE);
  return ShpConvertWrite(shp, target);
}

// Plane coordinates can't be shifted directly, since the shift works on degrees. They are
// projected back to latitude and longitude on the Tokyo datum, shifted, and projected again on
// JGD2011.
bool Shp::ConvertPlaneFileToJgd(const char* source, const char* target) {
  Shp shp;
  if (shp.Read(source, true) != FR_SUCCESS) return false;
  // Refused before any projecting: nothing of another type is written.
  if (ShpConvertShapeFamily(shp.GetShapeType()) == SHPT_NULL) return false;
  // The datum and system must be set before PlaneToLatLon, so that the way back uses the Tokyo
  // datum; for the same reason JGD2011 is set before LatLonToPlane.
  shp.SetDatum(DATUM_TOKYO);
  shp.SetCoordSystem(COORD_PLANE);
  if (!shp.PlaneToLatLon()) return false;
  if (!shp.ShiftTokyoDegreesToJgd2011()) return false;
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  shp.SetCoordUnit(UNIT_DEGREE);
  if (!shp.LatLonToPlane()) return false;
  return ShpConvertWrite(shp, target);
}

// Values of the source records that have no place in the shapes, held as parallel lists: entry k
// belongs to element k + 1. userIds, colors and styles are filled for every kind, lengths only for
// lines, polygonValues only for polygons. A style is the mark, the line style or the fill pattern,
// by kind.
struct Shp::SourceValues {
  struct PolygonValues {
    std::uint32_t borderColor;
    int borderLine;
    double area;
    double perimeter;
  };
  std::vector<int> userIds;
  std::vector<std::uint32_t> colors;
  std::vector<int> styles;
  std::vector<double> lengths;
  std::vector<PolygonValues> polygonValues;
};

// Copies the readable source records into this layer and returns their source numbers in element
// order. If record 2 of 3 points can't be read, the result is {1, 3} and the elements get table
// records 1 and 2. Callers use the list to fetch the attributes that belong to each row.
std::vector<int> Shp::AddSourceShapes(const ShpFeatureSource& source, SourceValues* values) {
  const int kind = source.Layer().GetGeomType();
  SetGeomType(kind);
  m_nShapeType = kind == GEOM_POINT ? SHPT_POINT : kind == GEOM_LINE ? SHPT_POLYLINE : SHPT_POLYGON;
  // Takes the values when the caller wants none, so that the loops below need no null test.
  SourceValues unused;
  SourceValues& v = values ? *values : unused;
  std::vector<int>& userIds = v.userIds;
  std::vector<std::uint32_t>& colors = v.colors;
  std::vector<int>& styles = v.styles;
  std::vector<double>& lengths = v.lengths;
  std::vector<SourceValues::PolygonValues>& polygonValues = v.polygonValues;

  // The source record of each element, in element order: row k of the table belongs to element k.
  std::vector<int> features;
  if (kind == GEOM_POINT) {
    ShpFeatureSource::PointFeature f;
    for (int i = 1; i <= source.PointRecordCount(); ++i) {
      if (!source.GetPoint(i, f)) continue;
      ShpPoint p;
      // The table row this element will own, numbered from 1. It is computed before the push_back
      // below, which would make it one too high.
      p.record = static_cast<int>(features.size()) + 1;
      p.x = f.x;
      p.y = f.y;
      AddPoint(p);
      features.push_back(i);
      userIds.push_back(f.userId);
      colors.push_back(f.color);
      styles.push_back(f.mark);
    }
  } else if (kind == GEOM_LINE) {
    ShpFeatureSource::LineFeature f;
    for (int i = 1; i <= source.LineRecordCount(); ++i) {
      if (!source.GetLine(i, f)) continue;
      ShpPart e;
      e.record = static_cast<int>(features.size()) + 1;
      e.partCount = 0;
      // The points are copied, because f is filled anew for the next record.
      e.points.assign(f.points, f.points + f.pointCount);
      e.box = f.extent;
      AddPart(std::move(e));
      features.push_back(i);
      userIds.push_back(f.userId);
      colors.push_back(f.color);
      styles.push_back(f.lineStyle);
      lengths.push_back(f.length);
    }
  } else {
    ShpFeatureSource::PolygonFeature f;
    for (int i = 1; i <= source.PolygonRecordCount(); ++i) {
      if (!source.GetPolygon(i, f)) continue;
      ShpPolygon poly;
      poly.record = static_cast<int>(features.size()) + 1;
      poly.box = f.extent;
      // These are still source line numbers. They become element numbers only after the lines have
      // been added below.
      poly.rings.assign(f.rings.begin(), f.rings.end());
      // A single ring needs no grouping; ShpDraw::FillPolygon takes an empty one as a single
      // region of all rings.
      if (f.rings.size() >= 2) poly.ringsPerRegion.assign(f.ringsPerPart.begin(), f.ringsPerPart.end());
      AddPolygon(std::move(poly));
      features.push_back(i);
      userIds.push_back(f.userId);
      colors.push_back(f.fillColor);
      styles.push_back(f.fillPattern);
      polygonValues.push_back({f.borderColor, f.borderLine, f.area, f.perimeter});
    }
    // Every live line becomes an element; the rings are renumbered to them.
    std::vector<int> elementOf(static_cast<std::size_t>(std::max(source.LineRecordCount(), 0)) + 1, 0);
    ShpFeatureSource::LineFeature line;
    for (int i = 1; i <= source.LineRecordCount(); ++i) {
      if (!source.GetLine(i, line)) continue;
      ShpPart e;
      e.points.assign(line.points, line.points + line.pointCount);
      e.box = line.extent;
      elementOf[static_cast<std::size_t>(i)] = AddPart(std::move(e));
    }
    for (int k = 1; k <= PolygonCount(); ++k) {
      ShpPolygon& poly = Polygon(k);
      std::vector<int> rings;
      rings.reserve(poly.rings.size());
      for (int id : poly.rings) {
        const bool known = id >= 1 && id < static_cast<int>(elementOf.size());
        const int element = known ? elementOf[static_cast<std::size_t>(id)] : 0;
        if (element == 0) continue;
        rings.push_back(element);
        // A ring takes the record number of its polygon, so its boundary is drawn only while that
        // row is live. A ring used by several polygons keeps the number of the last one.
        Part(element).record = poly.record;
      }
      // With three rings grouped {2, 1} and one ring lost, two rings are left against a sum of 3,
      // so the grouping is dropped and the rest is treated as one region.
      int grouped = 0;
      for (int n : poly.ringsPerRegion) grouped += n;
      // A grouping that no longer covers the rings would pair holes with the wrong outer rings.
      if (rings.size() != poly.rings.size() || grouped != static_cast<int>(rings.size()) || rings.size() < 2) {
        poly.ringsPerRegion.clear();
      }
      poly.rings = std::move(rings);
    }
    // Runs only now that the rings hold element numbers, and before the marking below, which must
    // see the final rings.
    CleanPolygonRings();
    // Lines of no polygon were reported just now; they are no part of the export, and the writer must not
    // report them again.
    std::vector<char> used(m_parts.size(), 0);
    for (int k = 1; k <= PolygonCount(); ++k) {
      for (int id : Polygon(k).rings) used[static_cast<std::size_t>(id)] = 1;
    }
    for (int id = 1; id <= PartCount(); ++id) {
      // Marked rather than removed, so that the element numbers held in the rings stay valid.
      if (!used[static_cast<std::size_t>(id)]) Part(id).status = ST_DELETED;
    }
  }
  return features;
}

// The extent is taken over from the source layer, not measured from the elements, so it may also
// cover records that were left out. A zone of 0 is not passed on.
void Shp::CopySourceState(const PuxData& layer) {
  SetPathName(layer.GetPathName().c_str());
  SetName(layer.GetName().c_str());
  m_extent = layer.GetExtent();
  SetDatum(layer.GetDatum());
  SetCoordSystem(layer.GetCoordSystem());
  SetCoordUnit(layer.GetCoordUnit());
  if (layer.GetPlaneZone() != 0) SetPlaneZone(layer.GetPlaneZone());
  if (layer.GetUtmZone() != 0) SetUtmZone(layer.GetUtmZone());
}

void Shp::CreateFromGenEx(const ShpFeatureSource& source, const Dbase& table) {
  // No values are collected, because the attributes come from the given table.
  const std::vector<int> features = AddSourceShapes(source, nullptr);
  m_dbf = Dbase();
  m_dbf.CopySubset(table, features);
  // A feature without its row still gets an empty one, so that row k stays element k's.
  const int missing = static_cast<int>(features.size()) - m_dbf.GetRecordCount();
  // With 5 features and 3 rows copied, 2 empty rows are added at the end.
  if (missing > 0) m_dbf.AppendEmptyRecords(missing);
  CopySourceState(source.Layer());
}

// Builds the attribute table from the source's own attributes. All widths are measured first, then
// the fields are defined, then the rows are filled. The field order is UserID, the named fields,
// colour, style, then any measures, and the filling loop relies on it.
void Shp::CreateFromGen(const ShpFeatureSource& source) {
  const PuxData& layer = source.Layer();
  const int kind = layer.GetGeomType();
  SourceValues values;
  const std::vector<int> features = AddSourceShapes(source, &values);
  const std::vector<int>& userIds = values.userIds;
  const std::vector<double>& lengths = values.lengths;

  // ---- The attribute table ----
  const int attrKind = layer.GetAttrLayout();
  std::vector<std::string> names;
  std::vector<int> widths;
  if (attrKind == 0 || attrKind == 1) {
    source.GetFieldNames(names);
    source.MeasureFieldWidths(widths);
  }
  // 6 is the least width; an id of 1234567 widens the field to 7. The measures below start from 8
  // in the same way.
  int idWidth = 6;
  for (int id : userIds) idWidth = std::max(idWidth, ShpMeasureDigits(id));
  int lengthWidth = 8;
  for (double v : lengths) lengthWidth = std::max(lengthWidth, ShpMeasureDigits(v));
  int areaWidth = 8, perimeterWidth = 8;
  for (const SourceValues::PolygonValues& v : values.polygonValues) {
    areaWidth = std::max(areaWidth, ShpMeasureDigits(v.area));
    perimeterWidth = std::max(perimeterWidth, ShpMeasureDigits(v.perimeter));
  }
  // The road-route set keeps the section length as a number in its fourth field.
  const int roadLengthField = attrKind == 1 && kind == GEOM_LINE ? 3 : -1;

  std::vector<DbfFieldDef> defs;
  defs.push_back(ShpExportField("UserID", 'N', std::min(idWidth, 255)));
  for (std::size_t f = 0; f < names.size(); ++f) {
    if (static_cast<int>(f) == roadLengthField) {
      defs.push_back(ShpExportField(names[f].c_str(), 'N', lengthWidth, true));
      continue;
    }
    // A field without a measured width gets 1. The upper bound is the 254 bytes a dBASE character
    // field can hold.
    const int width = f < widths.size() ? widths[f] : 1;
    defs.push_back(ShpExportField(names[f].c_str(), 'C', std::clamp(width, 1, 254)));
  }
  // The index of the first field after the named ones. With three names it is 4, the style is 5
  // and the measures begin at 6.
  const int colorField = static_cast<int>(defs.size());
  defs.push_back(ShpExportField("表示色"_sj, 'N', 8));
  defs.push_back(ShpExportField(kind == GEOM_POINT ? "記号"_sj : kind == GEOM_LINE ? "線種"_sj : "塗り"_sj, 'N', 6));
  // Layout 1 gets no measure fields here; for lines its fourth named field holds the length
  // instead.
  const bool measures = attrKind == 0 && kind != GEOM_POINT;
  if (measures && kind == GEOM_LINE) {
    defs.push_back(ShpExportField("距離(m)"_sj, 'N', lengthWidth, true));
  } else if (measures) {
    defs.push_back(ShpExportField("境界線色"_sj, 'N', 8));
    defs.push_back(ShpExportField("境界線"_sj, 'N', 4));
    defs.push_back(ShpExportField("面積(m2)"_sj, 'N', areaWidth, true));
    defs.push_back(ShpExportField("周長(m)"_sj, 'N', perimeterWidth, true));
  }
  m_dbf = Dbase();
  m_dbf.RedefineFields(defs, std::vector<int>(defs.size(), -1));
  m_dbf.AppendEmptyRecords(static_cast<int>(features.size()));
  for (std::size_t k = 0; k < features.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    m_dbf.SetDouble(row, 0, userIds[k]);
    for (std::size_t f = 0; f < names.size(); ++f) {
      const int field = static_cast<int>(f) + 1;
      if (static_cast<int>(f) == roadLengthField) {
        m_dbf.SetDouble(row, field, lengths[k]);
        continue;
      }
      // The source is asked by its own record number, not by the table row; the two differ once a
      // record has been skipped.
      const char* text = source.GetAttributeText(features[k], static_cast<int>(f));
      if (!text || !*text) continue;
      // Cut to the length the field was given above; f + 1 steps over UserID.
      const std::string cut = TruncatedMbcs(text, static_cast<std::size_t>(defs[f + 1].length));
      m_dbf.SetText(row, field, cut.c_str());
    }
    m_dbf.SetDouble(row, colorField, static_cast<double>(values.colors[k]));
    m_dbf.SetDouble(row, colorField + 1, values.styles[k]);
    if (measures && kind == GEOM_LINE) {
      m_dbf.SetDouble(row, colorField + 2, lengths[k]);
    } else if (measures) {
      // The offsets from colorField must follow the order in which the four polygon fields were
      // defined.
      const SourceValues::PolygonValues& v = values.polygonValues[k];
      m_dbf.SetDouble(row, colorField + 2, static_cast<double>(v.borderColor));
      m_dbf.SetDouble(row, colorField + 3, v.borderLine);
      m_dbf.SetDouble(row, colorField + 4, v.area);
      m_dbf.SetDouble(row, colorField + 5, v.perimeter);
    }
  }

  CopySourceState(layer);
  // The field names are Shift-JIS literals, so the layer's code page text has to say CP932.
  SetCodePageText(kShpCp932CodePage);
}
