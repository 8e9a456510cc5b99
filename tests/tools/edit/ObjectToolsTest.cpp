// The move, scale and rotate tools and their drag previews, driven with real Qt mouse events on the offscreen
// map view over a user edit layer: what they hand to the document, snapping, the command modes and Ctrl,
// the refused scale press, repeated drags, full turns, annotations, and the pixels of the previews.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/MapToolFixture.h"
#include "TestSupport.h"
#include "controls/TipWnd.h"
#include "layer/PuxUndo.h"
#include "platform/draw/GdiObjects.h"
#include "platform/Sjis.h"
#include "tools/edit/SelectionPreview.h"
#include "tools/edit/VcToolObject.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "userlayer/GenTestUtil.h"
#include "view/track/EditCommandMode.h"

namespace {

constexpr double kObjPi = 3.14159265358979323846;

// A map view over a document with a snapping probe layer (it gives the extent) and a user edit layer of
// one kind, with the real tools.
struct ObjectToolFixture {
  // Both layers end up owned by the document: `probe` is the raw pointer taken before the move,
  // `edit` the one that AddLayer returns. They are valid only as long as `doc` keeps the layers.
  explicit ObjectToolFixture(int geom) {
    // The call returns the settings that were installed before. They are kept for the destructor,
    // because the new ones are a member and die with the fixture.
    previousSettings = InstallAppSettings(&settings);
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    links.toolFactory = MakeMapTool;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    auto probeLayer = std::make_unique<SnapProbeLayer>(GEOM_POLYGON, MapRect{135.0, 35.0, 136.0, 36.0});
    probe = probeLayer.get();
    doc.AddLayer(std::move(probeLayer), doc.UserLayers());
    auto g = gentest::NewDegreeLayer(geom, "/data/edit.gen");
    g->SetDrawer(std::make_unique<GenDraw>(view.get(), g.get()));
    edit = static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
    doc.SetEditLayer(edit);
    view->OnInitialUpdate();
    view->show();
    // Exposure arrives through the event loop, so events are pumped until the window is exposed.
    // The limit of 100 rounds keeps a platform that never exposes it from hanging the test.
    for (int i = 0; i < 100 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i) {
      QApplication::processEvents();
    }
    // The grabbed picture is thrown away; the call is there because it makes the widget paint,
    // before a test reads the back buffer.
    view->grab();
  }
  ~ObjectToolFixture() {
    // The destructor body runs while all members are still alive, so the document lets go of the
    // view and the global settings pointer is put back before either target is destroyed.
    doc.SetViewHooks(nullptr);
    InstallAppSettings(previousSettings);
  }
  ObjectToolFixture(const ObjectToolFixture&) = delete;
  ObjectToolFixture& operator=(const ObjectToolFixture&) = delete;

  // After features were put in by hand: nodes, extent, the drawn transform, no undo step; then painted.
  void Settle() {
    edit->BuildNodes();
    edit->UpdateExtent();
    // With both logs empty, Groups() starts at 0 and later counts just what the tool under test
    // records, not the features added by hand.
    edit->GetUndoLog()->Clear();
    edit->GetRedoLog()->Clear();
    const std::optional<VcTransform> t = view->GetTransform();
    // A failed ASSERT returns from Settle alone; the calling test goes on, with the transform not
    // set and nothing repainted.
    ASSERT_TRUE(t.has_value());
    edit->SetScaleOffsets(t->sx, t->sy, t->ox, t->oy);
    view->InvalidateMap();
    view->grab();
  }
  // Takes a client pixel and stores its map position, so a test can state its geometry in pixels.
  // The returned index counts from 1, as do those of the line and text helpers. Call Settle()
  // after the last feature.
  int AddSelectedPoint(QPoint at, int mark = 1) {
    const MapPoint m = Map(at);
    const int i = gentest::AddPoint(*edit, m.x, m.y, edit->Points().Count() + 1, ST_SELECTED);
    edit->Points()[i].mark = mark;
    gentest::AddEmptyAttributes(*edit, 1);
    return i;
  }
  int AddSelectedLine(std::vector<MapPoint> points, int style = 1) {
    const int i = gentest::AddLine(*edit, std::move(points), edit->Lines().Count() + 1, ST_SELECTED);
    edit->Lines()[i].lineStyle = style;
    gentest::AddEmptyAttributes(*edit, 1);
    return i;
  }
  // `angle` is in tenths of a degree, counter-clockwise: 150 is 15 degrees.
  int AddSelectedText(QPoint at, int angle = 0) {
    GENTXT* t = edit->Texts().Append();
    const MapPoint m = Map(at);
    t->x = m.x;
    t->y = m.y;
    t->status = ST_SELECTED;
    t->fontHeight = -12;
    t->angle = angle;
    std::snprintf(t->faceName, sizeof t->faceName, "%s", "IPAGothic");
    gentest::AddEmptyAttributes(*edit, 1);
    // Records are numbered from 1, so the count after Append is the index of the new text.
    return edit->Texts().Count();
  }

  VcTrack& Track() const { return *view->GetTrack(); }
  int ToolId() const { return Track().GetToolId(); }
  // The track works in device coordinates that include the scroll position, so the scroll is added
  // to the client pixel first. If the conversion fails, the test is marked as failed but `m` is
  // still returned.
  MapPoint Map(QPoint at) const {
    MapPoint m;
    const POINT s = view->GetScrollPosition();
    EXPECT_TRUE(Track().DeviceToMap(POINT{at.x() + s.x, at.y() + s.y}, m));
    return m;
  }
  // The way back from Map(): the scroll position is taken off again. The result is a whole pixel,
  // so differences smaller than a pixel are lost here.
  QPoint Client(const MapPoint& m) const {
    POINT d;
    EXPECT_TRUE(Track().MapToDevice(m, d));
    const POINT s = view->GetScrollPosition();
    return QPoint(d.x - s.x, d.y - s.y);
  }
  // The map distance of one pixel step in x. Tests multiply it to place things at fractions of a
  // pixel or to give a reach in pixels.
  double PixelWidth() const { return Map(QPoint(1, 0)).x - Map(QPoint(0, 0)).x; }
  void CursorAt(QPoint at) { QCursor::setPos(view->mapToGlobal(at)); }

  // `button` is the one that changed and `held` those still down after the event, as Qt defines
  // them. sendEvent delivers at once, so the effects can be checked on the next line of a test.
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(view.get(), &e);
  }
  void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, mods);
  }
  void DragTo(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A move has no changed button; the drag shows only in the left button being held.
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at, mods);
  }
  void Release(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The left button is already missing from the held set here, while the modifiers still count:
    // the move tool chooses between move and copy by them.
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, mods);
  }
  // As the select tool hands over in a move mode: the button is down at `at` when the move tool starts.
  void StartMove(QPoint at, int mode) {
    // No press event is sent on this path, so the cursor position is what carries `at` to the
    // tool. It must be in place before SetTool starts it.
    CursorAt(at);
    view->SetCommandMode(mode);
    Track().SetTool(TOOL_MOVE_OBJECT);
  }
  // As the origin tool hands over in the scale or rotate mode.
  void StartAboutOrigin(int tool, const MapPoint& origin) {
    // Mode and origin are set before the tool starts, the same order as in the hand-over from the
    // origin tool. A rotation about the annotations' own anchors does not come through here, as it
    // needs no stored origin.
    view->SetCommandMode(tool == TOOL_SCALE_OBJECT ? CM_SCALE : CM_ROTATE);
    if (tool == TOOL_SCALE_OBJECT) {
      Track().SetScaleOrigin(origin);
    } else {
      Track().SetRotateOrigin(origin);
    }
    Track().SetTool(tool);
  }
  int Groups() const { return edit->GetUndoLog()->GetGroupCount(); }
  std::string NewestGroup() const {
    // The name can be null, which std::string must not be built from; an empty string stands for
    // it.
    const char* name = edit->GetUndoLog()->GetLastGroupName();
    return name ? name : "";
  }
  // In units, whatever the screen's pixel ratio.
  QImage Shown() const { return vntest::UnitPicture(view->BackBuffer().Bitmap().Image().copy()); }
  // The view painted afresh from its caches.
  QImage Repainted() {
    // Repainting drops a preview that was XORed onto the screen. A picture that should contain the
    // preview has to be taken with Shown() before this is called.
    view->InvalidateMap();
    view->UpdateViewNow();
    return Shown();
  }

  DocProfileReset profile;
  AppSettings settings;
  AppSettings* previousSettings = nullptr;
  FakeHooks frameHooks;
  // Declared before `view`, so it is destroyed after it: the view never outlives the document it
  // was built on.
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  SnapProbeLayer* probe = nullptr;
  Gen* edit = nullptr;
};

// `i` counts from 1.
MapPoint PointOf(const Gen& g, int i) { return MapPoint{g.Points()[i].x, g.Points()[i].y}; }

// The pixels that differ between two pictures of one size.
std::vector<QPoint> ChangedPixels(const QImage& a, const QImage& b) {
  std::vector<QPoint> out;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // The mask leaves out alpha, so only a visible difference in colour counts. `b` must be at
      // least as large as `a`, whose size sets the loops.
      if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) out.push_back(QPoint(x, y));
    }
  }
  return out;
}

}  // namespace

// ---- Move ----------------------------------------------------------------------------------------------------

TEST(ObjectTools, AMovedPointLandsExactlyOnAnotherLayersVertex) {
  // The final position is compared without a tolerance: the snap has to hand over the vertex's own
  // coordinates, not ones worked out from the cursor.
  ObjectToolFixture f(GEOM_POINT);
  const int p = f.AddSelectedPoint(QPoint(60, 60));
  f.Settle();
  // A vertex between pixels, so that only the snap can reach it.
  f.probe->vertex = MapPoint{f.Map(QPoint(140, 120)).x + 0.37 * f.PixelWidth(), f.Map(QPoint(140, 120)).y};
  // The release at (142,121) is about 1.9 pixels from the vertex at (140.37,120) and so within
  // reach; the drag point (100,90) is some 50 pixels away and is not.
  f.probe->reach = 6.0 * f.PixelWidth();
  // The press lies two pixels off the point; the drag counts from the point itself.
  f.StartMove(QPoint(62, 59), CM_MOVE_OR_COPY);
  ASSERT_EQ(f.ToolId(), TOOL_MOVE_OBJECT);
  f.DragTo(QPoint(100, 90));
  f.DragTo(QPoint(142, 121));
  ASSERT_NE(f.Track().GetToolAt(TOOL_MOVE_OBJECT), nullptr);
  // The tip is read before the release, because after it the select tool is the current one.
  EXPECT_EQ(static_cast<VcTool*>(f.Track().GetTool())->GetTip()->GetText(), "snap");
  f.Release(QPoint(142, 121));
  EXPECT_EQ(PointOf(*f.edit, p), f.probe->vertex);
  EXPECT_EQ(f.NewestGroup(), vntest::Sj("点の移動"));
  EXPECT_EQ(f.ToolId(), TOOL_SELECT);
  EXPECT_EQ(f.view->GetCommandMode(), CM_MOVE_OR_COPY);
}

// The press is about 30 pixels from the first anchor and 126 from the second, so the first is the
// base of the move.
TEST(ObjectTools, AMoveStartedOnAnAnnotationCountsFromTheNearestSelectedAnchor) {
  ObjectToolFixture f(GEOM_TEXT);
  const int a = f.AddSelectedText(QPoint(50, 50));
  const int b = f.AddSelectedText(QPoint(150, 160));
  f.Settle();
  const MapPoint a0{f.edit->Texts()[a].x, f.edit->Texts()[a].y};
  const MapPoint b0{f.edit->Texts()[b].x, f.edit->Texts()[b].y};
  // Thirty pixels from the nearer anchor: far outside any pick box.
  f.StartMove(QPoint(80, 55), CM_MOVE);
  f.DragTo(QPoint(110, 75));
  f.Release(QPoint(110, 75));
  // The base anchor lands on the release point itself. The shift is therefore from (50,50) to
  // (110,75), 60 and 25 pixels, not the 30 and 20 that the mouse travelled, and the second text
  // gets the same shift.
  const MapPoint to = f.Map(QPoint(110, 75));
  EXPECT_DOUBLE_EQ(f.edit->Texts()[a].x, to.x);
  EXPECT_DOUBLE_EQ(f.edit->Texts()[a].y, to.y);
  EXPECT_DOUBLE_EQ(f.edit->Texts()[b].x, b0.x + (to.x - a0.x));
  EXPECT_DOUBLE_EQ(f.edit->Texts()[b].y, b0.y + (to.y - a0.y));
  EXPECT_EQ(f.ToolId(), TOOL_SELECT);
  EXPECT_EQ(f.view->GetCommandMode(), CM_MOVE);
}

// The second case separates the two moments: Ctrl is down during the drag but up at the release,
// and the point is moved, not copied. In the modes for move only and copy only, Ctrl changes
// nothing.
TEST(ObjectTools, TheCommandModeAndCtrlAtTheReleaseChooseMoveOrCopy) {
  struct Case {
    const char* name;
    int mode;
    Qt::KeyboardModifiers whileDragging;
    Qt::KeyboardModifiers atRelease;
    bool copies;
  } cases[] = {
      {"mode 4, Ctrl held at the release", CM_MOVE_OR_COPY, Qt::ControlModifier, Qt::ControlModifier, true},
      {"mode 4, Ctrl let go before the button", CM_MOVE_OR_COPY, Qt::ControlModifier, Qt::NoModifier, false},
      {"mode 4 without Ctrl", CM_MOVE_OR_COPY, Qt::NoModifier, Qt::NoModifier, false},
      {"move only, Ctrl held", CM_MOVE, Qt::ControlModifier, Qt::ControlModifier, false},
      {"copy only, no Ctrl", CM_COPY, Qt::NoModifier, Qt::NoModifier, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that undo groups, features and the command mode start
    // afresh.
    ObjectToolFixture f(GEOM_POINT);
    const int p = f.AddSelectedPoint(QPoint(60, 60));
    f.Settle();
    const MapPoint before = PointOf(*f.edit, p);
    f.StartMove(QPoint(60, 60), c.mode);
    f.DragTo(QPoint(90, 100), c.whileDragging);
    f.Release(QPoint(90, 100), c.atRelease);
    const MapPoint to = f.Map(QPoint(90, 100));
    if (c.copies) {
      // The copy is appended as record 2 while the original keeps its index and place. An ASSERT,
      // because record 2 is read further down.
      ASSERT_EQ(f.edit->Points().Count(), 2);
      EXPECT_EQ(PointOf(*f.edit, p), before);
      EXPECT_EQ(PointOf(*f.edit, 2), to);
    } else {
      EXPECT_EQ(f.edit->Points().Count(), 1);
      EXPECT_EQ(PointOf(*f.edit, p), to);
    }
    // A copy is one undo step, just like a move.
    EXPECT_EQ(f.Groups(), 1);
    EXPECT_EQ(f.ToolId(), TOOL_SELECT);
    EXPECT_EQ(f.view->GetCommandMode(), c.mode) << "the select tool waits in the same mode";
  }
}

// ---- Scale and rotate ----------------------------------------------------------------------------------------

TEST(ObjectTools, AScaleClickAtOnePointScalesByOneAndRecordsAGroup) {
  ObjectToolFixture f(GEOM_LINE);
  const int l = f.AddSelectedLine({f.Map(QPoint(60, 60)), f.Map(QPoint(140, 80))});
  f.Settle();
  const std::vector<MapPoint> before(f.edit->Lines()[l].points.begin(), f.edit->Lines()[l].points.end());
  f.StartAboutOrigin(TOOL_SCALE_OBJECT, f.Map(QPoint(30, 170)));
  f.Press(QPoint(120, 60));
  f.Release(QPoint(120, 60));
  EXPECT_EQ(f.Groups(), 1);
  EXPECT_EQ(f.NewestGroup(), vntest::Sj("線の拡大・縮小"));
  ASSERT_EQ(f.edit->Lines()[l].points.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The tolerance allows for rounding, since each vertex is taken relative to the origin, scaled
    // and put back.
    EXPECT_NEAR(f.edit->Lines()[l].points[i].x, before[i].x, 1e-9);
    EXPECT_NEAR(f.edit->Lines()[l].points[i].y, before[i].y, 1e-9);
  }
}

TEST(ObjectTools, AScalePressOnTheOriginIsRefusedAndRecordsNothing) {
  ObjectToolFixture f(GEOM_LINE);
  const int l = f.AddSelectedLine({f.Map(QPoint(60, 60)), f.Map(QPoint(140, 80))});
  f.Settle();
  const std::vector<MapPoint> before(f.edit->Lines()[l].points.begin(), f.edit->Lines()[l].points.end());
  // Origin and press are the same pixel, so the starting distance is 0 and no ratio can be formed
  // from it.
  const MapPoint origin = f.Map(QPoint(100, 100));
  f.StartAboutOrigin(TOOL_SCALE_OBJECT, origin);
  // Taken after the tool has started and before the press, so a later difference can come only
  // from the press or the drag.
  const QImage shown = f.Shown();
  f.Press(QPoint(100, 100));
  f.DragTo(QPoint(150, 120));
  EXPECT_TRUE(ChangedPixels(shown, f.Shown()).empty()) << "no preview without a factor";
  // The release belongs to a refused press and must not complete anything: no group, no changed
  // vertex, no modified record.
  f.Release(QPoint(150, 120));
  EXPECT_EQ(f.Groups(), 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), f.edit->Lines()[l].points.begin(), f.edit->Lines()[l].points.end()));
  EXPECT_EQ(f.edit->GetModifiedCount(), 0);
  auto* tool = static_cast<VcToolZoomObj*>(f.Track().GetTool());
  ASSERT_EQ(f.ToolId(), TOOL_SCALE_OBJECT) << "the origin is kept for another try";
  ASSERT_NE(tool->GetTip(), nullptr);
  EXPECT_EQ(tool->GetTip()->GetText(), vntest::Sj("原点と同じ位置からは拡大・縮小できません。"));
  // The next drag away from the origin scales.
  f.Press(QPoint(150, 100));
  f.DragTo(QPoint(200, 100));
  // Starting 50 pixels from the origin and ending at 100 gives a factor of 2, which also shows
  // that the refused press left no state that blocks the next one.
  f.Release(QPoint(200, 100));
  EXPECT_EQ(f.Groups(), 1);
  // A division by a leftover distance of zero would show up here as infinity or NaN.
  for (const MapPoint& v : f.edit->Lines()[l].points) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// The first scale is the same in both runs; what differs is the tool that is current afterwards.
TEST(ObjectTools, ContinuousExecRepeatsAboutTheSameOriginOtherwiseTheSelectionComesFirst) {
  for (int continuous : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "continuousExec " << continuous);
    ObjectToolFixture f(GEOM_POINT);
    // The second drag acts on the selection left by the first, so the point has to stay selected
    // between them.
    f.settings.notDeselect = 1;
    f.settings.continuousExec = continuous;
    const int p = f.AddSelectedPoint(QPoint(120, 100));
    f.Settle();
    const MapPoint origin = f.Map(QPoint(100, 100));
    const double start = PointOf(*f.edit, p).x - origin.x;
    f.StartAboutOrigin(TOOL_SCALE_OBJECT, origin);
    // Twice the distance from the origin: x2.
    f.Press(QPoint(110, 100));
    // The press is 10 pixels from the origin and the drag ends at 20, so the point goes from 20
    // pixels to 40, and in the repeated drag from 40 to 80, four times the start.
    f.DragTo(QPoint(120, 100));
    f.Release(QPoint(120, 100));
    EXPECT_NEAR(PointOf(*f.edit, p).x - origin.x, 2.0 * start, 1e-9);
    if (continuous == 0) {
      EXPECT_EQ(f.ToolId(), TOOL_SELECT);
      EXPECT_EQ(f.view->GetCommandMode(), CM_SCALE);
      // Without the repeat the select tool is current, so a second drag would not scale.
      continue;
    }
    ASSERT_EQ(f.ToolId(), TOOL_SCALE_OBJECT);
    EXPECT_EQ(static_cast<VcToolRotZoom*>(f.Track().GetTool())->GetOrigin(), origin);
    f.Press(QPoint(110, 100));
    f.DragTo(QPoint(120, 100));
    f.Release(QPoint(120, 100));
    EXPECT_NEAR(PointOf(*f.edit, p).x - origin.x, 4.0 * start, 1e-9);
    EXPECT_EQ(f.Groups(), 2);
    EXPECT_EQ(f.ToolId(), TOOL_SCALE_OBJECT);
  }
}

// The path covers five quarter turns, 450 degrees, of which 90 remain. Each step is a quarter,
// well below half a turn, so its direction is not in doubt.
TEST(ObjectTools, AFullTurnDragRotatesByTheNetAngle) {
  // Round the origin once and on by a quarter turn clockwise on the screen.
  const QPoint path[] = {QPoint(150, 100), QPoint(100, 150), QPoint(50, 100), QPoint(100, 50), QPoint(150, 100),
                         QPoint(100, 150)};
  {
    SCOPED_TRACE("points about the origin");
    ObjectToolFixture f(GEOM_POINT);
    const int p = f.AddSelectedPoint(QPoint(140, 100));
    f.Settle();
    f.StartAboutOrigin(TOOL_ROTATE_OBJECT, f.Map(QPoint(100, 100)));
    f.Press(path[0]);
    for (const QPoint& at : path) f.DragTo(at);
    f.Release(path[5]);
    // Compared as a whole pixel, which absorbs the rounding of the rotation. The point started 40
    // pixels to the right of the origin and ends 40 pixels below it.
    const QPoint now = f.Client(PointOf(*f.edit, p));
    EXPECT_EQ(now, QPoint(100, 140));
    EXPECT_EQ(f.Groups(), 1);
  }
  {
    SCOPED_TRACE("annotations turn about their own anchors");
    ObjectToolFixture f(GEOM_TEXT);
    const int a = f.AddSelectedText(QPoint(100, 100), 150);
    const int b = f.AddSelectedText(QPoint(40, 170), -300);
    f.Settle();
    // Copies of the records, not references, as the rotation changes the originals.
    const GENTXT a0 = f.edit->Texts()[a], b0 = f.edit->Texts()[b];
    f.view->SetCommandMode(CM_ROTATE);
    f.Track().SetTool(TOOL_ROTATE_TEXT);
    f.Press(path[0]);
    // From the press at (150,100) the first text is 50 pixels away and the second about 130. The
    // pivot serves to measure the angle, and the path runs round it; the texts themselves keep
    // their own anchors.
    EXPECT_EQ(static_cast<VcToolRotTxt*>(f.Track().GetTool())->GetPivot(), (MapPoint{a0.x, a0.y}))
        << "the pivot is the nearest selected anchor";
    for (const QPoint& at : path) f.DragTo(at);
    f.Release(path[5]);
    // A quarter turn clockwise is -90 degrees in the counter-clockwise tenths the records keep.
    EXPECT_EQ(f.edit->Texts()[a].angle, 150 - 900);
    EXPECT_EQ(f.edit->Texts()[b].angle, -300 - 900);
    // Exact equality: the anchors must not be written with values that went through the rotation.
    EXPECT_EQ(f.edit->Texts()[a].x, a0.x);
    EXPECT_EQ(f.edit->Texts()[a].y, a0.y);
    EXPECT_EQ(f.edit->Texts()[b].x, b0.x);
    EXPECT_EQ(f.edit->Texts()[b].y, b0.y);
    EXPECT_EQ(f.ToolId(), TOOL_SELECT);
    EXPECT_EQ(f.view->GetCommandMode(), CM_ROTATE);
  }
}

// ---- Previews ------------------------------------------------------------------------------------------------

TEST(SelectionPreview, DrawnLineKindsPreviewWiderThanTheirWidth) {
  struct Case {
    int style;
    int width;
  } cases[] = {
      {71, 5},  // double line: 4 wider
      {61, 3},  // cased line: 2 wider
      {82, 4},  // outlined band: 2 wider
      {3, 3},   // a plain width keeps it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style);
    CPen pen;
    SelectionPreview::MakeLinePen(c.style, pen);
    EXPECT_EQ(pen.Width(), c.width);
    EXPECT_EQ(pen.Color(), RGB(0, 255, 0));
    // On the screen: the band across a level line is as thick as the pen.
    ObjectToolFixture f(GEOM_LINE);
    f.AddSelectedLine({f.Map(QPoint(40, 100)), f.Map(QPoint(160, 100))}, c.style);
    f.Settle();
    SelectionPreview preview;
    preview.Fetch(&f.doc);
    const QImage before = f.Shown();
    preview.XorAtOffset(*f.view, f.Track(), 0.0, f.Map(QPoint(0, 60)).y - f.Map(QPoint(0, 100)).y);
    int across = 0;
    // Only column 100, the middle of the line from 40 to 160, is counted. There the ends play no
    // part, and the number of changed pixels is the thickness. The preview is shifted 40 pixels
    // up, so it does not lie on the line itself.
    for (const QPoint& q : ChangedPixels(before, f.Shown())) across += q.x() == 100 ? 1 : 0;
    EXPECT_EQ(across, c.width);
    preview.XorAtOffset(*f.view, f.Track(), 0.0, f.Map(QPoint(0, 60)).y - f.Map(QPoint(0, 100)).y);
    EXPECT_TRUE(ChangedPixels(before, f.Shown()).empty()) << "drawn twice, it is gone";
  }
}

TEST(SelectionPreview, MarksOutsideTheTableShowTheSmallCrossWithACircle) {
  // The reference is held over further calls, so GlyphPixels must not move or reuse a list it has
  // already returned.
  const std::vector<POINT>& other = SelectionPreview::GlyphPixels(0);
  // The codes lie below, just above and far above the table, whose entries run from 1 to 39.
  for (int code : {-1, 40, 101, 1000}) {
    const std::vector<POINT>& g = SelectionPreview::GlyphPixels(code);
    ASSERT_EQ(g.size(), other.size()) << code;
    for (std::size_t i = 0; i < g.size(); ++i) EXPECT_TRUE(g[i] == other[i]) << code;
  }
  auto has = [&](int x, int y) {
    for (const POINT& p : other) {
      if (p.x == x && p.y == y) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(0, 0) && has(-3, -3) && has(3, 3) && has(-3, 3)) << "the cross";
  EXPECT_TRUE(has(-5, 0) && has(5, 0) && has(0, -5) && has(0, 5)) << "the circle of 11";
  EXPECT_FALSE(has(-6, 0) || has(6, 0));
  // Every glyph of the table has pixels of its own, within about 15 pixels.
  for (int code = 1; code <= 39; ++code) {
    const std::vector<POINT>& g = SelectionPreview::GlyphPixels(code);
    EXPECT_FALSE(g.empty()) << code;
    // The pixels are offsets from the marked point. The pan test further down relies on the same
    // bound of 8 when it assigns pixels to glyphs.
    for (const POINT& p : g) EXPECT_TRUE(std::abs(p.x) <= 8 && std::abs(p.y) <= 8) << code << ": " << p.x << "," << p.y;
  }
}

TEST(SelectionPreview, ALineOnOneDevicePointDrawsNothing) {
  ObjectToolFixture f(GEOM_LINE);
  const MapPoint at = f.Map(QPoint(100, 100));
  // The vertices differ by a hundredth of a pixel, so they are distinct on the map but fall
  // together on the device.
  f.AddSelectedLine({at, MapPoint{at.x + 0.01 * f.PixelWidth(), at.y}, MapPoint{at.x, at.y + 0.01 * f.PixelWidth()}});
  f.Settle();
  SelectionPreview preview;
  preview.Fetch(&f.doc);
  // Shows that the line was fetched; otherwise an empty preview would pass the check below without
  // testing anything.
  ASSERT_FALSE(preview.IsEmpty());
  const QImage before = f.Shown();
  preview.XorAtOffset(*f.view, f.Track(), 0.0, 0.0);
  EXPECT_TRUE(ChangedPixels(before, f.Shown()).empty());
}

TEST(SelectionPreview, APanDuringAMoveLeavesNoTraceOfTheOldPreview) {
  ObjectToolFixture f(GEOM_POINT);
  f.AddSelectedPoint(QPoint(60, 60), 3);
  f.AddSelectedPoint(QPoint(80, 140), 3);
  f.Settle();
  f.StartMove(QPoint(60, 60), CM_MOVE);
  f.DragTo(QPoint(70, 70));
  // The Space pan ends by moving the map; the view repaints without the preview.
  f.Track().PanBy(30.0 * f.PixelWidth(), 0.0);
  // This repaint has already removed the old preview. If the next drag XORed it once more to erase
  // it, that would draw it back.
  f.view->UpdateViewNow();
  f.DragTo(QPoint(75, 72));
  // Must come before Repainted() on the next line, which wipes the preview off the screen.
  const QImage dragged = f.Shown();
  const std::vector<QPoint> changed = ChangedPixels(f.Repainted(), dragged);
  // Only the glyphs at the last offset differ from the clean map.
  const std::vector<POINT>& glyph = SelectionPreview::GlyphPixels(3);
  // Two selected points, so two glyphs. They stand 80 pixels apart in y and cannot overlap, so
  // each glyph pixel counts once; a leftover of the old preview would raise the number.
  EXPECT_EQ(changed.size(), 2 * glyph.size());
  // The first point under the cursor, the second as far from it as before.
  const QPoint first(75, 72);
  // The original points are 20 and 80 pixels apart, and a pan does not change that, so the second
  // glyph is expected at (95,152).
  const QPoint second = first + f.Client(PointOf(*f.edit, 2)) - f.Client(PointOf(*f.edit, 1));
  auto near = [](QPoint q, QPoint c) { return std::abs(q.x() - c.x()) <= 8 && std::abs(q.y() - c.y()) <= 8; };
  for (const QPoint& q : changed) EXPECT_TRUE(near(q, first) || near(q, second)) << q.x() << "," << q.y();
  f.Release(QPoint(75, 72));
}

TEST(SelectionPreview, ARotatePreviewIsErasedByTheNextMove) {
  ObjectToolFixture f(GEOM_POLYGON);
  const MapPoint a = f.Map(QPoint(120, 80)), b = f.Map(QPoint(160, 80)), c = f.Map(QPoint(160, 40));
  // The ring is closed by repeating its first vertex.
  gentest::AddPolygon(*f.edit, {{a, b, c, a}}, 1);
  f.edit->Polygons()[1].status = ST_SELECTED;
  gentest::AddEmptyAttributes(*f.edit, 1);
  f.Settle();
  f.StartAboutOrigin(TOOL_ROTATE_OBJECT, f.Map(QPoint(100, 100)));
  const QImage idle = f.Shown();
  f.Press(QPoint(150, 100));
  f.DragTo(QPoint(140, 130));
  const QImage first = f.Shown();
  EXPECT_FALSE(ChangedPixels(idle, first).empty()) << "a preview shows";
  f.DragTo(QPoint(100, 150));
  // The cursor returns to an earlier position by way of another one. Had any preview in between
  // not been erased, its pixels would make the picture differ from `first`.
  f.DragTo(QPoint(140, 130));
  EXPECT_TRUE(ChangedPixels(first, f.Shown()).empty()) << "the same angle shows the same preview alone";
  f.Release(QPoint(140, 130));
  EXPECT_EQ(f.Groups(), 1);
}

TEST(SelectionPreview, EveryPreviewDrawnTwiceLeavesThePictureAsItWas) {
  struct Case {
    const char* name;
    int geom;
    std::function<void(ObjectToolFixture&)> add;
  } cases[] = {
      {"glyphs across the edge and on one another", GEOM_POINT,
       [](ObjectToolFixture& f) {
         // These two stand 2 pixels from the left edge and 3 from the lower one of a 200 pixel
         // view, so their glyphs are cut off. The other two are 3 pixels apart and overlap.
         f.AddSelectedPoint(QPoint(2, 100), 6);
         f.AddSelectedPoint(QPoint(100, 197), 18);
         f.AddSelectedPoint(QPoint(100, 100), 7);
         f.AddSelectedPoint(QPoint(103, 101), 9);
       }},
      {"a dashed thin line", GEOM_LINE,
       [](ObjectToolFixture& f) { f.AddSelectedLine({f.Map(QPoint(20, 20)), f.Map(QPoint(180, 150))}, 8); }},
      {"a dashed geometric line", GEOM_LINE,
       [](ObjectToolFixture& f) { f.AddSelectedLine({f.Map(QPoint(20, 150)), f.Map(QPoint(180, 30))}, 13); }},
      {"a wide line crossing itself and leaving the view", GEOM_LINE,
       [](ObjectToolFixture& f) {
         f.AddSelectedLine({f.Map(QPoint(20, 20)), f.Map(QPoint(150, 150)), f.Map(QPoint(150, 20)),
                            f.Map(QPoint(20, 150)), f.Map(QPoint(-4000, 90))},
                           71);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectToolFixture f(c.geom);
    c.add(f);
    f.Settle();
    SelectionPreview preview;
    preview.Fetch(&f.doc);
    const QImage before = f.Shown();
    preview.XorAtOffset(*f.view, f.Track(), 0.0, 0.0);
    // Rules out a preview that draws nothing, which would also leave the picture unchanged after
    // the second call.
    EXPECT_FALSE(ChangedPixels(before, f.Shown()).empty());
    preview.XorAtOffset(*f.view, f.Track(), 0.0, 0.0);
    EXPECT_TRUE(ChangedPixels(before, f.Shown()).empty());
  }
}
