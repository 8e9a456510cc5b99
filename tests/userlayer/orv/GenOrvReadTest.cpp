/*
 * Checks how a Gen layer is turned into orvlib layers and parser callbacks. The tests fill a layer
 * through the gentest helpers, read it, and compare what comes out with worked values. A
 * CollectingListener gathers the messages for refused layers and skipped lines, and where standard
 * output is captured it has to stay empty. ReadGenLayer is also called directly, once with a line
 * layer builder and once with Recorder, which shows the raw order of the callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../GenTestUtil.h"
#include "orvlib/OrvGenReaders.h"
#include "orvlib/OrvLayer.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GenOrvRead.h"

using orvlib::CollectingListener;

namespace {

// Taking the ring by value leaves the caller's points alone. The backward walk turns the direction
// round, and a ring that begins and ends on one point still does so.
std::vector<MapPoint> Reversed(std::vector<MapPoint> v) { return {v.rbegin(), v.rend()}; }

// Records the callbacks ReadGenLayer makes.
class Recorder : public orvlib::OrvGenParser {
 public:
  void OnEmptyEnd() override { calls.push_back("empty"); }
  void OnItemEnd() override { calls.push_back("end"); }
  void OnLineItem(std::int32_t id) override { calls.push_back("line " + std::to_string(id)); }
  void OnVertex(double, double) override { ++vertices; }
  void OnPointItem(std::int32_t id, double x, double y) override {
    // int() cuts fractions off, so the expected strings only tell whole coordinates apart: 8.9
    // would read as 8.
    calls.push_back("point " + std::to_string(id) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }
  std::vector<std::string> calls;
  // Counted apart from calls, so the recorded order does not show where the vertices fell between
  // the other callbacks.
  int vertices = 0;
};

}  // namespace

// A layer of another kind is refused, and the refusal goes to the listener, not the standard output.
TEST(GenOrvRead, WrongKindReportsToTheListener) {
  struct Case {
    int geom;
    int entry;  // 0 lines, 1 points, 2 polygons
    const char* text;
  };
  const Case cases[] = {
      {GEOM_POINT, 0, "NOT Line Gen "},
      {GEOM_LINE, 1, "NOT Point Gen "},
      {GEOM_POINT, 2, "NOT Polygon Gen "},
  };
  for (const Case& c : cases) {
    auto g = gentest::NewDegreeLayer(c.geom, "/tmp/orv-kind.gen");
    gentest::AddPoint(*g, 1, 2, 1);
    gentest::AddLine(*g, {{0, 0}, {1, 1}}, 1);
    CollectingListener listener;
    testing::internal::CaptureStdout();
    // Starts false, so a case whose entry matches none of the three calls fails below instead of
    // passing unread.
    bool none = false;
    if (c.entry == 0) none = !ReadGenLines(*g, false, false, listener);
    if (c.entry == 1) none = !ReadGenPoints(*g, false, false, listener);
    if (c.entry == 2) none = !ReadGenPolygons(*g, false, false, listener);
    // Fetching the text also ends the capture. googletest allows one capture of a stream at a
    // time, so this must happen before the next round starts another.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(none) << c.text;
    EXPECT_EQ(listener.texts, std::vector<std::string>{c.text});
  }
}

TEST(GenOrvRead, LineVerticesAndExtents) {
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/tmp/orv-lines.gen");
  gentest::AddLine(*g, {{3, 3}, {3, 3}, {3, 3}}, 1);  // one vertex left: no line
  gentest::AddLine(*g, {{5, 0}, {5, 2}}, 2);
  gentest::AddLine(*g, {{0, 7}, {4, 7}}, 3);
  gentest::AddLine(*g, {}, 4);
  gentest::AddLine(*g, {{9, 9}, {8, 8}}, 5, ST_DELETED);
  CollectingListener listener;
  testing::internal::CaptureStdout();
  std::unique_ptr<orvlib::OrvLineLayer> lines = ReadGenLines(*g, false, false, listener);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_TRUE(lines);
  // Two of the five lines are left. The first shrinks to one vertex and goes without a message,
  // the fourth is reported for having none, and the deleted one is passed over in silence.
  ASSERT_EQ(lines->Count(), 2);
  EXPECT_EQ(listener.texts, std::vector<std::string>{"UID[4] has no vertex"});

  struct Case {
    std::int32_t id;
    double x, y, w, h;
  };
  const Case cases[] = {{2, 4, 0, 2, 2}, {3, 0, 5, 4, 4}};
  for (std::size_t i = 0; i < 2; ++i) {
    const orvlib::OrvMapLine& l = *lines->features[i];
    EXPECT_EQ(l.id, cases[i].id);
    EXPECT_EQ(l.extent.x, cases[i].x);
    EXPECT_EQ(l.extent.y, cases[i].y);
    EXPECT_EQ(l.extent.width, cases[i].w);
    EXPECT_EQ(l.extent.height, cases[i].h);
  }

  // Kept duplicates: two equal vertices stay a line whose extent is a 0.001 square at the point.
  orvlib::OrvGen2LineLayer keep(&listener, nullptr, true);
  auto same = gentest::NewDegreeLayer(GEOM_LINE, "/tmp/orv-same.gen");
  gentest::AddLine(*same, {{3, 3}, {3, 3}}, 8);
  ASSERT_TRUE(ReadGenLayer(keep, *same, false, false));
  std::unique_ptr<orvlib::OrvLineLayer> kept = keep.TakeLayer();
  ASSERT_EQ(kept->Count(), 1);
  EXPECT_EQ(kept->features[0]->Count(), 2);
  EXPECT_EQ(kept->features[0]->extent.x, 3);
  EXPECT_EQ(kept->features[0]->extent.y, 3);
  // The tolerance leaves room for a width found by subtraction: 3.001 - 3 in doubles misses 0.001
  // by about 1e-16.
  EXPECT_NEAR(kept->features[0]->extent.width, 0.001, 1e-15);
  EXPECT_NEAR(kept->features[0]->extent.height, 0.001, 1e-15);
}

TEST(GenOrvRead, PolygonRingsAreOriented) {
  auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-polygons.gen");
  // Outer ring counter-clockwise, hole clockwise: both the wrong way round.
  gentest::AddPolygon(*g, {Reversed(gentest::Square(0, 0, 10)), gentest::Square(2, 2, 2)}, 6);
  g->Polygons()[1].label = MapPoint{5, 5};
  CollectingListener listener;
  std::unique_ptr<orvlib::OrvPolygonLayer> polygons = ReadGenPolygons(*g, false, false, listener);
  ASSERT_TRUE(polygons);
  ASSERT_EQ(polygons->Count(), 1);
  orvlib::OrvMapPolygon& p = *polygons->features[0];
  EXPECT_EQ(p.id, 6);
  // A positive area stands for a clockwise ring here, so both rings must have been turned: the
  // outer one to +100, the hole to -4.
  EXPECT_DOUBLE_EQ(p.SignedArea(), 100.0);
  ASSERT_EQ(p.holes.size(), 1u);
  EXPECT_DOUBLE_EQ(p.holes[0]->SignedArea(), -4.0);
  EXPECT_TRUE(p.areaValid);
  // The stored area is net of the hole: 100 - 4 = 96.
  EXPECT_DOUBLE_EQ(p.area, 96.0);
  ASSERT_EQ(p.labels.size(), 1u);
  EXPECT_EQ(p.labels[0]->x, 5);
  EXPECT_TRUE(listener.texts.empty());
}

TEST(GenOrvRead, ProjectedEntries) {
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/tmp/orv-points.gen");
  gentest::AddPoint(*g, 141, 35, 3);
  gentest::AddPoint(*g, 140, 36, 4, ST_SELECTED);

  struct Case {
    const char* datum;
    bool read;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"GRS80", true, {}},
      {"TOKYO", false, {"Not SUPPORT TOKYO"}},
  };
  for (const Case& c : cases) {
    CollectingListener listener;
    testing::internal::CaptureStdout();
    std::unique_ptr<orvlib::OrvPointLayer> points = ReadGenPointsTM(*g, true, true, 54, c.datum, false, listener);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(points != nullptr, c.read) << c.datum;
    EXPECT_EQ(listener.texts, c.texts) << c.datum;
    // A refused datum gives no layer, so only its message can be checked.
    if (!points) continue;
    ASSERT_EQ(points->Count(), 1);  // selected only
    EXPECT_EQ(points->features[0]->id, 4);
    // 140 E is 1 degree west of zone 54's central meridian: metres, a little west of the false easting.
    EXPECT_NEAR(points->features[0]->x, 409850, 500);
    // At 36 N one degree of longitude is about 90.1 km, which puts the easting near 500,000 -
    // 90,100 = 409,900. The northing is the meridian arc from the equator, about 3,985.5 km, times
    // the UTM scale of 0.9996.
    EXPECT_NEAR(points->features[0]->y, 3984000, 2000);
  }

  CollectingListener listener;
  EXPECT_FALSE(ReadGenLinesTM(*g, false, true, 54, "GRS80", false, listener));
  EXPECT_EQ(listener.texts, std::vector<std::string>{"Not Line Gen"});
}

TEST(GenOrvRead, LayerIntoTheParser) {
  auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-rings.gen");
  gentest::AddPolygon(*g, {gentest::Square(0, 0, 10), gentest::Square(1, 1, 2), gentest::Square(5, 5, 2)}, 21);
  g->Polygons()[1].label = MapPoint{8, 2};
  struct Case {
    bool useSequence;
    const char* first;
  };
  for (const Case c : {Case{false, "point 21 8,2"}, Case{true, "point 1 8,2"}}) {
    Recorder r;
    ASSERT_TRUE(ReadGenLayer(r, *g, false, c.useSequence));
    // The label opens the polygon as a point with the user ID 21, or with the sequence number 1.
    // The outer ring follows without a line item of its own, and each hole is opened by line
    // -99999.
    EXPECT_EQ(r.calls, (std::vector<std::string>{c.first, "end", "line -99999", "end", "line -99999", "end"}));
    // Three rings of five vertices each: the closing vertex is passed on too.
    EXPECT_EQ(r.vertices, 15);
  }
}
