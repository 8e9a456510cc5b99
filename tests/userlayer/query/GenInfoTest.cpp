/*
 * Checks what a layer tells about its records and how it selects them: position texts, user ids
 * and attribute records, selection by key or distance, and points sampled along a line. Most tests
 * build a fresh layer in degrees, add records numbered from 1, call one operation and read the
 * results or the status fields back. Features and attribute records are matched by number, so the
 * keyword test appends its attribute records before it fills in their texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"
#include "userlayer/GenQueryTestUtil.h"

using namespace gentest;

TEST(GenInfo, PointPositionTextsTakeLongitudesPast180FromTheOtherSide) {
  // One turn is added or taken off: 200 - 360 = -160 reads W160 and -190 + 360 = 170 reads E170.
  // At 400 and -400 the value is left as it is and gets a sign column in place of the letter.
  // Degrees are padded to a fixed width, and latitude 0 counts as north.
  struct Case {
    double x;
    double y;
    const char* longitude;
    const char* latitude;
  } cases[] = {
      {200.0, 35.0, "W160:00:00.00", "N 35:00:00.00"},
      {-190.0, 35.0, "E170:00:00.00", "N 35:00:00.00"},
      {-10.0, -33.5, "W 10:00:00.00", "S 33:30:00.00"},
      {139.75, 0.0, "E139:45:00.00", "N  0:00:00.00"},
      {400.0, 1.0, " 400:00:00.00", "N  1:00:00.00"},
      {-400.0, 1.0, "-400:00:00.00", "N  1:00:00.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    auto g = NewDegreeLayer(GEOM_POINT, "/tmp/p.gen");
    AddPoint(*g, c.x, c.y, 1);
    std::string lat, lon;
    g->FormatPointPosition(1, lat, lon);
    EXPECT_EQ(lon, c.longitude);
    EXPECT_EQ(lat, c.latitude);
  }
}

TEST(GenInfo, PointPositionOfAWebMercatorLayerIsInDegreesAndNothingElsewhere) {
  auto g = NewDegreeLayer(GEOM_POINT, "/tmp/p.gen");
  double x = 0, y = 0;
  // The point is stored in Mercator units but must read as the degrees it came from.
  LonLatToMercatorXY(-10.0, -33.5, x, y);
  AddPoint(*g, x, y, 1);
  g->SetCoordSystem(COORD_MERCATOR);
  std::string lat, lon;
  g->FormatPointPosition(1, lat, lon);
  EXPECT_EQ(lon, "W 10:00:00.00");
  EXPECT_EQ(lat, "S 33:30:00.00");

  auto lines = NewDegreeLayer(GEOM_LINE, "/tmp/l.gen");
  AddLine(*lines, {{1, 1}, {2, 2}}, 1);
  // The preset text shows that the strings are left untouched, both for a layer that holds no
  // points and for record 2, one past the last.
  std::string a = "keep", b = "keep";
  lines->FormatPointPosition(1, a, b);
  g->FormatPointPosition(2, a, b);
  EXPECT_EQ(a, "keep");
  EXPECT_EQ(b, "keep");
}

TEST(GenInfo, UserIdAndAttributeRecordOutsideTheRangeAreNone) {
  auto g = NewDegreeLayer(GEOM_POINT, "/tmp/p.gen");
  g->AppendAttributeRecords(2);
  AddPoint(*g, 1, 1, 41);
  AddPoint(*g, 2, 2, 42);
  EXPECT_EQ(g->GetUserId(0), 0);
  EXPECT_EQ(g->GetUserId(1), 41);
  EXPECT_EQ(g->GetUserId(2), 42);
  EXPECT_EQ(g->GetUserId(3), 0);
  EXPECT_EQ(g->GetAttributeRecord(0), nullptr);
  // The pointer is the layer's own record and not a copy, so the caller must not free it.
  EXPECT_EQ(g->GetAttributeRecord(2), g->Attributes()[2].get());
  EXPECT_EQ(g->GetAttributeRecord(3), nullptr);
  const PuxData& layer = *g;
  EXPECT_FALSE(layer.IsValidRecord(0));
  EXPECT_TRUE(layer.IsValidRecord(2));
  EXPECT_FALSE(layer.IsValidRecord(3));
}

TEST(GenInfo, SelectingByUserIdKeepsSelectedFeaturesAndSkipsLockedOnes) {
  auto g = NewDegreeLayer(GEOM_POINT, "/tmp/p.gen");
  g->AppendAttributeRecords(5);
  AddPoint(*g, 1, 1, 7, ST_SELECTED);
  AddPoint(*g, 2, 2, 7);
  AddPoint(*g, 3, 3, 7, ST_LOCKED);
  AddPoint(*g, 4, 4, 7, ST_DELETED);
  AddPoint(*g, 5, 5, 8);
  // With no keyword given, the user id 7 decides.
  g->SelectByKey(7, nullptr);
  EXPECT_EQ(g->Points()[1].status, ST_SELECTED);
  EXPECT_EQ(g->Points()[2].status, ST_SELECTED);
  EXPECT_EQ(g->Points()[3].status, ST_LOCKED);
  EXPECT_EQ(g->Points()[4].status, ST_DELETED);
  EXPECT_EQ(g->Points()[5].status, ST_NORMAL);

  g->DeselectByKey(7, nullptr);
  // Deselected features get ST_DESELECTED and not ST_NORMAL, including the one that was selected
  // before the test began.
  EXPECT_EQ(g->Points()[1].status, ST_DESELECTED);
  EXPECT_EQ(g->Points()[2].status, ST_DESELECTED);
  EXPECT_EQ(g->Points()[3].status, ST_LOCKED);
}

TEST(GenInfo, SelectingByKeywordTakesTheKeywordAlone) {
  auto g = NewDegreeLayer(GEOM_TEXT, "/tmp/t.gen");
  g->AppendAttributeRecords(4);
  for (int i = 1; i <= 4; ++i) AddText(*g, i, i);
  // From here the keyword decides and the id is ignored. It is compared with texts[3] exactly, so
  // "A " with its trailing space does not match.
  g->SetJoinedKey(JOIN_BY_KEYWORD);
  g->Attributes()[1]->texts[3] = "A";
  g->Attributes()[2]->texts[3] = "A ";
  g->Attributes()[3]->texts[3] = "A";
  // Text 3 itself is not deleted; its deleted attribute record is enough to keep it out.
  g->Attributes()[3]->status = ST_DELETED;
  g->Attributes()[4]->texts[3] = "A";
  g->Texts()[4].status = ST_SELECTED;
  g->SelectByKey(0, "A");
  EXPECT_EQ(g->Texts()[1].status, ST_SELECTED);
  EXPECT_EQ(g->Texts()[2].status, ST_NORMAL);
  EXPECT_EQ(g->Texts()[3].status, ST_NORMAL);
  EXPECT_EQ(g->Texts()[4].status, ST_SELECTED);
}

TEST(GenInfo, DeselectingAPolygonByKeyLeavesItsRingsAwaitingRedraw) {
  auto g = NewDegreeLayer(GEOM_POLYGON, "/tmp/g.gen");
  g->AppendAttributeRecords(2);
  const int a = AddPolygon(*g, {Square(0, 0, 1)}, 3);
  const int b = AddPolygon(*g, {Square(5, 5, 1)}, 3);
  g->SelectByKey(3, nullptr);
  ASSERT_EQ(g->Polygons()[a].status, ST_SELECTED);
  ASSERT_EQ(g->Lines()[g->Polygons()[a].rings[0]].status, ST_SELECTED);
  // Polygon b has the same id but is no longer selected, so it must stay ST_NORMAL: deselecting
  // touches only selected features.
  g->Polygons()[b].status = ST_NORMAL;
  g->DeselectByKey(3, nullptr);
  EXPECT_EQ(g->Polygons()[a].status, ST_DESELECTED);
  EXPECT_EQ(g->Lines()[g->Polygons()[a].rings[0]].status, ST_DESELECTED);
  EXPECT_EQ(g->Polygons()[b].status, ST_NORMAL);
}

TEST(GenInfo, SamplingPast180KeepsLongitudesAbove180) {
  // Drawn east of 180, or west of -30 (taken from the other side).
  for (double start : {180.5, -179.5})
  for (bool densify : {false, true}) {
    SCOPED_TRACE(std::to_string(start) + (densify ? " densify" : ""));
    auto g = NewDegreeLayer(GEOM_LINE, "/tmp/l.gen");
    AddLine(*g, {{start, 35.0}, {start + 1.0, 35.0}}, 1);
    std::vector<SampledPoint> out;
    const PuxData& layer = *g;
    // The step is in metres and the distances in tenths of a metre. About 91.3 km in steps of 10
    // km gives samples at 0 to 90 km plus the end, hence at least 10.
    const int n = layer.SampleLine(1, out, 10000.0, densify);
    ASSERT_EQ(n, static_cast<int>(out.size()));
    ASSERT_GE(n, 10);
    EXPECT_NEAR(out.front().x, 180.5, 1e-9);
    EXPECT_NEAR(out.back().x, 181.5, 1e-9);
    for (const SampledPoint& p : out) EXPECT_GT(p.x, 180.0);
    EXPECT_EQ(out.front().distance, 0);
    // One degree of longitude at 35 degrees north is about 91.3 km on the ellipsoid.
    EXPECT_NEAR(out.back().distance / 10.0, 91290.0, 300.0);
    // Full steps measure 10000 m * 10 = 100000. The loop stops before the last two gaps, since the
    // final one is only the remainder.
    for (std::size_t k = 1; k + 2 < out.size(); ++k) EXPECT_EQ(out[k].distance - out[k - 1].distance, 100000);
  }
}

TEST(GenInfo, SamplingWestOf180AndShortLines) {
  auto g = NewDegreeLayer(GEOM_LINE, "/tmp/l.gen");
  AddLine(*g, {{139.0, 35.0}, {139.0, 35.1}}, 1);
  AddLine(*g, {{139.0, 35.0}}, 2);
  std::vector<SampledPoint> out;
  ASSERT_GT(g->SampleLine(1, out, 1000.0, false), 2);
  for (const SampledPoint& p : out) EXPECT_NEAR(p.x, 139.0, 1e-9);
  // A line of one vertex and a line number past the end both give 0, and the samples of the first
  // call must be gone afterwards.
  EXPECT_EQ(g->SampleLine(2, out, 1000.0, false), 0);
  EXPECT_EQ(g->SampleLine(3, out, 1000.0, false), 0);
  EXPECT_TRUE(out.empty());
}

TEST(GenInfo, SelectingNearAPointMarksTheFeaturesWithinTheDistance) {
  auto g = NewDegreeLayer(GEOM_POINT, "/tmp/p.gen");
  AttachDrawer(*g);
  AddPoint(*g, 139.0, 35.0, 1, ST_SELECTED);
  AddPoint(*g, 139.0005, 35.0, 2);  // about 46 m east
  AddPoint(*g, 139.01, 35.0, 3);    // about 900 m east
  // The count includes point 1, which was selected already, along with point 2.
  EXPECT_EQ(g->SelectNear({139.0, 35.0}, 100.0), 2);
  EXPECT_EQ(g->Points()[1].status, ST_SELECTED);
  EXPECT_EQ(g->Points()[2].status, ST_SELECTED);
  EXPECT_EQ(g->Points()[3].status, ST_NORMAL);
}
