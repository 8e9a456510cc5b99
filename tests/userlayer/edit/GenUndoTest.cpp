/*
 * Exercises the undo and redo logs of a Gen layer by editing records in memory, applying the
 * newest group and comparing the layer with its earlier state. An edit opens a group, saves the
 * records it will change, then changes them or appends markers. Applying the group reverts the
 * layer and leaves the inverse group in the partner log, so the same call on that log redoes the
 * edit. Geometry and attribute records are indexed from 1 and share an index, while joined rows
 * start at 0.
 */
#include <gtest/gtest.h>

#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "userlayer/edit/GenUndo.h"
#include "userlayer/table/JoinedCsv.h"

using namespace gentest;
using genedit::NewestGroupKinds;
using vntest::Sj;

namespace {

// Counts the node-table rebuilds.
class CountingGen : public Gen {
 public:
  bool BuildNodes() override {
    // Counts first and then delegates, so the real node table is still built and can be checked.
    // Tests zero the counter just before an apply to leave out rebuilds from the setup.
    ++nodeBuilds;
    return Gen::BuildNodes();
  }
  int nodeBuilds = 0;
};

// What one apply reports: the areas to repaint, the features made live or deleted, and separate
// tallies of feature entries and joined-row entries.
struct ApplyReport {
  bool applied = false;
  std::vector<MapRect> rects;
  std::vector<int> restored;
  std::vector<int> removed;
  int features = 0;
  int rows = 0;
};

ApplyReport ApplyNewest(PuxUndo* log) {
  ApplyReport r;
  r.applied = log->Apply(r.rects, r.restored, r.removed, r.features, r.rows);
  return r;
}

// What adding a point records: the record, its attribute record and markers 11 and 14 in a new group.
int AddPointAsTheEditDoes(Gen& g, double x, double y) {
  g.SetGeomType(GEOM_POINT);
  // Passing true empties the redo log, since steps undone earlier no longer fit the layer once it
  // is edited anew.
  g.GetUndoLog()->BeginGroup(Sj("点の追加").c_str(), true);
  const int i = AddPoint(g, x, y, g.GetMaxUserId() + 1);
  g.AppendAttributeRecords(1);
  // Markers come after both records exist because they refer to them by index. Their order matters
  // too: apply runs newest first, so the attributes are handled before the point.
  g.GetUndoLog()->AppendMarker(UNDO_POINT_ADDED, i);
  g.GetUndoLog()->AppendMarker(UNDO_ATTRIBUTES_ADDED, i);
  return i;
}

}  // namespace

TEST(GenUndo, TheLayerOwnsAPairOfUserLayerLogs) {
  Gen g;
  // The layer hands out base-class pointers; the cast proves the logs are the user-layer kind and
  // gives access to the partner and layer getters.
  auto* undo = dynamic_cast<GenUndo*>(g.GetUndoLog());
  auto* redo = dynamic_cast<GenUndo*>(g.GetRedoLog());
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(undo->GetPartner(), redo);
  EXPECT_EQ(redo->GetPartner(), undo);
  EXPECT_EQ(undo->GetLayer(), &g);
}

TEST(GenUndo, AddingAPointUndoneAndRedoneMovesItsMarkersBetweenTheLogs) {
  Gen g;
  const int i = AddPointAsTheEditDoes(g, 139.7, 35.6);
  // Set after the markers, so no log entry holds this text yet. The undo has to save the record as
  // it removes it for the redo to bring the text back.
  g.Attributes()[1]->texts[0] = Sj("駅");
  EXPECT_EQ(UndoMenuText(g.GetUndoLog(), false), Sj("元に戻す(&U)　点の追加\tCtrl+Z"));
  EXPECT_EQ(UndoMenuText(g.GetRedoLog(), true), Sj("やり直し(&R)\tCtrl+Y"));

  ApplyReport undo = ApplyNewest(g.GetUndoLog());
  ASSERT_TRUE(undo.applied);
  EXPECT_EQ(g.Points()[i].status, ST_DELETED);
  EXPECT_EQ(g.Attributes()[1]->status, ST_DELETED);
  EXPECT_EQ(g.GetUndoCount(), 0);
  ASSERT_EQ(g.GetRedoCount(), 1);
  EXPECT_STREQ(g.GetRedoLog()->GetLastGroupName(), Sj("点の追加").c_str());
  // Applied newest first: the attribute marker, then the point marker.
  EXPECT_EQ(NewestGroupKinds(*g.GetRedoLog()), (std::vector<int>{UNDO_ATTRIBUTES_SAVED, UNDO_POINT_SAVED}));
  // The point and its attributes are two entries, hence two features, but they share one index,
  // which is listed once.
  EXPECT_EQ(undo.removed, std::vector<int>{i});
  EXPECT_TRUE(undo.restored.empty());
  EXPECT_EQ(undo.features, 2);
  EXPECT_EQ(undo.rows, 0);
  EXPECT_EQ(undo.rects.front(), (MapRect{139.7, 35.6, 139.7, 35.6}));
  EXPECT_EQ(UndoMenuText(g.GetUndoLog(), false), Sj("元に戻す(&U)\tCtrl+Z"));
  EXPECT_EQ(UndoMenuText(g.GetRedoLog(), true), Sj("やり直し(&R)　点の追加\tCtrl+Y"));

  ApplyReport redo = ApplyNewest(g.GetRedoLog());
  ASSERT_TRUE(redo.applied);
  EXPECT_EQ(g.Points()[i].status, ST_NORMAL);
  EXPECT_EQ(g.Points()[i].x, 139.7);
  EXPECT_EQ(g.Attributes()[1]->status, ST_NORMAL);
  EXPECT_EQ(g.Attributes()[1]->texts[0], Sj("駅"));
  EXPECT_EQ(g.GetRedoCount(), 0);
  ASSERT_EQ(g.GetUndoCount(), 1);
  // Each apply reverses the order of the entries, so after undo and redo the kinds stand in their
  // original order again.
  EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()), (std::vector<int>{UNDO_POINT_ADDED, UNDO_ATTRIBUTES_ADDED}));
  EXPECT_EQ(redo.restored, std::vector<int>{i});

  // And round again, any number of times.
  ASSERT_TRUE(ApplyNewest(g.GetUndoLog()).applied);
  EXPECT_EQ(g.Points()[i].status, ST_DELETED);
  ASSERT_TRUE(ApplyNewest(g.GetRedoLog()).applied);
  EXPECT_EQ(g.Points()[i].status, ST_NORMAL);
}

TEST(GenUndo, NothingToApplyChangesNothing) {
  Gen g;
  g.GetRedoLog()->BeginGroup("kept", false);
  g.GetRedoLog()->AppendMarker(UNDO_POINT_ADDED, 1);
  ApplyReport r = ApplyNewest(g.GetUndoLog());
  EXPECT_FALSE(r.applied);
  EXPECT_EQ(g.GetRedoCount(), 1);
  EXPECT_EQ(g.GetRedoLog()->GetLength(), kUndoHeaderBytes);

  // An edit that opened a group and recorded nothing drops it, and the emptied redo log stays empty.
  g.GetUndoLog()->BeginGroup("empty", true);
  EXPECT_EQ(g.GetRedoCount(), 0);
  g.GetUndoLog()->Revert();
  EXPECT_EQ(g.GetUndoCount(), 0);
  EXPECT_EQ(g.GetRedoCount(), 0);
}

TEST(GenUndo, AnInPlaceChangeComesBackAtItsIndexNeitherSelectedNorLocked) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  const int i = AddLine(g, {{0, 0}, {1, 1}}, 4, ST_SELECTED);
  g.Lines()[i].color = 0x112233;
  g.AppendAttributeRecords(1);
  g.Attributes()[1]->texts[0] = "old";

  PuxUndo* log = g.GetUndoLog();
  log->BeginGroup("edit", true);
  // Both saves must precede the changes below, as they copy the records as they are now.
  log->SaveLine(i);
  log->SaveAttributes(i);
  g.Lines()[i].color = 0x445566;
  g.Lines()[i].points = {{5, 5}, {6, 6}, {7, 7}};
  g.Attributes()[1]->texts[0] = "new";
  // Newest first, the undo meets these markers before the saves: they put the new state (0x445566,
  // three vertices) into the redo log and delete the records, then the saves write the old
  // contents back. With markers older than the saves, the restored records would end up deleted.
  log->AppendMarker(UNDO_LINE_ADDED, i);
  log->AppendMarker(UNDO_ATTRIBUTES_ADDED, i);

  ASSERT_TRUE(ApplyNewest(log).applied);
  const GENARC& a = g.Lines()[i];
  // The line was saved while selected, yet it returns as normal.
  EXPECT_EQ(a.status, ST_NORMAL);
  EXPECT_EQ(a.color, 0x112233u);
  EXPECT_EQ(a.points, (std::vector<MapPoint>{{0, 0}, {1, 1}}));
  EXPECT_EQ(g.Attributes()[1]->texts[0], "old");
  EXPECT_EQ(g.Attributes()[1]->status, ST_NORMAL);

  ASSERT_TRUE(ApplyNewest(g.GetRedoLog()).applied);
  EXPECT_EQ(g.Lines()[i].color, 0x445566u);
  EXPECT_EQ(g.Lines()[i].PointCount(), 3);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "new");
}

TEST(GenUndo, DeletingAPolygonAndUndoingRestoresItsRingsAndRebuildsNodesOnce) {
  CountingGen g;
  g.SetGeomType(GEOM_POLYGON);
  const int p = AddPolygon(g, {Square(0, 0, 10), Square(2, 2, 3)}, 7);
  g.Polygons()[p].ringsPerPart = {2};
  g.Polygons()[p].status = ST_SELECTED;
  g.AppendAttributeRecords(1);
  g.Attributes()[1]->texts[3] = "key";
  // A copy, not a reference, because the deletion alters the record in place.
  const GENPOL before = g.Polygons()[p];
  const GenVertices ring1 = g.Lines()[1].points;

  g.GetUndoLog()->BeginGroup("delete", true);
  // Logs the polygon and its ring lines itself; only the attributes need the explicit save below.
  g.DeletePolygonWithLines(p);
  g.GetUndoLog()->SaveAttributes(p);
  g.Attributes()[1]->status = ST_DELETED;
  ASSERT_EQ(g.Polygons()[p].status, ST_DELETED);
  ASSERT_TRUE(g.Lines()[1].points.empty());

  g.nodeBuilds = 0;
  ApplyReport r = ApplyNewest(g.GetUndoLog());
  ASSERT_TRUE(r.applied);
  // Two lines and a polygon come back, but the nodes are rebuilt once for the whole group, not
  // once per record.
  EXPECT_EQ(g.nodeBuilds, 1);
  EXPECT_EQ(g.Polygons()[p].status, ST_NORMAL);
  EXPECT_EQ(g.Polygons()[p].rings, before.rings);
  EXPECT_EQ(g.Polygons()[p].ringsPerPart, before.ringsPerPart);
  EXPECT_EQ(g.Polygons()[p].extent, before.extent);
  EXPECT_EQ(g.Lines()[1].points, ring1);
  EXPECT_EQ(g.Lines()[2].status, ST_NORMAL);
  EXPECT_EQ(g.Attributes()[1]->status, ST_NORMAL);
  EXPECT_EQ(g.Attributes()[1]->texts[3], "key");
  EXPECT_EQ(r.restored, std::vector<int>{p});
  EXPECT_EQ(g.Nodes().Count(), 2);  // one node per closed ring

  g.nodeBuilds = 0;
  ASSERT_TRUE(ApplyNewest(g.GetRedoLog()).applied);
  EXPECT_EQ(g.nodeBuilds, 1);
  EXPECT_EQ(g.Polygons()[p].status, ST_DELETED);
  EXPECT_EQ(g.Lines()[2].status, ST_DELETED);
}

TEST(GenUndo, ARecordSavedWhileDeletedComesBackDeletedWithoutVertices) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  const int i = AddLine(g, {{0, 0}, {1, 1}, {2, 0}}, 1);
  g.AppendAttributeRecords(1);
  // A first step deletes the line; a second one records the deleted line and then revives it.
  g.GetUndoLog()->BeginGroup("delete", true);
  g.GetUndoLog()->SaveLine(i);
  g.Lines()[i].status = ST_DELETED;
  g.GetUndoLog()->BeginGroup("revive", true);
  // This entry holds a deleted record, so undoing the revival gives back status deleted and no
  // vertices, although the live line had three. The full geometry survives in the older group's
  // entry.
  g.GetUndoLog()->SaveLine(i);
  g.Lines()[i].status = ST_NORMAL;
  g.GetUndoLog()->AppendMarker(UNDO_LINE_ADDED, i);

  ApplyReport r = ApplyNewest(g.GetUndoLog());
  ASSERT_TRUE(r.applied);
  EXPECT_EQ(g.Lines()[i].status, ST_DELETED);
  EXPECT_EQ(g.Lines()[i].PointCount(), 0);
  EXPECT_TRUE(r.restored.empty());
  EXPECT_EQ(g.GetLineCount(), 0) << "no live line without vertices";
  // The older step still restores the line as it was before it was deleted.
  ASSERT_TRUE(ApplyNewest(g.GetUndoLog()).applied);
  EXPECT_EQ(g.Lines()[i].status, ST_NORMAL);
  EXPECT_EQ(g.Lines()[i].PointCount(), 3);
}

TEST(GenUndo, JoinedRowChangesCountAsRowsAndRepaintTheKeyedFeatures) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 1, 1, 5);
  AddPoint(g, 2, 2, 6);
  AddPoint(g, 3, 3, 5);
  g.AppendAttributeRecords(3);
  AddJoinedRow(g, {"5", "before"}, 5);

  g.GetUndoLog()->BeginGroup("row", true);
  g.GetUndoLog()->SaveJoinedRow(0);
  g.JoinedRows()[0]->values[1] = "after";
  g.GetUndoLog()->AppendMarker(UNDO_JOINED_ROW_CHANGED, 0);

  ApplyReport r = ApplyNewest(g.GetUndoLog());
  ASSERT_TRUE(r.applied);
  EXPECT_EQ(g.JoinedRows()[0]->values[1], "before");
  EXPECT_EQ(r.features, 0);
  // The saved row and the marker are one entry each, so a single changed row counts twice.
  EXPECT_EQ(r.rows, 2);
  // Both entries repaint the two points keyed 5.
  EXPECT_EQ(r.rects, (std::vector<MapRect>{{1, 1, 1, 1}, {3, 3, 3, 3}, {1, 1, 1, 1}, {3, 3, 3, 3}}));
  ASSERT_TRUE(ApplyNewest(g.GetRedoLog()).applied);
  EXPECT_EQ(g.JoinedRows()[0]->values[1], "after");
}

TEST(GenUndo, LargeRecordsSurviveTheLogGrowingUnderThem) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  std::vector<MapPoint> pts;
  for (int k = 0; k < 50000; ++k) pts.push_back({k * 0.001, (k % 7) * 0.01});
  g.GetUndoLog()->BeginGroup("many", true);
  for (int n = 0; n < 3; ++n) {
    const int i = AddLine(g, pts, n);
    g.GetUndoLog()->SaveLine(i);
  }
  // A vertex takes 16 bytes, two doubles, so three lines of 50000 need over 2,400,000 bytes and
  // the log must have grown while recording.
  EXPECT_GT(g.GetUndoLog()->GetCapacity(), 3 * 50000 * 16);
  // Emptying the lines ensures that the vertices compared below can come only from the log.
  for (int i = 1; i <= 3; ++i) g.Lines()[i].points.clear();
  ASSERT_TRUE(ApplyNewest(g.GetUndoLog()).applied);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(g.Lines()[i].points, pts);
}
