// GPX waypoints, routes and tracks as user layers, and points or lines written out as GPX.
#include <memory>
#include <string>
#include <vector>

#include "exchange/ExportPositions.h"
#include "exchange/GpxWriter.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenVertexArena.h"
#include "userlayer/io/GenImportSources.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// Turns already parsed GPX waypoints, routes and tracks into point, line or polygon records, and
// hands live point or line records to a GpxWriter. The kind number steers both directions: 1 to 7
// choose source and geometry on import, 8 to 12 choose the writer call on export. Records are
// numbered from 1, so import puts a blank entry at index 0 of m_attributes and then adds one entry
// per record to keep the two in step. Export opens the writer first, converts Mercator positions
// to degrees, writes the whole list in one call and then closes.
bool SamePosition(const FPOINT& a, const FPOINT& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

FileResult Gen::ImportGpx(const GpxItemMap& options, const GpxSource& gpx, const std::array<int, 13>& map,
                          const std::vector<std::vector<std::string>>& rows) {
  m_importSummary = {};
  const int kind = options.kind;
  const auto mainColour = static_cast<COLORREF>(options.style[0]);
  const auto secondColour = static_cast<COLORREF>(options.style[1]);
  const int styleCode = options.style[2];
  const int borderCode = options.style[3];
  m_attributes.clear();
  m_attributes.reserve(rows.size() + 1);
  m_attributes.push_back(std::make_unique<GENATR>());
  // A record without a matching row still gets a blank entry; otherwise the attributes of later
  // records would shift by one.
  const auto appendRow = [&](std::size_t row) {
    auto attr = std::make_unique<GENATR>();
    if (row < rows.size()) SetAttributesFromRow(map, *attr, rows[row]);
    m_attributes.push_back(std::move(attr));
  };
  // Kinds 2 to 4 read routes and 5 to 7 read tracks; kind 1 takes the waypoints instead of paths.
  const std::vector<GpxSourcePath>& paths = kind >= 5 ? gpx.tracks : gpx.routes;
  const int extra = static_cast<int>(rows.size()) + 10;

  // The vertices of all lines are carved from one area.
  std::size_t vertices = 0;
  if (kind == 3 || kind == 4 || kind == 6 || kind == 7) {
    // The extra vertex per path leaves room for the closing point a ring may need.
    for (const GpxSourcePath& path : paths) vertices += path.points.size() + 1;
  }
  GenVertexArena arena(vertices);
  if (kind == 3 || kind == 6) {
    SetGeomType(GEOM_LINE);
    m_lines.Reserve(extra);
    for (std::size_t k = 0; k < paths.size(); ++k) {
      const GpxSourcePath& path = paths[k];
      const std::size_t n = path.points.size();
      // Two equal points would make a line without length, so they are skipped like a path with
      // too few points.
      if (n < static_cast<std::size_t>(kMinImportLineVertices) || (n == 2 && SamePosition(path.points[0], path.points[1]))) {
        ++m_importSummary.skipped;
        continue;
      }
      GENARC* a = m_lines.Append();
      if (!a) break;
      a->userId = m_lines.Count();
      a->color = path.colour != -1 ? static_cast<COLORREF>(path.colour) : mainColour;
      a->lineStyle = path.lineCode != -1 ? path.lineCode : styleCode;
      a->points.assign(path.points.begin(), path.points.end());
      a->UpdateExtent();
      appendRow(k);
    }
  } else if (kind == 4 || kind == 7) {
    SetGeomType(GEOM_POLYGON);
    m_lines.Reserve(extra);
    m_polygons.Reserve(extra);
    for (std::size_t k = 0; k < paths.size(); ++k) {
      const GpxSourcePath& path = paths[k];
      std::vector<FPOINT> ring = path.points;
      // Three distinct corners become four points here. A two-point path stays as it is, because
      // closing it would only trace the same segment back.
      if (ring.size() > 2 && !SamePosition(ring.front(), ring.back())) ring.push_back(ring.front());
      if (ring.size() < static_cast<std::size_t>(kMinImportRingPoints)) {
        ++m_importSummary.skipped;
        continue;
      }
      GENARC* a = m_lines.Append();
      GENPOL* pol = a ? m_polygons.Append() : nullptr;
      if (!pol) break;
      a->userId = m_lines.Count();
      a->points.assign(ring.begin(), ring.end());
      a->UpdateExtent();
      const int index = m_polygons.Count();
      pol->userId = index;
      pol->rings = {m_lines.Count()};
      pol->extent = a->extent;
      pol->fillColor = mainColour;
      pol->fillPattern = styleCode;
      pol->borderColor = secondColour;
      pol->borderLine = borderCode;
      PlaceLabelPoint(index, true);
      appendRow(k);
    }
  } else {
    SetGeomType(GEOM_POINT);
    m_points.Reserve(extra);
    const auto appendPoint = [&](const FPOINT& position, int colour) {
      GENPNT* p = m_points.Append();
      if (!p) return;
      p->userId = m_points.Count();
      p->x = position.x;
      p->y = position.y;
      p->color = colour != -1 ? static_cast<COLORREF>(colour) : mainColour;
      p->mark = styleCode;
      // Points are numbered across all paths: after a first path of three points, the next path
      // starts with record 4, which takes rows[3].
      appendRow(static_cast<std::size_t>(m_points.Count() - 1));
    };
    if (kind == 1) {
      for (const GpxSourcePoint& w : gpx.waypoints) appendPoint(w.position, w.colour);
    } else if (kind == 2 || kind == 5) {
      for (const GpxSourcePath& path : paths) {
        for (const FPOINT& p : path.points) appendPoint(p, path.colour);
      }
    }
  }
  m_importSummary.made = GetRecordCount();

  // Kind 1 reads layerNames[0] and kind 7 reads layerNames[6]; the range test keeps other kinds
  // from indexing outside. The conditional yields a temporary copy, which the reference keeps
  // alive to the end of the function.
  const std::string& name = kind >= 1 && kind <= 7 ? options.layerNames[static_cast<std::size_t>(kind - 1)] : std::string();
  SetPathName(ChangeFileExt(name.c_str(), ".gen").c_str());
  SetModifiedCount(GetModifiedCount() + 1);
  SetImported(true);
  UpdateExtent();
  return FR_SUCCESS;
}

FileResult Gen::ExportGpx(const char* path, const GpxItemMap& options, const std::vector<int>& features) {
  GpxWriter writer;
  const FileResult opened = writer.Open(path, &options);
  if (opened != FR_SUCCESS) return opened;

  // The kind must fit the geometry of the layer. Any other pairing writes no features, though the
  // file is still opened and closed.
  const bool points = m_nGeomType == GEOM_POINT && options.kind >= 8 && options.kind <= 10;
  const bool lines = m_nGeomType == GEOM_LINE && (options.kind == 11 || options.kind == 12);
  if (points || lines) {
    const bool mercator = GetCoordSystem() == COORD_MERCATOR;
    // Degrees of every listed feature, kept while the writer runs.
    std::vector<std::vector<FPOINT>> positions;
    std::vector<GpxFeature> list;
    positions.reserve(features.size());
    list.reserve(features.size());
    for (int i : features) {
      if (!IsLiveFeature(i)) continue;
      std::vector<FPOINT> vertices;
      if (points) {
        vertices.push_back(FPOINT{m_points[i].x, m_points[i].y});
      } else {
        vertices.assign(m_lines[i].points.begin(), m_lines[i].points.end());
      }
      if (mercator) {
        for (FPOINT& v : vertices) {
          double lon = 0.0;
          double lat = 0.0;
          MercatorXYToLonLat(v.x, v.y, lon, lat);
          v = FPOINT{lon, lat};
        }
      }
      positions.push_back(std::move(vertices));
      GpxFeature f;
      // The pointer is taken after the move, from the vector inside positions, because vertices no
      // longer owns the buffer. That buffer stays put when more entries are added and must live
      // until the writer call returns.
      f.vertices = positions.back().data();
      f.vertexCount = static_cast<int>(positions.back().size());
      if (const GENATR* attr = GetAttribute(i)) {
        for (int k = 0; k < kGenAttrTexts; ++k) f.texts[static_cast<std::size_t>(k)] = attr->texts[k].c_str();
      }
      list.push_back(f);
    }
    switch (options.kind) {
      case 8: writer.WriteWaypoints(list); break;
      case 9: writer.WriteRoute(list); break;
      case 10: writer.WriteTrack(list); break;
      case 11: writer.WriteLineRoutes(list); break;
      case 12: writer.WriteLineTracks(list); break;
      default: break;
    }
  }
  const FileResult closed = writer.Close();
  if (closed == FR_SUCCESS && writer.SkippedCount() > 0) {
    ShowWarning("緯度が範囲外の%d件は書き出しませんでした。"_sj, writer.SkippedCount());
  }
  if (closed == FR_SUCCESS) ShowNonFiniteSkipped(writer.NonFiniteCount());
  return closed;
}
