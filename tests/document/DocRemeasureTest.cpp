// The stored measures of the user layers after the measuring settings changed: which layers are measured
// again, what the user is told, and which measures change.
#include <gtest/gtest.h>

#include <string>

#include "DocFakes.h"
#include "GenEditDoc.h"
#include "TestSupport.h"
#include "geodesy/MeasureSettings.h"
#include "platform/windows/MessageBox.h"

using vntest::Sj;

namespace {

// Checks that a change of the measuring settings reaches the lengths, perimeters and areas stored
// in the user layers. The settings are global and not part of the document, so this guard copies
// them first and puts them back on destruction, also when an ASSERT ends the test early. The test
// stores measures under the old settings, changes the settings, then calls
// RemeasureAfterSettingsChange with one flag for distances and one for areas, and compares.
struct ScopedMeasuring {
  MeasureSettings saved = GetMeasureSettings();
  ~ScopedMeasuring() { SetMeasureSettings(saved); }
};

// The name matters because the save question quotes it, which is how the test tells the layers
// apart.
Gen* AddNamedLayer(CPuxDoc& doc, int kind, const char* name) {
  Gen* g = AddGenEditLayer(doc, kind);
  g->SetName(name);
  return g;
}

}  // namespace

TEST(DocRemeasure, PlaneDistancesInZoneNineChangeLengthsAndPerimetersNotAreas) {
  ScopedMeasuring restore;
  DocFixture f;
  Gen* roads = AddNamedLayer(f.doc, GEOM_LINE, "roads");
  const int road = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0}, {0.3, 0.2}, {0.5, 0.6}}));
  roads->RecomputeMeasures();
  Gen* parcels = AddNamedLayer(f.doc, GEOM_POLYGON, "parcels");
  const int parcel = genedit::Polygon(*parcels, {genedit::Box(0.0, 0.0, 0.2, 0.1)}, 1);
  Gen* locked = AddNamedLayer(f.doc, GEOM_LINE, "locked");
  const int kept = gentest::AddLine(*locked, genedit::Path({{0.0, 0.0}, {0.4, 0.0}}));
  locked->RecomputeMeasures();
  // The lock comes after the measuring, so the layer holds a valid length that must survive the
  // change.
  locked->SetReadOnly(true);

  const double roadBefore = roads->LineLength(road);
  const double keptBefore = locked->LineLength(kept);
  double areaBefore = 0.0, perimeterBefore = 0.0;
  parcels->PolygonMeasures(parcel, areaBefore, perimeterBefore);
  ASSERT_GT(roadBefore, 0.0);

  MeasureSettings plane = GetMeasureSettings();
  // Distances go to plane coordinates in zone 9 while the area method stays at 0. A polygon is
  // therefore measured again for its perimeter only, and its message speaks of the perimeter.
  plane.calcDistMethod = 1;
  plane.zahyokei = 9;
  plane.calcAreaMethod = 0;
  SetMeasureSettings(plane);
  vntest::ScopedMessageBoxes boxes;
  // One No for each of the two expected questions, so that no layer is written to disk.
  boxes.Answer(vn::IDNO);
  boxes.Answer(vn::IDNO);
  f.doc.RemeasureAfterSettingsChange(true, false);

  ASSERT_EQ(boxes.Boxes().size(), 2u) << "one question per writable layer measured again";
  EXPECT_EQ(boxes.Boxes()[0].text, Sj("距離を平面直角座標系で再計算しました。\n\nroads レイヤを保存しますか？"));
  EXPECT_EQ(boxes.Boxes()[1].text, Sj("周長を平面直角座標系で再計算しました。\n\nparcels レイヤを保存しますか？"));
  const double roadAfter = roads->LineLength(road);
  EXPECT_GT(roadAfter, 0.0) << "the zone measures";
  EXPECT_NE(roadAfter, roadBefore);
  // The two methods may differ by one part in a thousand at most, that is 1 m on a length of 1000
  // m.
  EXPECT_NEAR(roadAfter, roadBefore, roadBefore * 1e-3) << "the same road, measured another way";
  double areaAfter = 0.0, perimeterAfter = 0.0;
  parcels->PolygonMeasures(parcel, areaAfter, perimeterAfter);
  // Compared exactly, without a tolerance: any new area computation by another method would show.
  EXPECT_EQ(areaAfter, areaBefore) << "areas stay in UTM";
  EXPECT_NE(perimeterAfter, perimeterBefore);
  EXPECT_EQ(locked->LineLength(kept), keptBefore) << "a read-only layer is left";

  // Nothing changed: no layer is touched, nothing asked.
  vntest::ScopedMessageBoxes none;
  // The settings are still the plane ones, so it is the two flags, not the settings, that decide
  // whether anything is measured.
  f.doc.RemeasureAfterSettingsChange(false, false);
  EXPECT_TRUE(none.Boxes().empty());
  // Areas only: line layers are not asked about.
  plane.calcAreaMethod = 1;
  // Only the area method differs from the previous call, matching the flags false and true below.
  // Neither line layer has an area, which leaves one question for the polygons.
  SetMeasureSettings(plane);
  vntest::ScopedMessageBoxes areas;
  areas.Answer(vn::IDNO);
  f.doc.RemeasureAfterSettingsChange(false, true);
  EXPECT_EQ(areas.OnlyText(), Sj("面積を平面直角座標系で再計算しました。\n\nparcels レイヤを保存しますか？"));
}
