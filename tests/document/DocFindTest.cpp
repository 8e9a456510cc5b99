// The nearest features of a geometry kind across the user layers.
#include <gtest/gtest.h>

#include <memory>

#include "DocFakes.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

namespace {

// A point layer at one pixel per map unit (the pick distance is then 8 map units each way).
Gen* AddPointLayer(DocFixture& f, std::initializer_list<MapPoint> points, int geom = GEOM_POINT) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(geom);
  g->SetKind(LK_GEN);
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->SetScaleOffsets(1.0, 1.0, 0.0, 1000.0);
  for (const MapPoint& p : points) {
    GENPNT* pt = g->Points().Append();
    pt->x = p.x;
    pt->y = p.y;
  }
  return static_cast<Gen*>(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
}

}  // namespace

TEST(DocFind, NearestFeaturesAcrossLayersKeepEveryTie) {
  DocFixture f;
  Gen* a = AddPointLayer(f, {{3, 0}, {0, 2}});
  Gen* far = AddPointLayer(f, {{5, 0}});
  Gen* b = AddPointLayer(f, {{0, -2}, {-2, 0}});
  AddPointLayer(f, {{0, 1}}, GEOM_LINE);  // another kind
  Gen* hidden = AddPointLayer(f, {{0, 1}});
  VectorDispInfo off = hidden->GetDisplaySettings();
  off.elementFlags[VDI_LAYER] = 0;
  hidden->SetDisplaySettings(off);

  std::vector<CPuxDoc::NearestFeatures> found;
  EXPECT_EQ(f.doc.FindNearestFeatures(GEOM_POINT, MapPoint{0, 0}, found), 3);
  ASSERT_EQ(found.size(), 2u) << "the farther layer is dropped, a hidden one not asked";
  EXPECT_EQ(found[0].layer, a);
  EXPECT_EQ(found[0].ids, (std::vector<int>{2}));
  EXPECT_EQ(found[1].layer, b);
  EXPECT_EQ(found[1].ids, (std::vector<int>{1, 2}));
  (void)far;

  EXPECT_EQ(f.doc.FindNearestFeatures(GEOM_POINT, MapPoint{100, 100}, found), 0);
  EXPECT_TRUE(found.empty());
}
