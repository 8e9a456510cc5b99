// Every edit of the user layer as one table of scenarios: the layer before, the edit, what it must have
// done, and then undo must give back the layer before and redo the layer after, live records, attribute
// records and node table alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "platform/windows/Dialog.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

using namespace genedit;
using vntest::Sj;

namespace {

// Attribute records 0..n with the title "a<i>".
void Titles(Gen& g, int n) {
  // Clearing first makes the new records start at index 0. Titles begin at record 1, because
  // record i belongs to feature i and features count from 1. A builder therefore passes the number
  // of features it added.
  g.Attributes().clear();
  g.AppendAttributeRecords(n);
  for (int i = 1; i <= n; ++i) g.Attributes()[static_cast<std::size_t>(i)]->texts[0] = "a" + std::to_string(i);
}

// The comparison is exact, with no tolerance, so p has to be computed the same way as the line
// ends the nodes came from. A point that matches no node selects nothing and reports nothing.
void SelectNodeAt(Gen& g, const MapPoint& p) {
  for (int i = 1; i <= g.Nodes().Count(); ++i) {
    if (g.Nodes()[i].x == p.x && g.Nodes()[i].y == p.y) g.Nodes()[i].status = ST_SELECTED;
  }
}

// A builder of a line layer: these lines (UserIDs 1, 2, ... unless given), their titles and the nodes.
std::function<void(Gen&)> LineLayer(std::vector<std::vector<MapPoint>> lines, int status = ST_NORMAL, int userId = 0) {
  // The lambda captures by value because the scenario runs it long after the arguments of this
  // call are gone.
  return [lines, status, userId](Gen& g) {
    int id = 0;
    for (const auto& pts : lines) gentest::AddLine(g, pts, userId ? userId : ++id, status);
    Titles(g, static_cast<int>(lines.size()));
    // The node table is derived from the line ends, so it is built once all lines are in place.
    g.BuildNodes();
  };
}

// A clean-up as the shape tools run it: the line saved, cleaned and marked in one group.
bool CleanLineOne(Gen& g) {
  // The group has to be open before anything is recorded. SaveLine keeps the line as it was and so
  // must precede the clean-up; the marker follows it and stands for the changed line. The result
  // is one undo step holding a save and marker pair. The return value says nothing about the
  // clean-up, which the scenario's check judges.
  g.GetUndoLog()->BeginGroup(Sj("面の形状変更").c_str(), true);
  g.GetUndoLog()->SaveLine(1);
  g.RemoveDuplicateVertices(1);
  g.GetUndoLog()->AppendMarker(UNDO_LINE_ADDED, 1);
  return true;
}

// Gives an empty string when the log has no group name, since building a std::string from a null
// pointer is undefined.
std::string NewestName(const Gen& g) {
  const char* name = g.GetUndoLog()->GetLastGroupName();
  return name ? name : "";
}

// One row of the table. The runner gives kind to MakeEditLayer, then calls build, edit and check
// in that order on one layer. An edit returns whether the call reported what was expected, and it
// must leave exactly one undo group. A build must leave none, or the group count at the end would
// not be 1. A check runs before undo, so it sees the edited layer.
struct Scenario {
  const char* name;
  int kind;
  std::function<void(Gen&)> build;
  std::function<bool(Gen&)> edit;
  std::function<void(Gen&)> check;
};

// Each row builds its own data on a fresh layer, so rows can be added or moved without touching
// the others. An ASSERT inside a check leaves just that lambda; the runner still goes on to undo
// and redo.
std::vector<Scenario> Scenarios() {
  std::vector<Scenario> s;

  // ---- Adding and deleting ----
  s.push_back(
      {"a new point takes the largest UserID plus one, deleted records counted", GEOM_POINT,
       [](Gen& g) {
         gentest::AddPoint(g, kX, kY, 1);
         // The deleted point holds the largest UserID, 7, so the new point must get 8. Counting
         // live points alone would give 3 + 1 = 4.
         gentest::AddPoint(g, kX + 1, kY, 7, ST_DELETED);
         gentest::AddPoint(g, kX + 2, kY, 3);
         Titles(g, 3);
       },
       [](Gen& g) { return g.AddPoint(At(0.5, 0.5), "/photos/a.jpg") == 4; },
       [](Gen& g) {
         EXPECT_EQ(g.Points()[4].userId, 8);
         EXPECT_EQ(g.GetAttribute(4)->texts[5], "/photos/a.jpg");
         EXPECT_EQ(g.GetAttribute(4)->texts[1].size(), 10u) << "today's date";
         EXPECT_EQ(NewestName(g), Sj("点の追加"));
         // One step holds both records, the point first and its attributes second, so a single
         // undo removes the two together.
         EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()), (std::vector<int>{UNDO_POINT_ADDED, UNDO_ATTRIBUTES_ADDED}));
       }});
  s.push_back({"a new line is measured, marked and joined into the nodes", GEOM_LINE,
               LineLayer({Path({{0, 0}, {1, 0}})}, ST_NORMAL, 4),
               [](Gen& g) {
                 return g.AddLine(Path({{1, 0}, {1, 1}})) == 2;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[2].userId, 5);
                 // One degree of latitude is about 111 km, so a length measured in metres passes
                 // 100000.
                 EXPECT_GT(g.Lines()[2].length, 100000.0);
                 // The shared end (1, 0) is one node: (0, 0), (1, 0) and (1, 1) make 3, where
                 // unjoined lines would have 4.
                 EXPECT_EQ(g.Nodes().Count(), 3);
                 EXPECT_EQ(NewestName(g), Sj("線の追加"));
               }});
  s.push_back({"a new polygon gets its ring line, label point and measures", GEOM_POLYGON, [](Gen& g) { Titles(g, 0); },
               [](Gen& g) {
                 // The four corners are passed without repeating the first. The edit closes the
                 // ring itself, which is why the stored line has 5 vertices.
                 return g.AddPolygon(Path({{0, 0}, {0, 1}, {1, 1}, {1, 0}})) == 1;
               },
               [](Gen& g) {
                 const GENPOL& p = g.Polygons()[1];
                 // Stops the check here if the ring is missing, because the lines below read that
                 // ring line.
                 ASSERT_EQ(p.rings, std::vector<std::int32_t>{1});
                 EXPECT_EQ(g.Lines()[1].PointCount(), 5) << "closed";
                 EXPECT_EQ(g.Lines()[1].userId, p.userId);
                 // A square degree is roughly 1e10 square metres at middle latitudes, so this
                 // bound proves that the area was measured without pinning its value.
                 EXPECT_GT(p.area, 1e9);
                 // The polygon and its attributes are recorded before the ring line. Copying a
                 // polygon records the ring line first.
                 EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()),
                           (std::vector<int>{UNDO_POLYGON_ADDED, UNDO_ATTRIBUTES_ADDED, UNDO_LINE_ADDED}));
               }});
  s.push_back({"a new annotation is placed after its form", GEOM_TEXT, [](Gen&) {},
               [](Gen& g) { return g.AddText(At(0.25, 0.25)) == 1; },
               [](Gen& g) {
                 EXPECT_EQ(g.Texts()[1].x, kX + 0.25);
                 // Unlike a new point, a new annotation gets no date in this text.
                 EXPECT_TRUE(g.GetAttribute(1)->texts[1].empty());
                 EXPECT_EQ(NewestName(g), Sj("注記の追加"));
               }});
  s.push_back({"deleting the selection leaves locked lines", GEOM_LINE,
               [](Gen& g) {
                 gentest::AddLine(g, Path({{0, 0}, {1, 0}}), 1, ST_SELECTED);
                 gentest::AddLine(g, Path({{1, 0}, {2, 0}}), 2, ST_LOCKED);
                 gentest::AddLine(g, Path({{2, 0}, {3, 0}}), 3, ST_SELECTED);
                 Titles(g, 3);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 g.DeleteSelected(1);
                 return true;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].status, ST_DELETED);
                 EXPECT_EQ(g.Lines()[2].status, ST_LOCKED);
                 EXPECT_EQ(g.Lines()[3].status, ST_DELETED);
                 EXPECT_EQ(g.GetAttribute(3)->status, ST_DELETED);
                 // Of the four nodes before, (1, 0) and (2, 0) remain, since the locked line still
                 // ends there. The outer two go with their lines.
                 EXPECT_EQ(g.Nodes().Count(), 2);
                 EXPECT_EQ(NewestName(g), Sj("線の削除"));
               }});
  s.push_back({"deleting a polygon takes its ring lines with it", GEOM_POLYGON,
               [](Gen& g) {
                 Polygon(g, {Box(0, 0, 4, 4), Box(1, 1, 2, 2)}, 1);
                 Polygon(g, {Box(5, 0, 6, 1)}, 2);
                 Titles(g, 2);
                 g.ToggleFeature(GEOM_POLYGON, 1);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 g.DeleteSelected(1);
                 return true;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Polygons()[1].status, ST_DELETED);
                 EXPECT_EQ(g.Lines()[1].status, ST_DELETED);
                 EXPECT_EQ(g.Lines()[2].status, ST_DELETED);
                 // The ring of the polygon that was not selected must stay untouched.
                 EXPECT_EQ(g.Lines()[3].status, ST_NORMAL);
               }});

  // ---- Copies ----
  s.push_back({"copying two points with an offset: the copies keep UserID and attributes and take the selection",
               GEOM_POINT,
               [](Gen& g) {
                 // Points 1 and 2 are selected and point 3 is not, so the copies become points 4
                 // and 5 and the total is 5 rather than 6.
                 gentest::AddPoint(g, kX, kY, 10, ST_SELECTED);
                 gentest::AddPoint(g, kX + 1, kY, 11, ST_SELECTED);
                 gentest::AddPoint(g, kX + 2, kY, 12);
                 Titles(g, 3);
               },
               [](Gen& g) {
                 g.CopySelected(0.5, -0.25);
                 return true;
               },
               [](Gen& g) {
                 ASSERT_EQ(g.Points().Count(), 5);
                 // The selection passes from the originals to the copies, so a following edit such
                 // as a move acts on the copies.
                 EXPECT_EQ(g.Points()[1].status, ST_NORMAL);
                 EXPECT_EQ(g.Points()[4].status, ST_SELECTED);
                 // A copy keeps the UserID of its original, here 10, where an added point would
                 // get the largest plus one.
                 EXPECT_EQ(g.Points()[4].userId, 10);
                 // Point 5 is the copy of point 2: 1 + 0.5 gives 1.5 in x and 0 - 0.25 gives -0.25
                 // in y. Its title is therefore "a2".
                 EXPECT_EQ(g.Points()[5].x, kX + 1.5);
                 EXPECT_EQ(g.Points()[5].y, kY - 0.25);
                 EXPECT_EQ(g.GetAttribute(5)->texts[0], "a2");
                 EXPECT_EQ(NewestName(g), Sj("点のコピー"));
               }});
  s.push_back({"copying a polygon gives the copy new ring lines", GEOM_POLYGON,
               [](Gen& g) {
                 Polygon(g, {Box(0, 0, 1, 1)}, 1);
                 Titles(g, 1);
                 g.ToggleFeature(GEOM_POLYGON, 1);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 g.CopySelected(2.0, 0.0);
                 return true;
               },
               [](Gen& g) {
                 ASSERT_EQ(g.Polygons().Count(), 2);
                 EXPECT_EQ(g.Polygons()[2].rings, std::vector<std::int32_t>{2});
                 EXPECT_EQ(g.Lines()[2].points.front().x, kX + 2.0);
                 // The label point is shifted with the ring. The sum may round in its last bits,
                 // so the comparison allows a few units in the last place.
                 EXPECT_DOUBLE_EQ(g.Polygons()[2].label.x, g.Polygons()[1].label.x + 2.0);
                 EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()),
                           (std::vector<int>{UNDO_LINE_ADDED, UNDO_POLYGON_ADDED, UNDO_ATTRIBUTES_ADDED}));
               }});
  s.push_back({"a polygon copied from another layer under a group name brings its ring lines into the step",
               GEOM_POLYGON, [](Gen& g) { Titles(g, 0); },
               [](Gen& g) {
                 // The source layer is destroyed when this lambda returns, so the check also shows
                 // that the target holds its own copies of the ring lines and attributes.
                 Gen source;
                 MakeEditLayer(source, GEOM_POLYGON);
                 Polygon(source, {Box(0, 0, 2, 2), Box(0.5, 0.5, 1, 1)}, 9);
                 Titles(source, 1);
                 source.ToggleFeature(GEOM_POLYGON, 1);
                 return g.CopySelectedFrom(source, Sj("選択データを別レイヤに移動").c_str()) == 1;
               },
               [](Gen& g) {
                 // The target was empty, so its new ring lines are numbered 1 and 2, with the
                 // outer ring still ahead of the hole.
                 EXPECT_EQ(g.Polygons()[1].rings, (std::vector<std::int32_t>{1, 2}));
                 EXPECT_EQ(g.Polygons()[1].userId, 9);
                 EXPECT_EQ(g.GetAttribute(1)->texts[0], "a1");
               }});
  s.push_back({"points pasted from the clipboard of another layer", GEOM_POINT,
               [](Gen& g) {
                 gentest::AddPoint(g, kX, kY, 1);
                 Titles(g, 1);
                 // The copy to the clipboard belongs to the build, so that the edit is the paste
                 // alone. One of the two source points is selected, and just that one may arrive.
                 Gen source;
                 MakeEditLayer(source, GEOM_POINT);
                 gentest::AddPoint(source, kX + 3, kY + 3, 5, ST_SELECTED);
                 gentest::AddPoint(source, kX + 4, kY + 4, 6);
                 Titles(source, 2);
                 ASSERT_TRUE(source.CopyToClipboard());
               },
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 // The paste stands first in the expression because it fills rects, which is read
                 // after it.
                 return g.PasteFromClipboard(rects) == 1 && rects.size() == 1;
               },
               [](Gen& g) {
                 ASSERT_EQ(g.Points().Count(), 2);
                 EXPECT_EQ(g.Points()[2].x, kX + 3);
                 // The pasted point keeps the UserID 5 of its source. Numbering it anew would give
                 // 2.
                 EXPECT_EQ(g.Points()[2].userId, 5);
                 EXPECT_EQ(g.GetAttribute(2)->texts[0], "a1");
                 EXPECT_EQ(NewestName(g), Sj("貼り付け"));
               }});

  // ---- Moving, rotating, scaling, aligning ----
  s.push_back({"moving a polygon saves the polygon and each ring line and marks them", GEOM_POLYGON,
               [](Gen& g) {
                 Polygon(g, {Box(0, 0, 4, 4), Box(1, 1, 2, 2)}, 1);
                 Titles(g, 1);
                 g.ToggleFeature(GEOM_POLYGON, 1);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 g.MoveSelected(0.5, 0.25);
                 return true;
               },
               [](Gen& g) {
                 // The polygon is saved first and marked last, and each ring line's save and
                 // marker lie between them. Two rings make 2 + 2 * 2 = 6 records. A different
                 // order here means that the step is recorded differently.
                 EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()),
                           (std::vector<int>{UNDO_POLYGON_SAVED, UNDO_LINE_SAVED, UNDO_LINE_ADDED, UNDO_LINE_SAVED,
                                             UNDO_LINE_ADDED, UNDO_POLYGON_ADDED}));
                 EXPECT_EQ(g.Lines()[2].points[0].x, kX + 1.5);
                 EXPECT_EQ(g.Polygons()[1].extent.ymax, kY + 4.25);
                 EXPECT_EQ(g.Lines()[1].length, 0.0) << "rings of a polygon layer store no length";
                 EXPECT_EQ(NewestName(g), Sj("面の移動"));
               }});
  s.push_back({"rotating an annotation by a quarter turn lowers its angle by 900", GEOM_TEXT,
               [](Gen& g) {
                 // The annotation is written straight into the table, without AddText, so no undo
                 // group exists before the edit.
                 GENTXT* t = g.Texts().Append();
                 t->x = kX + 0.1;
                 t->y = kY + 0.1;
                 t->status = ST_SELECTED;
                 Titles(g, 1);
               },
               [](Gen& g) { return g.RotateSelected(At(0, 0), M_PI / 2); },
               [](Gen& g) {
                 // The angle counts tenths of a degree, so a quarter turn is 900, and a clockwise
                 // turn lowers it from 0 to -900.
                 EXPECT_EQ(g.Texts()[1].angle, -900);
                 // The centre is (0, 0), yet the anchor at 0.1 stays where it was: the annotation
                 // turns in place and does not travel round the centre.
                 EXPECT_EQ(g.Texts()[1].x, kX + 0.1);
                 EXPECT_EQ(NewestName(g), Sj("注記の回転"));
               }});
  s.push_back({"rotating a line a quarter turn clockwise on screen", GEOM_LINE,
               LineLayer({Path({{0, 0}, {1, 0}})}, ST_SELECTED),
               [](Gen& g) { return g.RotateSelected(At(0, 0), M_PI / 2); },
               [](Gen& g) {
                 // Clockwise on screen turns east into south.
                 EXPECT_NEAR(g.Lines()[1].points[1].x, kX, 1e-9);
                 // The end (1, 0) turns to (0, -1). A tolerance is needed because the cosine of
                 // M_PI / 2 is not exactly zero in floating point.
                 EXPECT_NEAR(g.Lines()[1].points[1].y, kY - 1.0, 1e-9);
               }});
  s.push_back({"scaling points about a centre in device units", GEOM_POINT,
               [](Gen& g) {
                 gentest::AddPoint(g, kX + 1, kY + 1, 1, ST_SELECTED);
                 Titles(g, 1);
               },
               [](Gen& g) { return g.ScaleSelected(At(0, 0), 2.0, 0.5); },
               [](Gen& g) {
                 // Each axis has its own factor. The point lies 1 away from the centre both ways,
                 // giving 1 * 2.0 = 2.0 in x and 1 * 0.5 = 0.5 in y.
                 EXPECT_NEAR(g.Points()[1].x, kX + 2.0, 1e-9);
                 EXPECT_NEAR(g.Points()[1].y, kY + 0.5, 1e-9);
                 EXPECT_EQ(NewestName(g), Sj("点の拡大・縮小"));
               }});
  s.push_back({"one-point alignment moves locked and unselected features and skips deleted ones", GEOM_POINT,
               [](Gen& g) {
                 gentest::AddPoint(g, kX, kY, 1, ST_LOCKED);
                 gentest::AddPoint(g, kX + 1, kY, 2, ST_DELETED);
                 gentest::AddPoint(g, kX + 2, kY, 3);
                 Titles(g, 3);
               },
               [](Gen& g) {
                 std::vector<int> ids;
                 // The first point is carried onto the second, which shifts everything by (0.5,
                 // 1). None of the points is selected and point 1 is locked, so the returned ids 1
                 // and 3 show that deletion alone keeps a feature in place.
                 g.AlignOnePoint(At(0, 0), At(0.5, 1), ids);
                 return ids == std::vector<int>{1, 3};
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Points()[1].x, kX + 0.5);
                 EXPECT_EQ(g.Points()[2].x, kX + 1) << "deleted";
                 EXPECT_EQ(g.Points()[3].y, kY + 1);
               }});
  s.push_back({"two-point alignment turns, scales and shifts every feature", GEOM_LINE,
               LineLayer({Path({{0, 0}, {1, 0}, {1, 1}})}),
               [](Gen& g) {
                 std::vector<int> ids;
                 // The points come in pairs: (0, 0) goes to (1, 1) and (1, 0) goes to (1, 3). The
                 // distance grows from 1 to 2, so the scale is 2, and east becomes north, a
                 // quarter turn counter-clockwise.
                 return g.AlignTwoPoints(At(0, 0), At(1, 1), At(1, 0), At(1, 3), ids) && ids == std::vector<int>{1};
               },
               [](Gen& g) {
                 // Twice the size, a quarter turn counter-clockwise as the map shows it, from (1, 1).
                 const GenVertices& v = g.Lines()[1].points;
                 EXPECT_NEAR(v[1].x, kX + 1, 1e-9);
                 EXPECT_NEAR(v[1].y, kY + 3, 1e-9);
                 // Vertex (1, 1) turns to (-1, 1), doubles to (-2, 2) and shifts by (1, 1) to (-1,
                 // 3).
                 EXPECT_NEAR(v[2].x, kX - 1, 1e-9);
                 EXPECT_NEAR(v[2].y, kY + 3, 1e-9);
                 EXPECT_EQ(NewestName(g), Sj("２点で位置合せ"));
               }});

  // ---- Vertices ----
  s.push_back({"moving vertex 0 of a ring keeps the ring closed and moves the node", GEOM_POLYGON,
               [](Gen& g) {
                 Polygon(g, {Box(0, 0, 1, 1)}, 1);
                 Titles(g, 1);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 // The caller opens the group before MoveVertex, whose records then go into it.
                 // InsertVertex is used the same way further down, while MoveVertices and
                 // DeleteVerticesInArea are called without a group.
                 g.GetUndoLog()->BeginGroup(Sj("補間点の移動").c_str(), true);
                 g.MoveVertex(At(-0.5, -0.5), 1, 0, rects);
                 return rects.size() == 2;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points.front(), At(-0.5, -0.5));
                 // Vertex 0 and the last vertex of a ring are the same point, so both must follow
                 // the move or the ring would open.
                 EXPECT_EQ(g.Lines()[1].points.back(), At(-0.5, -0.5));
                 // A closed ring starts and ends at one place and has a single node there.
                 ASSERT_EQ(g.Nodes().Count(), 1);
                 EXPECT_EQ(g.Nodes()[1].x, kX - 0.5);
                 EXPECT_EQ(g.Polygons()[1].extent.xmin, kX - 0.5);
                 // The line's pair is complete before the polygon's pair begins, unlike moving a
                 // whole polygon, where the polygon's pair encloses those of its lines.
                 EXPECT_EQ(
                     NewestGroupKinds(*g.GetUndoLog()),
                     (std::vector<int>{UNDO_LINE_SAVED, UNDO_LINE_ADDED, UNDO_POLYGON_SAVED, UNDO_POLYGON_ADDED}));
               }});
  s.push_back({"inserting after the last vertex appends it and moves the node", GEOM_LINE,
               LineLayer({Path({{0, 0}, {1, 0}})}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 g.GetUndoLog()->BeginGroup(Sj("補間点の追加").c_str(), true);
                 // Vertices count from 0, so vertex 1 is the last of the two and the new point
                 // goes behind it, making (2, 0) the new end.
                 g.InsertVertex(At(2, 0), 1, 1, rects);
                 return rects.size() == 2;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points.back(), At(2, 0));
                 // One degree along a parallel is at most about 111 km, so the old line could not
                 // pass 150000. The length must have been measured again over two degrees.
                 EXPECT_GT(g.Lines()[1].length, 150000.0);
               }});
  s.push_back({"duplicates (A, A, B) become (A, B) without a new extent", GEOM_LINE,
               [](Gen& g) {
                 gentest::AddLine(g, Path({{0, 0}, {0, 0}, {1, 0}}), 1);
                 // This extent is deliberately false for the line. If the clean-up computed a new
                 // one, the value would change, so finding it intact proves that dropping a
                 // duplicate leaves the extent alone.
                 g.Lines()[1].extent = MapRect{0, 0, 9, 9};
                 Titles(g, 1);
                 g.BuildNodes();
               },
               CleanLineOne,
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}}));
                 EXPECT_EQ(g.Lines()[1].extent, (MapRect{0, 0, 9, 9}));
               }});
  s.push_back({"a spike (A, B, A, C) becomes (A, C) with a new extent", GEOM_LINE,
               LineLayer({Path({{0, 0}, {0, 5}, {0, 0}, {1, 0}})}), CleanLineOne, [](Gen& g) {
                 // The line runs from A to B and straight back. Removing B leaves A twice in a
                 // row, and those two become one.
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}}));
                 // The spike reached 5 degrees north, so the extent has to shrink to y = 0. Here
                 // the outline changes, which a plain duplicate does not do.
                 EXPECT_EQ(g.Lines()[1].extent.ymax, kY);
               }});
  s.push_back(
      {"deleting vertices in an area stops at 2 vertices a line and records the unchanged line once", GEOM_LINE,
       LineLayer({Path({{0, 0}, {1, 0}, {2, 0}}), Path({{0, 1}, {1, 1}, {2, 1}, {3, 1}}), Path({{0, 2}, {1, 2}})}),
       [](Gen& g) {
         std::vector<MapRect> rects;
         const int n = g.DeleteVerticesInArea({1, 2, 3}, {{0, 1, 2}, {1, 2}, {0}}, rects);
         return n == 3 && rects.size() == 5;
       },
       [](Gen& g) {
         // Vertices 0, 1 and 2 were all listed. Vertex 2 went first, which left 2 vertices and
         // ended the deletion. Going from the back also keeps the smaller indexes valid.
         EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}})) << "only the last listed vertex went";
         EXPECT_EQ(g.Lines()[2].points, Path({{0, 1}, {3, 1}}));
         EXPECT_EQ(g.Lines()[3].PointCount(), 2);
         EXPECT_EQ(NewestName(g), Sj("補間点の一括削除"));
       }});
  s.push_back({"deleting vertex 0 of a ring closes it over the new first vertex", GEOM_POLYGON,
               [](Gen& g) {
                 // A square of 2 by 2 with a gable on top: 4 + 1 = 5 square degrees. Vertex 0 is
                 // the corner (0, 0), stored again at the end.
                 Polygon(g, {Path({{0, 0}, {0, 2}, {1, 3}, {2, 2}, {2, 0}, {0, 0}})}, 1);
                 Titles(g, 1);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 return g.DeleteVerticesInArea({1}, {{0}}, rects) == 1;
               },
               [](Gen& g) {
                 // With (0, 0) gone the ring starts at (0, 2), so that point must also replace the
                 // old closing vertex.
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 2}, {1, 3}, {2, 2}, {2, 0}, {0, 2}}));
                 // The corner (2, 0) still lies at the bottom, so the lower edge of the extent
                 // does not move.
                 EXPECT_EQ(g.Polygons()[1].extent.ymin, kY);
                 // Cutting the corner takes the triangle (0, 0), (0, 2), (2, 0) of 2 square
                 // degrees. The tolerance of a tenth allows for a square degree not being exactly
                 // 1e10 square metres.
                 EXPECT_NEAR(g.Polygons()[1].area, 3.0e10, 0.3e10) << "5 square degrees less 2";
               }});
  s.push_back({"moving listed vertices of a ring moves its closing vertex with vertex 0", GEOM_POLYGON,
               [](Gen& g) {
                 Polygon(g, {Box(0, 0, 1, 1)}, 1);
                 Titles(g, 1);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 // Vertices 0 and 1 are listed and the closing vertex 4 is not. It must move all
                 // the same, or the ring would end at (0, 0) while starting at (-0.5, 0).
                 g.MoveVertices(-0.5, 0.0, {1}, {{0, 1}}, rects);
                 return rects.size() == 2;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{-0.5, 0}, {-0.5, 1}, {1, 1}, {1, 0}, {-0.5, 0}}));
                 EXPECT_EQ(NewestName(g), Sj("補間点の一括移動"));
               }});
  s.push_back({"deleting the vertex nearest a click from every line there", GEOM_LINE,
               LineLayer({Path({{0, 0}, {1, 0}, {2, 0}}), Path({{1, 1}, {1, 0}, {1, -1}}), Path({{0, 2}, {2, 2}})}),
               [](Gen& g) {
                 std::vector<int> changed;
                 std::vector<MapRect> rects;
                 return g.DeleteVertex(At(1, 0.00005), changed, rects, true) == 2 &&
                        changed == std::vector<int>{2, 1} && rects.size() == 4;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {2, 0}}));
                 EXPECT_EQ(g.Lines()[2].points, Path({{1, 1}, {1, -1}}));
                 EXPECT_EQ(NewestName(g), Sj("補間点の削除"));
               }});
  s.push_back(
      {"a vertex deleted at a pair keeps a line above 2 vertices", GEOM_LINE,
       LineLayer({Path({{0, 0}, {1, 0}, {2, 0}}), Path({{1, 0}, {1, 1}})}),
       [](Gen& g) {
         std::vector<int> changed;
         std::vector<MapRect> rects;
         return g.DeleteVertexPairs({2, 1}, {0, 1}, true, changed, rects) == 1 && changed == std::vector<int>{1};
       },
       [](Gen& g) {
         EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {2, 0}}));
         EXPECT_EQ(g.Lines()[2].PointCount(), 2) << "a two-vertex line keeps its vertices";
         EXPECT_EQ(NewestName(g), Sj("補間点の削除"));
       }});

  // ---- Lines ----
  s.push_back({"reversing a line rebuilds the node table", GEOM_LINE,
               LineLayer({Path({{0, 0}, {1, 0}, {2, 1}})}, ST_SELECTED),
               [](Gen& g) {
                 g.ReverseLine();
                 return true;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{2, 1}, {1, 0}, {0, 0}}));
                 for (int i = 1; i <= g.Nodes().Count(); ++i) {
                   const GENNODE& n = g.Nodes()[i];
                   ASSERT_EQ(n.lines.size(), 1u);
                   // A node lists a line as a positive number where the line starts and as a
                   // negative one where it ends. Reversing swaps the signs, so a table that was
                   // not rebuilt would fail here.
                   EXPECT_EQ(n.lines[0], n.x == kX + 2 ? 1 : -1) << "the line now starts at (2, 1)";
                 }
                 EXPECT_EQ(NewestName(g), Sj("線の反転"));
               }});
  s.push_back({"splitting on a segment shares the point and keeps UserID and attributes", GEOM_LINE,
               LineLayer({Path({{0, 0}, {2, 0}, {4, 0}})}, ST_NORMAL, 6),
               [](Gen& g) {
                 MapRect rect;
                 // The rectangle must reach x = 4, the far end of the original line, so it also
                 // covers the part that becomes the new line.
                 return g.SplitLineAtPosition(1, 4, 0, At(1, 0), rect) == 1 && rect.xmax == kX + 4;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}}));
                 EXPECT_EQ(g.Lines()[2].points, Path({{1, 0}, {2, 0}, {4, 0}}));
                 // Both parts carry UserID 6, where a newly added line would get 7.
                 EXPECT_EQ(g.Lines()[2].userId, 6);
                 EXPECT_EQ(g.GetAttribute(2)->texts[0], "a1");
                 EXPECT_EQ(g.Nodes().Count(), 3);
                 EXPECT_EQ(NewestName(g), Sj("線の分割"));
               }});
  s.push_back({"splitting where the line is clicked", GEOM_LINE,
               LineLayer({Path({{0, 0}, {2, 0}, {4, 0}}), Path({{0, 1}, {4, 1}})}),
               [](Gen& g) {
                 MapRect rect;
                 // The click is slightly off the line, but the check expects a split point at
                 // exactly (3, 0): the position is taken on the line and not from the click.
                 return g.SplitLine(At(3, 0.00005), rect) == 1;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {2, 0}, {3, 0}}));
                 EXPECT_EQ(g.Lines()[3].points, Path({{3, 0}, {4, 0}}));
               }});
  s.push_back({"splitting at an inner vertex", GEOM_LINE, LineLayer({Path({{0, 0}, {2, 0}, {4, 0}})}, ST_NORMAL, 6),
               [](Gen& g) {
                 MapRect rect;
                 return g.SplitLineAtPosition(1, 3, 1, At(2, 0), rect) == 1;
               },
               [](Gen& g) {
                 // The vertex (2, 0) already exists, so nothing is inserted. It is stored in both
                 // parts, and 3 vertices become 2 + 2.
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {2, 0}}));
                 EXPECT_EQ(g.Lines()[2].points, Path({{2, 0}, {4, 0}}));
               }});
  auto twoLines = [](std::vector<MapPoint> a, std::vector<MapPoint> b, std::vector<MapPoint> nodes) {
    return [a, b, nodes](Gen& g) {
      // The layer comes first because it builds the node table, and SelectNodeAt can mark only
      // nodes that exist. Both lines are selected as well, as the join expects its two lines and
      // their nodes to be chosen.
      LineLayer({a, b}, ST_SELECTED)(g);
      for (const MapPoint& n : nodes) SelectNodeAt(g, n);
    };
  };
  s.push_back({"joining head to head: the first line, then the second reversed", GEOM_LINE,
               twoLines(Path({{0, 0}, {1, 0}, {2, 0}}), Path({{4, 1}, {3, 0}, {2, 0}}), {At(2, 0)}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 int kept = 0, removed = 0;
                 // Both lines end at (2, 0). The first keeps its number and its attributes, and
                 // the second is reported as removed.
                 return g.JoinLines(rects, &kept, &removed) && kept == 1 && removed == 2;
               },
               [](Gen& g) {
                 // The shared point is stored once, so 3 + 3 vertices make 5.
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}));
                 EXPECT_EQ(g.Lines()[2].status, ST_DELETED);
                 EXPECT_EQ(g.GetAttribute(2)->status, ST_DELETED);
                 EXPECT_EQ(g.GetAttribute(1)->texts[0], "a1");
                 EXPECT_EQ(NewestName(g), Sj("線の結合"));
               }});
  s.push_back({"joining tail to tail: the second reversed, then the first", GEOM_LINE,
               twoLines(Path({{2, 0}, {3, 0}}), Path({{2, 0}, {1, 1}}), {At(2, 0)}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 // The two output pointers may be null when the caller does not need the numbers.
                 return g.JoinLines(rects, nullptr, nullptr);
               },
               [](Gen& g) {
                 // Both lines start at (2, 0), so the second has to be reversed and put in front
                 // for the vertices to run on without a jump.
                 EXPECT_EQ(g.Lines()[1].points, Path({{1, 1}, {2, 0}, {3, 0}}));
               }});
  s.push_back({"joining across two nodes keeps every vertex", GEOM_LINE,
               twoLines(Path({{0, 0}, {1, 0}}), Path({{2, 0}, {3, 1}}), {At(2, 0), At(1, 0)}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 return g.JoinLines(rects, nullptr, nullptr);
               },
               [](Gen& g) {
                 // The ends (1, 0) and (2, 0) are different places, so neither is a duplicate. All
                 // 4 vertices stay, and a new segment bridges the gap.
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
               }});
  auto lineAndCutter = [](std::vector<MapPoint> line, std::vector<MapPoint> cutter) {
    return LineLayer({line, cutter});
  };
  s.push_back({"extending the last end to the cutting line", GEOM_LINE,
               lineAndCutter(Path({{0, 0}, {1, 0}}), Path({{2, -1}, {2, 1}})),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 // The lists name the line and its cutter. The number after them picks the end to
                 // change, 1 for the first and 2 for the last, and the point is the click.
                 return g.ExtendTrimLine({1}, {2}, 2, At(2, 0), rects) && rects.size() == 1;
               },
               [](Gen& g) {
                 // An extension adds a vertex at the cutter. The old end (1, 0) stays as an inner
                 // vertex.
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}, {2, 0}}));
                 EXPECT_EQ(NewestName(g), Sj("線の延長・トリム"));
               }});
  s.push_back({"extending the first end", GEOM_LINE, lineAndCutter(Path({{0, 0}, {1, 0}}), Path({{-1, -1}, {-1, 1}})),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 return g.ExtendTrimLine({1}, {2}, 1, At(-1, 0), rects);
               },
               [](Gen& g) {
                 // At the first end the new vertex goes in front, so the direction of the line is
                 // kept.
                 EXPECT_EQ(g.Lines()[1].points, Path({{-1, 0}, {0, 0}, {1, 0}}));
               }});
  s.push_back({"trimming the last end at a crossing on the first segment leaves two vertices", GEOM_LINE,
               lineAndCutter(Path({{0, 0}, {2, 0}, {2, 2}}), Path({{1, -1}, {1, 1}})),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 return g.ExtendTrimLine({1}, {2}, 2, At(1, 0), rects);
               },
               [](Gen& g) {
                 // The crossing lies before vertex 1, so (2, 0) and (2, 2) both go and (1, 0)
                 // becomes the end. That leaves the two vertices a line needs.
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}}));
               }});
  s.push_back({"two lines extended at different ends in one step", GEOM_LINE,
               LineLayer({Path({{0, 0}, {1, 0}}), Path({{3, 1}, {4, 1}}), Path({{2, -1}, {2, 2}})}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 return g.ExtendTrimLine({1, 2}, {3, 3}, {2, 1}, At(2, 0.5), rects) && rects.size() == 2;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {1, 0}, {2, 0}}));
                 EXPECT_EQ(g.Lines()[2].points, Path({{2, 1}, {3, 1}, {4, 1}}));
                 // Both changes lie in one group, so one undo takes back the two.
                 EXPECT_EQ(g.GetUndoLog()->GetGroupCount(), 1);
               }});
  s.push_back({"an extension and a crossing equally far from the click: the line is trimmed", GEOM_LINE,
               lineAndCutter(Path({{0, 0}, {4, 0}}), Path({{2, -1}, {2, 1}, {6, 1}, {6, -1}})),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 // The cutter crosses the line at x = 2 and its extension at x = 6. Both are 2
                 // away from the click at x = 4, and the tie goes to the crossing on the line.
                 return g.ExtendTrimLine({1}, {2}, 2, At(4, 0), rects);
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Lines()[1].points, Path({{0, 0}, {2, 0}}));
               }});

  // ---- Polygons ----
  auto selectedPolygons = [](std::vector<std::vector<std::vector<MapPoint>>> polygons) {
    // Each entry is a list of rings, so one polygon can bring several. Polygon i gets UserID i and
    // title "a<i>", a match the merge scenarios use to trace where a result came from.
    return [polygons](Gen& g) {
      int userId = 0;
      for (const auto& rings : polygons) Polygon(g, rings, ++userId);
      Titles(g, static_cast<int>(polygons.size()));
      for (int i = 1; i <= g.Polygons().Count(); ++i) g.ToggleFeature(GEOM_POLYGON, i);
      g.BuildNodes();
    };
  };
  s.push_back({"two disjoint polygons become one multipart polygon, the larger one kept", GEOM_POLYGON,
               selectedPolygons({{Box(0, 0, 1, 1)}, {Box(3, 0, 5, 2)}}),
               [](Gen& g) {
                 MapRect rect;
                 std::vector<MapPoint> crossings;
                 std::vector<int> ids;
                 int result = 0;
                 // The boxes measure 1 and 4 square degrees, so polygon 2 is kept and returned as
                 // result. The ids name both inputs, and the rectangle spans them from x = 0 to x
                 // = 5.
                 return g.MakeMultipart(rect, crossings, ids, result) && result == 2 && crossings.empty() &&
                        ids == std::vector<int>{1, 2} && rect.xmin == kX && rect.xmax == kX + 5;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Polygons()[1].status, ST_DELETED);
                 EXPECT_EQ(g.GetAttribute(1)->status, ST_DELETED);
                 EXPECT_EQ(g.Polygons()[2].rings, (std::vector<std::int32_t>{1, 2}));
                 // Two parts of one ring each. The entries add up to the number of rings; a hole
                 // would instead give a single part of 2 rings.
                 EXPECT_EQ(g.Polygons()[2].ringsPerPart, (std::vector<std::int32_t>{1, 1}));
                 EXPECT_NE(g.Lines()[1].status, ST_DELETED) << "the ring line passes to the kept polygon";
                 EXPECT_EQ(NewestName(g), Sj("面のマルチパート化"));
               }});
  s.push_back({"polygons sharing an edge can be made multipart", GEOM_POLYGON,
               selectedPolygons({{Box(0, 0, 1, 1)}, {Box(1, 0, 2, 1)}}),
               [](Gen& g) {
                 MapRect rect;
                 std::vector<MapPoint> crossings;
                 std::vector<int> ids;
                 int result = 0;
                 // The common edge at x = 1 does not prevent the union, and it is not dissolved
                 // either: both rings remain.
                 return g.MakeMultipart(rect, crossings, ids, result) && result == 1;
               },
               [](Gen& g) { EXPECT_EQ(g.Polygons()[1].RingCount(), 2); }});
  s.push_back({"a drawn line splits a polygon and its neighbour receives the cut point", GEOM_POLYGON,
               [](Gen& g) {
                 // The boxes share the edge x = 2. The drawn line starts outside at x = -1 and
                 // ends on that edge at (2, 1), so it cuts the first box and merely touches the
                 // second.
                 Polygon(g, {Box(0, 0, 2, 2)}, 1);
                 Polygon(g, {Box(2, 0, 4, 2)}, 2);
                 Titles(g, 2);
                 g.BuildNodes();
               },
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 std::vector<MapPoint> crossings;
                 std::vector<int> ids;
                 return g.SplitPolygon(Path({{-1, 1}, {2, 1}}), rects, crossings, ids) && ids == std::vector<int>{1} &&
                        rects.size() == 2;
               },
               [](Gen& g) {
                 ASSERT_EQ(g.Polygons().Count(), 3);
                 // The new piece keeps the UserID and attributes of the polygon it was cut from,
                 // as with a split line.
                 EXPECT_EQ(g.Polygons()[3].userId, 1);
                 EXPECT_EQ(g.GetAttribute(3)->texts[0], "a1");
                 // The two pieces together must still cover the 4 square degrees of the original,
                 // within a tenth.
                 EXPECT_NEAR(g.Polygons()[1].area + g.Polygons()[3].area, 4.0 * 1.0e10, 4.0e9);
                 const GenVertices& b = g.Lines()[2].points;
                 EXPECT_NE(std::find(b.begin(), b.end(), At(2, 1)), b.end()) << "the shared boundary keeps the cut";
                 EXPECT_EQ(NewestName(g), Sj("ポリゴン分割"));
               }});
  s.push_back({"merging three polygons, two of them sharing an edge, gives two polygons", GEOM_POLYGON,
               selectedPolygons({{Box(0, 0, 1, 1)}, {Box(1, 0, 2, 1)}, {Box(5, 5, 6, 6)}}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 std::vector<int> ids, newIds;
                 // The two boxes with a common edge dissolve into one and the distant third stays
                 // apart, so three inputs give two results.
                 return g.MergePolygons(rects, ids, newIds) && ids == std::vector<int>{1, 2, 3} && newIds.size() == 2 &&
                        rects.size() == 2;
               },
               [](Gen& g) {
                 // Every input is deleted, even the box that merged with nothing. The results are
                 // new records, 4 and 5.
                 for (int i = 1; i <= 3; ++i) EXPECT_EQ(g.Polygons()[i].status, ST_DELETED);
                 std::vector<std::string> titles;
                 for (int i = 4; i <= 5; ++i) {
                   EXPECT_EQ(g.Polygons()[i].status, ST_NORMAL);
                   EXPECT_EQ(g.GetAttribute(i)->status, ST_NORMAL);
                   titles.push_back(g.GetAttribute(i)->texts[0]);
                   // The title must come from the same source polygon as the UserID, so UserID 3
                   // has to carry "a3".
                   EXPECT_EQ(g.GetAttribute(i)->texts[0], "a" + std::to_string(g.Polygons()[i].userId));
                 }
                 // The order of the two results is not prescribed, so the titles are sorted. "a3"
                 // then comes last, and the other one is from the merged pair.
                 std::sort(titles.begin(), titles.end());
                 EXPECT_EQ(titles[1], "a3");
                 EXPECT_EQ(NewestName(g), Sj("面の結合"));
               }});
  // An L of a hair's width: no probe of the label search lands inside it, a line between its vertex heights
  // does.
  const std::vector<MapPoint> hairL = Path({{0, 0}, {0, 1}, {1e-7, 1}, {1e-7, 1e-7}, {1, 1e-7}, {1, 0}, {0, 0}});
  s.push_back({"a merged hair-thin ring keeps its polygon and area, and its label point lies inside", GEOM_POLYGON,
               selectedPolygons({{Box(3, 0, 4, 1)}, {hairL}}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 std::vector<int> ids, newIds;
                 return g.MergePolygons(rects, ids, newIds) && newIds.size() == 2;
               },
               [](Gen& g) {
                 int hair = 0;
                 // The inputs are polygons 1 and 2 and the results 3 and 4. The thin one is
                 // recognised by its UserID 2, since its position is not prescribed.
                 for (int i = 3; i <= 4; ++i) {
                   if (g.Polygons()[i].userId == 2) hair = i;
                 }
                 // Index 0 would mean that the thin ring was lost in the merge, and the checks
                 // below could not use it.
                 ASSERT_NE(hair, 0);
                 EXPECT_EQ(g.IsInPolygonPart(g.Polygons()[hair].label, hair, 0, 0), 1);
                 // Each arm is about a centimetre wide and one degree long, roughly 1000 square
                 // metres, so the whole comes to about 2000. An area rounded away to zero would
                 // fail.
                 EXPECT_GT(g.Polygons()[hair].area, 1000.0);
                 EXPECT_EQ(g.GetAttribute(hair)->texts[0], "a2");
               }});
  s.push_back({"a polygon inside another selected one becomes its hole", GEOM_POLYGON,
               selectedPolygons({{Box(1, 1, 2, 2)}, {Box(0, 0, 4, 4)}}),
               [](Gen& g) {
                 std::vector<MapRect> rects;
                 std::vector<MapPoint> crossings;
                 std::vector<int> merged, result;
                 // The small box is polygon 1 and the large one polygon 2. The result is the
                 // enclosing polygon, found by position and not by order.
                 return g.MakeHoles(rects, crossings, merged, result) && result == std::vector<int>{2} &&
                        merged.size() == 2;
               },
               [](Gen& g) {
                 EXPECT_EQ(g.Polygons()[1].status, ST_DELETED);
                 EXPECT_EQ(g.GetAttribute(1)->status, ST_DELETED);
                 EXPECT_EQ(g.Polygons()[2].rings, (std::vector<std::int32_t>{2, 1}));
                 // One part with two rings is what makes the second ring a hole and not a separate
                 // part.
                 EXPECT_EQ(g.Polygons()[2].ringsPerPart, std::vector<std::int32_t>{2});
                 // The hole counts against the area: 16 - 1 = 15 square degrees.
                 EXPECT_NEAR(g.Polygons()[2].area, 15.0 * 1.0e10, 1.5e10);
                 EXPECT_EQ(NewestName(g), Sj("面の中抜き"));
               }});
  s.push_back({"releasing a hole and a multipart", GEOM_POLYGON,
               selectedPolygons({{Box(0, 0, 4, 4), Box(1, 1, 2, 2)}, {Box(5, 0, 6, 1), Box(7, 0, 8, 1)}}),
               [](Gen& g) {
                 g.Polygons()[2].ringsPerPart = {1, 1};
                 std::vector<MapRect> rects;
                 std::vector<int> ids;
                 int multiparts = 0, holed = 0;
                 return g.ReleaseHolesAndMultipart(rects, ids, multiparts, holed) && multiparts == 1 && holed == 1 &&
                        rects.size() == 2;
               },
               [](Gen& g) {
                 ASSERT_EQ(g.Polygons().Count(), 4);
                 // The hole becomes a polygon of its own and so does the second part, so 2
                 // polygons with 2 rings each end as 4 with one ring.
                 for (int i = 1; i <= 4; ++i) EXPECT_EQ(g.Polygons()[i].RingCount(), 1) << i;
                 EXPECT_EQ(NewestName(g), Sj("面の中抜け・マルチパート解除"));
               }});
  return s;
}

}  // namespace

// Runs each row through one cycle: build, picture, edit, check, picture, undo, redo. Comparing
// whole pictures catches changes outside the fields a row checks itself. A failed ASSERT here ends
// the test for the remaining rows too, and the trace names the row it happened in.
TEST(GenEditScenarios, EachEditUndoesAndRedoesExactly) {
  vntest::ScopedMessageBoxes boxes;
  ScopedStubForms forms;
  // Some edits open a modal dialog, such as the form of a new annotation. The hook presses OK at
  // once, since nobody is there to answer. It must be in place before the first edit runs.
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  for (const Scenario& sc : Scenarios()) {
    SCOPED_TRACE(sc.name);
    Gen g;
    MakeEditLayer(g, sc.kind);
    sc.build(g);
    // Taken after the build, so the starting state includes selections and nodes.
    const std::string before = Picture(g);
    ASSERT_TRUE(sc.edit(g));
    // The second picture is taken after the check, so a check must only read. Anything it changed
    // would count as part of the edit and be demanded of redo.
    sc.check(g);
    const std::string after = Picture(g);
    // An edit that changed nothing would pass the undo and redo comparisons without proving
    // anything.
    EXPECT_NE(before, after);
    ASSERT_TRUE(ApplyStep(g.GetUndoLog()));
    EXPECT_EQ(Picture(g), before) << "after undo";
    // Redo has a step to apply only after the undo above, so the two cannot change places.
    ASSERT_TRUE(ApplyStep(g.GetRedoLog()));
    EXPECT_EQ(Picture(g), after) << "after redo";
    // After undo and redo the step is back in the undo log and the redo log is empty. A count
    // above 1 would mean that the edit had split into several steps.
    EXPECT_EQ(g.GetUndoLog()->GetGroupCount(), 1);
    EXPECT_EQ(g.GetRedoLog()->GetGroupCount(), 0);
  }
  // No edit in the table may raise a message box. One that refused its input with a message would
  // show up here.
  EXPECT_TRUE(boxes.Boxes().empty());
}
