// Buffer, clip and dissolve of user layers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../GenTestUtil.h"
#include "TestSupport.h"
#include "platform/Sjis.h"
#include "util/WaitWindow.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GenBuffer.h"
#include "userlayer/orv/GenClip.h"
#include "userlayer/orv/GenDissolve.h"

namespace {

// A polygon with its label at the ring's centre.
int AddLabelledSquare(Gen& g, double x0, double y0, double size, int userId) {
  // The returned index is the polygon's 1-based position, valid for Polygons()[i] and not to be
  // confused with userId.
  const int i = gentest::AddPolygon(g, {gentest::Square(x0, y0, size)}, userId);
  g.Polygons()[i].label = {x0 + size / 2, y0 + size / 2};
  return i;
}

// Call this after the last feature is added, since the attribute count is taken from the record
// count. The extra slot is for index 0: records count from 1, so record i finds its attributes at
// Attributes()[i].
void Finish(Gen& g) {
  gentest::AddEmptyAttributes(g, g.GetRecordCount() + 1);
  g.UpdateExtent();
}

// A set folds repeated ids together, so tests that care about the number of features check Count()
// as well.
std::set<int> UserIds(const Gen& g) {
  std::set<int> ids;
  for (int i = 1; i <= g.GetRecordCount(); ++i) ids.insert(g.GetUserId(i));
  return ids;
}

// Planar area of polygon i's rings (outer minus holes), in the layer's units squared.
double GeomOpRingArea(const Gen& g, int i) {
  double sum = 0.0;
  for (int r : g.Polygons()[i].rings) {
    const auto& pts = g.Lines()[r].points;
    double a = 0.0;
    // Shoelace sum over consecutive vertices. There is no term from the last vertex back to the
    // first, so the ring must repeat its first point at the end. Starting at k = 1 also makes an
    // empty ring give 0.
    for (std::size_t k = 1; k < pts.size(); ++k) a += pts[k - 1].x * pts[k].y - pts[k].x * pts[k - 1].y;
    // fabs removes the effect of ring direction. The sign comes from position instead: the first
    // ring is the outer one and is added, later rings are holes and are subtracted.
    sum += std::fabs(a) / 2.0 * (r == g.Polygons()[i].rings.front() ? 1 : -1);
  }
  return sum;
}

}  // namespace

TEST(GenGeomOps, BufferOfPointsLinesAndPolygons) {
  // Two points 150 m apart (in UTM zone 54 near 140 E, 36 N), buffered by 100 m.
  const double dLon = 150.0 / (111320.0 * std::cos(36.0 * M_PI / 180.0));
  struct Case {
    int geom;
    bool dissolve;
    int polygons;
  };
  // The sources are 150 m apart and the buffers reach 100 m from each, so neighbours overlap and
  // dissolving leaves one polygon where two would remain otherwise. The squares are about 45 m
  // wide, which leaves a gap of about 105 m, still less than 200 m.
  const Case cases[] = {{GEOM_POINT, true, 1}, {GEOM_POINT, false, 2}, {GEOM_LINE, true, 1},
                        {GEOM_LINE, false, 2}, {GEOM_POLYGON, true, 1}};
  for (const Case& c : cases) {
    auto g = gentest::NewDegreeLayer(c.geom, "/d/in.gen");
    if (c.geom == GEOM_POINT) {
      gentest::AddPoint(*g, 140.0, 36.0, 11);
      gentest::AddPoint(*g, 140.0 + dLon, 36.0, 12);
    } else if (c.geom == GEOM_LINE) {
      gentest::AddLine(*g, {{140.0, 36.0}, {140.0, 36.001}}, 11);
      gentest::AddLine(*g, {{140.0 + dLon, 36.0}, {140.0 + dLon, 36.001}}, 12);
    } else {
      AddLabelledSquare(*g, 140.0, 36.0, 0.0005, 11);
      AddLabelledSquare(*g, 140.0 + dLon, 36.0, 0.0005, 12);
    }
    Finish(*g);
    GeomOpParams params;
    params.distanceText = "100m";
    params.dissolveResult = c.dissolve ? 1 : 0;
    params.outputName = "/d/buf.gen";
    GeomOpOutcome outcome;
    std::unique_ptr<Gen> result = BufferLayer(*g, params, 54, outcome);
    ASSERT_TRUE(result) << c.geom;
    ASSERT_EQ(result->Polygons().Count(), c.polygons) << c.geom << " dissolve " << c.dissolve;
    for (int i = 1; i <= result->Polygons().Count(); ++i) {
      const GENPOL& p = result->Polygons()[i];
      // Buffers are numbered from 1 in output order; the source ids 11 and 12 are not carried
      // over, even when each feature keeps its own polygon.
      EXPECT_EQ(p.userId, i);
      // The sources set no style, so these are the values BufferLayer itself gives to its
      // polygons.
      EXPECT_EQ(p.fillColor, 0xC0C0C0u);
      EXPECT_EQ(p.fillPattern, 6);
      EXPECT_EQ(p.borderColor, 0xA0A0A0u);
      EXPECT_EQ(p.borderLine, 1);
      // Back in degrees, around the sources.
      EXPECT_NEAR(p.label.y, 36.0, 0.01);
      // A wide tolerance is enough here: coordinates left in UTM metres would be off by far more
      // than 0.01 degrees.
      EXPECT_NEAR(p.label.x, 140.0, 0.01);
    }
    // One attribute slot per polygon plus the unused slot 0, the same layout Finish sets up for
    // the sources.
    EXPECT_EQ(static_cast<int>(result->Attributes().size()), result->Polygons().Count() + 1);
  }
  // A point buffer merged from two circles is smaller than the two circles apart.
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/d/p.gen");
  gentest::AddPoint(*g, 140.0, 36.0, 1);
  Finish(*g);
  GeomOpParams params;
  // Without a unit the distance is taken as metres, which the area check below confirms.
  params.distanceText = "100";
  GeomOpOutcome outcome;
  std::unique_ptr<Gen> one = BufferLayer(*g, params, 54, outcome);
  ASSERT_TRUE(one);
  const double degArea = GeomOpRingArea(*one, 1);
  // Square degrees become square metres with one factor of 111320 per axis; the cosine shortens a
  // degree of longitude at 36 N.
  const double m2 = degArea * 111320.0 * 111320.0 * std::cos(36.0 * M_PI / 180.0);
  // The expected value is the area of a regular 36-sided polygon with radius 100 m: 18 * sin(10
  // degrees) * 10000, about 31257 square metres, against 31416 for a true circle. The margin of
  // 300 allows for the flat conversion from degrees.
  EXPECT_NEAR(m2, 36.0 / 2.0 * std::sin(10.0 * M_PI / 180.0) * 100.0 * 100.0, 300.0);
}

TEST(GenGeomOps, BufferFailureIsReported) {
  // A line layer whose only line has a single vertex reads, but gives no outlines to clean.
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/d/l.gen");
  // Both vertices are the same point, so the line has no length.
  gentest::AddLine(*g, {{140.0, 36.0}, {140.0, 36.0}}, 1);
  Finish(*g);
  GeomOpParams params;
  params.distanceText = "10";
  GeomOpOutcome outcome;
  // A failure shows as a null result with text in outcome.errors while cancelled stays false. A
  // cancelled run gives the opposite pair, so callers can tell the two apart.
  EXPECT_FALSE(BufferLayer(*g, params, 54, outcome));
  EXPECT_FALSE(outcome.errors.texts.empty());
  EXPECT_FALSE(outcome.cancelled);
}

TEST(GenGeomOps, ClipKeepsIdsStylesAttributesAndJoinedRows) {
  auto clip = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/clip.gen");
  AddLabelledSquare(*clip, 0, 0, 10, 1);
  AddLabelledSquare(*clip, 20, 0, 10, 2);
  Finish(*clip);

  // A line crossing both clip squares: one piece per square, each with the line's id, style, texts.
  auto lines = gentest::NewDegreeLayer(GEOM_LINE, "/d/l.gen");
  // At y = 5 the line passes through x = 0 to 10 and x = 20 to 30, hence two pieces from one
  // source line.
  const int road = gentest::AddLine(*lines, {{-5, 5}, {35, 5}}, 42);
  lines->Lines()[road].color = 0x123456;
  lines->Lines()[road].lineStyle = 3;
  gentest::AddLine(*lines, {{-5, 50}, {35, 50}}, 43);  // outside both
  Finish(*lines);
  // Attribute slots exist only after Finish, so texts are filled in afterwards; index 1 belongs to
  // the first line.
  lines->Attributes()[1]->texts[0] = "road";
  gentest::AddJoinedRow(*lines, {"a"}, 42);
  gentest::AddJoinedRow(*lines, {"b"}, 43);
  lines->JoinedHeader() = {"UserID", "name"};
  // The rows were added after the layer was set up, so the lookup by UserID is rebuilt before
  // clipping needs it.
  lines->RebuildJoinedIndex();
  GeomOpParams params;
  GeomOpOutcome outcome;
  std::unique_ptr<Gen> cut = ClipLayer(*lines, *clip, params, outcome);
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->Lines().Count(), 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(cut->Lines()[i].userId, 42);
    EXPECT_EQ(cut->Lines()[i].color, 0x123456u);
    EXPECT_EQ(cut->Lines()[i].lineStyle, 3);
    EXPECT_EQ(cut->GetAttribute(i)->texts[0], "road");
  }
  // Both pieces have UserID 42 and share its row. The row for 43 goes away because no piece of
  // that line is left. JoinedRows() is indexed from 0, unlike the feature collections.
  ASSERT_EQ(cut->JoinedRows().size(), 1u) << "one joined row per UserID";
  EXPECT_EQ(cut->JoinedRows()[0]->key, 42);

  // Points: the one outside every square is dropped.
  auto points = gentest::NewDegreeLayer(GEOM_POINT, "/d/p.gen");
  gentest::AddPoint(*points, 5, 5, 7);
  gentest::AddPoint(*points, 15, 5, 8);
  gentest::AddPoint(*points, 25, 5, 9);
  Finish(*points);
  points->Points()[3].mark = 4;
  GeomOpOutcome pointOutcome;
  std::unique_ptr<Gen> kept = ClipLayer(*points, *clip, params, pointOutcome);
  ASSERT_TRUE(kept);
  EXPECT_EQ(UserIds(*kept), (std::set<int>{7, 9}));
  // Point 8 at x = 15 falls in the gap between the squares, so source point 3 moves up to position
  // 2 and must bring its mark along.
  EXPECT_EQ(kept->Points()[2].mark, 4);

  // A polygon over both squares gives two polygons with its id and style.
  auto polys = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/a.gen");
  // This square spans 5 to 25 on both axes. It meets the first clip square in x 5 to 10 and the
  // second in x 20 to 25, both times with y 5 to 10, so each part has an area of 25.
  const int wide = AddLabelledSquare(*polys, 5, 5, 20, 77);
  polys->Polygons()[wide].fillColor = 0xFF;
  polys->Polygons()[wide].fillPattern = 2;
  Finish(*polys);
  GeomOpOutcome polyOutcome;
  std::unique_ptr<Gen> parts = ClipLayer(*polys, *clip, params, polyOutcome);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->Polygons().Count(), 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(parts->Polygons()[i].userId, 77);
    EXPECT_EQ(parts->Polygons()[i].fillColor, 0xFFu);
    EXPECT_EQ(parts->Polygons()[i].fillPattern, 2);
    EXPECT_NEAR(GeomOpRingArea(*parts, i), 25.0, 1e-9);
  }
}

TEST(GenGeomOps, DissolveModes) {
  struct Case {
    const char* name;
    int mode;
    int expected;
    // Left empty where the surviving ids are not checked.
    std::set<int> ids;
  };
  // Polygons: 5 and 5 touching, 5 apart; 6 touching the first pair; keywords "a", "a", "b", "a".
  auto build = [] {
    auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/d.gen");
    AddLabelledSquare(*g, 0, 0, 10, 5);
    AddLabelledSquare(*g, 10, 0, 10, 5);
    AddLabelledSquare(*g, 50, 0, 10, 5);
    AddLabelledSquare(*g, 0, 10, 10, 6);
    Finish(*g);
    const char* keywords[] = {"a", "a", "b", "a"};
    for (int i = 1; i <= 4; ++i) {
      // The loop counts features from 1 while the keywords array starts at 0, hence keywords[i -
      // 1].
      g->Attributes()[static_cast<std::size_t>(i)]->texts[3] = keywords[i - 1];
      g->Attributes()[static_cast<std::size_t>(i)]->texts[0] = "t";
      g->Polygons()[i].fillColor = 0x00FF00;
      g->Polygons()[i].fillPattern = 3;
    }
    return g;
  };
  // Mode 0 joins the three touching squares and leaves the distant one, giving 2. Mode 1 joins the
  // adjacent pair with id 5, but the distant 5 and the 6 stay separate, giving 3. Mode 3 joins the
  // three "a" squares and leaves "b", giving 2.
  const Case cases[] = {
      {"all touching", 0, 2, {}},
      {"same UserID", 1, 3, {5, 6}},
      {"same keyword", 3, 2, {}},
  };
  for (const Case& c : cases) {
    auto g = build();
    GeomOpParams params;
    params.mode = c.mode;
    // Flag positions are one higher than text positions: flag 4 selects texts[3]. The flag is set
    // in every case here, yet the counts for modes 0 and 1 do not depend on it.
    params.attrFieldFlags[4] = 1;  // "キーワード"
    GeomOpOutcome outcome;
    std::unique_ptr<Gen> result = DissolveLayer(*g, params, outcome);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->Polygons().Count(), c.expected) << c.name;
    if (!c.ids.empty()) {
      EXPECT_EQ(UserIds(*result), c.ids) << c.name;
    }
    for (int i = 1; i <= result->Polygons().Count(); ++i) {
      const GENPOL& p = result->Polygons()[i];
      // Grouping by attribute keeps the source style and the chosen field, and leaves fields that
      // were not chosen blank. The other modes give the result a fixed style of their own.
      if (c.mode == 3) {
        EXPECT_EQ(p.fillColor, 0x00FF00u) << c.name;
        EXPECT_EQ(p.fillPattern, 3);
        EXPECT_TRUE(result->GetAttribute(i)->texts[3] == "a" || result->GetAttribute(i)->texts[3] == "b");
        EXPECT_EQ(result->GetAttribute(i)->texts[0], "") << "title not chosen";
      } else {
        EXPECT_EQ(p.fillColor, 0xC0C0C0u) << c.name;
        EXPECT_EQ(p.fillPattern, 7);
        EXPECT_EQ(p.borderLine, 2);
      }
    }
  }
  // Mode 3 areas: the "a" group merges three squares into 300.
  {
    auto g = build();
    GeomOpParams params;
    params.mode = 3;
    params.attrFieldFlags[4] = 1;
    GeomOpOutcome outcome;
    std::unique_ptr<Gen> result = DissolveLayer(*g, params, outcome);
    ASSERT_TRUE(result);
    std::multiset<double> areas;
    // Rounding allows an exact comparison of doubles, and the multiset ignores the order of the
    // result polygons.
    for (int i = 1; i <= result->Polygons().Count(); ++i) areas.insert(std::round(GeomOpRingArea(*result, i)));
    EXPECT_EQ(areas, (std::multiset<double>{100.0, 300.0}));
  }
}

TEST(GenGeomOps, DissolveByJoinedFieldsWarnsAndKeepsKeylessPolygonsApart) {
  auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/j.gen");
  AddLabelledSquare(*g, 0, 0, 10, 1);
  AddLabelledSquare(*g, 10, 0, 10, 2);
  AddLabelledSquare(*g, 20, 0, 10, 3);  // no joined row
  AddLabelledSquare(*g, 30, 0, 10, 4);  // no joined row, touching 3
  AddLabelledSquare(*g, 40, 0, 10, 5);  // short row
  Finish(*g);
  g->JoinedHeader() = {"UserID", "city", "pop"};
  gentest::AddJoinedRow(*g, {"X", "1"}, 1);
  gentest::AddJoinedRow(*g, {"X", "2"}, 2);
  gentest::AddJoinedRow(*g, {"Y", "9"}, 1);  // duplicate
  gentest::AddJoinedRow(*g, {"X"}, 5);       // short
  GeomOpParams params;
  params.mode = 2;
  // The flags line up with the joined header, UserID first, so this selects "city" and ignores
  // "pop". If "pop" counted too, polygons 1 and 2 would differ and not merge.
  params.csvFieldFlags = {0, 1, 0};
  GeomOpOutcome outcome;
  std::unique_ptr<Gen> result = DissolveLayer(*g, params, outcome);
  ASSERT_TRUE(result);
  // The first row for a UserID wins: had the later "Y" replaced "X", polygon 1 would no longer
  // match polygon 2. The row for 5 is rejected as a whole for being short, although its city value
  // is present.
  EXPECT_EQ(outcome.warnings, (std::vector<std::string>{"ERR) UID[1] is duplicated in csv table!!!!\n",
                                                         "ERR) UID[5] nAttr = 1\n"}));
  // 1 and 2 merge (same city) under one of their ids; 3, 4 and 5 have no key record and stay apart.
  EXPECT_EQ(result->Polygons().Count(), 4);
  std::set<int> ids = UserIds(*result);
  // Either id may survive the merge, so the sum is checked and not a particular one.
  EXPECT_EQ(ids.count(1) + ids.count(2), 1u);
  for (int id : {3, 4, 5}) EXPECT_EQ(ids.count(id), 1u) << id;
}

TEST(GenGeomOps, KeyGroupsMatchFlaggedFieldsOnly) {
  orvlib::OrvAttrMap map;
  map.SetFieldNames({"id", "a", "b"});
  // The record pointers are used after further Add calls, so records must stay where they are
  // while the map grows.
  const orvlib::OrvAttrRecord* r1 = map.Add(10, {"10", "x", "1"});
  const orvlib::OrvAttrRecord* r2 = map.Add(20, {"20", "x", "2"});
  const orvlib::OrvAttrRecord* r3 = map.Add(30, {"30", "X", "1"});
  std::int32_t out = 0;
  EXPECT_TRUE(FindKeyGroup({r1}, r2, {0, 1, 0}, out));
  // The output is the id under which the matching record was added, not its position in the list.
  EXPECT_EQ(out, 10);
  // With "b" flagged as well, "1" and "2" differ and the shared "x" is no longer enough. The ids
  // differ in both calls but are not flagged, so they play no part.
  EXPECT_FALSE(FindKeyGroup({r1}, r2, {0, 1, 1}, out));
  EXPECT_FALSE(FindKeyGroup({r1}, r3, {0, 1, 0}, out)) << "case matters";
  EXPECT_FALSE(FindKeyGroup({r1, nullptr}, nullptr, {0, 1, 0}, out)) << "no key record, no group";
}

TEST(GenGeomOps, FeatureByFeatureBufferSkipsAndCountsFeaturesThatGiveNothing) {
  orvlib::OrvLineLayer lines;
  // The lines lie 1000 apart and are buffered by 10, so their buffers cannot touch.
  for (const double x : {0.0, 1000.0}) {
    orvlib::OrvMapLine* l = lines.NewFeature(2);
    l->AddPointKeepDuplicates(x, 0);
    l->AddPointKeepDuplicates(x, 100);
    l->id = static_cast<int>(x) + 1;
    lines.Add(l);
  }
  orvlib::OrvMapLine* dot = lines.NewFeature(2);
  // Two equal vertices make a line without length, the feature expected to give no outline.
  // AddPointKeepDuplicates is needed so that the second vertex is stored at all.
  dot->AddPointKeepDuplicates(500, 0);
  dot->AddPointKeepDuplicates(500, 0);
  lines.Add(dot);
  Gen result;
  result.SetGeomType(GEOM_POLYGON);
  GeomOpOutcome outcome;
  // One feature without an outline does not fail the run: the call returns true, the other two
  // buffers are written, and the loss shows up in outcome.skipped.
  EXPECT_TRUE(BufferLineLayer(lines, result, 10.0, 0, false, false, 0, nullptr, outcome));
  EXPECT_EQ(result.Polygons().Count(), 2);
  EXPECT_EQ(outcome.skipped, 1);
}

namespace {

// A progress window whose Cancel is pressed from the start.
class CancelledWindow : public vn::WaitWindowUi {
 public:
  bool Create(QWidget*) override { return true; }
  bool DestroyWindow() override { return true; }
  void SetTitle(const char*) override {}
  // A null text is recorded as an empty string, because building a std::string from a null pointer
  // is undefined.
  void SetMessage(const char* text) override { messages().push_back(text ? text : ""); }
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  // A non-zero value means Cancel was pressed, so the first poll already stops the work.
  int CheckCancel() override { return 1; }
  // The list is static because the factory hands its windows over and the test holds no pointer to
  // them. It outlives each window, so a test must clear it before use.
  static std::vector<std::string>& messages() {
    static std::vector<std::string> m;
    return m;
  }
};

std::unique_ptr<vn::WaitWindowUi> MakeCancelledWindow(vn::WaitWindowKind) {
  return std::make_unique<CancelledWindow>();
}

}  // namespace

TEST(GenGeomOps, CancelInTheProgressWindow) {
  // The factory is a global setting. The earlier one is kept here and put back at the end, so that
  // later tests do not get cancelled windows.
  const vn::WaitWindowFactory previous = vn::SetWaitWindowFactory(&MakeCancelledWindow);
  CancelledWindow::messages().clear();
  // Dissolve: no result, no error to show.
  auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/c.gen");
  AddLabelledSquare(*g, 0, 0, 10, 5);
  AddLabelledSquare(*g, 10, 0, 10, 5);
  Finish(*g);
  GeomOpParams params;
  params.mode = 1;
  GeomOpOutcome outcome;
  // Cancelling a dissolve discards the work and returns null, so the cancelled flag is what
  // separates it from an error.
  EXPECT_FALSE(DissolveLayer(*g, params, outcome));
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(outcome.errors.texts.empty());
  EXPECT_EQ(CancelledWindow::messages(), (std::vector<std::string>{vntest::Sj("ディゾルブ中")}));
  // The feature-by-feature buffer keeps what was made (nothing here) and still succeeds.
  auto lines = gentest::NewDegreeLayer(GEOM_LINE, "/d/l.gen");
  gentest::AddLine(*lines, {{140.0, 36.0}, {140.0, 36.001}}, 1);
  Finish(*lines);
  GeomOpParams buffer;
  buffer.distanceText = "10";
  // Turning the dissolve off selects the feature-by-feature path, where a cancel is handled
  // differently from the dissolve above.
  buffer.dissolveResult = 0;
  GeomOpOutcome bufferOutcome;
  std::unique_ptr<Gen> result = BufferLayer(*lines, buffer, 54, bufferOutcome);
  ASSERT_TRUE(result);
  // The result exists but is empty, since the cancel came before the first buffer was added.
  // Callers cannot take a non-null layer as proof that the run was completed.
  EXPECT_EQ(result->Polygons().Count(), 0);
  vn::SetWaitWindowFactory(previous);
}
