#pragma once
// The offscreen map view of MapToolFixture with a real user layer as the edit layer, features placed in
// client pixels, and the mouse gestures of the vertex and line-edit tools.
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "MapToolFixture.h"
#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"

struct EditToolFixture : MapToolFixture {
  explicit EditToolFixture(int geom) : MapToolFixture(GEOM_POLYGON) {
    // The probe layer only gives the view its extent here.
    layer->SetSnapFlags(0);
    auto g = gentest::NewDegreeLayer(geom, "/data/edit.gen");
    g->SetDrawer(std::make_unique<GenDraw>(view.get(), g.get()));
    edit = static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
    doc.SetEditLayer(edit);
    for (int i = 0; i < 100 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i) {
      QApplication::processEvents();
    }
  }

  MapPoint At(QPoint p) const { return Map(p.x(), p.y()); }
  QPoint Client(const MapPoint& m) const {
    POINT d;
    EXPECT_TRUE(Track().MapToDevice(m, d));
    const POINT s = view->GetScrollPosition();
    return QPoint(d.x - s.x, d.y - s.y);
  }
  std::vector<MapPoint> MapPath(const std::vector<QPoint>& pts) const {
    std::vector<MapPoint> out;
    for (const QPoint& p : pts) out.push_back(At(p));
    return out;
  }
  int AddLine(const std::vector<QPoint>& pts) {
    const int id = gentest::AddLine(*edit, MapPath(pts));
    edit->AppendAttributeRecords(1);
    return id;
  }
  // A polygon of one ring through the corners, closed.
  int AddPolygon(std::vector<QPoint> corners) {
    corners.push_back(corners.front());
    const int id = gentest::AddPolygon(*edit, {MapPath(corners)});
    edit->AppendAttributeRecords(1);
    return id;
  }
  // After features were put in by hand: nodes, extent, measures, no undo step, the view's transform.
  void Settle() {
    for (int i = 1; i <= edit->Polygons().Count(); ++i) edit->ComputePolygonExtent(i);
    edit->BuildNodes();
    edit->UpdateExtent();
    edit->GetUndoLog()->Clear();
    edit->GetRedoLog()->Clear();
    edit->SetModifiedCount(0);
    const std::optional<VcTransform> t = view->GetTransform();
    ASSERT_TRUE(t.has_value());
    edit->SetScaleOffsets(t->sx, t->sy, t->ox, t->oy);
    view->grab();
  }

  std::vector<MapPoint> LinePoints(int line) const {
    const GenVertices& v = edit->Lines()[line].points;
    return std::vector<MapPoint>(v.begin(), v.end());
  }
  int UndoGroups() const { return edit->GetUndoLog()->GetGroupCount(); }
  std::string NewestUndoGroup() const {
    const char* name = edit->GetUndoLog()->GetLastGroupName();
    return name ? name : "";
  }

  void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, mods);
  }
  void DragTo(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at, mods);
  }
  void Release(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, mods);
  }
  // Press, a move half way and one to the end, release.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Press(from, mods);
    DragTo((from + to) / 2, mods);
    DragTo(to, mods);
    Release(to, mods);
  }
  void RightDrag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, (from + to) / 2);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, to);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, to);
  }
  void Key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
  }
  // In units, whatever the screen's pixel ratio.
  QImage Shown() const { return vntest::UnitPicture(view->BackBuffer().Bitmap().Image().copy()); }

  Gen* edit = nullptr;
};

inline void ExpectMapPoint(const MapPoint& a, const MapPoint& b, double tolerance = 0.0) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}
