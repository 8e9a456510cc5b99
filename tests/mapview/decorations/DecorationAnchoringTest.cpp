// The document's side of the decorations over a real map view: the map rectangles under the windows
// (pinned or snapshot), a pinned window outside the view reaching the output, the lookups from a window to
// its decoration, creating titles, and the tool windows that move with the main frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "gui/windows/ToolDialog.h"
#include "document/PaintProbe.h"
#include "gui/decorations/DecorationWindowCreator.h"
#include "gui/decorations/TitleDlg.h"
#include "gui/windows/LeadDlg.h"
#include "gui/windows/LegendBaseDlg.h"
#include "mapview/ProbeViewFixture.h"
#include "mapview/PuxView.h"
#include "util/windows/ScreenFit.h"
#include "view/AppSettings.h"
#include "view/track/VcTrack.h"

namespace anchoring {

// Records the frame moves its layer's own windows are given.
class MoveRecordingDraw : public PaintProbeDraw {
 public:
  explicit MoveRecordingDraw(PuxData* layer) : PaintProbeDraw(layer, RGB(0, 0, 0), "moves", nullptr) {}
  // Records the offset instead of moving anything, so a test can compare the exact calls in order.
  // A move that is held back shows as a missing entry.
  void MoveWindowsBy(int dx, int dy) override { moves.emplace_back(dx, dy); }
  std::vector<std::pair<int, int>> moves;
};

// A concrete window with empty drawing: these tests look at place, visibility and identity, so
// nothing has to be painted.
class FloatingWindow : public CLegendBaseDlg {
 public:
  FloatingWindow() : CLegendBaseDlg(480) {}
  void Render(CDC*, const RECT&, int, double) override {}
};

// The callout counterpart. It overrides the print drawing as well, also with an empty body.
class FloatingCallout : public CLeadDlg {
 public:
  FloatingCallout() : CLeadDlg(480, nullptr) {}
  void Render(CDC*, const RECT&, int, double) override {}
  void RenderForPrint(CDC*, const RECT&, int, double) override {}
};

// Puts windows into the document's own slots and hands back raw pointers for the checks. The slot
// owns the window, so such a pointer is good until its slot is reset or cleared.
struct AnchorFixture : ProbeViewFixture {
  AnchorFixture() : ProbeViewFixture(400, 300, false, true) {}
  ~AnchorFixture() {
    // The windows are children of the view: they go before it does.
    DocWindows& w = doc.Windows();
    // This body runs before the base fixture's members are destroyed, so the document is still
    // there to be emptied. A test that fills another slot of DocWindows needs that slot released
    // here too.
    w.azimuth.reset();
    w.scaleBar.reset();
    w.webDownload.reset();
    w.findAttr2.reset();
    w.callouts.clear();
    for (std::vector<DecorationPtr>* list : {&w.titles, &w.legends, &w.linkMenus, &w.linkButtons}) list->clear();
  }
  // A shown floating window at a view rectangle, held in `slot`.
  template <class Window = FloatingWindow, class Slot>
  Window* Place(Slot& slot, const QRect& at) {
    // The slot owns the window before it is shown, so the raw pointer returned is just a view of
    // it.
    auto* window = new Window;
    slot.reset(window);
    return Show(window, at);
  }
  // Being no template, this overload wins for a DecorationPtr. Such a slot holds a decoration, so
  // the window is wrapped in FakeDecoration, while the general overload above stores the plain
  // class.
  FloatingWindow* Place(DecorationPtr& slot, const QRect& at) {
    auto* window = new FakeDecoration<FloatingWindow>;
    slot.reset(window);
    return Show(window, at);
  }
  template <class Window>
  static Window* Show(Window* window, const QRect& at) {
    // Geometry comes before show, so the window first appears at its final place and size.
    window->setGeometry(at);
    window->show();
    return window;
  }
  template <class Held>
  FloatingWindow* Place(std::vector<Held>& list, const QRect& at) {
    // Appends an empty slot and lets the overload for its type fill it. Growing the vector later
    // moves the slots but not the windows, so pointers from earlier calls stay good.
    list.emplace_back();
    return Place(list.back(), at);
  }
  FloatingCallout* Place(std::vector<CalloutPtr>& list, const QRect& at) {
    list.emplace_back();
    // The window class is named explicitly, because the general overload would otherwise make a
    // FloatingWindow.
    return Place<FloatingCallout>(list.back(), at);
  }
  // The map point under a view position: the view's logical coordinates run ahead of its positions by
  // the scroll position.
  MapPoint MapOf(int x, int y) const {
    // Any point would do as the anchor: only the difference between its track and view positions
    // is used, and that is the same all over the view.
    const FPOINT anchor{139.0, 35.0};
    POINT device{}, shown{};
    view->GetTrack()->MapToDevice(anchor, device);
    view->MapToScreen(anchor, shown);
    MapPoint p;
    // Adds the scroll offset to the view position. If the anchor is at device (500, 400) and shown
    // at (200, 150), the offset is (300, 250) and view position (10, 20) becomes device (310,
    // 270).
    view->GetTrack()->DeviceToMap(POINT{x + device.x - shown.x, y + device.y - shown.y}, p);
    return p;
  }
};

// Turns a lookup result into a widget for comparing. Null stays null, so a failed lookup gives a
// failed expectation and not a crash.
const QWidget* WidgetOf(const FloatingLegend* window) { return window ? window->Widget() : nullptr; }

// Map y grows upward and view y downward, so the top left corner gives xmin and ymax, and the
// bottom right one xmax and ymin.
void ExpectRectUnder(const AnchorFixture& f, const MapRect& r, const QRect& at, const char* what) {
  const MapPoint topLeft = f.MapOf(at.left(), at.top());
  // The far corner is left + width, one past the last pixel. For x 10 and width 40 that is 50,
  // where QRect::right() would give 49.
  const MapPoint bottomRight = f.MapOf(at.left() + at.width(), at.top() + at.height());
  EXPECT_NEAR(r.xmin, topLeft.x, 1e-9) << what;
  EXPECT_NEAR(r.ymax, topLeft.y, 1e-9) << what;
  EXPECT_NEAR(r.xmax, bottomRight.x, 1e-9) << what;
  EXPECT_NEAR(r.ymin, bottomRight.y, 1e-9) << what;
}

TEST(DecorationAnchoring, EveryVisibleDecorationGetsTheMapRectangleUnderIt) {
  AnchorFixture f;
  // Panned away from the full extent, so the view is scrolled.
  f.view->GetTrack()->ZoomToRect(MapRect{139.5, 35.5, 140.5, 36.2});
  // One corner of the zoomed rectangle serves as the probe for how far the view is scrolled.
  const FPOINT corner{139.5, 36.2};
  POINT device{}, shown{};
  f.view->GetTrack()->MapToDevice(corner, device);
  f.view->MapToScreen(corner, shown);
  // With no scroll offset, device and view positions would agree, and rectangles computed without
  // the offset would pass too.
  ASSERT_NE(device.x - shown.x, 0);
  DocWindows& w = f.doc.Windows();
  const QRect arrowAt(10, 20, 40, 40), barAt(100, 250, 120, 30), titleAt(60, 5, 200, 30), legendAt(300, 100, 80, 90);
  FloatingWindow* arrow = f.Place(w.azimuth, arrowAt);
  FloatingWindow* bar = f.Place(w.scaleBar, barAt);
  FloatingWindow* title = f.Place(w.titles, titleAt);
  FloatingWindow* legend = f.Place(w.legends, legendAt);
  // Two windows that must be passed over: this callout because it is hidden, the link menu below
  // because of its kind although it is shown.
  FloatingCallout* hidden = f.Place(w.callouts, QRect(5, 5, 10, 10));
  hidden->hide();
  FloatingWindow* menu = f.Place(w.linkMenus, QRect(200, 200, 50, 50));

  // With 0 the free rectangles are written, the ones read back below; the pinned ones stay unset.
  f.view->UpdateOverlayMapRects(0);
  ExpectRectUnder(f, arrow->GetFreeMapRect(), arrowAt, "north arrow");
  ExpectRectUnder(f, bar->GetFreeMapRect(), barAt, "scale bar");
  ExpectRectUnder(f, title->GetFreeMapRect(), titleAt, "title");
  ExpectRectUnder(f, legend->GetFreeMapRect(), legendAt, "legend");
  EXPECT_FALSE(title->HasUsablePinnedRect());  // a snapshot leaves the pinned rectangle alone
  // Equal left and right edges mean that no rectangle was stored for the window.
  EXPECT_EQ(hidden->GetFreeMapRect().xmax, hidden->GetFreeMapRect().xmin);
  EXPECT_EQ(menu->GetFreeMapRect().xmax, menu->GetFreeMapRect().xmin);

  // Pinning one stores the pinned rectangle of every visible decoration, pinned or not.
  const MapRect snapshot = legend->GetFreeMapRect();
  // Moved after the snapshot, so the old and new places differ: the pinned rectangle must show the
  // new one and the free rectangle must still hold the old.
  legend->move(320, 120);
  title->TogglePinned();
  EXPECT_TRUE(title->IsPinned());
  EXPECT_FALSE(legend->IsPinned());
  ExpectRectUnder(f, title->GetPinnedMapRect(), titleAt, "pinned title");
  ExpectRectUnder(f, legend->GetPinnedMapRect(), QRect(320, 120, 80, 90), "legend's pinned rectangle");
  EXPECT_EQ(legend->GetFreeMapRect().xmin, snapshot.xmin);
  EXPECT_FALSE(hidden->HasUsablePinnedRect());
}

TEST(DecorationAnchoring, APinnedTitleOutOfViewIsShownBySnapshotPrintedAndHiddenAgain) {
  AnchorFixture f;
  DocWindows& w = f.doc.Windows();
  const QRect at(50, 50, 100, 40);
  FloatingWindow* title = f.Place(w.titles, at);
  FloatingWindow* menu = f.Place(w.linkMenus, QRect(200, 200, 50, 50));
  FloatingWindow* free = f.Place(w.legends, QRect(250, 10, 50, 50));
  // Pinning while the window is in view stores the rectangle that the rest of the test measures
  // against.
  title->TogglePinned();
  const MapRect pinned = title->GetPinnedMapRect();
  // Far east of the pinned rectangle: the title hides itself.
  f.view->GetTrack()->ZoomToRect(MapRect{pinned.xmax + 1.0, pinned.ymin, pinned.xmax + 2.0, pinned.ymax + 1.0});
  // Zooming the track does not by itself settle the window's state here; this update is what
  // compares the pinned rectangle with the new view.
  f.doc.UpdateFloatingWindows();
  ASSERT_TRUE(title->isHidden());
  ASSERT_TRUE(title->IsHiddenOutOfView());

  // Output needs the title although it is out of view, so it is shown for the moment. Its
  // out-of-view mark stays set, which lets the next update hide it again.
  f.view->PrepareMapOutput();
  EXPECT_TRUE(title->isVisible());
  EXPECT_TRUE(title->IsHiddenOutOfView());
  std::vector<QWidget*> output;
  for (const QPointer<QWidget>& window : f.view->GetOutputWindows()) output.push_back(window.data());
  // The order counts as well: the title comes before the legend.
  EXPECT_EQ(output, (std::vector<QWidget*>{title, free}));  // the link menu never
  (void)menu;
  // The snapshot is the pinned rectangle, up to the pixel rounding of the window's place.
  MapRect one;
  // Converts one device pixel to map units at the current scale, which gives the tolerance for the
  // two checks below.
  f.view->GetTrack()->DeviceRectToMap(RECT{0, 0, 1, 1}, one);
  EXPECT_NEAR(title->GetFreeMapRect().xmin, pinned.xmin, std::fabs(one.xmax - one.xmin));
  EXPECT_NEAR(title->GetFreeMapRect().ymax, pinned.ymax, std::fabs(one.ymax - one.ymin));

  f.doc.UpdateFloatingWindows();
  EXPECT_TRUE(title->isHidden());
}

TEST(DecorationAnchoring, EachLookupFindsOnlyItsOwnKind) {
  AnchorFixture f;
  DocWindows& w = f.doc.Windows();
  FloatingWindow* arrow = f.Place(w.azimuth, QRect(0, 0, 10, 10));
  FloatingWindow* bar = f.Place(w.scaleBar, QRect(0, 0, 10, 10));
  FloatingWindow* title1 = f.Place(w.titles, QRect(0, 0, 10, 10));
  FloatingWindow* title2 = f.Place(w.titles, QRect(0, 0, 10, 10));
  FloatingWindow* legend = f.Place(w.legends, QRect(0, 0, 10, 10));
  FloatingCallout* callout = f.Place(w.callouts, QRect(0, 0, 10, 10));
  FloatingWindow* menu = f.Place(w.linkButtons, QRect(0, 0, 10, 10));
  using Lookup = FloatingLegend* (CPuxDoc::*)(const QWidget*) const;
  // Each row pairs a lookup with the windows it must find. The last three rows have none, so those
  // lookups must return null for every window placed here.
  const struct {
    const char* name;
    Lookup lookup;
    std::vector<CLegendBaseDlg*> own;
  } lookups[] = {
      {"north arrow", &CPuxDoc::FindNorthArrowWindow, {arrow}},
      {"scale bar", &CPuxDoc::FindScaleBarWindow, {bar}},
      {"title", &CPuxDoc::FindTitleWindow, {title1, title2}},
      {"legend", &CPuxDoc::FindLegendWindow, {legend}},
      {"callout", &CPuxDoc::FindCalloutWindow, {callout}},
      {"class legend", &CPuxDoc::FindClassLegendWindow, {}},
      {"chart legend", &CPuxDoc::FindChartLegendWindow, {}},
      {"elevation legend", &CPuxDoc::FindElevationLegendWindow, {}},
  };
  // The link button window is in no row's own list, so it checks that no lookup accepts a foreign
  // kind.
  const std::vector<CLegendBaseDlg*> all{arrow, bar, title1, title2, legend, callout, menu};
  for (const auto& l : lookups) {
    for (CLegendBaseDlg* window : all) {
      const bool own = std::find(l.own.begin(), l.own.end(), window) != l.own.end();
      EXPECT_EQ((f.doc.*l.lookup)(window), own ? window : nullptr) << l.name;
    }
    EXPECT_EQ((f.doc.*l.lookup)(nullptr), nullptr) << l.name;
    // The view is a valid widget but no decoration, so it must be refused like null.
    EXPECT_EQ((f.doc.*l.lookup)(f.view.get()), nullptr) << l.name;
  }
  // The output lookup covers all the kinds placed here except the link button.
  for (CLegendBaseDlg* window : all) {
    EXPECT_EQ(f.doc.FindOutputWindow(window), window == menu ? nullptr : window);
  }
}

// A north arrow or scale bar the user closed keeps its object but no window: nothing finds it or prints it.
TEST(DecorationAnchoring, AClosedNorthArrowOrScaleBarIsFoundByNoLookup) {
  AnchorFixture f;
  DocWindows& w = f.doc.Windows();
  FloatingWindow* arrow = f.Place(w.azimuth, QRect(0, 0, 10, 10));
  FloatingWindow* bar = f.Place(w.scaleBar, QRect(20, 0, 10, 10));
  // Only the flag changes. The object stays in its slot and the widget is not destroyed, so the
  // pointer can still be passed to the lookups.
  w.azimuth->SetHasWindow(false);
  EXPECT_EQ(f.doc.FindNorthArrowWindow(arrow), nullptr);
  EXPECT_EQ(f.doc.FindOutputWindow(arrow), nullptr);
  // The flag counts per decoration: the scale bar is still found after the north arrow lost its
  // window.
  EXPECT_EQ(WidgetOf(f.doc.FindScaleBarWindow(bar)), bar);
  w.scaleBar->SetHasWindow(false);
  EXPECT_EQ(f.doc.FindScaleBarWindow(bar), nullptr);
  EXPECT_EQ(f.doc.FindOutputWindow(bar), nullptr);
}

TEST(DecorationAnchoring, TwoTitlesCreatedOneAfterTheOtherAreBothFound) {
  AnchorFixture f;
  DecorationWindowCreator creator(f.doc, nullptr);
  f.doc.SetDecorationCreator(&creator);
  int editors = 0;
  {
    // Answers the modal editor from code, so creating a title does not wait for a user. The
    // counter gives the texts "title 1" and "title 2".
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++editors;
      d.SetDlgItemText(CTitleCreateDlg::IDC_TEXT, "title " + std::to_string(editors));
      d.PressOK();
    });
    f.doc.CreateTitleWindow();
    f.doc.CreateTitleWindow();
  }
  {
    // This hook does not count, so the editor total stays at 2 although a third one opens.
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressCancel(); });
    f.doc.CreateTitleWindow();  // Cancel leaves no window behind
  }
  // The creator is a local that is destroyed before the fixture, so the document must let go of it
  // first.
  f.doc.SetDecorationCreator(nullptr);
  EXPECT_EQ(editors, 2);
  ASSERT_EQ(f.doc.Windows().titles.size(), 2u);
  // The slots hold decorations, not widgets, so a cast across to the widget side is needed.
  auto* first = dynamic_cast<QWidget*>(f.doc.Windows().titles[0].get());
  auto* second = dynamic_cast<QWidget*>(f.doc.Windows().titles[1].get());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_EQ(WidgetOf(f.doc.FindTitleWindow(first)), first);
  EXPECT_EQ(WidgetOf(f.doc.FindTitleWindow(second)), second);
}

TEST(DecorationAnchoring, ToolWindowsMoveWithTheFrameWhenTheSettingAsks) {
  AnchorFixture f;
  DocWindows& w = f.doc.Windows();
  auto* tool = new ToolDialog<ToolWindow>(0);
  // As a top-level tool window its position is in screen coordinates, and it does not move along
  // with a parent as a child of the view does.
  tool->setWindowFlags(Qt::Tool);
  w.webDownload.reset(tool);
  tool->setGeometry(100, 100, 120, 80);
  tool->show();
  // Placed like the first tool but never shown: hidden tools must stay where they are.
  auto* hiddenTool = new ToolDialog<ToolWindow>(0);
  hiddenTool->setWindowFlags(Qt::Tool);
  w.findAttr2.reset(hiddenTool);
  hiddenTool->setGeometry(100, 100, 120, 80);
  FloatingWindow* title = f.Place(w.titles, QRect(30, 30, 50, 20));
  const QPoint toolAt = tool->frameGeometry().topLeft();
  PuxData* layer = f.doc.UserLayers().front();
  auto recording = std::make_unique<MoveRecordingDraw>(layer);
  // Taken before the drawer is moved into the layer, which owns it from then on.
  MoveRecordingDraw* drawer = recording.get();
  layer->SetDrawer(std::move(recording));

  AppSettings settings = GetAppSettings();
  settings.moveDialog = 1;
  // Installed by pointer, so changing the local settings later takes effect without installing
  // them again.
  AppSettings* kept = InstallAppSettings(&settings);
  // A zero move must leave the tool alone and also adds no entry to the layer's record.
  f.doc.MoveOverlayWindows(0, 0);
  EXPECT_EQ(tool->frameGeometry().topLeft(), toolAt);
  f.doc.MoveOverlayWindows(15, 25);
  EXPECT_EQ(tool->frameGeometry().topLeft(), toolAt + QPoint(15, 25));
  EXPECT_EQ(hiddenTool->pos(), QPoint(100, 100));
  EXPECT_EQ(title->pos(), QPoint(30, 30));  // a child of the view goes with it by itself

  // Beyond the edge of the screens it is shifted back inside.
  const RECT screens = VirtualScreenRect();
  // Moving right by the whole screen extent surely overshoots, so the frame must end flush with
  // the right edge.
  f.doc.MoveOverlayWindows(screens.right, 0);
  EXPECT_EQ(tool->frameGeometry().left() + tool->frameGeometry().width(), screens.right);

  settings.moveDialog = 0;
  const QPoint before = tool->frameGeometry().topLeft();
  f.doc.MoveOverlayWindows(-40, -40);
  EXPECT_EQ(tool->frameGeometry().topLeft(), before);
  // The layer's own windows moved with the two moves the setting allowed.
  EXPECT_EQ(drawer->moves, (std::vector<std::pair<int, int>>{{15, 25}, {screens.right, 0}}));
  // The installed settings are a local of this test, so the former ones go back before it ends.
  InstallAppSettings(kept);
}

}  // namespace anchoring
