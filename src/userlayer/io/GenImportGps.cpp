// The received GPS track as a point or line layer.
#include "exchange/GpsNmea.h"
#include "userlayer/Gen.h"
#include "util/PathUtil.h"

FileResult Gen::ImportGpsTrack(const GpsNmea& gps, const std::array<int, 13>& map,
                               const std::vector<std::vector<std::string>>& rows, COLORREF colour, int style) {
  // The caller must have set the geometry type beforehand. A type other than point takes the line
  // branch and the line layer's file name.
  const bool points = GetGeomType() == GEOM_POINT;
  const std::string& source = points ? gps.Settings().pointLayer : gps.Settings().lineLayer;
  const std::string name = GetFileFolder(source.c_str()) + GetFileBaseName(source.c_str()) + ".gen";
  const int n = gps.TrackCount();
  const GpsTrackPoint* track = gps.Track();

  m_attributes.clear();
  m_attributes.reserve(rows.size() + 1);
  m_attributes.push_back(std::make_unique<GENATR>());
  const auto addAttributes = [&](std::size_t row) {
    auto attr = std::make_unique<GENATR>();
    // A track point without a matching row still gets an empty record, so that attribute i keeps
    // belonging to feature i.
    if (row < rows.size()) SetAttributesFromRow(map, *attr, rows[row]);
    m_attributes.push_back(std::move(attr));
  };
  if (points) {
    if (!m_points.Reserve(static_cast<int>(rows.size()) + 10)) return FR_SUCCESS;
    for (int i = 0; i < n; ++i) {
      GENPNT* pt = m_points.Append();
      // Running out of room ends the import here; the points already added stay and go through the
      // closing steps below.
      if (!pt) break;
      pt->userId = i + 1;
      pt->x = track[i].x;
      pt->y = track[i].y;
      pt->color = colour;
      pt->mark = style;
      addAttributes(static_cast<std::size_t>(i));
    }
  } else if (n > 0) {
    if (!m_lines.Reserve(10)) return FR_SUCCESS;
    GENARC* line = m_lines.Append();
    if (line) {
      line->userId = 1;
      line->points.reserve(static_cast<std::size_t>(n));
      // The whole track becomes one line in received order, so only the first row supplies
      // attributes. With no track points, no line is made at all.
      for (int i = 0; i < n; ++i) line->points.push_back(MapPoint{track[i].x, track[i].y});
      line->color = colour;
      line->lineStyle = style;
      line->UpdateExtent();
      addAttributes(0);
    }
  }
  SetPathName(name.c_str());
  SetModifiedCount(GetModifiedCount() + 1);
  SetImported(true);
  // The layer extent is taken last, when the points or the line with its own extent are in place.
  UpdateExtent();
  return FR_SUCCESS;
}
