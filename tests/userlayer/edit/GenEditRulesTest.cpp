// The refusals and side rules of the user layer's edits: what a cancelled form, a refused edit or a
// missing selection leaves behind (nothing, and no undo group), the forms and defaults of the adds, the
// DBF side of a table-backed layer, the clipboard formats, and a new layer saved after its first add.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "platform/windows/Dialog.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"
#include "view/PuxDraw.h"

using namespace genedit;
using vntest::Sj;

namespace {

// The state of both logs, to show that a refused edit left them alone.
struct LogState {
  // Lengths are kept beside the group counts, since an entry appended to an existing group would
  // change only the length.
  int undoGroups, undoLength, redoGroups, redoLength;
  // The defaulted comparison covers all four numbers and lets EXPECT_EQ take the struct directly.
  friend bool operator==(const LogState&, const LogState&) = default;
};

LogState Logs(const Gen& g) {
  return LogState{g.GetUndoLog()->GetGroupCount(), g.GetUndoLog()->GetLength(), g.GetRedoLog()->GetGroupCount(),
                  g.GetRedoLog()->GetLength()};
}

// A layer with one step in each log, so that a new group would show in both.
void GiveBothLogsAStep(Gen& g) {
  // The ids 99 and 98 name no feature of the test layers. The steps are only counted and must not
  // be applied.
  g.GetUndoLog()->BeginGroup("a", true);
  g.GetUndoLog()->AppendMarker(UNDO_POINT_ADDED, 99);
  g.GetRedoLog()->BeginGroup("b", false);
  g.GetRedoLog()->AppendMarker(UNDO_POINT_ADDED, 98);
}

// A table-backed layer as far as the edits see it: a DBF row per feature.
class DbfGen : public Gen {
 public:
  // Answers true so that the edits treat the layer as table-backed and call the three overrides
  // below, which note their arguments and write no table.
  bool HasDbfTable() const override { return true; }
  // The result is the number of rows appended so far, 1 for the first call. It does not count
  // features the layer had before, so it can differ from the new feature's index.
  int AppendDbfRecord(const Gen* source) override {
    appended.push_back(source);
    return static_cast<int>(appended.size());
  }
  // Pairs are kept as target first, source second: {2, 1} means row 2 was filled from row 1.
  void CopyDbfRecord(int to, int from) override { copied.emplace_back(to, from); }
  void CopyDbfRecordFrom(int to, const Gen&, int from) override { copiedFrom.emplace_back(to, from); }
  std::vector<const Gen*> appended;
  std::vector<std::pair<int, int>> copied;
  std::vector<std::pair<int, int>> copiedFrom;
};

}  // namespace

// ---- Adds ---------------------------------------------------------------------------------------------------------

TEST(GenEditRules, ACancelledFormLeavesTheTablesAndBothLogsAsTheyWere) {
  // The same four expectations run for each kind of feature, with the add itself passed in as a
  // function. A cancelled add has to take back whatever it put into the tables before the form
  // came up.
  ScopedStubForms forms;
  // Presses Cancel in the user's place as soon as a modal form opens, so the add returns without
  // waiting.
  vntest::ScopedModalHook cancel([](vn::CDialog& d) { d.PressCancel(); });
  struct Case {
    int kind;
    std::function<int(Gen&)> add;
  };
  const std::vector<Case> cases = {
      {GEOM_POINT, [](Gen& g) { return g.AddPoint(At(0, 0), nullptr); }},
      {GEOM_LINE,
       [](Gen& g) {
         return g.AddLine(Path({{0, 0}, {1, 1}}));
       }},
      {GEOM_POLYGON, [](Gen& g) { return g.AddPolygon(Box(0, 0, 1, 1)); }},
      {GEOM_TEXT, [](Gen& g) { return g.AddText(At(0, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Gen g;
    MakeEditLayer(g, c.kind);
    GiveBothLogsAStep(g);
    const LogState logs = Logs(g);
    // Read before the add because the stub forms keep counting across all four cases.
    const int made = forms.made;
    // Features count from 1, so 0 means that nothing was added.
    EXPECT_EQ(c.add(g), 0);
    EXPECT_EQ(forms.made, made + 1) << "the form was shown";
    EXPECT_EQ(Logs(g), logs);
    EXPECT_EQ(g.GetRecordCount(), 0);
    // On a polygon layer this also proves that the ring drawn for the cancelled polygon is gone
    // from the line table.
    EXPECT_EQ(g.Lines().Count(), 0);
    // The first add made the placeholder 0 and record 1; only record 1 goes.
    EXPECT_EQ(g.Attributes().size(), 1u);
  }
}

// The callback plays the user who edits the form: its values must reach the stored point and
// record as well as the layer's display settings.
TEST(GenEditRules, FormValuesAreStoredAndBecomeTheNextDefaults) {
  ScopedStubForms forms;
  forms.point = [](GENPNT& p, GENATR& a) {
    p.color = 0x123456;
    p.mark = 42;
    a.texts[0] = "stored";
  };
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  Gen g;
  MakeEditLayer(g, GEOM_POINT);
  g.SetDrawer(std::make_unique<PuxDraw>(nullptr, &g));
  ASSERT_EQ(g.AddPoint(At(0, 0), nullptr), 1);
  EXPECT_EQ(g.Points()[1].color, 0x123456u);
  EXPECT_EQ(g.GetAttribute(1)->texts[0], "stored");
  EXPECT_EQ(g.GetDisplaySettings().pointColor, 0x123456u);
  EXPECT_EQ(g.GetDisplaySettings().pointMark, 42);
  // Without a callback the form confirms what it was given, so the mark 42 on the second point can
  // come only from the defaults left by the first.
  forms.point = nullptr;
  ASSERT_EQ(g.AddPoint(At(1, 0), nullptr), 2);
  EXPECT_EQ(g.Points()[2].mark, 42) << "the next point starts with the defaults";
  EXPECT_EQ(g.Points()[2].userId, 2);
}

// No stub forms are set up here, so there is no form to confirm. The add must then succeed by
// itself and still open its undo group.
TEST(GenEditRules, WithoutFormsAnAddGoesAheadWithTheDefaults) {
  Gen g;
  MakeEditLayer(g, GEOM_LINE);
  EXPECT_EQ(g.AddLine(Path({{0, 0}, {1, 1}})), 1);
  EXPECT_EQ(g.GetUndoLog()->GetGroupCount(), 1);
}

// Attribute layout 1 sends the line to the road form. On a photo point the field texts[1] holds a
// ten-character date; here it must stay empty.
TEST(GenEditRules, ARoadLayerAddsLinesThroughTheRoadFormWithoutADate) {
  ScopedStubForms forms;
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  Gen g;
  MakeEditLayer(g, GEOM_LINE);
  g.SetAttrLayout(1);
  ASSERT_EQ(g.AddLine(Path({{0, 0}, {1, 1}})), 1);
  EXPECT_EQ(forms.roadForms, 1);
  EXPECT_TRUE(g.GetAttribute(1)->texts[1].empty());
}

// A line needs two points and a ring four, counted after closing. Two points close to three and
// are refused; (0, 0), (1, 1), (0, 0) is closed already and stays at three; (0, 0), (1, 1), (1, 0)
// closes to four and is accepted.
TEST(GenEditRules, TooFewPointsAreRefusedWithoutAForm) {
  ScopedStubForms forms;
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  Gen line;
  MakeEditLayer(line, GEOM_LINE);
  EXPECT_EQ(line.AddLine(Path({{0, 0}})), 0);
  Gen polygon;
  MakeEditLayer(polygon, GEOM_POLYGON);
  EXPECT_EQ(polygon.AddPolygon(Path({{0, 0}, {1, 1}})), 0);
  EXPECT_EQ(polygon.AddPolygon(Path({{0, 0}, {1, 1}, {0, 0}})), 0) << "a ring of 3 points";
  // Checked before the accepted polygon below, because that add may show a form of its own.
  EXPECT_EQ(forms.made, 0);
  EXPECT_EQ(polygon.AddPolygon(Path({{0, 0}, {1, 1}, {1, 0}})), 1) << "closed here: 4 points";
  EXPECT_EQ(polygon.Lines()[1].PointCount(), 4);
}

// The layer starts with no attribute records at all, and the first add has to create what both
// file formats need for writing. The point is then read back from the text and from the binary
// file with the same expectations.
TEST(GenEditRules, ANewLayerWithOneAddedPointSavesAndReadsBack) {
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  MakeEditLayer(g, GEOM_POINT);
  ASSERT_TRUE(g.Attributes().empty()) << "a new layer has no record 0";
  ASSERT_EQ(g.AddPoint(At(0.5, 0.25), nullptr), 1);
  // Japanese text, to see that its bytes survive both formats.
  g.GetAttribute(1)->texts[0] = Sj("最初の点");
  const std::string gen = dir.Path() + "new.gen";
  const std::string vnt = dir.Path() + "new.vnt";
  ASSERT_EQ(g.Write(gen.c_str()), FR_SUCCESS);
  ASSERT_EQ(g.WriteBinary(vnt.c_str()), FR_SUCCESS);
  Gen text;
  ASSERT_EQ(text.Read(gen.c_str()), FR_SUCCESS);
  Gen binary;
  ASSERT_EQ(binary.LoadVnt(vnt.c_str()), FR_SUCCESS);
  for (const Gen* back : {&text, &binary}) {
    ASSERT_EQ(back->GetPointCount(), 1);
    // At counts from the base point, so At(0.5, 0.25) lies at kX + 0.5.
    EXPECT_DOUBLE_EQ(back->Points()[1].x, kX + 0.5);
    EXPECT_EQ(back->Points()[1].userId, 1);
    EXPECT_EQ(back->GetAttribute(1)->texts[0], Sj("最初の点"));
    // Compared with the original record and not with a fixed text, since this field is filled by
    // the add itself.
    EXPECT_EQ(back->GetAttribute(1)->texts[1], g.GetAttribute(1)->texts[1]);
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

// ---- Refusals that record nothing ------------------------------------------------------------------------------

TEST(GenEditRules, EditsWithNothingToDoOpenNoGroup) {
  // Lives through the whole test, so the last check covers every call: none of them may show a
  // message.
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  MakeEditLayer(g, GEOM_LINE);
  // One line is locked and the other is normal, so neither is selected and the edits that work on
  // the selection find nothing.
  gentest::AddLine(g, Path({{0, 0}, {1, 0}}), 1, ST_LOCKED);
  gentest::AddLine(g, Path({{0, 1}, {1, 1}}), 2);
  // Three records for two lines: index 0 is a placeholder, so a layer needs one record more than
  // it has features.
  gentest::AddEmptyAttributes(g, 3);
  g.BuildNodes();
  GiveBothLogsAStep(g);
  const LogState logs = Logs(g);
  const std::string picture = Picture(g);
  std::vector<int> ids;
  std::vector<MapRect> rects;
  // These three calls return nothing to check, so a change would show only in the logs and the
  // picture compared at the end.
  g.DeleteSelected(1);
  g.CopySelected(1, 1);
  g.MoveSelected(1, 1);
  EXPECT_FALSE(g.ScaleSelected(At(0, 0), 2, 2));
  EXPECT_FALSE(g.RotateSelected(At(0, 0), 1));
  g.ReverseLine();
  EXPECT_FALSE(g.JoinLines(rects, nullptr, nullptr));
  // The vertex commands take explicit lists instead of the selection; empty lists must leave the
  // logs alone as well.
  EXPECT_EQ(g.DeleteVerticesInArea({}, {}, rects), 0);
  std::vector<int> changed;
  EXPECT_EQ(g.DeleteVertexPairs({}, {}, true, changed, rects), 0);
  EXPECT_EQ(Logs(g), logs);
  EXPECT_EQ(Picture(g), picture);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// A clean-up that would go below the minimum is dropped as a whole. Taking the spike out of (0,
// 0), (1, 0), (0, 0), (0, 1), (0, 0) would leave three points, so all five stay. In the last case
// only the repeated (0, 1) goes: six points become the five of a closed box.
TEST(GenEditRules, NoCleanUpLeavesALineUnderTwoVerticesOrARingUnderFourPoints) {
  struct Case {
    const char* name;
    int kind;
    std::vector<MapPoint> before;
    std::vector<MapPoint> after;
  };
  const std::vector<Case> cases = {
      {"a line of one point twice", GEOM_LINE, Path({{0, 0}, {0, 0}}), Path({{0, 0}, {0, 0}})},
      {"a line that is one spike", GEOM_LINE, Path({{0, 0}, {1, 0}, {0, 0}}), Path({{0, 0}, {1, 0}, {0, 0}})},
      {"a ring whose spike leaves three points", GEOM_POLYGON, Path({{0, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 0}}),
       Path({{0, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 0}})},
      {"a ring with a repeated vertex", GEOM_POLYGON, Path({{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}),
       Box(0, 0, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    MakeEditLayer(g, c.kind);
    // Only a line is added, for the ring cases too, because the clean-up takes the index of a
    // line.
    gentest::AddLine(g, c.before, 1);
    g.RemoveDuplicateVertices(1);
    EXPECT_EQ(g.Lines()[1].points, c.after);
  }

  // A ring of 4 points keeps them when its vertices are deleted in an area; its rectangle is still listed.
  Gen ring;
  MakeEditLayer(ring, GEOM_POLYGON);
  gentest::AddPolygon(ring, {Path({{0, 0}, {0, 1}, {1, 0}, {0, 0}})}, 1);
  std::vector<MapRect> rects;
  // The result is 1 although the ring has its four points afterwards, so it must not be read as a
  // number of removed vertices.
  EXPECT_EQ(ring.DeleteVerticesInArea({1}, {{0, 1}}, rects), 1);
  EXPECT_EQ(ring.Lines()[1].PointCount(), 4);
  EXPECT_EQ(rects.size(), 1u);
}

// Refusals that depend on the numbers passed in, not on the selection: the one point is selected
// throughout, so a call that got past its checks would move it and open a group.
TEST(GenEditRules, ScalingAndAlignmentRefuseCoincidentReferencePoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Gen g;
  MakeEditLayer(g, GEOM_POINT);
  gentest::AddPoint(g, kX + 1, kY + 1, 1, ST_SELECTED);
  gentest::AddEmptyAttributes(g, 2);
  GiveBothLogsAStep(g);
  const LogState logs = Logs(g);
  // Every pair has one unusable factor, zero, NaN or infinite, beside a usable one. The bad one
  // sits now in x and now in y, so a check of one axis alone would let a pair through.
  for (const auto& [sx, sy] : std::vector<std::pair<double, double>>{{0, 1}, {1, 0}, {nan, 1}, {1, inf}, {-inf, 2}}) {
    EXPECT_FALSE(g.ScaleSelected(At(0, 0), sx, sy)) << sx << " " << sy;
  }
  EXPECT_FALSE(g.RotateSelected(At(0, 0), nan));
  std::vector<int> ids;
  // Sources are the first and third argument, targets the second and fourth. Here both sources are
  // (0, 0), which gives no direction or length to align; in the next call both targets are (1, 1).
  EXPECT_FALSE(g.AlignTwoPoints(At(0, 0), At(1, 1), At(0, 0), At(2, 2), ids)) << "one source point twice";
  EXPECT_FALSE(g.AlignTwoPoints(At(0, 0), At(1, 1), At(1, 0), At(1, 1), ids)) << "one target point twice";
  // 100,000 pixels a degree: 0.000009 degrees is under a pixel.
  EXPECT_FALSE(g.AlignTwoPoints(At(0, 0), At(1, 1), At(0.000009, 0), At(2, 2), ids)) << "sources within a pixel";
  // The targets are 0.000009 degrees apart in x, which at 100,000 pixels a degree is 0.9 pixel.
  // They count as one point although their coordinates differ.
  EXPECT_FALSE(g.AlignTwoPoints(At(0, 0), At(1, 1), At(1, 0), At(1.000009, 1), ids)) << "targets within a pixel";
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(Logs(g), logs);
  // Exact equality is meant: a refused edit must not even move the point away and back, which
  // could change the last digits.
  EXPECT_EQ(g.Points()[1].x, kX + 1);
  EXPECT_TRUE(std::isfinite(g.Points()[1].y));

  // Built without MakeEditLayer, so it lacks the transformation the other layers get. The point is
  // selected and the factors are valid, which leaves the missing transformation as the only ground
  // for refusal.
  Gen untransformed;
  untransformed.SetGeomType(GEOM_POINT);
  gentest::AddPoint(untransformed, kX, kY, 1, ST_SELECTED);
  EXPECT_FALSE(untransformed.ScaleSelected(At(0, 0), 2, 2)) << "scaling works in device units";
  EXPECT_EQ(untransformed.GetUndoLog()->GetGroupCount(), 0);

  // An annotation layer set up for editing and with a selected text, so the refusal comes from the
  // kind of the layer.
  Gen annotations;
  MakeEditLayer(annotations, GEOM_TEXT);
  annotations.Texts().Append()->status = ST_SELECTED;
  EXPECT_FALSE(annotations.ScaleSelected(At(0, 0), 2, 2));
  EXPECT_EQ(annotations.GetUndoLog()->GetGroupCount(), 0);
}

// Each row breaks one condition of a join: exactly two selected lines, one or two selected nodes,
// and each node at an end of the lines to be joined. The call has to return before it opens a
// group.
TEST(GenEditRules, JoiningNeedsTwoLinesMeetingWithTheirEndsAtTheSelectedNodes) {
  struct Case {
    const char* name;
    std::vector<std::vector<MapPoint>> lines;
    std::vector<MapPoint> nodes;
  };
  const std::vector<Case> cases = {
      {"one line", {Path({{0, 0}, {1, 0}})}, {At(1, 0)}},
      {"three lines", {Path({{0, 0}, {1, 0}}), Path({{1, 0}, {2, 0}}), Path({{1, 0}, {1, 1}})}, {At(1, 0)}},
      {"no node", {Path({{0, 0}, {1, 0}}), Path({{1, 0}, {2, 0}})}, {}},
      {"three nodes", {Path({{0, 0}, {1, 0}}), Path({{1, 0}, {2, 0}})}, {At(0, 0), At(1, 0), At(2, 0)}},
      // The node is where the second line ends but only passes through the first.
      {"a node inside a line", {Path({{0, 0}, {1, 0}, {2, 0}}), Path({{1, 1}, {1, 0}})}, {At(1, 0)}},
      {"two nodes, one inside a line", {Path({{0, 0}, {1, 0}, {2, 0}}), Path({{3, 0}, {4, 0}})}, {At(1, 0), At(3, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    MakeEditLayer(g, GEOM_LINE);
    for (const auto& pts : c.lines) gentest::AddLine(g, pts, 1, ST_SELECTED);
    gentest::AddEmptyAttributes(g, static_cast<int>(c.lines.size()) + 1);
    g.BuildNodes();
    // A node that is no line end is none of the table's; a lone one stands in for the selection.
    for (const MapPoint& n : c.nodes) {
      // The coordinates can be compared exactly because the lines and the wanted nodes come from
      // the same numbers.
      bool found = false;
      for (int i = 1; i <= g.Nodes().Count(); ++i) {
        if (g.Nodes()[i].x == n.x && g.Nodes()[i].y == n.y) {
          g.Nodes()[i].status = ST_SELECTED;
          found = true;
        }
      }
      // Of these rows only the last one gets here, for (1, 0), where its first line passes through
      // and no line ends.
      if (!found) {
        GENNODE* added = g.Nodes().Append();
        added->x = n.x;
        added->y = n.y;
        added->status = ST_SELECTED;
      }
    }
    // Taken after the nodes were selected and possibly added, so any difference later comes from
    // the join alone.
    const std::string picture = Picture(g);
    std::vector<MapRect> rects;
    EXPECT_FALSE(g.JoinLines(rects, nullptr, nullptr));
    EXPECT_EQ(g.GetUndoLog()->GetGroupCount(), 0);
    EXPECT_EQ(Picture(g), picture);
  }
}

// (2, 0) is the last of the three vertices, and a split there would leave a piece without length.
// The result 0 means that no new line was made, and the user is told why.
TEST(GenEditRules, SplittingAtAnEndVertexIsRefusedWithItsMessage) {
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  MakeEditLayer(g, GEOM_LINE);
  gentest::AddLine(g, Path({{0, 0}, {1, 0}, {2, 0}}), 1);
  gentest::AddEmptyAttributes(g, 2);
  MapRect rect;
  EXPECT_EQ(g.SplitLineAtPosition(1, 2, 2, At(2, 0), rect), 0);
  EXPECT_EQ(boxes.OnlyText(), Sj("端点では分割できません。"));
  EXPECT_EQ(g.GetUndoLog()->GetGroupCount(), 0);
  EXPECT_EQ(g.Lines().Count(), 1);
}

// This command opens its group before it looks for a candidate, unlike the refusals above. When
// none is found the group is dropped again, but the redo log has been emptied by then and does not
// come back. That is why the two logs are checked one by one here and not compared as a LogState.
TEST(GenEditRules, ExtendOrTrimWithoutACandidateDropsItsGroup) {
  Gen g;
  MakeEditLayer(g, GEOM_LINE);
  gentest::AddLine(g, Path({{0, 0}, {1, 0}}), 1);
  gentest::AddLine(g, Path({{5, 5}, {6, 6}}), 2);
  gentest::AddLine(g, Path({{0, 1}, {1, 1}, {1, 2}}), 3);
  gentest::AddEmptyAttributes(g, 4);
  GiveBothLogsAStep(g);
  std::vector<MapRect> rects;
  // No extension meets line 2 and the lines do not cross; a trim that would leave one vertex is refused.
  EXPECT_FALSE(g.ExtendTrimLine({1, 1}, {2, 1}, 2, At(5, 5), rects));
  EXPECT_EQ(g.GetUndoLog()->GetGroupCount(), 1) << "only the earlier step";
  EXPECT_EQ(g.GetRedoLog()->GetGroupCount(), 0) << "opening the group emptied the redo log";
  MapRect rect;
  gentest::AddLine(g, Path({{0, 2}, {2, 2}}), 4);
  EXPECT_FALSE(g.ExtendTrimOne(rect, 3, 4, 1, At(1, 2))) << "a trim at end 1 at the last vertex leaves one";
  EXPECT_TRUE(rects.empty());
}

// A cut has to cross the border of one polygon exactly twice and must not cross itself. The first
// line runs across at y = 1 and back at y = 3, which makes four crossings. The last one enters at
// (0, 1) and leaves at (4, 2), as a valid cut would, but meets itself at (2, 2).
TEST(GenEditRules, PolygonSplitsRefuseLinesThatDoNotCutInTwo) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::vector<MapPoint>>> polygons;
    // Number of the polygon to lock. Polygons count from 1, so 0 locks none.
    int locked;
    std::vector<MapPoint> drawn;
    // Null for a refusal that shows no message box.
    const char* message;
    bool selfCrossing;
  };
  const std::vector<Case> cases = {
      {"four crossings",
       {{Box(0, 0, 4, 4)}},
       0,
       Path({{-1, 1}, {5, 1}, {5, 3}, {-1, 3}}),
       "２分割になるように線を引いて下さい。",
       false},
      {"a holed polygon",
       {{Box(0, 0, 4, 4), Box(1, 1, 3, 3)}},
       0,
       Path({{-1, 0.5}, {5, 0.5}}),
       "中抜け・マルチパートを解除してから実行して下さい。",
       false},
      {"a locked polygon", {{Box(0, 0, 4, 4)}}, 1, Path({{-1, 1}, {5, 1}}), nullptr, false},
      {"a line that misses", {{Box(0, 0, 4, 4)}}, 0, Path({{-1, 5}, {5, 5}}), nullptr, false},
      {"a cut that crosses itself",
       {{Box(0, 0, 4, 4)}},
       0,
       Path({{-1, 1}, {2, 1}, {2, 3}, {1, 2}, {3, 2}, {5, 2}}),
       nullptr,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, since OnlyText expects exactly one message.
    vntest::ScopedMessageBoxes boxes;
    Gen g;
    MakeEditLayer(g, GEOM_POLYGON);
    int userId = 0;
    for (const auto& rings : c.polygons) gentest::AddPolygon(g, rings, ++userId);
    if (c.polygons.front().size() > 1) g.BuildRingParts(1);
    if (c.locked) g.Polygons()[c.locked].status = ST_LOCKED;
    gentest::AddEmptyAttributes(g, 2);
    const std::string picture = Picture(g);
    std::vector<MapRect> rects;
    std::vector<MapPoint> crossings;
    std::vector<int> ids;
    EXPECT_FALSE(g.SplitPolygon(c.drawn, rects, crossings, ids));
    EXPECT_EQ(rects.size(), 1u) << "the drawn line's extent";
    // The list is filled only for a cut that crosses itself; the other refusals leave it empty,
    // including the one with four border crossings.
    EXPECT_EQ(crossings.empty(), !c.selfCrossing);
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
    EXPECT_EQ(g.GetUndoLog()->GetGroupCount(), 0);
    EXPECT_EQ(Picture(g), picture);
  }
}

// Four layers, each failing the polygon commands for a different reason: crossing rings, too few
// selected, nothing inside, and a hole already there. One set of output variables serves all
// calls, so a list must be cleared before its size is tested again.
TEST(GenEditRules, PolygonCommandsRefusedBeforeTheirGroup) {
  vntest::ScopedMessageBoxes boxes;
  auto layer = [](std::vector<std::vector<std::vector<MapPoint>>> polygons, bool selectAll) {
    auto g = std::make_unique<Gen>();
    MakeEditLayer(*g, GEOM_POLYGON);
    int userId = 0;
    for (const auto& rings : polygons) gentest::AddPolygon(*g, rings, ++userId);
    gentest::AddEmptyAttributes(*g, static_cast<int>(polygons.size()) + 1);
    // Selects every polygon or just the first, using the toggle on features that start out
    // unselected.
    for (int i = 1; i <= (selectAll ? g->Polygons().Count() : 1); ++i) g->ToggleFeature(GEOM_POLYGON, i);
    return g;
  };
  MapRect rect;
  std::vector<MapRect> rects;
  std::vector<MapPoint> crossings;
  std::vector<int> ids, more;
  int result = 0, multiparts = 0, holed = 0;

  // The borders of the two boxes meet at (2, 1) and (1, 2). Both commands refuse and hand back
  // these points.
  auto crossing = layer({{Box(0, 0, 2, 2)}, {Box(1, 1, 3, 3)}}, true);
  EXPECT_FALSE(crossing->MakeMultipart(rect, crossings, ids, result));
  EXPECT_EQ(crossings.size(), 2u) << "the two points where the rings cross";
  // Without this the two points of the first call could be mistaken for those of the second.
  crossings.clear();
  EXPECT_FALSE(crossing->MakeHoles(rects, crossings, ids, more));
  EXPECT_EQ(crossings.size(), 2u);
  EXPECT_EQ(crossing->GetUndoLog()->GetGroupCount(), 0);

  // Only the first of two polygons is selected. The combining commands need a second one, and the
  // releasing command finds neither a hole nor a second part.
  auto single = layer({{Box(0, 0, 2, 2)}, {Box(5, 5, 6, 6)}}, false);
  crossings.clear();
  EXPECT_FALSE(single->MakeMultipart(rect, crossings, ids, result));
  EXPECT_FALSE(single->MergePolygons(rects, ids, more));
  EXPECT_FALSE(single->MakeHoles(rects, crossings, ids, more));
  EXPECT_FALSE(single->ReleaseHolesAndMultipart(rects, ids, multiparts, holed)) << "one ring only";
  EXPECT_EQ(single->GetUndoLog()->GetGroupCount(), 0);

  // Both are selected and do not cross, so the only thing missing is one ring that lies within the
  // other.
  auto apart = layer({{Box(0, 0, 2, 2)}, {Box(5, 5, 6, 6)}}, true);
  EXPECT_FALSE(apart->MakeHoles(rects, crossings, ids, more)) << "nothing lies inside";
  EXPECT_EQ(apart->GetUndoLog()->GetGroupCount(), 0);

  auto holed2 = layer({{Box(0, 0, 4, 4), Box(1, 1, 2, 2)}, {Box(5, 5, 6, 6)}}, true);
  EXPECT_FALSE(holed2->MergePolygons(rects, ids, more));
  // The boxes have been collected since the start of the test, so a single text here also proves
  // that the earlier refusals were silent.
  EXPECT_EQ(boxes.OnlyText(), Sj("中抜け・マルチパートを解除してから実行して下さい。"));
  EXPECT_EQ(holed2->GetUndoLog()->GetGroupCount(), 0);
}

// ---- The DBF side of a table-backed layer ------------------------------------------------------------------------

TEST(GenEditRules, ATableBackedLayerGetsARowPerNewFeature) {
  DbfGen g;
  MakeEditLayer(g, GEOM_POINT);
  ASSERT_EQ(g.AddPoint(At(0, 0), nullptr), 1);
  EXPECT_EQ(g.appended.size(), 1u);
  // The table row gets its own entry, after those of the point and its attribute record.
  EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()),
            (std::vector<int>{UNDO_POINT_ADDED, UNDO_ATTRIBUTES_ADDED, UNDO_DBF_ROW_CHANGED}));

  // 17 differs from both indices, 1 and 2, so a copied UserID cannot be confused with a newly
  // given one.
  g.Points()[1].userId = 17;
  g.Points()[1].status = ST_SELECTED;
  g.CopySelected(1, 1);
  EXPECT_EQ(g.copied, (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(g.Points()[2].userId, 17) << "a copy in the layer keeps its source's UserID";

  DbfGen target;
  MakeEditLayer(target, GEOM_POINT);
  // The target starts with one point, so the copy becomes feature 2. Its UserID 40 lets the last
  // check exclude numbering that goes on from the highest id, which would give 41.
  gentest::AddPoint(target, kX, kY, 40);
  gentest::AddEmptyAttributes(target, 2);
  // Swaps the selection back to the original, so that exactly one point goes across and it comes
  // from row 1.
  g.Points()[2].status = ST_NORMAL;
  g.Points()[1].status = ST_SELECTED;
  EXPECT_EQ(target.CopySelectedFrom(g, "move"), 1);
  // The layer passed along is the source, which tells the table where the new row comes from. Only
  // one row was appended, yet the pair below names row 2, so the edit addresses the row by the
  // feature's index.
  EXPECT_EQ(target.appended, std::vector<const Gen*>{&g});
  EXPECT_EQ(target.copiedFrom, (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(target.Points()[2].userId, 2) << "a copy from another layer takes its new index";
}

// ---- Clipboard ----------------------------------------------------------------------------------------------------

TEST(GenEditRules, ClipboardFormatsFollowKindAndCoordinateSystem) {
  // The formats are compared with each other and with zero only, as their numbers carry no meaning
  // for the test.
  vntest::ScopedMessageBoxes boxes;
  // Without a geometry type there is no format, which is reported as 0.
  Gen none;
  EXPECT_EQ(none.GetClipboardFormat(), 0u);
  Gen points;
  MakeEditLayer(points, GEOM_POINT);
  EXPECT_NE(points.GetClipboardFormat(), 0u);
  EXPECT_FALSE(points.CopyToClipboard());
  EXPECT_EQ(boxes.OnlyText(), Sj("コピーするデータがありません。"));

  gentest::AddPoint(points, kX, kY, 1, ST_SELECTED);
  gentest::AddEmptyAttributes(points, 2);
  // This has to succeed before the paste below: the clipboard then does hold points, so the paste
  // fails over the format and not over an empty clipboard.
  ASSERT_TRUE(points.CopyToClipboard());

  Gen mercator;
  mercator.SetGeomType(GEOM_POINT);
  mercator.SetCoordSystem(COORD_MERCATOR);
  EXPECT_NE(mercator.GetClipboardFormat(), points.GetClipboardFormat());
  std::vector<MapRect> rects;
  EXPECT_EQ(mercator.PasteFromClipboard(rects), 0) << "it looks for the Web-Mercator format";
  // The box list still holds the message of the refused copy, so the newest entry is read.
  EXPECT_EQ(boxes.Boxes().back().text, Sj("クリップボードのデータ取得に失敗しました。"));
  EXPECT_EQ(mercator.GetUndoLog()->GetGroupCount(), 0);

  Gen lines;
  MakeEditLayer(lines, GEOM_LINE);
  EXPECT_NE(lines.GetClipboardFormat(), points.GetClipboardFormat());
}

// ---- Photo points -------------------------------------------------------------------------------------------------

TEST(GenEditRules, PhotoPointsBringTheirRowsAsTheJoinedTable) {
  // The header has three columns and the rows two values each, because the edit supplies the
  // UserID of each new point itself.
  const std::vector<std::string> columns = {"UserID", "name", "taken"};
  const std::vector<std::vector<std::string>> rows = {{"a", "2020"}, {"b", "2021"}};
  std::array<int, 13> map;
  // The index is the attribute field and the value the position in the row, with -1 for none.
  // map[0] = 0 puts "b" into texts[0] for the second photo, and map[4] = 1 puts "2021" into
  // texts[4].
  map.fill(-1);
  map[0] = 0;
  map[4] = 1;
  map[7] = 5;  // beyond the row: the default stays

  struct Case {
    const char* name;
    std::vector<std::string> header;  // of a table joined before; empty for none
    // The button pressed when the edit asks about replacing the table; 0 where no question may
    // come up.
    int answer;
    // Tells whether the photos' rows end up in the joined table. The points themselves are added
    // in every case, even after a No.
    bool rows;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"no table yet", {}, 0, true, "/p/ExifInfo.csv"},
      {"a table with the same columns takes the rows", columns, 0, true, "/old/t.csv"},
      {"another table, answered Yes", {"UserID", "other"}, vn::IDYES, true, "/p/ExifInfo.csv"},
      {"another table, answered No", {"UserID", "other"}, vn::IDNO, false, "/old/t.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    if (c.answer) boxes.Answer(c.answer);
    Gen g;
    MakeEditLayer(g, GEOM_POINT);
    g.SetDrawer(std::make_unique<PuxDraw>(nullptr, &g));
    // The point that is there already has UserID 4, so the photos get 5 and 6 while their indices
    // are 2 and 3.
    gentest::AddPoint(g, kX, kY, 4);
    gentest::AddEmptyAttributes(g, 2);
    if (!c.header.empty()) {
      g.JoinedHeader() = c.header;
      g.SetJoinedPath("/old/t.csv");
      gentest::AddJoinedRow(g, {"x", "y"}, 4);
    }
    const int oldRows = static_cast<int>(g.JoinedRows().size());
    EXPECT_EQ(g.AddPhotoPoints({At(0.1, 0.2), At(0.3, 0.4)}, 0xFF, {11, 22}, columns, rows, map, "/p/ExifInfo.csv"), 2);
    // A question appears only when a joined table with other columns would be replaced.
    EXPECT_EQ(boxes.Boxes().size(), c.answer ? 1u : 0u);
    ASSERT_EQ(g.GetPointCount(), 3);
    EXPECT_EQ(g.Points()[3].userId, 6);
    EXPECT_EQ(g.Points()[3].mark, 22);
    EXPECT_EQ(g.Points()[3].color, 0xFFu);
    EXPECT_EQ(g.GetAttribute(3)->texts[0], "b");
    EXPECT_EQ(g.GetAttribute(3)->texts[4], "2021");
    EXPECT_EQ(g.GetAttribute(3)->texts[1].size(), 10u) << "today's date kept";
    EXPECT_EQ(g.GetJoinedPath(), c.path);
    if (c.rows) {
      EXPECT_EQ(g.JoinedHeader(), columns);
      // UserID 6 belongs to the second photo, so its row must carry the second pair of values.
      const JoinedCsvRow* row = g.FindJoinedRowById(6);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->values, rows[1]);
      EXPECT_EQ(g.GetJoinedModifiedCount(), 1);
      // The source stays 0 when the rows join a table with the same columns, and becomes 1 when
      // the photo table is attached, whether it replaces another or is the first.
      EXPECT_EQ(g.GetDrawer()->GetChartSettings().source, c.header == columns ? 0 : 1)
          << "charts take their values from a newly attached table";
    } else {
      // After a No the old table keeps its path and its single row, and the new points have no row
      // in it.
      EXPECT_EQ(static_cast<int>(g.JoinedRows().size()), oldRows);
      EXPECT_EQ(g.FindJoinedRowById(6), nullptr);
    }
    // Two photos make two entries each. The number is the same whether or not rows were joined, so
    // the joined table adds none.
    EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()).size(), 4u);
  }

  // The group is opened even for no photo.
  Gen empty;
  // The result 0 does not mean that the undo log is untouched here, unlike for the other refused
  // adds.
  MakeEditLayer(empty, GEOM_POINT);
  EXPECT_EQ(empty.AddPhotoPoints({}, 0, {}, columns, {}, map, "/p/ExifInfo.csv"), 0);
  EXPECT_EQ(empty.GetUndoLog()->GetGroupCount(), 1);
}
