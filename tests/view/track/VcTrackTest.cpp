// The view tracker: fitting, scale limits, history, zoom gestures, degenerate extents and cursors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geodesy/WebMercator.h"
#include "view/AppSettings.h"
#include "view/track/VcTrack.h"

namespace {

// Plays the window that the tracker drives. A test sets the public fields to choose what the
// tracker is told, and reads back what the tracker did: the scroll state, the last cursor and the
// refresh calls in their order. The scroll position matters most, because the tracker works in
// coordinates of the whole scroll range while the tests think in client pixels.
class FakeTrackHost : public VcTrackHost {
 public:
  int width = 800;
  int height = 600;
  POINT scroll{};
  SIZE total{};
  int invalidations = 0;
  int cursorId = 0;
  int commandMode = 0;
  int selectTarget = 0;
  bool latLon = true;
  bool hasExtent = true;
  MapRect extent{139.0, 35.0, 140.0, 36.0};
  MapRect editExtent{139.5, 35.5, 139.6, 35.6};
  bool userLayer = true;
  int editKind = 2;
  std::vector<const char*> calls;

  void GetClientSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  // The position is stored as given, without clamping it to the range, and GetScrollPosition hands
  // the same value back to the tracker.
  void SetScrollState(int tw, int th, POINT position) override {
    total = SIZE{tw, th};
    scroll = position;
    ++invalidations;
  }
  POINT GetScrollPosition() const override { return scroll; }
  void InvalidateView() override { ++invalidations; }
  void SetCursor(const CCursor& cursor) override { cursorId = cursor.Id(); }
  int GetCommandMode() const override { return commandMode; }
  int GetSelectTarget() const override { return selectTarget; }
  bool IsMoveToolOnPointLayer() const override { return false; }
  void UpdateVertexDisplay() override { calls.push_back("vertex"); }
  void UpdateEditMarksForTool() override { calls.push_back("marks"); }
  void UpdateAnnotationMarks() override { calls.push_back("annotation"); }
  void RefreshFileFrames() override { calls.push_back("frames"); }
  bool IsLatLonDisplay() const override { return latLon; }
  // `out` is filled even when the answer is false, so a test for missing data has to empty
  // `extent` as well as clear `hasExtent`.
  bool GetFullExtent(MapRect& out) const override {
    out = extent;
    return hasExtent;
  }
  bool GetEditLayerExtent(MapRect& out) const override {
    out = editExtent;
    return hasExtent;
  }
  bool HasUserLayer() const override { return userLayer; }
  int GetEditLayerKind() const override { return editKind; }
  void UpdateScaleBarWindow() override {}
};

// Client pixel of a map point under the tracker's transform.
POINT ClientOf(const VcTrack& t, const FakeTrackHost& h, const MapPoint& p) {
  POINT d{};
  t.MapToDevice(p, d);
  return POINT{d.x - h.scroll.x, d.y - h.scroll.y};
}

// Installs fresh settings for one test and puts the earlier pointer back at its end. The
// destructor body runs before `settings` is destroyed, so the installed pointer does not outlive
// its object. Declare it ahead of the tracker: locals die in reverse order, and the tracker then
// goes first.
struct InstalledSettings {
  AppSettings settings;
  AppSettings* previous;
  InstalledSettings() { previous = InstallAppSettings(&settings); }
  ~InstalledSettings() { InstallAppSettings(previous); }
};

}  // namespace

TEST(VcTrack, FullExtentFitsTheClientWithAMargin) {
  InstalledSettings s;
  FakeTrackHost host;
  VcTrack track(&host);
  EXPECT_FALSE(track.GetTransform().has_value()) << "no transform before the first fit";
  track.ZoomToFullExtent(true);
  ASSERT_TRUE(track.HasTransform());
  // The margin is 5% of the extent on each side: one degree from 139 to 140 becomes 138.95 to
  // 140.05.
  EXPECT_NEAR(track.GetFullExtent().xmin, 138.95, 1e-12);
  EXPECT_NEAR(track.GetFullExtent().ymax, 36.05, 1e-12);
  const MapRect& v = track.GetViewRect();
  // The visible rectangle covers the client area exactly and holds the full extent.
  EXPECT_NEAR((v.xmax - v.xmin) * track.GetScaleX(), 800.0, 1e-6);
  EXPECT_NEAR((v.ymax - v.ymin) * track.GetScaleY(), 600.0, 1e-6);
  EXPECT_LE(v.xmin, 138.95 + 1e-9);
  EXPECT_GE(v.ymax, 36.05 - 1e-9);
  // In latitude/longitude at about 35.5 degrees a degree of latitude is ~1.22 times a degree of longitude.
  EXPECT_NEAR(track.GetScaleY() / track.GetScaleX(), 1.0 / track.AspectAtLatitude(35.5), 1e-9);
  // A degree of longitude shrinks towards the poles, so its aspect here is about 0.82, and 1 /
  // 0.82 is about 1.22.
  EXPECT_NEAR(track.GetScaleY() / track.GetScaleX(), 1.22, 0.01);
  // Scale: screen DPI x metres per pixel x 1000 / 25.4.
  const double n = 96.0 * track.MetresPerPixel((v.ymin + v.ymax) / 2.0) * 1000.0 / 25.4;
  // At 96 dpi a pixel is 25.4 / 96 = 0.265 mm wide, so one metre per pixel is a scale of about
  // 1:3,780.
  EXPECT_NEAR(track.GetScaleDenominator(), n, 1e-6);
  EXPECT_GT(n, 100000.0);
  // Device (0, 0) is the top-left corner of the scroll range; the client shows the visible rectangle.
  EXPECT_EQ(ClientOf(track, host, MapPoint{v.xmin, v.ymax}), (POINT{0, 0}));
}

TEST(VcTrack, HistoryKeepsTwentyOneRectanglesAndANewZoomClearsForward) {
  InstalledSettings s;
  FakeTrackHost host;
  VcTrack track(&host);
  track.ZoomToFullExtent(true);
  MapPoint c{139.5, 35.5};
  // The fit and 25 zooms together show more rectangles than the history holds, which brings its
  // limit of 21 into play.
  for (int i = 0; i < 25; ++i) track.ZoomAt(c, 1.1);
  EXPECT_EQ(track.GetBackHistory().size(), 21u);

  const MapRect shown = track.GetViewRect();
  track.PushViewRect(shown);
  EXPECT_EQ(track.GetBackHistory().size(), 21u) << "pushing what is shown changes nothing";

  MapRect back;
  // Going back takes two calls: ZoomBack hands out the rectangle and ShowRect displays it. The
  // rectangle shown until now moves to the forward list, so the back list falls from 21 to 20 and
  // the forward list grows to 1.
  ASSERT_TRUE(track.ZoomBack(back));
  track.ShowRect(back);
  EXPECT_EQ(track.GetBackHistory().size(), 20u);
  EXPECT_EQ(track.GetForwardHistory().size(), 1u);
  MapRect fwd;
  ASSERT_TRUE(track.ZoomForward(fwd));
  EXPECT_EQ(fwd, shown);
  track.ShowRect(fwd);
  ASSERT_TRUE(track.ZoomBack(back));
  track.ShowRect(back);
  EXPECT_TRUE(track.CanZoomForward());
  // ZoomAt starts a new path, unlike ShowRect, which left the forward list alone just above.
  track.ZoomAt(c, 2.0);
  EXPECT_FALSE(track.CanZoomForward()) << "a new zoom empties the forward history";
  track.ClearBackHistory();
  EXPECT_FALSE(track.CanZoomBack());
  MapRect none;
  EXPECT_FALSE(track.ZoomBack(none));
}

TEST(VcTrack, WheelStepsKeepThePointUnderTheCursor) {
  for (bool latLon : {true, false}) {
    InstalledSettings s;
    FakeTrackHost host;
    host.latLon = latLon;
    if (!latLon) {
      double x0, y0, x1, y1;
      // Under the Mercator display the host's extent must be in Mercator metres, so the corners in
      // degrees are converted before the tracker asks for them.
      LonLatToMercatorXY(139.0, 35.0, x0, y0);
      LonLatToMercatorXY(140.0, 36.0, x1, y1);
      host.extent = MapRect{x0, y0, x1, y1};
    }
    VcTrack track(&host);
    track.ZoomToFullExtent(true);
    // Well away from the centre at 400, 300, so a zoom about the middle of the view would push the
    // point far outside the tolerance of one pixel.
    const POINT client{613, 141};
    for (int step = 0; step < 4; ++step) {
      // Worked out afresh at each step, because every zoom scrolls the view and the same client
      // pixel then has another logical position.
      const POINT logical{client.x + host.scroll.x, client.y + host.scroll.y};
      MapPoint q;
      ASSERT_TRUE(track.DeviceToMap(logical, q));
      const double n = track.GetScaleDenominator();
      if (step % 2 == 0) {
        track.WheelZoomIn(logical);
        // Steps in and out cancel: n / 1.25 / 0.8 is n again, so the four alternating steps end at
        // the starting scale.
        EXPECT_NEAR(track.GetScaleDenominator(), n / 1.25, n * 1e-6) << latLon;
      } else {
        track.WheelZoomOut(logical);
        EXPECT_NEAR(track.GetScaleDenominator(), n / 0.8, n * 1e-6) << latLon;
      }
      POINT after = ClientOf(track, host, q);
      // Scroll positions are whole pixels, so the point may land up to one pixel off.
      EXPECT_NEAR(after.x, client.x, 1) << latLon << " step " << step;
      EXPECT_NEAR(after.y, client.y, 1) << latLon << " step " << step;
    }
  }
}

// Both sides of the drag must exceed seven pixels. One short side is enough to make it a click,
// which zooms by a fixed factor instead of to the rectangle.
TEST(VcTrack, DragsOfMoreThanSevenPixelsZoomToTheirRectangle) {
  InstalledSettings s;
  FakeTrackHost host;
  VcTrack track(&host);
  track.ZoomToFullExtent(true);
  // A copy, so that both corners of the first gesture use the scroll position from before the
  // zoom.
  const POINT o = host.scroll;
  const double n = track.GetScaleDenominator();

  // 8 x 7: a click, zoom x2 about the midpoint.
  track.ZoomInClickOrDrag(POINT{o.x + 100, o.y + 100}, POINT{o.x + 108, o.y + 107});
  EXPECT_NEAR(track.GetScaleDenominator(), n / 2.0, n * 1e-6);

  // 8 x 8: the rectangle between the two points fills the view.
  MapPoint a, b;
  const POINT p0{host.scroll.x + 200, host.scroll.y + 200}, p1{host.scroll.x + 208, host.scroll.y + 208};
  // The corners are turned into map points before the zoom, since the same pixels mean other
  // places once the transform has changed.
  track.DeviceToMap(p0, a);
  track.DeviceToMap(p1, b);
  // The corners go in reversed, lower right first, so a drag up and to the left must give the same
  // rectangle.
  track.ZoomInClickOrDrag(p1, p0);
  const MapRect& v = track.GetViewRect();
  EXPECT_LE(v.xmin, std::min(a.x, b.x) + 1e-12);
  EXPECT_GE(v.xmax, std::max(a.x, b.x) - 1e-12);
  EXPECT_LE(v.ymin, std::min(a.y, b.y) + 1e-12);
  EXPECT_GE(v.ymax, std::max(a.y, b.y) - 1e-12);
  EXPECT_NEAR((v.ymax - v.ymin) * track.GetScaleY(), 600.0, 1e-6);
  // A square of 8 pixels in a client of 800 x 600 is limited by the height: it grows about 75
  // times, to 600 pixels high, and leaves spare map at the left and right.
  EXPECT_GT(track.GetScaleY() * (std::max(a.y, b.y) - std::min(a.y, b.y)), 590.0) << "8 pixels became the client";

  const double before = track.GetScaleDenominator();
  track.ZoomOutClick(POINT{host.scroll.x + 400, host.scroll.y + 300});
  EXPECT_NEAR(track.GetScaleDenominator(), before * 2.0, before * 1e-6);
}

TEST(VcTrack, ScaleLimits) {
  InstalledSettings s;
  // Despite its name, this value bounds the denominator from below: it sets the largest scale that
  // the view may reach.
  s.settings.maxDenomi = 1000;
  FakeTrackHost host;
  VcTrack track(&host);
  track.ZoomToFullExtent(true);
  const MapPoint centre{(track.GetViewRect().xmin + track.GetViewRect().xmax) / 2,
                        (track.GetViewRect().ymin + track.GetViewRect().ymax) / 2};
  // A requested 1:800 shows 1:1,000 about the same centre.
  EXPECT_EQ(track.SetScaleDenominator(800), 1);
  EXPECT_NEAR(track.GetScaleDenominator(), 1000.0, 1e-6);
  // The visible rectangle is read back from the scrolled client area: the same centre within a pixel.
  const MapRect& v = track.GetViewRect();
  // 1 / GetScaleX() is the width of one pixel in map units.
  EXPECT_NEAR((v.xmin + v.xmax) / 2, centre.x, 1.0 / track.GetScaleX());
  EXPECT_NEAR((v.ymin + v.ymax) / 2, centre.y, 1.0 / track.GetScaleY());

  // Coarser than 100 km a pixel is refused; the previous scale and rectangle come back.
  const double n = track.GetScaleDenominator();
  const MapRect kept = track.GetViewRect();
  const double sx = track.GetScaleX();
  // At 96 dpi 1:1e12 would make a pixel about 264,600 km wide, far past the limit. The refusal
  // must undo everything, so the scale, the transform and the rectangle are each checked.
  EXPECT_EQ(track.SetScaleDenominator(1e12), 0);
  EXPECT_DOUBLE_EQ(track.GetScaleDenominator(), n);
  EXPECT_DOUBLE_EQ(track.GetScaleX(), sx) << "the transform is kept";
  EXPECT_NEAR(track.GetViewRect().xmin, kept.xmin, 1.0 / sx);
  EXPECT_NEAR(track.GetViewRect().ymax, kept.ymax, 1.0 / sx);
}

// An extent without width or height gives no ratio to fit along that axis. The tracker must still
// arrive at a finite scale, neither extremely fine nor extremely coarse, with the data in view.
TEST(VcTrack, DegenerateExtentsKeepAUsableScale) {
  InstalledSettings s;
  struct Case {
    MapRect extent;
    const char* what;
  };
  const Case cases[] = {
      {{139.5, 35.5, 139.5, 35.5}, "one point"},
      {{139.0, 35.5, 140.0, 35.5}, "a line along x"},
      {{139.5, 35.0, 139.5, 36.0}, "a line along y"},
  };
  for (const Case& k : cases) {
    FakeTrackHost host;
    host.extent = k.extent;
    VcTrack track(&host);
    track.ZoomToFullExtent(true);
    ASSERT_TRUE(track.HasTransform()) << k.what;
    const double n = track.GetScaleDenominator();
    EXPECT_GE(n, 50.0) << k.what;
    EXPECT_LT(n, 1e8) << k.what;
    // The data lies inside the view.
    const MapRect& v = track.GetViewRect();
    EXPECT_LE(v.xmin, k.extent.xmin) << k.what;
    EXPECT_GE(v.xmax, k.extent.xmax) << k.what;
    EXPECT_LE(v.ymin, k.extent.ymin) << k.what;
    EXPECT_GE(v.ymax, k.extent.ymax) << k.what;
  }
  // A point shown again keeps the scale the view has.
  FakeTrackHost host;
  VcTrack track(&host);
  track.ZoomToFullExtent(true);
  track.SetScaleDenominator(25000);
  // A rectangle of no size says where to look but not how close, so 1:25,000 stays.
  track.ZoomToRect(MapRect{139.2, 35.2, 139.2, 35.2});
  EXPECT_NEAR(track.GetScaleDenominator(), 25000.0, 1.0);
  // No data at all: no map.
  FakeTrackHost empty;
  empty.hasExtent = false;
  // The host writes its extent even when it reports none, so it is emptied too.
  empty.extent = MapRect{};
  VcTrack none(&empty);
  none.ZoomToFullExtent(true);
  EXPECT_FALSE(none.HasTransform());
  // With no transform and no extent there is nothing to fit, and the result is 0.
  EXPECT_EQ(none.FitViewRect(false, 0, 0), 0);
}

// These measures need no fit beforehand. The display mode is asked of the host, so switching
// `latLon` halfway changes the answers of the same tracker. The second argument of MetresPerPixel
// is the number of pixels per map unit.
TEST(VcTrack, MeasuresInBothDisplayModes) {
  FakeTrackHost host;
  VcTrack track(&host);
  host.latLon = false;
  EXPECT_DOUBLE_EQ(track.AspectAtLatitude(35), 1.0);
  const double y60 = LatToMercatorY(60.0);
  EXPECT_NEAR(track.MetresPerPixel(y60, 1.0), 0.5, 1e-9) << "cos 60 Mercator metres";
  // Without the clamp the result would be cos 89, about 0.017, instead of cos 86, about 0.070.
  EXPECT_NEAR(track.MetresPerPixel(LatToMercatorY(89.0), 1.0), std::cos(86.0 * 3.141592653589793 / 180), 1e-9)
      << "clamped to 86 degrees";
  host.latLon = true;
  // 3,600 pixels per degree make one pixel one second of arc.
  EXPECT_NEAR(track.MetresPerPixel(0.0, 3600.0), 30.92, 0.01) << "one second of longitude at the equator";
  EXPECT_GT(track.AspectAtLatitude(35), 0.81);
  EXPECT_LT(track.AspectAtLatitude(35), 0.83);
}

TEST(VcTrack, CursorsFollowToolAndMode) {
  InstalledSettings s;
  FakeTrackHost host;
  VcTrack track(&host);
  struct Case {
    int tool, mode, kind;
    bool userLayer;
    bool handled;
    int cursor;
  };
  // Each row gives tool, command mode, edit layer kind, user layer, handled and cursor. The kind
  // can decide alone: tool 7 in mode 3 shows 176 for kind 3 but 175 for kind 1. Modes that tools 7
  // and 8 do not know, such as 99, fall back to the arrow.
  const Case cases[] = {
      {6, 0, 2, true, true, IDC_ARROW},   {1, 0, 2, true, true, 156},    {2, 0, 2, true, true, 157},
      {7, 3, 3, true, true, 176},         {7, 3, 1, true, true, 175},    {7, 4, 5, true, true, 182},
      {21, 5, 5, true, true, IDC_ARROW},  {7, 2, 2, true, true, 191},    {7, 19, 2, true, true, 214},
      {7, 99, 2, true, true, IDC_ARROW},  {8, 15, 2, true, true, 210},   {8, 42, 2, true, true, 167},
      {8, 99, 2, true, true, IDC_ARROW},  {10, 0, 2, true, true, 201},   {28, 29, 2, true, true, 218},
      {28, 57, 2, true, true, 196},       {28, 0, 2, true, true, 170},   {30, 58, 3, true, true, 195},
      {32, 0, 3, true, true, 172},        {32, 0, 1, true, true, IDC_ARROW}, {34, 26, 2, true, true, 221},
      {39, 0, 2, true, true, 151},        {51, 0, 2, true, true, 151},   {41, 0, 2, true, true, 242},
  };
  for (const Case& k : cases) {
    host.commandMode = k.mode;
    host.editKind = k.kind;
    host.userLayer = k.userLayer;
    track.SetTool(k.tool);
    // Reset after SetTool, which sets a cursor of its own, so the value checked below comes from
    // OnSetCursor alone.
    host.cursorId = -1;
    EXPECT_EQ(track.OnSetCursor(), k.handled) << k.tool << "/" << k.mode;
    EXPECT_EQ(host.cursorId, k.cursor) << k.tool << "/" << k.mode << "/" << k.kind;
  }
  // Without a user layer the selection family leaves the cursor to the view.
  host.userLayer = false;
  host.commandMode = 3;
  track.SetTool(TOOL_SELECT);
  host.cursorId = -1;
  // False means that the cursor was not handled, and the -1 left in place shows that the host's
  // SetCursor was not called.
  EXPECT_FALSE(track.OnSetCursor());
  EXPECT_EQ(host.cursorId, -1);
  // Selecting on every layer shows the plain selection cursor.
  host.userLayer = true;
  host.commandMode = 1;
  host.selectTarget = 1;
  EXPECT_TRUE(track.OnSetCursor());
  EXPECT_EQ(host.cursorId, 161);
}

namespace {

// A tool that records when it is switched on and off, and whose capture state a test can set
// without any mouse input.
class CapturingTool : public VcTrackTool {
 public:
  using VcTrackTool::VcTrackTool;
  // The flag tells the tracker that a modifier mode may start although the tool has the capture.
  // With capture alone Shift is ignored; with capture and flag it zooms.
  void Hold(bool capture, bool flag) {
    m_bCapture = capture;
    m_toolFlags[0] = flag;
  }
  int activations = 0;
  int lastNext = -1;
  void Activate() override { ++activations; }
  void Deactivate(int next) override { lastNext = next; }
};

}  // namespace

TEST(VcTrack, ToolsAndModifierModes) {
  InstalledSettings s;
  FakeTrackHost host;
  // The factory stores plain pointers here while the tracker owns the tools, so they are valid
  // only as long as `track` lives. The vector needs its full size beforehand, because the factory
  // writes by index.
  std::vector<CapturingTool*> tools(VcTrack::kToolCount);
  VcTrack track(&host, [&](int id, VcTrack& t) {
    auto tool = std::make_unique<CapturingTool>(&t);
    tools[id] = tool.get();
    return tool;
  });
  EXPECT_EQ(track.GetToolId(), TOOL_BROWSE);
  // The constructor has already activated the browse tool, without any call to SetTool.
  EXPECT_EQ(tools[6]->activations, 1);
  host.calls.clear();
  track.SetTool(TOOL_MOVE_OBJECT);
  // The tool being left learns the id of the one that follows it.
  EXPECT_EQ(tools[6]->lastNext, 21);
  EXPECT_EQ(tools[21]->activations, 1);
  EXPECT_EQ(host.calls, (std::vector<const char*>{"marks", "annotation", "frames"}));
  host.calls.clear();
  host.commandMode = 12;
  track.SetTool(TOOL_ADD_LINE);
  EXPECT_TRUE(track.IsAddToolOfLayerKind());
  EXPECT_EQ(host.calls.front(), std::string("vertex"));

  // Space pans and Shift zooms unless the tool holds the capture for itself.
  track.EnterPanMode();
  EXPECT_TRUE(track.IsModeActive());
  EXPECT_TRUE(track.IsPanMode());
  EXPECT_EQ(host.cursorId, 154);
  EXPECT_TRUE(track.OnSetCursor()) << "a modifier mode keeps its cursor";
  EXPECT_EQ(host.cursorId, 154);
  track.LeaveModifierMode();
  EXPECT_FALSE(track.IsModeActive());
  // Leaving the mode brings back the cursor of the current tool.
  EXPECT_EQ(host.cursorId, 170);
  tools[28]->Hold(true, false);
  track.EnterZoomMode();
  EXPECT_FALSE(track.IsModeActive());
  tools[28]->Hold(true, true);
  track.EnterZoomMode();
  EXPECT_TRUE(track.IsModeActive());
  EXPECT_FALSE(track.IsPanMode());
  EXPECT_EQ(host.cursorId, 155);
  track.LeaveModifierMode();

  // Ctrl in the move tool while it drags swaps to the copy cursor.
  host.commandMode = 4;
  host.editKind = 2;
  track.SetTool(TOOL_MOVE_OBJECT);
  EXPECT_EQ(host.cursorId, 178);
  track.ShowCopyCursor();
  EXPECT_FALSE(track.IsModeActive()) << "only while the tool holds the capture";
  // The copy cursor needs the capture but not the flag, the opposite of the zoom mode above, which
  // capture without the flag blocks.
  tools[21]->Hold(true, false);
  track.ShowCopyCursor();
  EXPECT_EQ(host.cursorId, 183);
  track.LeaveCopyMode();
  EXPECT_EQ(host.cursorId, 178);
}

// Checks the drawn pictures themselves: each cursor id must give a valid cursor with a visible
// image and a hot spot that lies inside it.
TEST(VcTrack, CursorPicturesAreDrawn) {
  for (int id : TrackCursorIds()) {
    const CCursor& c = VcTrack::GetCursor(id);
    ASSERT_TRUE(c.IsValid()) << id;
    EXPECT_EQ(c.Id(), id);
    const CBitmap& pic = c.Picture();
    ASSERT_TRUE(pic.IsCreated()) << id;
    EXPECT_GE(c.HotX(), 0);
    EXPECT_LT(c.HotX(), pic.Width());
    EXPECT_LT(c.HotY(), pic.Height());
    int opaque = 0, yellow = 0;
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x) {
        if (pic.GetAlpha(x, y) == 255) ++opaque;
        // Only opaque pixels count, since a transparent one could hold the tag's colour without
        // showing it.
        if (pic.GetAlpha(x, y) == 255 && pic.GetPixel(x, y) == RGB(255, 255, 160)) ++yellow;
      }
    EXPECT_GT(opaque, 20) << id;
    // Ids below 158 and the four named here are not required to have a caption, so the yellow tag
    // is not checked for them.
    const bool captioned = id >= 158 && id != 164 && id != 167 && id != 168 && id != 169;
    if (captioned) {
      EXPECT_GT(yellow, 20) << id << " shows its caption on a yellow tag";
    }
  }
  EXPECT_TRUE(VcTrack::GetCursor(IDC_SIZEALL).IsSystem());
  // An unknown id gives an invalid cursor that the caller can test for.
  EXPECT_FALSE(VcTrack::GetCursor(999).IsValid());
}
