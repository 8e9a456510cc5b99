#pragma once
// What the edit tests share: a text picture of a layer's live features to compare before and after undo
// and redo, the steps of the undo and redo logs, stand-in attribute forms, and a transform for the edits
// that work in device units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "platform/MessageBox.h"
#include "platform/windows/Dialog.h"
#include "userlayer/table/GenForms.h"

namespace genedit {

// Selection and lock states are not part of an edit (a restored record comes back neither selected nor
// locked), and deleted records are left out of the picture: every status reads as 0.
inline int PictureStatus(int) { return 0; }

inline void AppendNumber(std::string& out, double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g,", v);
  out += buf;
}

inline void AppendRect(std::string& out, const MapRect& r) {
  AppendNumber(out, r.xmin);
  AppendNumber(out, r.ymin);
  AppendNumber(out, r.xmax);
  AppendNumber(out, r.ymax);
}

inline void AppendAttributes(std::string& out, const Gen& g, int i) {
  const GENATR* a = g.GetAttribute(i);
  if (!a) {
    out += " attr-none";
    return;
  }
  out += " attr" + std::to_string(PictureStatus(a->status)) + ":";
  for (const std::string& t : a->texts) out += t + "|";
}

// Every live record of every table with all its fields, the attribute records of the live features of the
// layer's kind, and the node table (sorted, as its order follows the line order).
inline std::string Picture(const Gen& g) {
  std::string out;
  const int kind = g.GetGeomType();
  for (int i = 1; i <= g.Points().Count(); ++i) {
    const GENPNT& p = g.Points()[i];
    if (p.status == ST_DELETED) continue;
    out += "P" + std::to_string(i) + " s" + std::to_string(PictureStatus(p.status)) + " u" + std::to_string(p.userId) +
           " ";
    AppendNumber(out, p.x);
    AppendNumber(out, p.y);
    out += std::to_string(p.color) + "," + std::to_string(p.mark) + "," + std::to_string(p.classColor) + "," +
           std::to_string(p.classMark);
    if (kind == GEOM_POINT) AppendAttributes(out, g, i);
    out += "\n";
  }
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    const GENARC& a = g.Lines()[i];
    if (a.status == ST_DELETED) continue;
    out += "L" + std::to_string(i) + " s" + std::to_string(PictureStatus(a.status)) + " u" + std::to_string(a.userId) +
           " ";
    for (const MapPoint& v : a.points) {
      AppendNumber(out, v.x);
      AppendNumber(out, v.y);
    }
    out += " e";
    AppendRect(out, a.extent);
    out += " " + std::to_string(a.color) + "," + std::to_string(a.lineStyle) + "," + std::to_string(a.classColor) +
           "," + std::to_string(a.classLineStyle) + " len";
    AppendNumber(out, a.length);
    if (kind == GEOM_LINE) AppendAttributes(out, g, i);
    out += "\n";
  }
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    const GENPOL& p = g.Polygons()[i];
    if (p.status == ST_DELETED) continue;
    out += "G" + std::to_string(i) + " s" + std::to_string(PictureStatus(p.status)) + " u" + std::to_string(p.userId) +
           " r";
    for (int r : p.rings) out += std::to_string(r) + ",";
    out += " parts";
    for (int c : p.ringsPerPart) out += std::to_string(c) + ",";
    out += " e";
    AppendRect(out, p.extent);
    out += " label";
    AppendNumber(out, p.label.x);
    AppendNumber(out, p.label.y);
    out += " " + std::to_string(p.fillColor) + "," + std::to_string(p.fillPattern) + "," +
           std::to_string(p.borderColor) + "," + std::to_string(p.borderLine) + " area";
    AppendNumber(out, p.area);
    AppendNumber(out, p.perimeter);
    AppendAttributes(out, g, i);
    out += "\n";
  }
  for (int i = 1; i <= g.Texts().Count(); ++i) {
    const GENTXT& t = g.Texts()[i];
    if (t.status == ST_DELETED) continue;
    out += "T" + std::to_string(i) + " s" + std::to_string(PictureStatus(t.status)) + " ";
    AppendNumber(out, t.x);
    AppendNumber(out, t.y);
    out += " a" + std::to_string(t.angle) + " f" + t.faceName;
    AppendAttributes(out, g, i);
    out += "\n";
  }
  std::vector<std::string> nodes;
  for (int i = 1; i <= g.Nodes().Count(); ++i) {
    const GENNODE& n = g.Nodes()[i];
    std::string s = "N ";
    AppendNumber(s, n.x);
    AppendNumber(s, n.y);
    std::vector<int> refs(n.lines.begin(), n.lines.end());
    std::sort(refs.begin(), refs.end());
    for (int r : refs) s += std::to_string(r) + ",";
    nodes.push_back(s);
  }
  std::sort(nodes.begin(), nodes.end());
  for (const std::string& s : nodes) out += s + "\n";
  return out;
}

inline bool ApplyStep(PuxUndo* log) {
  std::vector<MapRect> rects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  return log->Apply(rects, restored, removed, features, rows);
}

// The kinds of the entries of the newest group, oldest first.
inline std::vector<int> NewestGroupKinds(const PuxUndo& log) {
  std::vector<int> offsets;
  log.CollectEntryOffsets(log.GetLastGroupStart(), log.GetLength(), offsets);
  std::vector<int> kinds;
  for (int at : offsets) kinds.push_back(log.ReadHeader(at).kind);
  return kinds;
}

// A form that stores what its function writes into the record it was made with.
class StubForm : public vn::CDialog, public GenAttributeForm {
 public:
  explicit StubForm(std::function<void()> store) : m_store(std::move(store)) {}
  bool Run() override { return DoModal() == vn::IDOK; }
  void StoreAttributes() override {
    if (m_store) m_store();
  }

 private:
  std::function<void()> m_store;
};

// Makes stub forms while installed; each form's store step is the matching function (none: nothing).
class ScopedStubForms : public GenFormFactory {
 public:
  ScopedStubForms() { m_previous = SetGenFormFactory(this); }
  ~ScopedStubForms() override { SetGenFormFactory(m_previous); }

  std::function<void(GENPNT&, GENATR&)> point;
  std::function<void(GENARC&, GENATR&)> line;
  std::function<void(GENPOL&, GENATR&)> polygon;
  std::function<void(GENTXT&, GENATR&)> text;
  int made = 0;
  int roadForms = 0;

  std::unique_ptr<GenAttributeForm> MakePointForm(Gen&, GENPNT& p, GENATR& a) override {
    ++made;
    return std::make_unique<StubForm>([this, &p, &a] {
      if (point) point(p, a);
    });
  }
  std::unique_ptr<GenAttributeForm> MakeLineForm(Gen&, GENARC& l, GENATR& a) override {
    ++made;
    return std::make_unique<StubForm>([this, &l, &a] {
      if (line) line(l, a);
    });
  }
  std::unique_ptr<GenAttributeForm> MakeRoadLineForm(Gen& g, GENARC& l, GENATR& a) override {
    ++roadForms;
    return MakeLineForm(g, l, a);
  }
  std::unique_ptr<GenAttributeForm> MakePolygonForm(Gen&, GENPOL& p, GENATR& a) override {
    ++made;
    return std::make_unique<StubForm>([this, &p, &a] {
      if (polygon) polygon(p, a);
    });
  }
  std::unique_ptr<GenAttributeForm> MakeTextForm(Gen&, GENTXT& t, GENATR& a) override {
    ++made;
    return std::make_unique<StubForm>([this, &t, &a] {
      if (text) text(t, a);
    });
  }

 private:
  GenFormFactory* m_previous = nullptr;
};

// The tests' features lie a few degrees from (139, 35).
constexpr double kX = 139.0;
constexpr double kY = 35.0;

inline MapPoint At(double x, double y) { return MapPoint{kX + x, kY + y}; }

inline std::vector<MapPoint> Path(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<MapPoint> out;
  for (const auto& [x, y] : xy) out.push_back(At(x, y));
  return out;
}

// A closed ring along the box from (x0, y0) up, across and down.
inline std::vector<MapPoint> Box(double x0, double y0, double x1, double y1) {
  return Path({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
}

// 100,000 device units a degree around (139, 35), y down.
inline void SetEditTransform(Gen& g) { g.SetScaleOffsets(100000.0, 100000.0, -139.0 * 100000.0, 36.0 * 100000.0); }

// A layer of the kind in degrees with the edit transform.
inline void MakeEditLayer(Gen& g, int kind) {
  g.SetGeomType(kind);
  g.SetCoordSystem(COORD_LATLON);
  g.SetCoordUnit(UNIT_DEGREE);
  g.SetDatum(DATUM_JGD2011);
  SetEditTransform(g);
}

// A polygon of one or more rings with its extent, label point and measures.
inline int Polygon(Gen& g, const std::vector<std::vector<MapPoint>>& rings, int userId) {
  const int i = gentest::AddPolygon(g, rings, userId);
  if (rings.size() > 1) g.BuildRingParts(i);
  g.ComputePolygonExtent(i);
  g.PlaceLabelPoint(i, false);
  g.ComputePolygonMeasures(i);
  return i;
}

}  // namespace genedit
