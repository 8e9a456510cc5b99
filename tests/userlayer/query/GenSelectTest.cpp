/*
 * Drives the selecting, locking and listing calls of a layer and reads the outcome back from the
 * status of its records. A status is 0 (normal), 1 (deselected, awaiting redraw), 2 (selected), 4
 * (locked) or 8 (deleted). The order of calls matters: LockMarked takes features at 1, so a
 * selection has to be released before it can be locked. Polygon layers also carry ring lines and
 * nodes with statuses of their own, which are checked beside those of the polygons. Each test
 * fills its own layers, so no status passes from one test to another.
 */
#include <gtest/gtest.h>

#include "userlayer/GenQueryTestUtil.h"
#include "userlayer/Gen.h"

using namespace gentest;

namespace {

std::vector<int> PointStatuses(const Gen& g) {
  std::vector<int> s;
  // Records are numbered from 1, so the loop includes Count() and vector element 0 belongs to
  // point 1.
  for (int i = 1; i <= g.Points().Count(); ++i) s.push_back(g.Points()[i].status);
  return s;
}

// Points with the given statuses.
void FillPoints(Gen& g, std::initializer_list<int> statuses) {
  g.SetGeomType(GEOM_POINT);
  int k = 0;
  for (int s : statuses) {
    ++k;
    // Point k lies at (k, k) with UserID 100 + k, so extents and id lists can be read off the
    // record number.
    AddPoint(g, k, k, 100 + k, s);
  }
}

}  // namespace

TEST(GenSelect, StatusTransitionsOfTheWholeLayer) {
  // One point for each status, 0, 1, 2, 4 and 8 in this order; every "after" list below is read
  // position by position against it. InvertSelection, for example, turns 0 and 1 into 2, turns 2
  // straight into 0, and leaves locked and deleted points alone.
  const std::initializer_list<int> start = {ST_NORMAL, ST_DESELECTED, ST_SELECTED, ST_LOCKED, ST_DELETED};
  struct Case {
    const char* name;
    void (*run)(Gen&);
    std::vector<int> after;
  } cases[] = {
      {"ResetSelection", [](Gen& g) { g.ResetSelection(); }, {0, 0, 0, 4, 8}},
      {"ClearRedrawMarks", [](Gen& g) { g.ClearRedrawMarks(); }, {0, 0, 2, 4, 8}},
      {"DeselectAll", [](Gen& g) { EXPECT_TRUE(g.DeselectAll()); }, {0, 0, 1, 4, 8}},
      {"InvertSelection", [](Gen& g) { g.InvertSelection(); }, {2, 2, 0, 4, 8}},
      {"UnlockAll", [](Gen& g) { g.UnlockAll(); }, {0, 1, 2, 0, 8}},
      {"LockMarked", [](Gen& g) { g.LockMarked(); }, {0, 4, 2, 4, 8}},
      {"SelectAll", [](Gen& g) { EXPECT_EQ(g.SelectAll(), 3); }, {2, 2, 2, 4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs a new layer, because the call under test changes the statuses it starts
    // from.
    Gen g;
    FillPoints(g, start);
    c.run(g);
    EXPECT_EQ(PointStatuses(g), c.after);
  }
}

TEST(GenSelect, LockingMeansLockingWhatWasSelected) {
  Gen g;
  FillPoints(g, {ST_NORMAL, ST_NORMAL});
  EXPECT_EQ(g.SelectAll(), 2);
  // Selected points stand at 2 and LockMarked takes only those at 1, so this call changes nothing.
  // After DeselectAll has moved them from 2 to 1, the same call locks both.
  g.LockMarked();
  EXPECT_EQ(PointStatuses(g), (std::vector<int>{2, 2})) << "nothing is awaiting redraw right after SelectAll";
  EXPECT_TRUE(g.DeselectAll());
  g.LockMarked();
  EXPECT_EQ(PointStatuses(g), (std::vector<int>{4, 4}));
  EXPECT_TRUE(g.HasLockedFeatures());
  EXPECT_FALSE(g.DeselectAll()) << "nothing selected";
}

TEST(GenSelect, SelectAllCountsRingLinesAndDeselectAllClearsNodes) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  for (int k = 0; k < 3; ++k) AddPolygon(g, {Square(k * 10, 0, 5)}, k);
  // Nodes have to be built before one can be toggled and counted below.
  g.BuildNodes();
  // Three polygons and the one ring line of each make 6, while CountSelected without a kind counts
  // the polygons alone and gives 3.
  EXPECT_EQ(g.SelectAll(), 6);
  EXPECT_EQ(g.CountSelected(), 3);
  EXPECT_EQ(g.CountSelected(GEOM_LINE), 3);
  g.ToggleFeature(GEOM_NODE, 1);
  EXPECT_EQ(g.CountSelected(GEOM_NODE), 1);
  g.ClearRedrawMarks();
  EXPECT_EQ(g.CountSelected(GEOM_NODE), 1) << "nodes keep their marks";
  EXPECT_TRUE(g.DeselectAll());
  EXPECT_EQ(g.Nodes()[1].status, ST_NORMAL) << "a selected node goes straight to 0";
  EXPECT_EQ(g.Polygons()[1].status, ST_DESELECTED);
  EXPECT_EQ(g.CountSelected(6), 0);
}

TEST(GenSelect, TogglesAndForcedSelection) {
  Gen g;
  FillPoints(g, {ST_SELECTED, ST_LOCKED, ST_NORMAL});
  g.ToggleFeature(GEOM_POINT, 1);
  EXPECT_EQ(g.Points()[1].status, ST_DESELECTED);
  g.ToggleFeature(GEOM_POINT, 1);
  EXPECT_EQ(g.Points()[1].status, ST_SELECTED);
  g.ToggleFeature(GEOM_POINT, 2);
  EXPECT_EQ(g.Points()[2].status, ST_LOCKED);
  g.ToggleFeature(GEOM_POINT, 0);
  g.SelectFeature(GEOM_POINT, 3);  // the layer operation toggles as well
  EXPECT_EQ(g.Points()[3].status, ST_SELECTED);
  // True is returned only when the feature was selected; the second call finds status 1 and
  // reports false.
  EXPECT_TRUE(g.DeselectFeature(3));
  EXPECT_EQ(g.Points()[3].status, ST_DESELECTED);
  EXPECT_FALSE(g.DeselectFeature(3));
  // Marking sets 2 instead of toggling, so point 1 stays selected. Number 0 names no point and is
  // passed over, and the locked point keeps its 4.
  g.MarkSelected(GEOM_POINT, {0, 1, 2, 3});
  EXPECT_EQ(PointStatuses(g), (std::vector<int>{2, 4, 2}));

  // A polygon toggles its ring lines by their own statuses, locked ones too.
  Gen p;
  p.SetGeomType(GEOM_POLYGON);
  AddPolygon(p, {Square(0, 0, 10), Square(2, 2, 2)}, 1);
  p.Polygons()[1].status = ST_SELECTED;
  p.Lines()[1].status = ST_SELECTED;
  p.Lines()[2].status = ST_LOCKED;
  p.ToggleFeature(GEOM_POLYGON, 1);
  EXPECT_EQ(p.Polygons()[1].status, ST_DESELECTED);
  EXPECT_EQ(p.Lines()[1].status, ST_DESELECTED);
  EXPECT_EQ(p.Lines()[2].status, ST_SELECTED);
  p.Polygons()[1].status = ST_LOCKED;
  // The lock on the polygon itself stops both this toggle and the marking after it, so its ring
  // lines are not reached.
  p.ToggleFeature(GEOM_POLYGON, 1);
  p.MarkSelected(GEOM_POLYGON, {1});
  EXPECT_EQ(p.Lines()[1].status, ST_DESELECTED) << "a locked polygon is left whole";
  p.Polygons()[1].status = ST_NORMAL;
  p.MarkSelected(GEOM_POLYGON, {1});
  EXPECT_EQ(p.Lines()[1].status, ST_SELECTED);
  EXPECT_EQ(p.Lines()[2].status, ST_SELECTED);
}

TEST(GenSelect, QueriesListCountAndBoundTheSelection) {
  Gen g;
  FillPoints(g, {ST_DELETED, ST_SELECTED, ST_NORMAL, ST_SELECTED, ST_LOCKED});
  // Points 2 and 4 now share UserID 102: the list of selected UserIDs repeats it, and the lookup
  // by UserID finds two records.
  g.Points()[4].userId = 102;
  g.AppendAttributeRecords(5);
  g.Attributes()[2]->texts[3] = "k2";
  g.Attributes()[4]->texts[3] = "k4";

  // The stale 99 has to vanish, as the id lists are replaced. The keyword list further down is
  // appended to, and its return value is the whole size: "kept" plus two gives 3.
  std::vector<int> ids = {99};
  EXPECT_EQ(g.GetSelectedIds(ids), 2);
  EXPECT_EQ(ids, (std::vector<int>{2, 4}));
  EXPECT_EQ(g.ListSelectedUserIds(ids), 2);
  EXPECT_EQ(ids, (std::vector<int>{102, 102}));
  std::vector<std::string> keys = {"kept"};
  EXPECT_EQ(g.ListSelectedKeywords(keys), 3);
  EXPECT_EQ(keys, (std::vector<std::string>{"kept", "k2", "k4"}));
  EXPECT_EQ(g.ListLiveRecords(ids), 4);
  EXPECT_EQ(g.ListIdsByUserId(102, ids), 2);
  EXPECT_EQ(ids, (std::vector<int>{2, 4}));
  // The ordinal counts live points only: with point 1 deleted, point 3 is the second. A deleted or
  // absent point gives 0.
  EXPECT_EQ(g.LiveOrdinal(3), 2);
  EXPECT_EQ(g.LiveOrdinal(1), 0);
  EXPECT_EQ(g.LiveOrdinal(6), 0);
  EXPECT_TRUE(g.IsDeleted(1));
  EXPECT_TRUE(g.IsSelected(2));
  EXPECT_TRUE(g.IsLocked(5));
  // An absent record answers 0, the same value as ST_NORMAL, so the status alone does not prove
  // that a feature exists.
  EXPECT_EQ(g.GetStatus(9), 0);
  EXPECT_TRUE(g.AnyLocked({1, 5}));
  EXPECT_FALSE(g.AnyLocked({}));
  EXPECT_FALSE(g.AnyLocked({2, 3}));

  MapRect r{-1, -1, -1, -1};
  ASSERT_TRUE(g.GetSelectionExtent(r));
  EXPECT_EQ(r, (MapRect{2, 2, 4, 4}));
  g.DeselectAll();
  // With nothing selected the call returns false and leaves the caller's rectangle as it was.
  MapRect untouched{7, 7, 7, 7};
  EXPECT_FALSE(g.GetSelectionExtent(untouched));
  EXPECT_EQ(untouched, (MapRect{7, 7, 7, 7}));
  g.ToggleFeature(GEOM_POINT, 3);
  ASSERT_TRUE(g.GetSelectionExtent(r));
  EXPECT_EQ(r, (MapRect{3, 3, 3, 3})) << "one point: a rectangle of no size";

  // Styles of a feature and of the first selected one.
  g.Points()[3].color = 0x0A0B0C;
  g.Points()[3].mark = 17;
  FeatureStyle style;
  // The feature number is an input that the caller sets; the call fills in the UserID and the
  // style values.
  style.feature = 3;
  g.GetFeatureStyle(style);
  EXPECT_EQ(style.userId, 103);
  EXPECT_EQ(style.style[0], 0x0A0B0C);
  EXPECT_EQ(style.style[1], 17);
  FeatureStyle first;
  // This call fills only the style values, so a UserID set beforehand survives.
  first.userId = -5;
  g.GetFirstSelectedStyle(first);
  EXPECT_EQ(first.userId, -5);
  EXPECT_EQ(first.style[1], 17);

  // Annotations count their own table; their UserID lists stay empty.
  Gen t;
  t.SetGeomType(GEOM_TEXT);
  t.Texts().Append()->status = ST_NORMAL;
  t.Texts().Append()->status = ST_SELECTED;
  EXPECT_EQ(t.CountSelected(0), 1);
  EXPECT_EQ(t.GetFirstSelectedAnnotation(), &t.Texts()[2]);
  EXPECT_EQ(t.ListSelectedUserIds(ids), 0);
  EXPECT_EQ(t.LiveOrdinal(1), 0);
}

TEST(GenSelect, IsSelectedAtAsksTheFeaturesOfTheLayersKindUnderThePoint) {
  struct Case {
    const char* name;
    int geom;
    MapPoint at;
    bool selected;
  } cases[] = {
      {"coincident points, only the lower one selected", GEOM_POINT, {11, 10}, true},
      {"an unselected point", GEOM_POINT, {40, 10}, false},
      {"no point in reach", GEOM_POINT, {70, 70}, false},
      {"beside a selected line", GEOM_LINE, {50, 3}, true},
      {"beside an unselected line", GEOM_LINE, {50, 103}, false},
      {"inside a selected polygon", GEOM_POLYGON, {15, 15}, true},
      {"inside an unselected polygon", GEOM_POLYGON, {65, 15}, false},
      {"outside every polygon", GEOM_POLYGON, {35, 35}, false},
      {"at a selected annotation", GEOM_TEXT, {10, 12}, true},
      {"at an unselected annotation", GEOM_TEXT, {40, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    g.SetGeomType(c.geom);
    gentest::AttachDrawer(g);
    switch (c.geom) {
      case GEOM_POINT:
        // Two points share one place, and the selected one was added first. The search must
        // therefore look at every point in reach, not just the topmost.
        AddPoint(g, 10, 10, 0, ST_SELECTED);
        AddPoint(g, 10, 10);
        AddPoint(g, 40, 10);
        break;
      case GEOM_LINE:
        AddLine(g, {{0, 0}, {100, 0}}, 0, ST_SELECTED);
        AddLine(g, {{0, 100}, {100, 100}});
        break;
      case GEOM_POLYGON:
        AddPolygon(g, {Square(0, 0, 30)});
        AddPolygon(g, {Square(50, 0, 30)});
        // Only polygon 1, covering 0 to 30, is marked. (65, 15) falls in the second square, from
        // 50 to 80, and (35, 35) in neither.
        g.MarkSelected(GEOM_POLYGON, {1});
        break;
      default:
        gentest::AddText(g, 10, 10, ST_SELECTED);
        gentest::AddText(g, 40, 10);
        break;
    }
    EXPECT_EQ(g.IsSelectedAt(c.at), c.selected);
  }
}
