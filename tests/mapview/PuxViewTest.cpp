// The map view: painting order and rules, and what each invalidation marks and repaints.
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "mapview/overlays/BlDraw.h"
#include "document/PaintProbe.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "geodesy/WebMercator.h"
#include "util/text/DateTimeText.h"
#include "gui/windows/LegendBaseDlg.h"
#include "view/PuxDrawHost.h"
#include "view/track/VcTrackTool.h"

namespace {

// A tool that counts its overlay draws and marks a pixel with them.
class OverlayTool : public VcTrackTool {
 public:
  // Counts through a pointer to the fixture's counter, so the total carries on if the track
  // replaces the tool.
  OverlayTool(VcTrack* track, int* draws) : VcTrackTool(track), m_draws(draws) {}
  void Draw(CDC* dc) override {
    ++*m_draws;
    dc->SetPixel(overlay.x, overlay.y, RGB(0, 255, 0));
  }
  POINT overlay{30, 30};

 private:
  int* m_draws;
};

struct ViewFixture {
  // Makes a view and a separate bitmap of the same size to paint into, so a test can call OnDraw
  // itself and read the result. The layer pointer is a borrowed one: the document owns the layer,
  // and closing the layers ends its use.
  explicit ViewFixture(int w = 200, int h = 200) {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    // Reads the flag at the time of the call, so a test can suspend drawing after the view is
    // built.
    links.isDrawingSuspended = [this] { return suspended; };
    links.toolFactory = [this](int, VcTrack& track) { return std::make_unique<OverlayTool>(&track, &toolDraws); };
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(w, h);
    doc.SetViewHooks(view.get());
    layer = static_cast<PaintProbeLayer*>(doc.AddLayer(
        std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, MapRect{135.0, 35.0, 136.0, 36.0}, RGB(0, 0, 255),
                                          "a"),
        doc.UserLayers()));
    view->OnInitialUpdate();
    target.CreateColor(w, h);
    dc.CreateCompatibleDC();
    dc.SelectObject(&target);
    // OnDraw works in logical coordinates, which include the scroll position. Shifting the origin
    // back by it makes bitmap pixels equal client pixels: scrolled by 50, logical x = 80 lands in
    // column 30. The shift is set once, so a test that scrolls later must set it again before
    // reading pixels.
    dc.SetViewportOrg(-view->GetScrollPosition().x, -view->GetScrollPosition().y);
  }
  // The view is destroyed before the document, which would otherwise still point to it.
  ~ViewFixture() { doc.SetViewHooks(nullptr); }
  // The client rectangle in logical coordinates.
  RECT Client() const {
    const POINT s = view->GetScrollPosition();
    return RECT{s.x, s.y, s.x + view->width(), s.y + view->height()};
  }
  // Paints what is pending and forgets it.
  void Settle() { view->grab(); }
  // Client pixels of a map rectangle. MapRectToDevice yields logical coordinates, so the scroll
  // position is taken off; add Client().left and top to go back.
  RECT Device(const MapRect& r) const {
    RECT d;
    view->GetTrack()->MapRectToDevice(r, d);
    const POINT s = view->GetScrollPosition();
    return RECT{d.left - s.x, d.top - s.y, d.right - s.x, d.bottom - s.y};
  }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  PaintProbeLayer* layer = nullptr;
  bool suspended = false;
  int toolDraws = 0;
  CBitmap target;
  CDC dc;
};

// RECT excludes its right and bottom edges, while QRect built from two corners includes them,
// hence the minus one: a RECT from 0 to 200 becomes pixels 0 to 199, still 200 wide.
QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

TEST(PuxView, PaintsTheMapThenTheToolOverlayFromTheCaches) {
  ViewFixture f;
  ASSERT_TRUE(f.view->GetTrack()->HasTransform());
  const RECT client = f.Client();
  f.view->OnDraw(&f.dc, client);
  EXPECT_EQ(f.layer->probe->draws, 1);
  EXPECT_EQ(f.toolDraws, 1);
  f.view->OnDraw(&f.dc, client);
  EXPECT_EQ(f.layer->probe->draws, 1) << "the second paint only copies the cached map";
  EXPECT_EQ(f.toolDraws, 2) << "the tool's overlay is drawn in every paint";
  const RECT layerRect = f.Device(f.layer->GetExtent());
  // The overlay point is in logical coordinates, since the tool draws through the shifted dc,
  // while GetPixel below reads the bitmap in client coordinates. That is why client.left and top
  // are added here and not there.
  dynamic_cast<OverlayTool*>(f.view->GetTrack()->GetTool())->overlay =
      POINT{client.left + (layerRect.left + layerRect.right) / 2, client.top + (layerRect.top + layerRect.bottom) / 2};
  f.view->OnDraw(&f.dc, client);
  f.dc.SelectObject(static_cast<CBitmap*>(nullptr));
  EXPECT_EQ(f.target.GetPixel((layerRect.left + layerRect.right) / 2, (layerRect.top + layerRect.bottom) / 2),
            RGB(0, 255, 0))
      << "drawn last, over the map";
}

TEST(PuxView, PaintRectangleRules) {
  ViewFixture f;
  const RECT client = f.Client();
  // An empty clip box paints nothing, not even the tool.
  f.view->OnDraw(&f.dc, RECT{client.left + 5, client.top + 5, client.left + 5, client.top + 20});
  // The box has no width, as left and right are both 5. Inflating it first would have made it 20
  // wide, so the test for emptiness has to come before the margin.
  EXPECT_EQ(f.toolDraws, 0);
  EXPECT_EQ(f.layer->probe->draws, 0);
  // The clip box inflated by 10 and held to the client area.
  f.view->OnDraw(&f.dc, RECT{client.left + 5, client.top + 50, client.left + 40, client.top + 60});
  // Left: 5 - 10 = -5, held to 0. Top: 50 - 10 = 40. Right: 40 + 10 = 50. Bottom: 60 + 10 = 70.
  EXPECT_EQ(f.view->GetLastPaintRect(), (RECT{client.left, client.top + 40, client.left + 50, client.top + 70}));
  // After a full redraw was asked for, one paint renders the whole client area.
  f.view->SetFullRedraw();
  f.view->OnDraw(&f.dc, RECT{client.left + 5, client.top + 50, client.left + 40, client.top + 60});
  EXPECT_EQ(f.view->GetLastPaintRect(), client);
  f.view->OnDraw(&f.dc, RECT{client.left + 5, client.top + 50, client.left + 40, client.top + 60});
  // The same clip box gives the small rectangle again, so the request for a full redraw was used
  // up by the one paint before.
  EXPECT_EQ(f.view->GetLastPaintRect(), (RECT{client.left, client.top + 40, client.left + 50, client.top + 70}));
  // Suspended drawing paints nothing.
  const int draws = f.toolDraws;
  f.suspended = true;
  f.view->OnDraw(&f.dc, client);
  EXPECT_EQ(f.toolDraws, draws);
}

// Checks for each kind of invalidation which cache flag it sets and how far the pending repaint
// reaches beyond the rectangle. With a margin of 12, a rectangle from (50, 60) to (90, 100) has to
// be repainted from (38, 48) to (102, 112).
TEST(PuxView, InvalidationsMarkTheirCacheAndWidenByTheirMargin) {
  struct Case {
    const char* name;
    int margin;
    bool layersDirty;
    bool backgroundDirty;
  };
  const Case cases[] = {
      {"layers", 12, true, false},
      {"background", 3, false, true},
      {"map rect", 5, false, false},
      {"layer", 12 + 3, true, false},  // plus the marks' reach
  };
  const MapRect r{135.2, 35.2, 135.4, 35.4};
  for (const Case& c : cases) {
    ViewFixture f;
    // Painting first empties the pending region, and clearing both flags afterwards makes sure
    // that what is found later comes from the one call under test.
    f.Settle();
    f.doc.m_bLayerImageDirty = false;
    f.doc.m_bBackgroundImageDirty = false;
    const std::string name = c.name;
    if (name == "layers") f.view->InvalidateLayersInRect(r);
    if (name == "background") f.view->InvalidateBackgroundInRect(r);
    if (name == "map rect") f.view->InvalidateMapRect(r, 5);
    if (name == "layer") {
      // The margin of a single layer grows with the size of its point marks, 12 + 3 = 15 here,
      // because a mark centred on the edge of the rectangle sticks out of it.
      VectorDispInfo disp = f.layer->probe->GetDisplaySettings();
      disp.pointMark = 3;
      f.layer->probe->SetDisplaySettings(disp);
      f.view->InvalidateLayerRect(f.layer, r);
    }
    RECT expected = f.Device(r);
    expected = RECT{expected.left - c.margin, expected.top - c.margin, expected.right + c.margin,
                    expected.bottom + c.margin};
    EXPECT_EQ(f.view->GetPendingRepaint().boundingRect(), ToQRect(expected)) << c.name;
    EXPECT_EQ(f.doc.m_bLayerImageDirty, c.layersDirty) << c.name;
    EXPECT_EQ(f.doc.m_bBackgroundImageDirty, c.backgroundDirty) << c.name;
  }
  {
    // A layer whose change can reach anywhere (annotations) repaints the whole window.
    ViewFixture f;
    f.Settle();
    f.doc.m_bLayerImageDirty = false;
    f.layer->SetGeomType(GEOM_TEXT);
    f.view->InvalidateLayerRect(f.layer, r);
    EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(f.view->rect()));
    EXPECT_TRUE(f.doc.m_bLayerImageDirty);
  }
  // Empty lists: the layer form marks nothing, the layers form marks the layers.
  ViewFixture f;
  f.Settle();
  f.doc.m_bLayerImageDirty = false;
  f.view->InvalidateLayerRects(f.layer, {});
  EXPECT_FALSE(f.doc.m_bLayerImageDirty);
  f.view->InvalidateLayersInRects({});
  EXPECT_TRUE(f.doc.m_bLayerImageDirty);
  // Holds for both calls above: an empty list asks for no repaint, even where it marks the cache.
  EXPECT_TRUE(f.view->GetPendingRepaint().isEmpty());
}

TEST(PuxView, MovedMarksRepaintSquaresUpToAHundred) {
  ViewFixture f;
  f.Settle();
  std::vector<MapPoint> points;
  // Lays the points out ten to a row, 20 pixels apart across and 18 down. The last, i = 100,
  // starts an eleventh row at y = 10 + 10 * 18 = 190, still inside the window.
  for (int i = 0; i < 101; ++i) {
    const POINT logical{f.Client().left + 10 + (i % 10) * 20, f.Client().top + 10 + (i / 10) * 18};
    MapPoint p;
    f.view->GetTrack()->DeviceToMap(logical, p);
    points.push_back(p);
  }
  std::vector<MapPoint> hundred(points.begin(), points.begin() + 100);
  f.view->RedrawMovedMarks(hundred, 0, 0);
  // The grid keeps the squares apart. Squares that touched could be merged by QRegion, and the
  // count of rectangles would no longer be the count of marks.
  EXPECT_EQ(f.view->GetPendingRepaint().rectCount(), 100);
  f.Settle();
  // One point more than a hundred switches from single squares to the whole window.
  f.view->RedrawMovedMarks(points, 0, 0);
  EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(f.view->rect()));
}

TEST(PuxView, CoordinateOperations) {
  ViewFixture f;
  // An image twice as wide as high in a square window: 90 % of the width, 45 % of the height, centred.
  MapRect placed;
  // The wider side sets the size: 90 % of 200 is 180, and half of that gives a height of 90.
  // Centring leaves (200 - 180) / 2 = 10 on the left and (200 - 90) / 2 = 55 above.
  f.view->FitImageRectInView(placed, 2000, 1000);
  const RECT d = f.Device(placed);
  EXPECT_EQ(d.right - d.left, 180);
  EXPECT_EQ(d.bottom - d.top, 90);
  EXPECT_EQ(d.left, 10);
  EXPECT_EQ(d.top, 55);

  const MapPoint p{135.3, 35.3};
  EXPECT_TRUE(f.view->CentreOnPointOnce(p));
  EXPECT_TRUE(f.view->WasRecentred());
  EXPECT_FALSE(f.view->CentreOnPointOnce(p)) << "the same point again moves nothing";
  // Moves the map by 0.1 degrees, which has to make the view forget that it already centred on
  // this point.
  f.view->GetTrack()->PanBy(0.1, 0.0);
  EXPECT_TRUE(f.view->CentreOnPointOnce(p)) << "after a pan it centres again";

  MapRect visible;
  ASSERT_TRUE(f.view->GetVisibleMapRect(visible));
  // The return value says whether the view had to move. The point was just centred, so it does
  // not; the next one lies a degree beyond the eastern edge, so it does.
  EXPECT_FALSE(f.view->EnsureMapPointVisible(p));
  EXPECT_TRUE(f.view->EnsureMapPointVisible(MapPoint{visible.xmax + 1.0, p.y}));
}

TEST(PuxView, ThePrintAreaDarkensOutsideAndIsOutlinedByTheTool) {
  struct Case {
    int tool;
    COLORREF outline;
  };
  for (const Case& c : {Case{6, RGB(255, 128, 0)}, Case{CPuxView::kPrintAreaMoveTool, RGB(255, 0, 255)}}) {
    ViewFixture f;
    // Without layers the map is plain white, which the expected colours below build on.
    f.doc.CloseAllLayers();
    f.view->GetTrack()->SetTool(c.tool);
    const RECT client = f.Client();
    MapRect area;
    f.view->GetTrack()->DeviceRectToMap(RECT{client.left + 50, client.top + 50, client.left + 150, client.top + 150}, area);
    f.view->SetPrintArea(1, area);
    f.view->OnDraw(&f.dc, client);
    f.dc.SelectObject(static_cast<CBitmap*>(nullptr));
    EXPECT_EQ(f.target.GetPixel(100, 100), RGB(255, 255, 255)) << "inside unchanged";
    // White is mixed with a grey of 64 at weights of 192 and 63 out of 255: (48960 + 4032) / 255 =
    // 207 after integer division. One level of rounding either way is accepted.
    EXPECT_NEAR(GetRValue(f.target.GetPixel(10, 10)), (255 * 192 + 64 * 63) / 255, 1) << "outside darkened";
    // Column 50 is the left edge of the area set above, so this pixel lies on the outline.
    EXPECT_EQ(f.target.GetPixel(50, 100), c.outline) << c.tool;
    f.dc.SelectObject(&f.target);
  }
}

TEST(PuxView, LatitudeLongitudeTextStopsNearThePoles) {
  struct Case {
    bool mercator;
    double latitude;
    bool ok;
  };
  // The limit depends on the projection: 89.5 degrees is refused in Mercator and accepted in plain
  // degrees, where 90.5 is refused.
  for (const Case& c : {Case{true, 89.5, false}, Case{false, 89.5, true}, Case{false, 90.5, false},
                        Case{true, 35.0, true}}) {
    ViewFixture f;
    f.doc.Settings().mercator = c.mercator;
    MapPoint p{139.5, c.latitude};
    // Mercator metres of the latitude, unclamped.
    if (c.mercator) {
      // Worked out from the formula so that a latitude beyond the limit can be given too. The
      // logarithm is about 0.653 at 35 degrees and 5.43 at 89.5; a square world map ends at pi,
      // about 3.14.
      const double y = std::log(std::tan(M_PI * c.latitude / 360.0 + M_PI / 4.0)) * kMercatorRadius;
      p = MapPoint{LonToMercatorX(139.5), y};
    }
    std::string text;
    EXPECT_EQ(f.view->FormatLatLonText(p, text), c.ok) << c.latitude;
    if (c.ok) {
      EXPECT_EQ(text, FormatLatLonXY(139.5, c.latitude, 2));
    } else {
      EXPECT_EQ(text, vntest::Sj(" 緯度            経度"));
      // Counts bytes, not characters: a leading space, two kanji of two bytes, twelve spaces and
      // two more kanji make 1 + 4 + 12 + 4 = 21.
      EXPECT_EQ(text.size(), 21u);
    }
  }
}

TEST(PuxView, TheMarkerPinEndsOnThePosition) {
  ViewFixture f;
  f.doc.CloseAllLayers();
  const RECT client = f.Client();
  const POINT at{client.left + 100, client.top + 120};
  MapPoint p;
  f.view->GetTrack()->DeviceToMap(at, p);
  f.view->SetPositionMarker(p, true);
  // The map is white with its layers closed, so any other colour near the position comes from the
  // pin.
  f.view->OnDraw(&f.dc, client);
  f.dc.SelectObject(static_cast<CBitmap*>(nullptr));
  EXPECT_EQ(f.target.GetPixel(100, 120), RGB(128, 0, 0)) << "the tip";
  EXPECT_EQ(f.target.GetPixel(100, 121), RGB(255, 255, 255)) << "nothing below the tip";
  EXPECT_NE(f.target.GetPixel(100, 100), RGB(255, 255, 255)) << "the pin stands above it";
}

TEST(PuxView, ASelectionRedrawDrawsStraightIntoTheViewAndStalesTheCache) {
  ViewFixture f;
  f.view->OnDraw(&f.dc, f.Client());
  ASSERT_EQ(GetPuxDrawHost(), f.view.get());
  f.doc.m_bLayerImageDirty = false;
  // Called without a dc, it reaches the view through the draw host checked above. The count goes
  // from 1, left by the paint, to 3 with the two passes.
  f.layer->probe->Redraw(nullptr);
  EXPECT_EQ(f.layer->probe->draws, 3) << "the deselected, then the selected features";
  EXPECT_TRUE(f.doc.m_bLayerImageDirty);
  // The cached map was bypassed and no longer matches the screen, so the next paint has to be a
  // full one.
  EXPECT_TRUE(f.view->IsFullRedrawPending());
  EXPECT_TRUE(f.view->IsFirstUserLayer(f.layer));
}

// The area must cover the old marks, to erase them, as well as the new ones. From 2 to 10 the new
// size wins, from 10 to 4 the old one, and from 4 to 4 they are equal.
TEST(PuxView, ASettingsChangeRepaintsWithTheLargerOfTheOldAndNewMargins) {
  ViewFixture f;
  const MapRect extent{135.4, 35.4, 135.6, 35.6};
  f.layer->SetExtent(extent);
  PaintProbeDraw& drawer = *f.layer->probe;
  VectorDispInfo disp = drawer.GetDisplaySettings();
  struct Step {
    int marks;
    int margin;  // expected beyond the 12 pixels
  };
  disp.pointMark = 2;
  drawer.SetDisplaySettings(disp);
  // Run once before the steps so that the view has a mark size of 2 on record as the old one for
  // the first step.
  f.view->InvalidateLayerForSettings(f.layer);
  for (const Step& step : {Step{10, 10}, Step{4, 10}, Step{4, 4}}) {
    f.Settle();
    disp.pointMark = step.marks;
    drawer.SetDisplaySettings(disp);
    f.view->InvalidateLayerForSettings(f.layer);
    RECT expected = f.Device(extent);
    // Gives 22, 22 and 16 pixels for the three steps.
    const int m = 12 + step.margin;
    expected = RECT{expected.left - m, expected.top - m, expected.right + m, expected.bottom + m};
    EXPECT_EQ(f.view->GetPendingRepaint().boundingRect(), ToQRect(expected)) << step.marks;
  }
}

TEST(PuxView, PinnedFloatingWindowsFollowTheMapAfterEachPaint) {
  class PinnedLegendBase : public CLegendBaseDlg {
   public:
    PinnedLegendBase() : CLegendBaseDlg(0) {}
    void Render(CDC*, const RECT&, int, double) override {}
  };
  using PinnedLegend = FakeDecoration<PinnedLegendBase>;
  ViewFixture f;
  auto* legend = new PinnedLegend;  // a child of the view, deleted by the document before the view goes
  EXPECT_EQ(legend->parentWidget(), f.view.get());
  f.doc.Windows().legends.emplace_back(legend);
  const RECT client = f.Client();
  MapRect pinned;
  // Ties the window to the piece of map that lies at (40, 60) in the client area now, so the first
  // paint is expected to leave it there.
  f.view->GetTrack()->DeviceRectToMap(RECT{client.left + 40, client.top + 60, client.left + 90, client.top + 100},
                                      pinned);
  legend->SetMapRect(1, pinned);
  legend->SetPinned(true);
  legend->show();
  f.view->OnDraw(&f.dc, f.Client());
  EXPECT_EQ(legend->GetWindowRect().left, 40);
  EXPECT_EQ(legend->GetWindowRect().top, 60);
  // Panned by 20 pixels to the east: the window moves 20 pixels to the west.
  f.view->GetTrack()->PanBy(20.0 / f.view->GetTrack()->GetScaleX(), 0.0);
  // The pan alone is not expected to move the window; its position is checked after this paint,
  // which brings it up to date.
  f.view->OnDraw(&f.dc, f.Client());
  EXPECT_EQ(legend->GetWindowRect().left, 20);
  // Deletes the window while the view, its parent, still exists.
  f.doc.Windows().legends.clear();
}

TEST(PuxView, TheGraticuleIsDrawnOverTheCachedMap) {
  ViewFixture f;
  BlDispSettings graticule = f.view->Graticule().GetSettings();
  graticule.on = 1;
  f.view->Graticule().SetSettings(graticule);
  f.view->OnDraw(&f.dc, f.Client());
  f.view->OnDraw(&f.dc, f.Client());
  // Two paints with one rendering of the map: drawing the graticule must not make the cached map
  // stale.
  EXPECT_EQ(f.doc.GetMapPaintCounts().mapRenders, 1) << "drawn after the copy of the cached map";
  f.dc.SelectObject(static_cast<CBitmap*>(nullptr));
  int lines = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) lines += f.target.GetPixel(x, y) == graticule.colour ? 1 : 0;
  }
  // The count is exact by colour but loose in number: one unbroken line across the window would
  // already give 200 pixels.
  EXPECT_GT(lines, 100);
}

TEST(PuxView, AResizeKeepsTheMapCentreAndScaleAndPaintsTheWholeNewArea) {
  double west = 0, south = 0, east = 0, north = 0;
  // The bounds are uneven, 80 degrees south and 84 north, so the centre of the extent lies about
  // 14.5 degrees north in Mercator and not on the equator. A centre that drifts would therefore
  // show up as a change of scale.
  LonLatToMercatorXY(-180.0, -80.0, west, south);
  LonLatToMercatorXY(180.0, 84.0, east, north);
  struct Case {
    const char* name;
    bool mercator;
    MapRect extent;
    QSize from, to;
  } cases[] = {
      // The world's shorelines: the centre's latitude sets the scale, so a shifted centre shrank the map.
      {"world grown", true, MapRect{west, south, east, north}, QSize(600, 409), QSize(1600, 929)},
      {"world shrunk", true, MapRect{west, south, east, north}, QSize(1600, 929), QSize(600, 409)},
      {"degrees grown", false, MapRect{135.0, 35.0, 136.0, 36.0}, QSize(600, 409), QSize(1000, 729)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewFixture f(c.from.width(), c.from.height());
    f.doc.Settings().mercator = c.mercator;
    f.layer->SetExtent(c.extent);
    f.view->show();
    // The fixture fitted the view to its first extent in its constructor. Projection and extent
    // have changed since, so the view is fitted anew before anything is measured.
    f.view->RefitView(true);
    f.Settle();
    VcTrack& track = *f.view->GetTrack();
    const MapRect before = track.GetViewRect();
    const MapPoint centre{(before.xmin + before.xmax) / 2.0, (before.ymin + before.ymax) / 2.0};
    const double sx = track.GetScaleX(), sy = track.GetScaleY();

    f.view->resize(c.to);
    // Runs after the resize, because it places the old centre in the window's new size.
    f.view->KeepCentreOnResize();
    ASSERT_EQ(f.view->size(), c.to);
    EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(QRect(QPoint(0, 0), c.to))) << "all of it is repainted";
    MapPoint middle;
    ASSERT_TRUE(track.DeviceToMap(POINT{f.view->GetScrollPosition().x + c.to.width() / 2,
                                        f.view->GetScrollPosition().y + c.to.height() / 2},
                                  middle));
    // One pixel in map units is 1 / sx. That much is allowed because the middle is a whole pixel:
    // 929 / 2 gives 464, half a pixel off.
    EXPECT_NEAR(middle.x, centre.x, 1.0 / sx) << "the old centre is in the middle";
    EXPECT_NEAR(middle.y, centre.y, 1.0 / sy);
    EXPECT_NEAR(track.GetScaleX(), sx, sx * 1e-9) << "no zoom";
    EXPECT_NEAR(track.GetScaleY(), sy, sy * 1e-9);

    f.Settle();
    const QImage shown = vntest::UnitPicture(f.view->BackBuffer().Bitmap().Image());
    ASSERT_EQ(shown.size(), c.to);
    const RECT layer = f.Device(c.extent);
    // The layer can reach beyond the window, so its rectangle is cut to the visible part. Two
    // pixels inwards keep the samples off the edges, and the four corners show that the newly
    // gained area was painted as well.
    const QRect inside = ToQRect(layer).intersected(QRect(QPoint(0, 0), c.to)).adjusted(2, 2, -2, -2);
    ASSERT_FALSE(inside.isEmpty());
    for (const QPoint p : {inside.topLeft(), inside.bottomRight(), inside.topRight(), inside.bottomLeft()}) {
      // The alpha byte is forced to 255 on the picture's side, so that the comparison rests on the
      // colour alone.
      EXPECT_EQ(shown.pixel(p) | 0xFF000000u, qRgb(0, 0, 255)) << p.x() << "," << p.y();
    }
  }
}

TEST(PuxView, APaintRebuildsOnlyWhatWasInvalidatedAndLeavesBandsElsewhere) {
  ViewFixture f;
  f.view->show();
  f.Settle();
  // Read before the mark is set. The last check needs it to show that the map itself is not green
  // there, without which a green pixel would prove nothing.
  const QRgb map = vntest::UnitPicture(f.view->BackBuffer().Bitmap().Image()).pixel(100, 100);
  {
    // A mark drawn outside a paint, as the tools' XOR bands are.
    std::unique_ptr<CDC> dc = f.view->GetPreparedClientDC();
    // The dc takes logical coordinates, so the scroll position is added to reach client pixels
    // (100, 100) and (20, 20).
    const POINT s = f.view->GetScrollPosition();
    dc->SetPixel(s.x + 100, s.y + 100, RGB(0, 255, 0));
    dc->SetPixel(s.x + 20, s.y + 20, RGB(0, 255, 0));
  }
  // Two corners repainted: the mark between them lies in their bounding box but in neither.
  f.view->InvalidateAroundPoint(POINT{f.view->GetScrollPosition().x + 20, f.view->GetScrollPosition().y + 20}, 10);
  // The two squares reach from 10 to 30 and from 170 to 190. Their bounding box, 10 to 190,
  // contains the mark at 100, so a paint that used the box instead of the region would wipe it
  // out.
  f.view->InvalidateAroundPoint(POINT{f.view->GetScrollPosition().x + 180, f.view->GetScrollPosition().y + 180},
                                10);
  f.Settle();
  const QImage shown = vntest::UnitPicture(f.view->BackBuffer().Bitmap().Image());
  EXPECT_EQ(shown.pixel(100, 100) | 0xFF000000u, qRgb(0, 255, 0)) << "left as it was";
  EXPECT_NE(shown.pixel(20, 20) | 0xFF000000u, qRgb(0, 255, 0)) << "repainted";
  EXPECT_NE(map | 0xFF000000u, qRgb(0, 255, 0));
}
