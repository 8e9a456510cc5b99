#pragma once
// Builders of small user layers for the tests.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "layer/LayerKind.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"

namespace gentest {

// A plain user layer of a geometry kind in degrees (JGD2011), with its path and no drawer.
inline std::unique_ptr<Gen> NewDegreeLayer(int geom, const char* path) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(geom);
  g->SetCoordSystem(COORD_LATLON);
  g->SetCoordUnit(UNIT_DEGREE);
  g->SetDatum(DATUM_JGD2011);
  g->SetKind(LK_GEN);
  g->SetPathName(path);
  return g;
}

inline MapRect ExtentOf(std::span<const MapPoint> pts) {
  MapRect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const MapPoint& p : pts) {
    r.xmin = std::min(r.xmin, p.x);
    r.ymin = std::min(r.ymin, p.y);
    r.xmax = std::max(r.xmax, p.x);
    r.ymax = std::max(r.ymax, p.y);
  }
  return r;
}

// A row of the joined table with its key.
inline void AddJoinedRow(Gen& g, std::vector<std::string> cells, int key = 0) {
  auto row = std::make_unique<JoinedCsvRow>();
  row->key = key;
  row->values = std::move(cells);
  g.JoinedRows().push_back(std::move(row));
}

inline int AddLine(Gen& g, std::vector<MapPoint> pts, int userId = 0, int status = ST_NORMAL) {
  GENARC* a = g.Lines().Append();
  a->userId = userId;
  a->status = status;
  a->points.assign(pts.begin(), pts.end());
  if (!a->points.empty()) a->extent = ExtentOf(a->points);
  return g.Lines().Count();
}

inline int AddPoint(Gen& g, double x, double y, int userId = 0, int status = ST_NORMAL) {
  GENPNT* p = g.Points().Append();
  p->x = x;
  p->y = y;
  p->userId = userId;
  p->status = status;
  return g.Points().Count();
}

inline std::vector<MapPoint> Square(double x0, double y0, double size) {
  return {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}, {x0, y0}};
}

// A polygon whose rings are the given closed rings, in this order.
inline int AddPolygon(Gen& g, const std::vector<std::vector<MapPoint>>& rings, int userId = 0) {
  std::vector<int> lines;
  for (const auto& r : rings) lines.push_back(AddLine(g, r, userId));
  GENPOL* p = g.Polygons().Append();
  p->userId = userId;
  for (int l : lines) p->rings.push_back(l);
  const int index = g.Polygons().Count();
  g.ComputePolygonExtent(index);
  return index;
}

inline void AddEmptyAttributes(Gen& g, int n) {
  for (int i = 0; i < n; ++i) g.Attributes().push_back(std::make_unique<GENATR>());
}

}  // namespace gentest
