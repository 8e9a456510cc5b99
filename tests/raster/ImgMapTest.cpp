#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "raster/ImgMap.h"
#include "raster/ImgMapUndo.h"

namespace {

// One map unit is ten pixels; the map origin lies at device (100, 300).
constexpr VcTransform kImTransform{10.0, 10.0, 100.0, 300.0, 25000.0};

// A 2 x 1 map-unit image: lower-left (0, 0) to upper-right (2, 1).
void ImPlace(ImgMap& image) {
  image.SetTransform(kImTransform);
  image.SetCoordSystem(COORD_LATLON);
  image.SetCoordUnit(UNIT_DEGREE);
  const MapPoint corners[4] = {{0, 0}, {0, 1}, {2, 1}, {2, 0}};
  image.SetCorners(corners);
}

void ImExpectCorners(const ImgMap& image, const std::vector<MapPoint>& want, double tolerance) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(image.GetCorner(i).x, want[i].x, tolerance);
    EXPECT_NEAR(image.GetCorner(i).y, want[i].y, tolerance);
  }
}

void ImFillDib(CDib& dib, int width, int height, int bits, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, bits));
  const int step = bits / 8;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.Bits() + static_cast<std::ptrdiff_t>(y) * dib.Stride();
    for (int x = 0; x < width; ++x) {
      row[x * step] = b;
      row[x * step + 1] = g;
      row[x * step + 2] = r;
      if (step == 4) row[x * step + 3] = 0;
    }
  }
}

// Zoom and rotation start from the saved corners each time, so a second preview replaces the first.
TEST(ImgMap, ZoomAndRotateStartFromTheSavedCorners) {
  struct Case {
    const char* name;
    int repeats;
    double angle;  // radians; 0 means a zoom by 2 x 3
    std::vector<MapPoint> want;
  };
  // A quarter turn clockwise on the screen about (1, 0.5) is clockwise on the map too (both axes scaled
  // alike): the lower-left corner goes to the upper left.
  const std::vector<MapPoint> quarter = {{0.5, 1.5}, {1.5, 1.5}, {1.5, -0.5}, {0.5, -0.5}};
  const std::vector<MapPoint> zoomed = {{-1, -1}, {-1, 2}, {3, 2}, {3, -1}};
  const Case cases[] = {
      {"90 degrees once", 1, std::numbers::pi / 2, quarter},
      {"90 degrees twice", 2, std::numbers::pi / 2, quarter},
      {"zoom twice", 2, 0.0, zoomed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgMap image;
    ImPlace(image);
    image.SaveCorners();
    image.SetCentre(MapPoint{1, 0.5});
    for (int i = 0; i < c.repeats; ++i) {
      if (c.angle != 0.0) {
        image.Rotate(c.angle);
      } else {
        image.Zoom(2, 3);
      }
    }
    ImExpectCorners(image, c.want, 1e-9);
    EXPECT_EQ(image.GetModifiedCount(), 0);
    EXPECT_NEAR(image.GetExtent().xmin, std::min(c.want[0].x, c.want[1].x), 1e-9);
    image.RestoreCorners();
    ImExpectCorners(image, {{0, 0}, {0, 1}, {2, 1}, {2, 0}}, 0);
  }
}

TEST(ImgMap, CornerEditsCountAndKeepTheExtent) {
  ImgMap image;
  ImPlace(image);
  EXPECT_FALSE(image.SetCorner(4, MapPoint{9, 9}));
  EXPECT_FALSE(image.SetCorner(-1, MapPoint{9, 9}));
  EXPECT_EQ(image.GetModifiedCount(), 0);
  ImExpectCorners(image, {{0, 0}, {0, 1}, {2, 1}, {2, 0}}, 0);

  EXPECT_TRUE(image.SetCorner(2, MapPoint{3, 2}));
  EXPECT_EQ(image.GetModifiedCount(), 1);
  EXPECT_EQ(image.GetExtent(), (MapRect{0, 0, 3, 2}));
  image.MoveEdge(3, 0, -1);  // the bottom: lower-right and lower-left
  ImExpectCorners(image, {{0, -1}, {0, 1}, {3, 2}, {2, -1}}, 0);
  image.MoveEdge(4, 5, 5);
  EXPECT_EQ(image.GetModifiedCount(), 2);
  image.Move(1, 1);
  EXPECT_EQ(image.GetModifiedCount(), 3);
  EXPECT_EQ(image.GetExtent(), (MapRect{1, 0, 4, 3}));
}

// Undo puts back the exact corners and the count; redo moves them again; each moves one group across.
TEST(ImgMap, UndoAndRedoOfAOnePointRegistration) {
  ImgMap image;
  ImPlace(image);
  image.SetCorner(0, MapPoint{0.1, 0.3});  // a placement counted before the registration
  const int before = image.GetModifiedCount();
  MapPoint original[4];
  image.GetCorners(original);

  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  ASSERT_TRUE(image.RegisterByPoints(ImgMap::REGISTER_ONE_POINT, {{1, 1}, {1.7, 0.6}}));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, vntest::Sj("［１点で位置合せ］を実行しますか？"));
  EXPECT_EQ(image.GetModifiedCount(), before + 1);
  MapPoint moved[4];
  image.GetCorners(moved);
  EXPECT_DOUBLE_EQ(moved[2].x, original[2].x + 0.7);
  EXPECT_EQ(std::string(image.GetUndoLog()->GetLastGroupName()), vntest::Sj("画像を１点で位置合せ"));

  std::vector<MapRect> rects;
  ASSERT_TRUE(image.UndoPlacement(false, rects));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image.GetCorner(i), original[i]);
  EXPECT_EQ(image.GetModifiedCount(), before);
  EXPECT_EQ(image.GetUndoCount(), 0);
  EXPECT_EQ(image.GetRedoCount(), 1);
  EXPECT_EQ(std::string(image.GetRedoLog()->GetLastGroupName()), vntest::Sj("画像を１点で位置合せ"));
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_DOUBLE_EQ(rects[0].xmax, moved[2].x);
  EXPECT_EQ(rects[1], image.GetExtent());

  rects.clear();
  ASSERT_TRUE(image.UndoPlacement(true, rects));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image.GetCorner(i), moved[i]);
  EXPECT_EQ(image.GetModifiedCount(), before + 1);
  EXPECT_EQ(image.GetUndoCount(), 1);
  EXPECT_EQ(image.GetRedoCount(), 0);
  EXPECT_FALSE(image.UndoPlacement(true, rects));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// The tools log the corners before every change of a group: undo restores the oldest.
TEST(ImgMap, UndoOfAGroupOfSeveralStepsRestoresItsStart) {
  ImgMap image;
  ImPlace(image);
  MapPoint original[4];
  image.GetCorners(original);
  ImgMapUndo* undo = image.GetImageUndo();
  undo->BeginGroup("画像の変形"_sj, true);
  for (int step = 0; step < 3; ++step) {
    undo->LogCorners();
    image.Move(1, 0);
  }
  EXPECT_EQ(undo->GetLength(), 3 * ImgMapUndo::kCornerEntryBytes);
  std::vector<MapRect> rects;
  ASSERT_TRUE(image.UndoPlacement(false, rects));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image.GetCorner(i), original[i]);
  EXPECT_EQ(undo->GetLength(), 0);
  ASSERT_TRUE(image.UndoPlacement(true, rects));
  EXPECT_DOUBLE_EQ(image.GetCorner(0).x, 3.0);

  // A group without entries is dropped and reported as nothing done.
  undo->BeginGroup("画像の変形"_sj, true);
  EXPECT_FALSE(image.UndoPlacement(false, rects));
  EXPECT_EQ(image.GetUndoCount(), 1);
  EXPECT_DOUBLE_EQ(image.GetCorner(0).x, 3.0);
}

TEST(ImgMap, TwoPointRegistrationCarriesEachSourceOntoItsDestination) {
  ImgMap image;
  ImPlace(image);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  // The image's lower edge becomes a vertical edge twice as long: a quarter turn and a scale of 2.
  const MapPoint s1{0, 0}, d1{5, 5}, s2{2, 0}, d2{5, 9};
  ASSERT_TRUE(image.RegisterByPoints(ImgMap::REGISTER_TWO_POINTS, {s1, d1, s2, d2}));
  ImExpectCorners(image, {{5, 5}, {3, 5}, {3, 9}, {5, 9}}, 1e-9);
  EXPECT_EQ(image.GetModifiedCount(), 1);
  EXPECT_NEAR(image.GetExtent().xmin, 3, 1e-9);
  EXPECT_NEAR(image.GetExtent().ymax, 9, 1e-9);
  EXPECT_EQ(std::string(image.GetUndoLog()->GetLastGroupName()), vntest::Sj("画像を２点で位置合せ"));
  std::vector<MapRect> rects;
  ASSERT_TRUE(image.UndoPlacement(false, rects));
  ImExpectCorners(image, {{0, 0}, {0, 1}, {2, 1}, {2, 0}}, 0);
}

// Refusals change nothing and ask nothing beyond the question; two source (or destination) points less
// than a pixel apart on the screen give no direction to turn to and are refused before the question.
TEST(ImgMap, RegistrationRefusals) {
  struct Case {
    const char* name;
    int kind;
    std::vector<MapPoint> points;
    bool locked;
    bool readOnly;
    int answer;
    bool result;
    std::size_t questions;
    bool moved;
  };
  const MapPoint d1{5, 5}, d2{5, 9};
  const Case cases[] = {
      {"locked", 1, {{0, 0}, {1, 1}}, true, false, vn::IDYES, false, 0, false},
      {"read-only", 2, {{0, 0}, d1, {2, 0}, d2}, false, true, vn::IDYES, false, 0, false},
      {"declined", 1, {{0, 0}, {1, 1}}, false, false, vn::IDNO, false, 1, false},
      {"sources coincide", 2, {{0, 0}, d1, {0, 0}, d2}, false, false, vn::IDYES, false, 0, false},
      {"sources half a pixel apart", 2, {{0, 0}, d1, {0.05, 0}, d2}, false, false, vn::IDYES, false, 0, false},
      {"sources a pixel apart", 2, {{0, 0}, d1, {0.1, 0}, d2}, false, false, vn::IDYES, true, 1, true},
      // Destinations on one spot would fold the image onto a point.
      {"destinations coincide", 2, {{0, 0}, d1, {2, 0}, d1}, false, false, vn::IDYES, false, 0, false},
      {"destinations half a pixel apart", 2, {{0, 0}, d1, {2, 0}, {5.05, 5}}, false, false, vn::IDYES, false, 0, false},
      {"another kind", 3, {}, false, false, vn::IDYES, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgMap image;
    ImPlace(image);
    if (c.locked) image.LockMarked();
    image.SetReadOnly(c.readOnly);
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(c.answer);
    EXPECT_EQ(image.RegisterByPoints(c.kind, c.points), c.result);
    EXPECT_EQ(boxes.Boxes().size(), c.questions);
    EXPECT_EQ(image.GetCorner(2) != (MapPoint{2, 1}), c.moved);
    EXPECT_EQ(image.GetModifiedCount(), c.moved ? 1 : 0);
    EXPECT_EQ(image.GetUndoCount(), c.moved ? 1 : 0);
  }
}

TEST(ImgMap, LockFollowsTheLockOperations) {
  ImgMap image;
  EXPECT_FALSE(image.HasLockedFeatures());
  image.LockMarked();
  EXPECT_TRUE(image.HasLockedFeatures());
  image.UnlockAll();
  EXPECT_FALSE(image.HasLockedFeatures());
}

// The corners, the saved corners and the pivot go to Web Mercator and back with the layer.
TEST(ImgMap, WebMercatorConversionTakesTheCorners) {
  ImgMap image;
  image.SetCoordSystem(COORD_LATLON);
  image.SetCoordUnit(UNIT_DEGREE);
  const MapPoint corners[4] = {{139, 35}, {139.1, 36}, {140, 36}, {140, 35.2}};
  image.SetCorners(corners);
  image.SaveCorners();
  image.SetCentre(MapPoint{139.5, 35.5});
  ASSERT_TRUE(image.LatLonToMercator());
  EXPECT_EQ(image.GetCoordSystem(), COORD_MERCATOR);
  double x = 0, y = 0;
  LonLatToMercatorXY(139.1, 36, x, y);
  EXPECT_NEAR(image.GetCorner(1).x, x, 1e-6);
  EXPECT_NEAR(image.GetCorner(1).y, y, 1e-6);
  EXPECT_NEAR(image.GetSavedCorner(1).y, y, 1e-6);
  EXPECT_NEAR(image.GetExtent().ymax, y, 1e-6);
  EXPECT_FALSE(image.LatLonToMercator());
  ASSERT_TRUE(image.MercatorToLatLon());
  EXPECT_NEAR(image.GetCorner(3).y, 35.2, 1e-9);
  EXPECT_NEAR(image.GetCentre().x, 139.5, 1e-9);
}

class ImFakeView : public ImgMapView {
 public:
  bool FitImageRect(int width, int height, MapRect& out) const override {
    out = MapRect{139.0, 35.0, 139.0 + width / 1000.0, 35.0 + height / 1000.0};
    return true;
  }
  bool GetVisibleMapRect(MapRect& out) const override {
    out = MapRect{138, 34, 140, 36};
    return true;
  }
  bool IsMercatorDisplay() const override { return false; }
};

TEST(ImgMap, PlaceInViewFillsTheFittedRectangle) {
  ImgMap image;
  ImFillDib(image.GetDib(), 400, 200, 24, 0, 0, 0);
  image.PlaceInView(ImFakeView());
  ImExpectCorners(image, {{139.0, 35.0}, {139.0, 35.2}, {139.4, 35.2}, {139.4, 35.0}}, 1e-12);
  EXPECT_EQ(image.GetExtent(), (MapRect{139.0, 35.0, 139.4, 35.2}));
  EXPECT_EQ(image.GetModifiedCount(), 1);
}

// Registered images of every depth are drawn warped through their corners, 32-bit ones included.
TEST(ImgMap, DrawsThroughItsCornersAtEveryDepth) {
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    ImgMap image;
    ImPlace(image);
    ImFillDib(image.GetDib(), 8, 4, bits, 0x20, 0x40, 0xC0);
    RasterDispSettings s = image.GetRasterSettings();
    s.drawBoundary = 0;
    image.SetDisplaySettings(s);
    vntest::Canvas canvas(200, 400);
    // The image covers device x 100..120, y 290..300.
    ASSERT_TRUE(image.DrawImage(&canvas.dc, kImTransform, canvas.All(), canvas.All()));
    EXPECT_EQ(canvas.Pixel(110, 295), RGB(0xC0, 0x40, 0x20));
    EXPECT_EQ(canvas.Count(RGB(0xC0, 0x40, 0x20)), canvas.CountInk());
    const RECT box = canvas.InkBox();
    EXPECT_GE(box.left, 99);
    EXPECT_LE(box.left, 100);
    EXPECT_GE(box.top, 289);
    EXPECT_LE(box.top, 290);
    EXPECT_GE(box.right, 120);
    EXPECT_LE(box.right, 121);
    EXPECT_GE(box.bottom, 300);
    EXPECT_LE(box.bottom, 301);
  }
}

TEST(ImgMap, DrawingTests) {
  struct Case {
    const char* name;
    bool shown;
    bool scaleLimit;
    RECT rect;
    bool drawn;
  };
  const Case cases[] = {
      {"in view", true, false, {0, 0, 200, 400}, true},
      {"hidden", false, false, {0, 0, 200, 400}, false},
      {"out of scale range", true, true, {0, 0, 200, 400}, false},
      {"outside the rectangle", true, false, {150, 0, 200, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgMap image;
    ImPlace(image);
    ImFillDib(image.GetDib(), 8, 4, 24, 0, 0, 0);
    RasterDispSettings s = image.GetRasterSettings();
    if (!c.shown) s.flags = 0;
    if (c.scaleLimit) {
      s.scaleLimitOn = 1;
      s.minScaleDenom = 20000;  // the view shows 1:25,000
    }
    image.SetDisplaySettings(s);
    EXPECT_EQ(image.DrawImage(nullptr, kImTransform, c.rect, c.rect), c.drawn);
    vntest::Canvas canvas(c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
    EXPECT_EQ(image.DrawImage(&canvas.dc, kImTransform, c.rect, c.rect), c.drawn);
    EXPECT_EQ(canvas.CountInk() > 0, c.drawn);
  }
}

// The boundary is a grey outline through the corners, shifted by the drawing rectangle's corner.
TEST(ImgMap, BoundaryOutlinesTheCornersInTheDrawingRectangle) {
  ImgMap image;
  ImPlace(image);
  ImFillDib(image.GetDib(), 8, 4, 24, 0xFF, 0xFF, 0xFF);
  vntest::Canvas canvas(100, 100);
  const RECT rect{50, 250, 150, 350};
  ASSERT_TRUE(image.DrawImage(&canvas.dc, kImTransform, rect, rect));
  const RECT box = canvas.InkBox();
  EXPECT_EQ(box.left, 49);
  EXPECT_EQ(box.top, 39);
  EXPECT_EQ(box.right, 72);
  EXPECT_EQ(box.bottom, 52);
  EXPECT_GT(canvas.Count(RGB(0x80, 0x80, 0x80)), 0);
}

}  // namespace
