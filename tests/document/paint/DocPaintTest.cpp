// The document's map painting: cache reuse, drawing order, attribution lines and the area overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"

namespace {

// Paints a document onto small canvases and checks pixels, the order of drawing and how often
// something was rendered. PaintFixture joins the document, the view hooks and one log that the
// probe layers and the hooks both write to, so a single list gives the order across them. Each
// probe also counts its own draws, while GetMapPaintCounts tells how often the map and background
// caches were rendered. Tests prepare layers and settings first and paint afterwards, since the
// counts and the log describe the paints made so far.
constexpr COLORREF kGrey = RGB(128, 128, 128);

// Hooks that also record the coastline calls between the passes and answer the view's painting flags.
class PaintHooks : public FakeHooks {
 public:
  void DrawCoastline(CDC*, const VcTransform&, const RECT&, const RECT&, int part) override {
    // Part 0 is the call after the polygon pass, another part the one after the line pass; the log
    // tells them apart by name.
    if (log) log->push_back(part == 0 ? "coastline" : "prefecture names");
  }
  void DrawPrintAreaOverlay(CDC*, const VcTransform&, const RECT&) override { ++printAreaOverlays; }
  bool IsTrackingThumb() const override { return trackingThumb; }
  std::vector<std::string>* log = nullptr;
  int printAreaOverlays = 0;
  bool trackingThumb = false;
};

// 100 pixels a degree, the map's (0, 0) at the device's (0, 200).
VcTransform PaintTransform(int printing = 0, int dpi = 96) {
  VcTransform t;
  t.sx = 100.0;
  t.sy = 100.0;
  t.ox = 0.0;
  // Device y grows downwards, so a latitude lands at 200 - 100 * latitude: (0.75, 0.75) is pixel
  // (75, 125), the middle of the square the tests draw from 0.5 to 1.0.
  t.oy = 200.0;
  t.scaleDenominator = 25000.0;
  // 0 paints the screen, 1 straight onto the page and 2 through a bitmap of the paint rectangle.
  t.printing = printing;
  t.outputDpi = dpi;
  return t;
}

// The document gets the address of hooks, and hooks that of log, so the fixture must not be
// copied. profile and hooks are declared before doc and so outlive it.
struct PaintFixture {
  PaintFixture() {
    doc.SetViewHooks(&hooks);
    hooks.log = &log;
  }
  PaintProbeLayer* AddUser(const char* name, const MapRect& extent, COLORREF colour) {
    // The document takes ownership of the probe; the pointer returned is borrowed and ends with
    // the layer. The cast fits because the object passed in is a PaintProbeLayer.
    return static_cast<PaintProbeLayer*>(doc.AddLayer(
        std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, extent, colour, name, &log), doc.UserLayers()));
  }
  DocProfileReset profile;
  PaintHooks hooks;
  CPuxDoc doc;
  std::vector<std::string> log;
};

const RECT kClient{0, 0, 200, 200};

}  // namespace

TEST(DocPaint, ASecondPaintOfTheSameMapOnlyCopiesTheCache) {
  PaintFixture f;
  PaintProbeLayer* layer = f.AddUser("a", MapRect{0.5, 0.5, 1.0, 1.0}, RGB(0, 0, 255));
  const VcTransform t = PaintTransform();
  vntest::Canvas first(200, 200), second(200, 200);
  f.doc.DrawMap(&first.dc, &t, kClient, kClient);
  EXPECT_EQ(layer->probe->draws, 1);
  EXPECT_EQ(first.Pixel(75, 125), RGB(0, 0, 255));
  EXPECT_EQ(first.Pixel(10, 10), RGB(255, 255, 255));

  f.doc.DrawMap(&second.dc, &t, kClient, kClient);
  EXPECT_EQ(layer->probe->draws, 1) << "the layer is not drawn again";
  EXPECT_EQ(f.doc.GetMapPaintCounts().mapRenders, 1);
  EXPECT_EQ(f.doc.GetMapPaintCounts().backgroundRenders, 1);
  EXPECT_EQ(second.Pixel(75, 125), RGB(0, 0, 255)) << "the copy shows the map";

  // A part of the client area comes from the cache too, at its place.
  vntest::Canvas part(200, 200);
  // Grey tells pixels that were left alone from the white of the map's background.
  part.dc.FillSolidRect(kClient, kGrey);
  f.doc.DrawMap(&part.dc, &t, kClient, RECT{60, 110, 90, 140});
  EXPECT_EQ(layer->probe->draws, 1);
  EXPECT_EQ(part.Pixel(75, 125), RGB(0, 0, 255));
  EXPECT_EQ(part.Pixel(20, 20), kGrey) << "nothing outside the paint rectangle";

  // A partial rebuild keeps the partial rectangle as its key: the next partial paint renders again.
  f.doc.m_bLayerImageDirty = true;
  f.doc.DrawMap(&part.dc, &t, kClient, RECT{60, 110, 90, 140});
  EXPECT_EQ(layer->probe->draws, 2);
  f.doc.DrawMap(&part.dc, &t, kClient, RECT{60, 110, 90, 140});
  EXPECT_EQ(layer->probe->draws, 3);
  // The rebuilt picture begins at the corner (60, 110) of the rectangle, so this pixel is (15, 15)
  // inside it.
  EXPECT_EQ(part.Pixel(75, 125), RGB(0, 0, 255)) << "drawn relative to the paint rectangle";
}

// The counts include the first paint, so 1 means the cache was reused and 2 that it was rendered
// again. The map lies on the background: a stale background renders both, while a changed layer
// style or area leaves the background as it was.
TEST(DocPaint, WhatIsStaleDecidesWhichCachesAreRendered) {
  struct Case {
    const char* change;
    int mapRenders;
    int backgroundRenders;
  };
  const Case cases[] = {
      {"layer style", 2, 1},
      {"background", 2, 2},
      {"area", 2, 1},
      {"transform", 2, 2},
      {"client size", 2, 2},
      {"nothing", 1, 1},
  };
  for (const Case& c : cases) {
    // A new fixture for each case starts the counts and the dirty flags afresh.
    PaintFixture f;
    f.AddUser("a", MapRect{0.5, 0.5, 1.0, 1.0}, RGB(0, 0, 255));
    VcTransform t = PaintTransform();
    RECT client = kClient;
    vntest::Canvas target(200, 200);
    f.doc.DrawMap(&target.dc, &t, client, client);
    const std::string change = c.change;
    if (change == "layer style") f.doc.m_bLayerImageDirty = true;
    if (change == "background") f.doc.m_bBackgroundImageDirty = true;
    if (change == "area") f.doc.m_bDownloadAreaChanged = true;
    if (change == "transform") t.ox += 5.0;
    if (change == "client size") client.right = 150;
    f.doc.DrawMap(&target.dc, &t, client, client);
    EXPECT_EQ(f.doc.GetMapPaintCounts().mapRenders, c.mapRenders) << c.change;
    EXPECT_EQ(f.doc.GetMapPaintCounts().backgroundRenders, c.backgroundRenders) << c.change;
    EXPECT_EQ(f.hooks.printAreaOverlays, c.mapRenders) << "the view's overlay on every fresh map";
  }
}

// The draws go 1 for the screen, 2 for the page and 3 for the screen again. The last screen paint
// has the same transform as the first, so it is the dirty flag left by printing that makes it
// render. A null transform leaves the count at 3.
TEST(DocPaint, PrintingDrawsStraightAndLeavesTheLayersDirty) {
  PaintFixture f;
  PaintProbeLayer* layer = f.AddUser("a", MapRect{0.5, 0.5, 1.0, 1.0}, RGB(0, 0, 255));
  vntest::Canvas screen(200, 200), page(200, 200);
  const VcTransform t = PaintTransform();
  f.doc.DrawMap(&screen.dc, &t, kClient, kClient);
  const VcTransform print = PaintTransform(1, 300);
  f.doc.DrawMap(&page.dc, &print, kClient, kClient);
  EXPECT_EQ(layer->probe->draws, 2);
  EXPECT_EQ(page.Pixel(75, 125), RGB(0, 0, 255));
  EXPECT_TRUE(f.doc.m_bLayerImageDirty);
  EXPECT_EQ(f.doc.GetMapPaintCounts().mapRenders, 1) << "no cache is read or written";
  f.doc.DrawMap(&screen.dc, &t, kClient, kClient);
  EXPECT_EQ(layer->probe->draws, 3) << "the screen map is rebuilt after printing";
  f.doc.DrawMap(&screen.dc, nullptr, kClient, kClient);
  EXPECT_EQ(layer->probe->draws, 3) << "no transform draws nothing";
}

TEST(DocPaint, VectorLayersDrawInThreePassesAndUserLayersLast) {
  PaintFixture f;
  const MapRect e{0.0, 0.0, 1.0, 1.0};
  auto add = [&](LayerKind kind, int geom, const char* name, LayerList& list) {
    auto* layer = f.doc.AddLayer(std::make_unique<PaintProbeLayer>(kind, geom, e, kGrey, name, &f.log), list);
    f.doc.VectorOrder().push_back(DrawOrderEntry::Layer(layer));
    return layer;
  };
  // Points are added first and polygons last, so the expected log cannot come from the order of
  // adding alone.
  add(LK_SHP_LATLON, GEOM_POINT, "points", *f.doc.ShpLayers(LK_SHP_LATLON));
  add(LK_SHP_LATLON, GEOM_LINE, "lines", *f.doc.ShpLayers(LK_SHP_LATLON));
  add(LK_BKL, GEOM_LINE, "background lines", f.doc.BklLayers());
  add(LK_SHP_PLANE, GEOM_POLYGON, "polygons", *f.doc.ShpLayers(LK_SHP_PLANE));
  f.doc.VectorOrder().push_back(DrawOrderEntry::Kind(LK_KKD));
  f.AddUser("user 1", e, kGrey);
  PaintProbeLayer* member = f.AddUser("user 2", e, kGrey);
  PaintProbeLayer* group = f.AddUser("group", e, kGrey);
  // The group layer is not drawn itself, so "group" is missing from the expected log, while its
  // member "user 2" keeps its place.
  f.doc.SetUserLayerGroup(group, "g", {member}, LK_GROUP_USER);
  // Leaves only the calls of the paint below in the log.
  f.log.clear();
  vntest::Canvas target(200, 200);
  const VcTransform t = PaintTransform();
  f.doc.DrawMap(&target.dc, &t, kClient, kClient);
  EXPECT_EQ(f.log, (std::vector<std::string>{"polygons", "coastline", "lines", "background lines",
                                             "prefecture names", "points", "user 1", "user 2"}));
}

TEST(DocPaint, AttributionLinesSitInTheBottomLeftCornerInEveryMode) {
  struct Case {
    int mode;
    int dpi;
    RECT client;
    RECT paint;
    int left;    // expected left edge of the white box in the DC
    int bottom;  // expected bottom edge (exclusive)
  };
  // The margin is 2 pixels at 96 dpi and 4 at 192. In mode 0 the client's own origin drops out,
  // which gives 2 and 198. In mode 2 positions count from the paint rectangle: 20 + 4 - 10 = 14
  // and 210 - 5 - 4 = 201.
  const Case cases[] = {
      // On screen the DC is the client-sized background cache.
      {0, 96, RECT{40, 30, 240, 230}, RECT{40, 30, 240, 230}, 2, 200 - 2},
      // Straight onto the page at 192 dpi: c = 2.
      {1, 192, RECT{20, 10, 220, 210}, RECT{20, 10, 220, 210}, 20 + 4, 210 - 4},
      // Through a bitmap of the paint rectangle.
      {2, 192, RECT{20, 10, 220, 210}, RECT{10, 5, 230, 215}, 20 + 4 - 10, 210 - 5 - 4},
  };
  for (const Case& c : cases) {
    PaintFixture f;
    vntest::Canvas target(260, 260);
    target.dc.FillSolidRect(RECT{0, 0, 260, 260}, kGrey);
    f.doc.DrawTileCopyright(&target.dc, PaintTransform(c.mode, c.dpi), c.client, c.paint, " 地理院地図 "_sj);
    // Start values outside the canvas make the checks fail if nothing was drawn.
    int minX = 1000, maxY = -1;
    // The DC lets go of the bitmap before its pixels are read directly.
    target.dc.SelectObject(static_cast<CBitmap*>(nullptr));
    for (int y = 0; y < 260; ++y) {
      for (int x = 0; x < 260; ++x) {
        if (target.bitmap.GetPixel(x, y) == kGrey) continue;
        minX = std::min(minX, x);
        maxY = std::max(maxY, y);
      }
    }
    EXPECT_EQ(minX, c.left) << "mode " << c.mode;
    // maxY is the last painted row, and the expected bottom is the row after it.
    EXPECT_EQ(maxY + 1, c.bottom) << "mode " << c.mode;
  }
  // Nothing while a scroll thumb is dragged.
  PaintFixture f;
  f.hooks.trackingThumb = true;
  vntest::Canvas target(200, 200);
  target.dc.FillSolidRect(kClient, kGrey);
  f.doc.DrawTileCopyright(&target.dc, PaintTransform(), kClient, kClient, "x");
  EXPECT_EQ(target.Pixel(5, 190), kGrey);
}

TEST(DocPaint, TheAreaOverlayDimsOutsideAndOutlinesOrGridsTheArea) {
  // The area (0.5, 0.5)-(1.5, 1.5) degrees: device 50..150 across, 50..150 down.
  const VcTransform t = PaintTransform();
  {
    PaintFixture f;
    f.doc.SetAreaOverlay(MapRect{0.5, 0.5, 1.5, 1.5}, 0.0, 0.0);
    vntest::Canvas target(200, 200);
    f.doc.DrawMap(&target.dc, &t, kClient, kClient);
    const COLORREF dimmed = target.Pixel(10, 10);
    // White counts 128 parts and the grey 64 counts 127: (32640 + 8128) / 255 is 159, with 1
    // allowed for rounding.
    EXPECT_NEAR(GetRValue(dimmed), (255 * 128 + 64 * 127) / 255, 1) << "half and half with dark grey";
    EXPECT_EQ(target.Pixel(100, 100), RGB(255, 255, 255)) << "inside unchanged";
    EXPECT_EQ(target.Pixel(50, 100), RGB(255, 0, 0)) << "the outline";
    EXPECT_EQ(target.Pixel(100, 50), RGB(255, 0, 0));
    // Painting the overlay clears the flag, so the next paint can use the cache.
    EXPECT_FALSE(f.doc.m_bDownloadAreaChanged);
  }
  {
    // Cells of 1000 seconds: 27.78 pixels, lines at 50 + int(k * 27.78 + 0.5).
    PaintFixture f;
    f.doc.SetAreaOverlay(MapRect{0.5, 0.5, 1.5, 1.5}, 1000.0, 1000.0);
    vntest::Canvas target(200, 200);
    f.doc.DrawMap(&target.dc, &t, kClient, kClient);
    // k = 1 gives 50 + int(28.28) = 78, k = 2 gives 106 and k = 3 gives 133; k = 4 would lie
    // beyond the area's edge at 150. Row 120 is between two horizontal lines, so the red found
    // there belongs to the vertical ones.
    for (int x : {50, 78, 106, 133}) EXPECT_EQ(target.Pixel(x, 120), RGB(255, 0, 0)) << x;
    // 50 + 27.78 is 77.78, so a position cut off instead of rounded would put the line here.
    EXPECT_NE(target.Pixel(77, 120), RGB(255, 0, 0));
    // The same numbers from the top show that the rows are counted downwards from latitude 1.5;
    // from the bottom the first would be 122.
    for (int y : {50, 78, 106, 133}) EXPECT_EQ(target.Pixel(120, y), RGB(255, 0, 0)) << y;
  }
  {
    // In Web Mercator the horizontal lines follow equal latitude steps in Mercator metres.
    PaintFixture f;
    f.doc.Settings().mercator = true;
    const double y0 = LatToMercatorY(30.0), y1 = LatToMercatorY(60.0);
    VcTransform m;
    // The 30 degrees of latitude fill 180 pixels and the offsets leave 10 on each side, so 60
    // degrees lies on row 10 and 30 degrees on row 190.
    m.sy = 180.0 / (y1 - y0);
    m.sx = 180.0 / (LonToMercatorX(165.0) - LonToMercatorX(135.0));
    m.ox = -LonToMercatorX(135.0) * m.sx + 10.0;
    m.oy = y1 * m.sy + 10.0;
    // Cells of 10 degrees: lines at 30, 40, 50 and 60 degrees.
    f.doc.SetAreaOverlay(MapRect{135.0, 30.0, 165.0, 60.0}, 36000.0, 36000.0);
    vntest::Canvas target(200, 200);
    f.doc.DrawMap(&target.dc, &m, kClient, kClient);
    const int mid = RoundHalfAwayFromZero(-m.sy * LatToMercatorY(40.0) + m.oy);
    // Evenly spaced lines would put 40 degrees a third of the way up, on row 130; Mercator puts it
    // near row 140.
    const int linear = 190 - 60;
    ASSERT_NE(mid, linear) << "the fixture must tell the two spacings apart";
    EXPECT_EQ(target.Pixel(100, mid), RGB(255, 0, 0));
    EXPECT_EQ(target.Pixel(100, 190), RGB(255, 0, 0)) << "the bottom edge";
    EXPECT_EQ(target.Pixel(100, 10), RGB(255, 0, 0)) << "the top edge";
  }
}

TEST(DocPaint, AreaGridsReachingThePoleOrFarBeyondThePictureEnd) {
  // Web Mercator, an area up to 89 degrees (clamped by the projection) with 1-degree cells.
  PaintFixture f;
  f.doc.Settings().mercator = true;
  VcTransform m;
  m.sx = m.sy = 200.0 / (LatToMercatorY(89.0) - LatToMercatorY(60.0));
  m.ox = -LonToMercatorX(135.0) * m.sx;
  // Scale and origin use the same projection function as the expected row, so the upper edge lies
  // on row 0 whatever the clamp makes of 89 degrees.
  m.oy = LatToMercatorY(89.0) * m.sy;
  f.doc.SetAreaOverlay(MapRect{135.0, 60.0, 140.0, 89.0}, 3600.0, 3600.0);
  vntest::Canvas target(200, 200);
  f.doc.DrawMap(&target.dc, &m, kClient, kClient);
  EXPECT_EQ(target.Pixel(5, RoundHalfAwayFromZero(-m.sy * LatToMercatorY(61.0) + m.oy)), RGB(255, 0, 0));

  // A one-second grid over a whole degree at a close scale: only the lines on the picture are drawn.
  PaintFixture g;
  VcTransform close = PaintTransform();
  // One second is about 2778 pixels at this scale, so the picture covers far less than one of the
  // 3600 cells each way. The corner (0, 0) is 135.5, 35.5, where two lines meet, and (100, 100) is
  // well clear of the next ones.
  close.sx = close.sy = 1.0e7;
  close.ox = -135.5 * close.sx;
  close.oy = 35.5 * close.sy;
  g.doc.SetAreaOverlay(MapRect{135.0, 35.0, 136.0, 36.0}, 1.0, 1.0);
  vntest::Canvas near(200, 200);
  g.doc.DrawMap(&near.dc, &close, kClient, kClient);
  EXPECT_EQ(near.Pixel(100, 100), RGB(255, 255, 255)) << "inside the area, between the lines";
}

TEST(DocPaint, PrintReadinessAsksEveryUserLayerDrawer) {
  PaintFixture f;
  f.AddUser("a", MapRect{0.0, 0.0, 1.0, 1.0}, kGrey);
  EXPECT_TRUE(f.doc.IsReadyToPrint(PaintTransform(1, 300), kClient));
}

TEST(DocPaint, ElevationMeshesDrawInTheRasterOrder) {
  PaintFixture f;
  f.doc.CreateDataManagers(nullptr, nullptr);
  GsiDem* dem = f.doc.GetDemHandler(LK_DEM_GML50);
  ASSERT_NE(dem, nullptr);
  DemGrid g;
  g.kind = dem->GetType();
  g.path = "/dem/a.xml";
  g.name = "a";
  g.extent = {0.5, 0.5, 1.0, 1.0};
  g.columns = 2;
  g.rows = 2;
  g.heights = {100, 100, 100, 100};
  ASSERT_NE(dem->AddGrid(std::move(g)), nullptr);
  // The heights are 100, between the boundaries 200 and 0 of the single class, so the mesh takes
  // colors[0]; shade factor 0 keeps that colour exact for the pixel check.
  DemTintStyle tint = dem->GetTint();
  tint.count = 1;
  tint.boundaries[0] = 200;
  tint.boundaries[1] = 0;
  tint.colors[0] = RGB(10, 160, 30);
  tint.shadeFactor = 0;
  dem->Tint() = tint;
  dem->FinishLoad(true);
  f.doc.AddRasterKindToDrawOrder(LK_DEM_GML50);

  const VcTransform t = PaintTransform();
  // This corner covers longitudes 0 to 0.2 and latitudes 1.8 to 2.0, clear of the mesh at 0.5 to
  // 1.0.
  EXPECT_TRUE(f.doc.IsReadyToPrint(t, RECT{0, 0, 20, 20})) << "no mesh in that part";
  EXPECT_FALSE(f.doc.IsReadyToPrint(t, kClient)) << "a mesh in view is drawn with white let through";
  vntest::Canvas canvas(200, 200);
  f.doc.DrawMap(&canvas.dc, &t, kClient, kClient);
  EXPECT_EQ(canvas.Pixel(75, 125), RGB(10, 160, 30));
  EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 255, 255));
}
