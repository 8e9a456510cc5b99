/*
 * Presents a user layer's records to the Shapefile export and runs that export. GenShpSource
 * copies record values into plain feature structures, while ExportShp builds a Shp from it,
 * converts coordinates there and writes the file. The conversions work on the Shp, not on the
 * layer's records.
 */
#include "userlayer/GenShpSource.h"

#include "formats/shapefile/Shp.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"

const PuxData& GenShpSource::Layer() const { return m_gen; }
// The counts are highest indexes and include deleted records, so a loop from 1 to the count must
// expect the getters to return false for some.
int GenShpSource::PointRecordCount() const { return m_gen.Points().Count(); }
int GenShpSource::LineRecordCount() const { return m_gen.Lines().Count(); }
int GenShpSource::PolygonRecordCount() const { return m_gen.Polygons().Count(); }

// Returns false and leaves out untouched for a bad index or a deleted record; the index is tested
// first because the table access itself is unchecked.
bool GenShpSource::GetPoint(int i, PointFeature& out) const {
  if (!m_gen.Points().IsIndex(i) || m_gen.Points()[i].status == ST_DELETED) return false;
  const GENPNT& p = m_gen.Points()[i];
  out.userId = p.userId;
  out.x = p.x;
  out.y = p.y;
  out.color = static_cast<std::uint32_t>(p.color);
  out.mark = p.mark;
  return true;
}

bool GenShpSource::GetLine(int i, LineFeature& out) const {
  if (!m_gen.Lines().IsIndex(i) || m_gen.Lines()[i].status == ST_DELETED) return false;
  const GENARC& a = m_gen.Lines()[i];
  out.userId = a.userId;
  // Borrowed, not copied: the pointer holds only while the line's vertices stay unchanged.
  out.points = a.points.data();
  out.pointCount = a.PointCount();
  out.extent = a.extent;
  out.color = static_cast<std::uint32_t>(a.color);
  out.lineStyle = a.lineStyle;
  // Asked of the layer rather than read from the record, whose length may still be the pending
  // NaN.
  out.length = m_gen.LineLength(i);
  return true;
}

bool GenShpSource::GetPolygon(int i, PolygonFeature& out) const {
  if (!m_gen.Polygons().IsIndex(i) || m_gen.Polygons()[i].status == ST_DELETED) return false;
  const GENPOL& pol = m_gen.Polygons()[i];
  out.userId = pol.userId;
  out.extent = pol.extent;
  // Ring values are copied as they stand: they are line record indexes, usable with GetLine. For a
  // single ring ringsPerPart stays empty.
  out.rings.assign(pol.rings.begin(), pol.rings.end());
  out.ringsPerPart.assign(pol.ringsPerPart.begin(), pol.ringsPerPart.end());
  out.fillColor = static_cast<std::uint32_t>(pol.fillColor);
  out.fillPattern = pol.fillPattern;
  out.borderColor = static_cast<std::uint32_t>(pol.borderColor);
  out.borderLine = pol.borderLine;
  m_gen.PolygonMeasures(i, out.area, out.perimeter);
  return true;
}

void GenShpSource::GetFieldNames(std::vector<std::string>& names) const { m_gen.GetFieldNames(names); }
void GenShpSource::MeasureFieldWidths(std::vector<int>& widths) const { m_gen.MeasureFieldWidths(widths); }
const char* GenShpSource::GetAttributeText(int feature, int field) const {
  return m_gen.GetAttributeText(feature, field);
}

// A plane of 0 skips both refusals and the projection. A refusal or failed conversion returns
// FR_CANCELLED before Write is reached.
FileResult Gen::ExportShp(const char* path, int plane) {
  // Plane coordinates are made from JGD2011 degrees only: marking Tokyo-datum or projected values as such
  // would write them to the wrong place without a word.
  if (plane && GetDatum() == DATUM_TOKYO) {
    ShowWarning("%s\n日本測地系（旧測地系）のデータは平面直角座標系に変換して書き出すことができません。\n"
                "世界測地系に変換してから書き出してください。"_sj,
                GetPathName().c_str());
    return FR_CANCELLED;
  }
  if (plane && (GetCoordSystem() == COORD_PLANE || GetCoordSystem() == COORD_UTM)) {
    ShowWarning("%s\nは既に平面直角座標系（またはUTM座標系）のデータのため、平面直角座標系に変換できません。"_sj,
                GetPathName().c_str());
    return FR_CANCELLED;
  }
  Shp shp;
  // The source is a temporary that lives only until this call returns.
  shp.CreateFromGen(GenShpSource(*this));
  // Mercator data becomes degrees even without a plane, and the projection below relies on that.
  if (shp.GetCoordSystem() == COORD_MERCATOR && !shp.MercatorToLatLon()) return FR_CANCELLED;
  if (plane) {
    shp.SetDatum(DATUM_JGD2011);
    shp.SetCoordSystem(COORD_LATLON);
    shp.SetCoordUnit(UNIT_DEGREE);
    if (!shp.LatLonToPlane()) return FR_CANCELLED;
  }
  return shp.Write(path);
}
