#pragma once
// A user layer with its drawer painting into a small white bitmap at 96 dpi, one device pixel per map unit
// (device y = height - map y), in plane coordinates so that one pixel stands for one ground metre.
#include <memory>
#include <set>
#include <utility>

#include "GenQueryTestUtil.h"
#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/draw/GenDraw.h"

namespace gentest {

struct DrawCanvas : vntest::Canvas {
  Gen gen;
  GenDraw* draw = nullptr;
  int width;
  int height;

  explicit DrawCanvas(int geomType, int w = 100, int h = 100) : Canvas(w, h), width(w), height(h) {
    gen.SetGeomType(geomType);
    gen.SetCoordSystem(COORD_PLANE);
    auto d = std::make_unique<GenDraw>(nullptr, &gen);
    draw = d.get();
    gen.SetDrawer(std::move(d));
  }

  VcTransform Transform(int printing = 0, int dpi = 96, double scale = 1.0) const {
    VcTransform t;
    t.sx = scale;
    t.sy = scale;
    t.oy = height;
    t.printing = printing;
    t.outputDpi = dpi;
    t.scaleDenominator = 1000.0;
    return t;
  }
  void Bind(int printing = 0, int dpi = 96, double scale = 1.0) {
    const RECT all{0, 0, width, height};
    draw->BeginDraw(&dc, Transform(printing, dpi, scale), all, all);
  }
  void Paint(int printing = 0, int dpi = 96, double scale = 1.0) {
    Bind(printing, dpi, scale);
    draw->Draw();
  }

  // Map point of a device pixel's corner.
  MapPoint At(double x, double y) const { return MapPoint{x, height - y}; }

  VectorDispInfo Settings() const { return draw->GetDisplaySettings(); }
  void Apply(const VectorDispInfo& d) { draw->SetDisplaySettings(d); }
  // Classified display with the given alpha; features in no class shown when `unmatch`.
  void Classify(int alpha, bool unmatch) {
    VectorDispInfo d = Settings();
    d.displayFlags |= VDD_RANK;
    Apply(d);
    RankStyle& r = draw->CreateRankSettings();
    r.alpha = alpha;
    r.unmatch = unmatch ? 1 : 0;
  }

  int Line(std::vector<MapPoint> device, COLORREF colour, int style, int status = ST_NORMAL) {
    for (MapPoint& p : device) p = At(p.x, p.y);
    const int i = AddLine(gen, std::move(device), 0, status);
    gen.Lines()[i].color = colour;
    gen.Lines()[i].lineStyle = style;
    gen.Lines()[i].classColor = -1;
    return i;
  }
  // A polygon of one ring given in device coordinates.
  int Polygon(std::vector<MapPoint> device, COLORREF fill, int pattern, COLORREF border, int borderLine,
              int status = ST_NORMAL) {
    for (MapPoint& p : device) p = At(p.x, p.y);
    const int i = AddPolygon(gen, {device});
    GENPOL& p = gen.Polygons()[i];
    p.status = status;
    p.fillColor = fill;
    p.fillPattern = pattern;
    p.borderColor = border;
    p.borderLine = borderLine;
    p.classFillColor = -1;
    return i;
  }
};

}  // namespace gentest
