#pragma once
// An offscreen map view with the program's real tools over a user layer that is the edit layer, shown in
// degrees or in Web Mercator, driven with Qt's own mouse events.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxUndo.h"
#include "mapview/PuxView.h"
#include "tools/ToolTable.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "view/track/EditCommandMode.h"
#include "view/track/VcTrack.h"

struct EditLayerViewFixture {
  // `extent` is what the view shows, in map units (Web-Mercator metres when `mercator`); by default
  // 135-136 E, 35-36 N.
  EditLayerViewFixture(int geom, bool mercator = false, std::optional<MapRect> extent = std::nullopt) {
    MeasureSettings measures = GetMeasureSettings();
    measures.mercatorMode = mercator;
    previousMeasures = SetMeasureSettings(measures);
    doc.Settings().mercator = mercator;
    MapRect lonLat = extent.value_or(MapRect{135.0, 35.0, 136.0, 36.0});
    if (mercator && !extent) {
      LonLatToMercatorXY(lonLat.xmin, lonLat.ymin, lonLat.xmin, lonLat.ymin);
      LonLatToMercatorXY(lonLat.xmax, lonLat.ymax, lonLat.xmax, lonLat.ymax);
    }
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    links.toolFactory = MakeMapTool;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    // The extent the view shows; the edit layer may start empty.
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, lonLat, RGB(0, 0, 255), "extent"),
                 doc.UserLayers());
    auto g = std::make_unique<Gen>();
    g->SetGeomType(geom);
    g->SetCoordSystem(mercator ? COORD_MERCATOR : COORD_LATLON);
    g->SetCoordUnit(mercator ? UNIT_METRE : UNIT_DEGREE);
    g->SetDatum(DATUM_JGD2011);
    g->SetKind(LK_GEN);
    g->SetPathName("/data/edit.gen");
    g->SetDrawer(std::make_unique<GenDraw>(view.get(), g.get()));
    edit = static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
    doc.SetEditLayer(edit);
    view->OnInitialUpdate();
    view->show();
    // Exposed, as on the screen, so that the view's immediate repaints paint.
    for (int i = 0; i < 100 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i) {
      QApplication::processEvents();
    }
    Settle();
  }
  ~EditLayerViewFixture() {
    doc.SetViewHooks(nullptr);
    SetMeasureSettings(previousMeasures);
  }
  EditLayerViewFixture(const EditLayerViewFixture&) = delete;
  EditLayerViewFixture& operator=(const EditLayerViewFixture&) = delete;

  VcTrack& Track() const { return *view->GetTrack(); }
  int ToolId() const { return Track().GetToolId(); }
  void SetTool(int id, int mode) {
    view->SetCommandMode(mode);
    Track().SetTool(id);
  }
  template <class Tool>
  Tool& ToolAs(int id) const {
    return *dynamic_cast<Tool*>(Track().GetToolAt(id));
  }

  // Paints what is pending into the back buffer.
  void Settle() { view->grab(); }
  // After features were put into the layer by hand: nodes, extent and transform, no undo step.
  void Settle(Gen& g) {
    g.BuildNodes();
    g.UpdateExtent();
    g.GetUndoLog()->Clear();
    g.GetRedoLog()->Clear();
    const std::optional<VcTransform> t = view->GetTransform();
    ASSERT_TRUE(t.has_value());
    g.SetScaleOffsets(t->sx, t->sy, t->ox, t->oy);
  }
  // In units, whatever the screen's pixel ratio.
  QImage Shown() const { return vntest::UnitPicture(view->BackBuffer().Bitmap().Image().copy()); }

  // The map point under a client point.
  MapPoint Map(QPoint at) const {
    MapPoint m;
    const POINT s = view->GetScrollPosition();
    EXPECT_TRUE(Track().DeviceToMap(POINT{at.x() + s.x, at.y() + s.y}, m));
    return m;
  }
  QPoint Client(const MapPoint& p) const {
    POINT d{};
    EXPECT_TRUE(Track().MapToDevice(p, d));
    const POINT s = view->GetScrollPosition();
    return QPoint(d.x - s.x, d.y - s.y);
  }
  // A polygon of the edit layer between two client corners; its id.
  int AddSquare(QPoint a, QPoint b) {
    const int id = genedit::Polygon(
        *edit, {{Map(a), Map(QPoint(a.x(), b.y())), Map(b), Map(QPoint(b.x(), a.y())), Map(a)}},
        edit->Polygons().Count() + 1);
    edit->AppendAttributeRecords(1);
    Settle(*edit);
    return id;
  }
  std::vector<int> SelectedIds() const {
    std::vector<int> ids;
    edit->GetSelectedIds(ids);
    return ids;
  }
  int LivePolygons() const {
    int n = 0;
    for (int i = 1; i <= edit->Polygons().Count(); ++i) n += edit->Polygons()[i].status != ST_DELETED ? 1 : 0;
    return n;
  }
  std::vector<std::vector<MapPoint>> LiveLines() const {
    std::vector<std::vector<MapPoint>> out;
    for (int i = 1; i <= edit->Lines().Count(); ++i) {
      const GENARC& a = edit->Lines()[i];
      if (a.status != ST_DELETED) out.emplace_back(a.points.begin(), a.points.end());
    }
    return out;
  }
  // The outer ring of every live polygon.
  std::vector<std::vector<MapPoint>> LiveRings() const {
    std::vector<std::vector<MapPoint>> out;
    for (int i = 1; i <= edit->Polygons().Count(); ++i) {
      const GENPOL& p = edit->Polygons()[i];
      if (p.status == ST_DELETED || p.rings.empty()) continue;
      const GenVertices& ring = edit->Lines()[p.rings.front()].points;
      out.emplace_back(ring.begin(), ring.end());
    }
    return out;
  }
  std::string NewestUndoGroup() const {
    const char* name = edit->GetUndoLog()->GetLastGroupName();
    return name ? name : "";
  }
  // Reads the tooltip state without changing it.
  int TooltipState() const {
    const int state = view->EnableAttributeTooltip(0);
    view->EnableAttributeTooltip(state);
    return state;
  }

  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(view.get(), &e);
  }
  void Move(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons held = Qt::NoButton) {
    Send(QEvent::MouseMove, Qt::NoButton, held, at, mods);
  }
  void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, mods);
  }
  void Release(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, mods);
  }
  // A move onto the point, then a press and a release there.
  void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Move(at, mods);
    Press(at, mods);
    Release(at, mods);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Move(from, mods);
    Press(from, mods);
    Move(to, mods, Qt::LeftButton);
    Release(to, mods);
  }
  void RightClick(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons alsoHeld = Qt::NoButton) {
    Send(QEvent::MouseButtonPress, Qt::RightButton, alsoHeld | Qt::RightButton, at, mods);
    Send(QEvent::MouseButtonRelease, Qt::RightButton, alsoHeld, at, mods);
  }

  MeasureSettings previousMeasures;
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  Gen* edit = nullptr;
};
