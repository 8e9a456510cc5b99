// The map view at the screen's device pixel ratio: run as it is (ratio 1) and again under QT_SCALE_FACTOR=2
// (ctest "mapview_ratio2"). The same area at the same scale and the same pick at both ratios; at ratio 2 a
// back buffer of twice the pixels, a one-unit line two pixels wide on the unit's pixels, and a slanted line
// with edges at both pixel parities.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenEditDoc.h"
#include "mapview/PuxView.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"
#include "view/track/VcTrack.h"

namespace {

struct RatioView {
  RatioView() : view(f.doc, nullptr, PuxViewLinks{}) {
    roads = AddGenEditLayer(f.doc, GEOM_LINE);
    roads->SetDrawer(std::make_unique<GenDraw>(nullptr, roads));
    across = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0}, {0.01, 0.0}}));
    slant = gentest::AddLine(*roads, genedit::Path({{0.0, 0.003}, {0.01, 0.007}}));
    roads->AppendAttributeRecords(2);
    roads->UpdateExtent();
    view.resize(300, 300);
    f.doc.SetViewHooks(&view);
    view.OnInitialUpdate();
    view.show();
    view.grab();
  }
  ~RatioView() { f.doc.SetViewHooks(nullptr); }
  // Client position of a map point.
  POINT Client(const MapPoint& p) const {
    POINT d{};
    EXPECT_TRUE(view.GetTrack()->MapToDevice(p, d));
    const POINT s = view.GetScrollPosition();
    return POINT{d.x - s.x, d.y - s.y};
  }
  MapPoint Map(POINT client) const {
    const POINT s = view.GetScrollPosition();
    MapPoint m{};
    EXPECT_TRUE(view.GetTrack()->DeviceToMap(POINT{client.x + s.x, client.y + s.y}, m));
    return m;
  }

  DocFixture f;
  CPuxView view;
  Gen* roads = nullptr;
  int across = 0;
  int slant = 0;
};

bool RvInk(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; }

}  // namespace

TEST(PuxViewRatio, SameAreaScaleAndPickAtEveryRatioAndFinePixels) {
  RatioView r;
  const double ratio = r.view.devicePixelRatioF();
  SCOPED_TRACE(ratio);
  const QImage& back = r.view.BackBuffer().Bitmap().Image();
  EXPECT_EQ(back.width(), static_cast<int>(std::ceil(300 * ratio)));
  EXPECT_EQ(r.view.BackBuffer().Width(), 300);

  // The area and the scale do not depend on the ratio.
  const MapRect extent = r.roads->GetExtent();
  const POINT west = r.Client(MapPoint{extent.xmin, extent.ymin}), east = r.Client(MapPoint{extent.xmax, extent.ymin});
  EXPECT_NEAR(east.x - west.x, 256, 40) << "the full extent spans most of the 300 units";
  const double scale = r.view.GetTrack()->GetScaleDenominator();
  EXPECT_NEAR(scale, 12650.42, 0.01);

  // A click three units below the middle of the level line picks that line.
  const POINT middle = r.Client(genedit::At(0.005, 0.0));
  std::vector<CPuxDoc::NearestFeatures> found;
  ASSERT_GT(r.f.doc.FindFeaturesAtPoint(r.Map(POINT{middle.x, middle.y + 3}), found), 0);
  EXPECT_EQ(found.front().layer, r.roads);
  EXPECT_EQ(found.front().ids, std::vector<int>{r.across});

  // The level line covers the pixels of its unit row, ratio of them.
  const int column = static_cast<int>((middle.x + 0.5) * ratio);
  std::vector<int> rows;
  for (int y = static_cast<int>((middle.y - 4) * ratio); y <= static_cast<int>((middle.y + 4) * ratio); ++y) {
    if (RvInk(back, column, y)) rows.push_back(y);
  }
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(static_cast<double>(rows.size()), std::round(ratio));
  EXPECT_EQ(rows.front(), static_cast<int>(std::floor(middle.y * ratio)));

  // Colour changes along the rows of the slanted line, by the parity of the pixel column they fall at.
  const POINT a = r.Client(genedit::At(0.0, 0.003)), b = r.Client(genedit::At(0.01, 0.007));
  int even = 0, odd = 0;
  for (int y = static_cast<int>(b.y * ratio) - 2; y <= static_cast<int>(a.y * ratio) + 2; ++y) {
    for (int x = static_cast<int>(a.x * ratio) + 1; x < static_cast<int>(b.x * ratio); ++x) {
      if (RvInk(back, x, y) != RvInk(back, x - 1, y)) (x % 2 == 0 ? even : odd)++;
    }
  }
  ASSERT_GT(even + odd, 50);
  if (ratio == 2.0) {
    EXPECT_GT(odd * 10, even + odd) << even << " even, " << odd << " odd";
    EXPECT_GT(even * 10, even + odd) << even << " even, " << odd << " odd";
  }
}
