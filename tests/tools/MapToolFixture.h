#pragma once
// An offscreen map view whose tracker holds the program's real tools, driven with Qt's own mouse and key
// events, over one polygon user layer that snaps to a single vertex.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "mapview/PuxView.h"
#include "tools/ToolTable.h"
#include "view/AppSettings.h"
#include "view/track/VcTrack.h"

// A user layer that snaps to one vertex from within a map distance, and can claim a selection.
class SnapProbeLayer : public PaintProbeLayer {
 public:
  SnapProbeLayer(int geom, const MapRect& extent) : PaintProbeLayer(LK_GEN, geom, extent, RGB(0, 0, 255), "user") {
    SetSnapFlags(3);
  }
  int SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int, int) override {
    const double dx = p.x - vertex.x, dy = p.y - vertex.y;
    if (std::abs(dx) > reach || std::abs(dy) > reach) return -1;
    out = vertex;
    distSq = dx * dx + dy * dy;
    return 1;
  }
  bool HasSelection() const override { return selected; }

  MapPoint vertex{135.5, 35.5};
  double reach = 0.0;
  bool selected = false;
};

// The view with the standard tool's information-window click recorded.
class ClickRecordingView : public CPuxView {
 public:
  using CPuxView::CPuxView;
  bool OpenInfoWindowsAt(const MapPoint& p) override {
    infoClicks.push_back(p);
    return true;
  }
  std::vector<MapPoint> infoClicks;
};

struct MapToolFixture {
  explicit MapToolFixture(int geom = GEOM_POLYGON, VcToolFactory factory = MakeMapTool) {
    previousSettings = InstallAppSettings(&settings);
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    links.toolFactory = std::move(factory);
    view = std::make_unique<ClickRecordingView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    auto owned = std::make_unique<SnapProbeLayer>(geom, MapRect{135.0, 35.0, 136.0, 36.0});
    layer = owned.get();
    doc.AddLayer(std::move(owned), doc.UserLayers());
    doc.SetEditLayer(layer);
    view->OnInitialUpdate();
    view->show();
    CursorAt(100, 100);
  }
  ~MapToolFixture() {
    doc.SetViewHooks(nullptr);
    InstallAppSettings(previousSettings);
  }
  MapToolFixture(const MapToolFixture&) = delete;
  MapToolFixture& operator=(const MapToolFixture&) = delete;

  VcTrack& Track() const { return *view->GetTrack(); }
  int ToolId() const { return Track().GetToolId(); }
  void SetTool(int id, int mode = 0) {
    view->SetCommandMode(mode);
    Track().SetTool(id);
  }
  double Scale() const { return Track().GetScaleDenominator(); }
  MapPoint Centre() const {
    const MapRect& r = Track().GetViewRect();
    return MapPoint{(r.xmin + r.xmax) / 2.0, (r.ymin + r.ymax) / 2.0};
  }
  // The map point under a client point now.
  MapPoint Map(int x, int y) const {
    MapPoint m;
    Track().DeviceToMap(POINT{x + view->GetScrollPosition().x, y + view->GetScrollPosition().y}, m);
    return m;
  }
  // The map length of one pixel across.
  double PixelWidth() const { return Map(1, 0).x - Map(0, 0).x; }

  // The view shows `centre` in its middle at the scale; within a pixel, since in degree display the x scale
  // follows the latitude of the centre.
  void ExpectView(const MapPoint& centre, double scale) const {
    EXPECT_NEAR(Centre().x, centre.x, PixelWidth());
    EXPECT_NEAR(Centre().y, centre.y, PixelWidth());
    EXPECT_NEAR(Scale(), scale, scale * 1e-9);
  }
  // The centre after a drag from `press` to `release` (map points) moved the map with the mouse.
  static MapPoint PannedCentre(const MapPoint& centre, const MapPoint& press, const MapPoint& release) {
    return MapPoint{centre.x + (press.x - release.x), centre.y + (press.y - release.y)};
  }

  void CursorAt(int x, int y) { QCursor::setPos(view->mapToGlobal(QPoint(x, y))); }
  // A mouse event as the window system delivers it; `held` are the buttons held after it.
  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(view.get(), &e);
  }
  void LeftDrag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from, mods);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to, mods);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to, mods);
  }
  void LeftClick(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) { LeftDrag(at, at, mods); }
  void LeftDoubleClick(QPoint at) {
    LeftClick(at);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
  }
  void RightClick(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at, mods);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at, mods);
  }
  // The space bar as the keyboard sends it, with the cursor over the map.
  void Space(bool down) {
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, kXkbSpace, 0, 0,
                QString(" "));
    QApplication::sendEvent(view.get(), &e);
  }

  static constexpr quint32 kXkbSpace = 65;

  DocProfileReset profile;
  AppSettings settings;
  AppSettings* previousSettings = nullptr;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<ClickRecordingView> view;
  SnapProbeLayer* layer = nullptr;
};
