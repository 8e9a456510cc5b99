// The document's edits of the edit layer: one named undo group per edit, the modified count and the title,
// the repaint, the callouts of the changed features, the refusals and questions of the line and polygon
// commands, and a read-only edit layer left untouched by every one of them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "document/GenEditDoc.h"
#include "TestSupport.h"
#include "document/windows/CalloutWindow.h"
#include "view/track/EditCommandMode.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "view/AppSettings.h"
#include "view/PuxDraw.h"

using genedit::At;
using genedit::Box;
using vntest::Sj;

namespace {

// A document whose edit layer is a user layer of one kind in degrees, 100,000 pixels a degree.
struct EditDoc {
  // AddGenEditLayer() needs a live document, which holds because f is declared before g and
  // members are built in declaration order.
  explicit EditDoc(int kind) : g(AddGenEditLayer(f.doc, kind)) {}
  // After the layer was built: no undo step, nothing modified, the extent of what it holds.
  void Settle() {
    // Run after the shapes are in: SelectNodeAt() looks through the nodes built here, and with
    // both logs emptied and the count at 0, whatever a test reads later comes from the edit under
    // test.
    g->BuildNodes();
    g->UpdateExtent();
    g->GetUndoLog()->Clear();
    g->GetRedoLog()->Clear();
    g->SetModifiedCount(0);
  }
  std::string NewestGroup() const {
    // The name is null when the log has no group to name. A std::string must not be built from
    // null, so that case becomes an empty string and a comparison simply fails.
    const char* name = g->GetUndoLog()->GetLastGroupName();
    return name ? name : "";
  }
  // Must stay ahead of g, whose initializer uses f.doc.
  DocFixture f;
  Gen* g = nullptr;
};

// Three points along y = 0: At(0, 0), At(0.01, 0), At(0.02, 0).
void ThreePoints(Gen& g) {
  // Ids run from 1 in the order of adding, so point 2 is At(0.01, 0); the three attribute records
  // appended afterwards match them in number.
  for (int i = 0; i < 3; ++i) gentest::AddPoint(g, At(0.01 * i, 0).x, At(0.01 * i, 0).y, i + 1);
  g.AppendAttributeRecords(3);
}

// Line 1 along y = 0 to At(0.02, 0), line 2 up from its end, line 3 upright at x = 0.03.
void ThreeLines(Gen& g) {
  gentest::AddLine(g, genedit::Path({{0, 0}, {0.01, 0}, {0.02, 0}}), 1);
  gentest::AddLine(g, genedit::Path({{0.02, 0}, {0.02, 0.01}}), 2);
  gentest::AddLine(g, genedit::Path({{0.03, -0.01}, {0.03, 0.01}}), 3);
  g.AppendAttributeRecords(3);
}

// Two polygons: overlapping squares, squares apart, or a square inside another.
std::function<void(Gen&)> TwoSquares(double x0, double y0, double size0, double x1, double y1, double size1) {
  // Captures by value, because the returned builder runs long after these parameters are gone.
  // With (0, 0, 0.01, 0.005, 0, 0.01) the squares overlap from x = 0.005 to 0.01; with a second x0
  // of 0.02 they lie 0.01 apart.
  return [=](Gen& g) {
    genedit::Polygon(g, {Box(x0, y0, x0 + size0, y0 + size0)}, 1);
    genedit::Polygon(g, {Box(x1, y1, x1 + size1, y1 + size1)}, 2);
    g.AppendAttributeRecords(2);
  };
}

void HoledPolygon(Gen& g) {
  // The second ring lies wholly inside the first and makes the hole. Both rings belong to one
  // polygon, hence a single attribute record.
  genedit::Polygon(g, {Box(0, 0, 0.03, 0.03), Box(0.01, 0.01, 0.02, 0.02)}, 1);
  g.AppendAttributeRecords(1);
}

void SelectAll(Gen& g) {
  std::vector<int> all;
  // Ids are taken from the attribute record count, not from the shapes, so a builder that forgets
  // AppendAttributeRecords() would leave this selecting nothing.
  for (int i = 1; i <= g.GetRecordCount(); ++i) all.push_back(i);
  g.SelectFeatures(g.GetGeomType(), all);
}

void SelectNodeAt(Gen& g, const MapPoint& p) {
  for (int i = 1; i <= g.Nodes().Count(); ++i) {
    // Compares doubles exactly, so pass a point made by the same At() call as the vertex. If no
    // node matches, nothing is selected and nothing reports it. Nodes are numbered from 1.
    if (g.Nodes()[i].x == p.x && g.Nodes()[i].y == p.y) g.Nodes()[i].status = ST_SELECTED;
  }
}

// One row of the table that two tests run: once on a writable layer and once on a read-only one.
// The optional members stand last so that a row may leave them out.
struct EditCase {
  const char* name;
  int kind;
  std::function<void(Gen&)> build;
  std::function<void(Gen&)> select;   // null: nothing selected
  std::function<int(CPuxDoc&)> edit;  // the operation's result; -1 for one without
  const char* group;                  // the undo group the edit leaves
  std::vector<int> answers;           // to the message boxes, in order
  std::vector<std::string> messages;  // the texts shown, in order
  int result = -1;                    // what the operation returns: 1 for true, -1 for one without
};

std::vector<EditCase> EditCases() {
  // Makes a selector for one feature. The inner lambda copies id, since it is called after the
  // outer one has returned.
  auto one = [](int id) { return [id](Gen& g) { g.SelectFeature(g.GetGeomType(), id); }; };
  return {
      {"add point", GEOM_POINT, ThreePoints, nullptr,
       [](CPuxDoc& d) {
         d.AddPointAt(At(0.05, 0.05));
         return -1;
       },
       "点の追加"},
      {"add line", GEOM_LINE, ThreeLines, nullptr,
       [](CPuxDoc& d) {
         // Returns the new line's id rather than a yes or no, so the expected result is 4 here and
         // 0 when the layer is read-only.
         return d.AddLine(genedit::Path({{0, 0.05}, {0.01, 0.05}}));
       },
       "線の追加",
       {},
       {},
       4},  // the id after the three lines there
      {"add polygon", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.02, 0, 0.01), nullptr,
       [](CPuxDoc& d) {
         d.AddPolygon(Box(0, 0.05, 0.01, 0.06));
         return -1;
       },
       "面の追加"},
      {"add annotation", GEOM_TEXT, [](Gen&) {}, nullptr,
       [](CPuxDoc& d) {
         d.AddText(At(0, 0));
         return -1;
       },
       "注記の追加"},
      {"move points", GEOM_POINT, ThreePoints, one(2),
       [](CPuxDoc& d) {
         d.MoveSelection(0.001, 0.0);
         return -1;
       },
       "点の移動"},
      {"copy lines", GEOM_LINE, ThreeLines, one(1),
       [](CPuxDoc& d) {
         d.CopySelection(0.0, 0.001);
         return -1;
       },
       "線のコピー"},
      {"scale polygons", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.02, 0, 0.01), one(1),
       [](CPuxDoc& d) {
         d.ScaleSelection(At(0, 0), 2.0, 2.0);
         return -1;
       },
       "面の拡大・縮小"},
      {"rotate lines", GEOM_LINE, ThreeLines, one(1),
       [](CPuxDoc& d) {
         d.RotateSelection(At(0, 0), 0.5);
         return -1;
       },
       "線の回転"},
      {"delete points", GEOM_POINT, ThreePoints, one(2), [](CPuxDoc& d) { return int(d.DeleteSelection()); },
       "点の削除", {}, {}, 1},
      {"insert vertex", GEOM_LINE, ThreeLines, nullptr,
       [](CPuxDoc& d) {
         d.InsertInterpolationPoint(At(0.005, 0), 1, 0);
         return -1;
       },
       "補間点の追加"},
      {"move vertex", GEOM_LINE, ThreeLines, nullptr,
       [](CPuxDoc& d) {
         d.MoveInterpolationPoint(0, At(0.01, 0.001), 1, 1);
         return -1;
       },
       "補間点の移動"},
      {"move vertices", GEOM_LINE, ThreeLines, nullptr,
       [](CPuxDoc& d) {
         d.MoveInterpolationPoints(0.0, 0.001, {1}, {{1}});
         return -1;
       },
       "補間点の一括移動"},
      {"delete vertex", GEOM_LINE, ThreeLines, nullptr,
       [](CPuxDoc& d) { return int(d.DeleteInterpolationPoint(At(0.01, 0), 0)); }, "補間点の削除", {}, {}, 1},
      {"delete vertices in area", GEOM_LINE, ThreeLines, nullptr,
       [](CPuxDoc& d) {
         d.DeleteInterpolationPointsInArea({1}, {{1}});
         return -1;
       },
       "補間点の一括削除"},
      {"reshape rings", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.02, 0, 0.01), nullptr,
       [](CPuxDoc& d) {
         d.ReshapePolygonRings(0, At(0.001, 0.012), {1}, {1}, {3});
         return -1;
       },
       "面の形状変更"},
      {"split line", GEOM_LINE, ThreeLines, nullptr, [](CPuxDoc& d) { return int(d.SplitLineAt(At(0.01, 0))); },
       "線の分割", {}, {}, 1},
      {"extend line", GEOM_LINE, ThreeLines, nullptr,
       [](CPuxDoc& d) { return int(d.ExtendTrimLine(0, {1}, {2}, At(0.03, 0.005))); }, "線の延長・トリム", {}, {},
       1},
      {"reverse lines", GEOM_LINE, ThreeLines, one(1), [](CPuxDoc& d) { return int(d.ReverseSelectedLines()); },
       "線の反転", {}, {}, 1},
      {"join lines", GEOM_LINE, ThreeLines,
       [](Gen& g) {
         // The join case selects two lines and also the one node they share; selecting more nodes
         // ends in a refusal, as the "three nodes" case further down shows.
         g.SelectFeatures(GEOM_LINE, {1, 2});
         SelectNodeAt(g, At(0.02, 0));
       },
       [](CPuxDoc& d) {
         d.JoinSelectedLines();
         return -1;
       },
       "線の結合"},
      {"split polygon", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.02, 0, 0.01), nullptr,
       [](CPuxDoc& d) {
         // The cut runs upright at x = 0.005 from below the first square to above it, so it
         // crosses that square completely. The second square begins at x = 0.02 and is not
         // touched.
         d.SplitPolygon(genedit::Path({{0.005, -0.005}, {0.005, 0.015}}));
         return -1;
       },
       "ポリゴン分割"},
      {"merge polygons",
       GEOM_POLYGON,
       TwoSquares(0, 0, 0.01, 0.005, 0.0, 0.01),
       SelectAll,
       [](CPuxDoc& d) {
         d.MergeSelectedPolygons();
         return -1;
       },
       "面の結合",
       {vn::IDYES},
       {"面データを結合しますか？"}},
      {"make multipart",
       GEOM_POLYGON,
       TwoSquares(0, 0, 0.01, 0.02, 0, 0.01),
       SelectAll,
       [](CPuxDoc& d) {
         d.MakeSelectedMultipart();
         return -1;
       },
       "面のマルチパート化",
       {vn::IDYES},
       {"面データをマルチパート化しますか？"}},
      {"make holes",
       GEOM_POLYGON,
       TwoSquares(0, 0, 0.03, 0.01, 0.01, 0.01),
       SelectAll,
       [](CPuxDoc& d) {
         // The second square covers 0.01 to 0.02 both ways, strictly inside the first one's 0 to
         // 0.03, so no edges cross and it can be cut out.
         d.MakeSelectedHoles();
         return -1;
       },
       "面の中抜き",
       {vn::IDYES},
       {"面データを中抜きしますか？"}},
      {"release holes",
       GEOM_POLYGON,
       HoledPolygon,
       SelectAll,
       [](CPuxDoc& d) { return int(d.ReleaseSelectedHolesAndMultipart()); },
       "面の中抜け・マルチパート解除",
       {},
       {"1 個の中抜けと、0 個のマルチパートを解除しました。"},
       1},
  };
}

}  // namespace

// Runs the whole table against a writable layer, with a new document and message box scope per
// row, so no count or message carries over from one edit to the next.
TEST(DocEdit, EveryEditCommitsOneNamedStep) {
  genedit::ScopedStubForms forms;
  // Adding a feature may open an attribute form, and cancelling that form drops the feature.
  // Pressing OK lets the add cases go through without a user.
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  for (const EditCase& c : EditCases()) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    // Answers are queued before the edit runs, because the question comes up inside the edit call.
    for (int a : c.answers) boxes.Answer(a);
    EditDoc e(c.kind);
    c.build(*e.g);
    e.Settle();
    if (c.select) c.select(*e.g);
    // Taken after selecting and just before the edit. It serves twice: the edit must change it,
    // and undo must bring it back.
    const std::string before = genedit::Picture(*e.g);

    const int result = c.edit(e.f.doc);

    EXPECT_EQ(result, c.result);
    // Without this, an edit that records a named step and raises the count but changes nothing
    // would pass.
    EXPECT_NE(genedit::Picture(*e.g), before) << "the layer changed";
    EXPECT_EQ(e.g->GetUndoCount(), 1) << "one step to undo";
    EXPECT_EQ(e.NewestGroup(), Sj(c.group));
    EXPECT_EQ(e.g->GetModifiedCount(), 1);
    EXPECT_EQ(e.f.hooks.title, "* /data/edit.gen - VeldeNoka v5.4.0");
    // The whole list is compared, in order, so an unexpected extra box fails the case just as a
    // missing one does. Rows without messages expect an empty list.
    std::vector<std::string> shown;
    for (const auto& b : boxes.Boxes()) shown.push_back(b.text);
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) expected.push_back(Sj(m.c_str()));
    EXPECT_EQ(shown, expected);

    // Undo gives the layer back as it was and names it unmodified.
    e.f.doc.OnEditUndo();
    EXPECT_EQ(genedit::Picture(*e.g), before);
    EXPECT_EQ(e.g->GetModifiedCount(), 0);
  }
}

// Runs the same table with the layer locked against writing. No answers are queued, because an
// edit has to stop before it asks anything.
TEST(DocEdit, ReadOnlyEditLayerIsLeftAlone) {
  genedit::ScopedStubForms forms;
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  for (const EditCase& c : EditCases()) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditDoc e(c.kind);
    c.build(*e.g);
    e.Settle();
    if (c.select) c.select(*e.g);
    // Set only after the layer is built and the selection made, so that the edit is the one
    // operation that meets the read-only state.
    e.g->SetReadOnly(true);
    // Brings the title up to date with the read-only state first; the comparison at the end then
    // sees only what the edit did to it.
    e.f.doc.UpdateFrameTitle();
    const std::string title = e.f.hooks.title;
    const std::string before = genedit::Picture(*e.g);
    const MapRect extent = e.g->GetExtent();
    // The stub forms outlive the loop and their count runs on over the cases, so each case
    // compares with its own starting value.
    const int forms0 = forms.made;

    const int result = c.edit(e.f.doc);

    // -1 marks an operation without a result. The others must report 0, which stands both for
    // false and for "no id" from AddLine().
    if (result != -1) {
      EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(genedit::Picture(*e.g), before);
    EXPECT_EQ(e.g->GetUndoCount(), 0);
    EXPECT_EQ(e.g->GetModifiedCount(), 0);
    EXPECT_EQ(e.g->GetExtent(), extent);
    EXPECT_EQ(e.f.hooks.title, title);
    // These hooks have counted since the document was made, so a single repaint request of any
    // kind, even one for an unchanged layer, fails the case.
    EXPECT_TRUE(e.f.hooks.layerRects.empty());
    EXPECT_EQ(e.f.hooks.updates, 0);
    EXPECT_EQ(e.f.hooks.viewInvalidations, 0);
    EXPECT_EQ(e.f.hooks.immediateUpdates, 0);
    EXPECT_EQ(forms.made, forms0) << "no attribute form for an add";
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(DocEdit, RepaintsAndCalloutsFollowTheEdit) {
  EditDoc e(GEOM_LINE);
  ThreeLines(*e.g);
  e.Settle();
  // The plain pointers are kept beside the document's list so that the counters can be read; they
  // are not used again once CloseAllCallouts() has run.
  auto* line1 = new FakeCallout(e.g, 1);
  auto* line3 = new FakeCallout(e.g, 3);
  e.f.doc.Windows().callouts.emplace_back(line1);
  e.f.doc.Windows().callouts.emplace_back(line3);

  // A vertex edit: the changed rectangles at once, the callout of the line before and after.
  e.f.doc.MoveInterpolationPoint(0, At(0.01, 0.002), 1, 1);
  ASSERT_EQ(e.f.hooks.layerRects.size(), 1u);
  EXPECT_EQ(e.f.hooks.layerRects[0].size(), 2u) << "the line before and after";
  EXPECT_EQ(e.f.hooks.immediateUpdates, 1);
  EXPECT_EQ(line1->leaderInvalidations, 1);
  EXPECT_EQ(line1->recalculated, 1);
  EXPECT_EQ(line1->drawn, 1);
  // One sum covers three counters: it is 0 only if none of them moved, so the callout of the
  // unedited line was left entirely alone.
  EXPECT_EQ(line3->leaderInvalidations + line3->recalculated + line3->drawn, 0);

  // A move of the selection: the whole map marked dirty, the moved lines' callouts measured again.
  e.f.doc.m_bLayerImageDirty = false;
  e.g->SelectFeature(GEOM_LINE, 3);
  e.f.doc.MoveSelection(0.001, 0.0);
  EXPECT_TRUE(e.f.doc.m_bLayerImageDirty);
  // Counted from the start of the test, so the vertex edit before it must have added no update of
  // this sort.
  EXPECT_EQ(e.f.hooks.updates, 1);
  EXPECT_EQ(line3->recalculated, 1);
  EXPECT_EQ(e.g->CountSelected(), 0) << "moved features are deselected";
  EXPECT_EQ(e.f.doc.Windows().callouts.size(), 2u);
  e.f.doc.CloseAllCallouts();
}

TEST(DocEdit, SelectionStaysAfterAMoveWhenSettingsSaySo) {
  // Declared before the guard that installs its address. Locals are destroyed in reverse order, so
  // the settings outlive their time as the installed ones.
  AppSettings settings;
  settings.notDeselect = 1;
  const auto installed = vntest::ScopedSet(InstallAppSettings, &settings);
  EditDoc e(GEOM_POINT);
  ThreePoints(*e.g);
  e.Settle();
  e.g->SelectFeature(GEOM_POINT, 1);
  e.f.doc.MoveSelection(0.001, 0.0);
  EXPECT_EQ(e.g->CountSelected(), 1);
  // Copies never stay selected.
  e.f.doc.CopySelection(0.0, 0.001);
  EXPECT_EQ(e.g->CountSelected(), 0);
  // Three points and one copy. Only point 1 was copied, which also shows that it was still the
  // whole selection when the copy began.
  EXPECT_EQ(e.g->GetPointCount(), 4);
}

TEST(DocEdit, RingEditsReachTheCalloutsOfTheirPolygon) {
  EditDoc e(GEOM_POLYGON);
  // Line 1 is a ring no polygon uses; polygons 1 and 2 have the ring lines 2 and 3.
  gentest::AddLine(*e.g, Box(0.05, 0, 0.06, 0.01), 9);
  TwoSquares(0, 0, 0.01, 0.02, 0, 0.01)(*e.g);
  e.Settle();
  // The test rests on the line and polygon ids being different; if they were equal, a mix-up of
  // the two could not show.
  ASSERT_EQ(e.g->IsLineInPolygon(3), 2);
  auto* polygon2 = new FakeCallout(e.g, 2);
  auto* polygon3 = new FakeCallout(e.g, 3);  // what the ring's own line id would name
  e.f.doc.Windows().callouts.emplace_back(polygon2);
  e.f.doc.Windows().callouts.emplace_back(polygon3);
  e.f.doc.MoveInterpolationPoint(0, At(0.021, 0.001), 3, 0);
  EXPECT_EQ(polygon2->recalculated, 1);
  EXPECT_EQ(polygon3->recalculated, 0);
  e.f.doc.MoveInterpolationPoint(0, At(0.051, 0.001), 1, 0);
  // The 1 is left from the move before; the free ring added nothing to either callout.
  EXPECT_EQ(polygon2->recalculated + polygon3->recalculated, 1) << "a free ring names no polygon";
  // The free ring's edit still counts as a change, although no callout follows it.
  EXPECT_EQ(e.g->GetModifiedCount(), 2);
  e.f.doc.CloseAllCallouts();
}

// Covers commands that end with a message and no change. What differs between them is whether the
// selection is kept for another try or dropped.
TEST(DocEdit, JoinAndPolygonCommandsCountWhatIsSelected) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(Gen&)> build;
    std::function<void(Gen&)> select;
    std::function<void(CPuxDoc&)> run;
    // 0 can stand for "no question" because IDYES and IDNO are both other than 0.
    int answer;         // 0: no question
    const char* text;   // the message shown last
    int selectedAfter;  // features of the layer's kind still selected
  };
  const std::vector<Case> cases = {
      {"three lines", GEOM_LINE, ThreeLines, SelectAll, [](CPuxDoc& d) { d.JoinSelectedLines(); }, 0,
       "3 本の線が選択されました。\n2 本だけ選択して下さい。", 3},
      {"three nodes", GEOM_LINE, ThreeLines,
       [](Gen& g) {
         g.SelectFeatures(GEOM_LINE, {1, 2});
         SelectNodeAt(g, At(0, 0));
         SelectNodeAt(g, At(0.02, 0));
         SelectNodeAt(g, At(0.02, 0.01));
       },
       [](CPuxDoc& d) { d.JoinSelectedLines(); }, 0, "3 個の端点が選択されています。", 2},
      {"merge one polygon", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.005, 0, 0.01),
       [](Gen& g) { g.SelectFeature(GEOM_POLYGON, 1); }, [](CPuxDoc& d) { d.MergeSelectedPolygons(); }, 0,
       "複数の面データを選択して下さい。", 1},
      {"multipart answered No", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.02, 0, 0.01), SelectAll,
       [](CPuxDoc& d) { d.MakeSelectedMultipart(); }, vn::IDNO, "面データをマルチパート化しますか？", 0},
      {"holes crossing", GEOM_POLYGON, TwoSquares(0, 0, 0.02, 0.01, 0.01, 0.02), SelectAll,
       [](CPuxDoc& d) { d.MakeSelectedHoles(); }, vn::IDYES, "線が交差しています。", 2},
      {"holes in nothing", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.02, 0, 0.01), SelectAll,
       [](CPuxDoc& d) { d.MakeSelectedHoles(); }, vn::IDYES, "中抜きできる面データがありませんでした。", 2},
      {"release nothing", GEOM_POLYGON, TwoSquares(0, 0, 0.01, 0.02, 0, 0.01), SelectAll,
       [](CPuxDoc& d) { EXPECT_FALSE(d.ReleaseSelectedHolesAndMultipart()); }, 0,
       "解除する中抜けポリゴン、マルチパートがありませんでした。", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    if (c.answer) boxes.Answer(c.answer);
    EditDoc e(c.kind);
    c.build(*e.g);
    e.Settle();
    c.select(*e.g);
    const std::string before = genedit::Picture(*e.g);
    c.run(e.f.doc);
    ASSERT_FALSE(boxes.Boxes().empty());
    // Looks at the last box, since a case answered Yes shows its question first and the refusal
    // after it.
    EXPECT_EQ(boxes.Boxes().back().text, Sj(c.text));
    // Holds even where the selection was dropped, so the picture does not tell selected features
    // from others; CountSelected() below checks that part.
    EXPECT_EQ(genedit::Picture(*e.g), before);
    EXPECT_EQ(e.g->GetModifiedCount(), 0);
    EXPECT_EQ(e.g->CountSelected(), c.selectedAfter);
  }
}

// Edits that are cancelled or cannot apply must leave no undo step and no modified mark, whether
// they say something or stay silent.
TEST(DocEdit, RefusedEditsCommitNothing) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(Gen&)> build;
    std::function<void(CPuxDoc&)> edit;
    const char* message;  // null: none
    std::size_t repaints;
  };
  const std::vector<Case> cases = {
      // The tool's mark at the point is cleared away even so.
      {"a point whose form is cancelled", GEOM_POINT, ThreePoints, [](CPuxDoc& d) { d.AddPointAt(At(0.05, 0)); },
       nullptr, 1},
      {"a split at a line end", GEOM_LINE, ThreeLines, [](CPuxDoc& d) { EXPECT_FALSE(d.SplitLineAt(At(0, 0))); },
       "端点では分割できません。", 0},
      {"a vertex that is not there", GEOM_LINE, ThreeLines,
       [](CPuxDoc& d) { d.MoveInterpolationPoint(0, At(0, 0.5), 1, 7); }, nullptr, 0},
      {"a line of one point", GEOM_LINE, ThreeLines,
       [](CPuxDoc& d) { EXPECT_EQ(d.AddLine(genedit::Path({{0, 0.05}})), 0); }, nullptr, 0},
      {"a selection of nothing", GEOM_POINT, ThreePoints, [](CPuxDoc& d) { EXPECT_FALSE(d.DeleteSelection()); },
       nullptr, 0},
  };
  genedit::ScopedStubForms forms;
  // Cancels whatever form opens. It matters to the add case, where the point has to vanish again
  // along with its undo step.
  vntest::ScopedModalHook cancel([](vn::CDialog& d) { d.PressCancel(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditDoc e(c.kind);
    c.build(*e.g);
    e.Settle();
    const std::string before = genedit::Picture(*e.g);
    c.edit(e.f.doc);
    EXPECT_EQ(genedit::Picture(*e.g), before);
    EXPECT_EQ(e.g->GetUndoCount(), 0);
    EXPECT_EQ(e.g->GetModifiedCount(), 0);
    EXPECT_EQ(e.f.hooks.layerRects.size(), c.repaints);
    // A null message demands silence, not just an unchecked box.
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

TEST(DocEdit, MovingTheClosingVertexOfARingMovesItsFirstVertex) {
  // The closing vertex (4 of a square's 5) is reached as the line's last vertex or through listed vertex
  // numbers; the ring must stay closed, and undo brings the square back.
  struct Case {
    const char* name;
    // Gives three commands with different arguments one shape: bring the closing vertex of ring 1
    // to the given point.
    std::function<void(CPuxDoc&, const MapPoint&)> move;
    const char* group;
  };
  // All three name vertex 4. The vertex set takes an offset, so its row subtracts the old corner
  // At(0, 0) from the target to end at the same point.
  const Case cases[] = {
      {"one vertex", [](CPuxDoc& d, const MapPoint& p) { d.MoveInterpolationPoint(0, p, 1, 4); }, "補間点の移動"},
      {"ring reshape", [](CPuxDoc& d, const MapPoint& p) { d.ReshapePolygonRings(0, p, {1}, {4}, {2}); },
       "面の形状変更"},
      {"vertex set",
       [](CPuxDoc& d, const MapPoint& p) { d.MoveInterpolationPoints(p.x - At(0, 0).x, p.y - At(0, 0).y, {1}, {{4}}); },
       "補間点の一括移動"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditDoc e(GEOM_POLYGON);
    genedit::Polygon(*e.g, {Box(0, 0, 0.01, 0.01)}, 1);
    e.g->AppendAttributeRecords(1);
    e.Settle();
    const std::string before = genedit::Picture(*e.g);
    // Outside the square, below and to the left, so the polygon's extent has to grow to it. The
    // two distances differ, so swapped x and y would show.
    const MapPoint p = At(-0.002, -0.003);

    c.move(e.f.doc, p);
    // A reference into the layer, read only until the undo below replaces the edited shape.
    const GenVertices& ring = e.g->Lines()[1].points;
    ASSERT_EQ(ring.size(), 5u);
    // First and last vertex must both be at the target; moving just the last one would leave the
    // ring open.
    EXPECT_EQ(ring.front(), p);
    EXPECT_EQ(ring.back(), p);
    EXPECT_EQ(ring[1], At(0, 0.01)) << "the other corners stay";
    EXPECT_EQ(e.g->Polygons()[1].extent.xmin, p.x);
    EXPECT_EQ(e.g->Polygons()[1].extent.ymin, p.y);
    // A closed ring has a single node, where it starts and ends, and this has to move along with
    // the vertex.
    ASSERT_EQ(e.g->Nodes().Count(), 1);
    EXPECT_EQ(e.g->Nodes()[1].x, p.x);
    EXPECT_EQ(e.g->Nodes()[1].y, p.y);
    EXPECT_EQ(e.NewestGroup(), Sj(c.group));
    EXPECT_EQ(e.g->GetModifiedCount(), 1);

    e.f.doc.OnEditUndo();
    EXPECT_EQ(genedit::Picture(*e.g), before);
  }
}

TEST(DocEdit, VertexEditOfNoVertexKeepsTheRedoStep) {
  EditDoc e(GEOM_LINE);
  ThreeLines(*e.g);
  e.Settle();
  // An edit and its undo leave one redo step, which a new edit would normally discard.
  e.f.doc.MoveInterpolationPoint(0, At(0.01, 0.001), 1, 1);
  e.f.doc.OnEditUndo();
  ASSERT_EQ(e.g->GetRedoCount(), 1);
  e.f.doc.MoveInterpolationPoint(0, At(0.01, 0.001), 1, 3);
  e.f.doc.InsertInterpolationPoint(At(0.01, 0.001), 9, 0);
  EXPECT_EQ(e.g->GetRedoCount(), 1);
  EXPECT_EQ(e.g->GetUndoCount(), 0);
}

// ---- Mended faults ----------------------------------------------------------------------------------------------

TEST(DocEdit, DeletingEveryFeatureStillCountsAsAChangeToSave) {
  vntest::ScopedMessageBoxes boxes;
  EditDoc e(GEOM_POINT);
  ThreePoints(*e.g);
  e.Settle();
  // Kept because an empty layer has no shapes to measure; the extent from before the deletion is
  // expected to stay.
  const MapRect extent = e.g->GetExtent();
  SelectAll(*e.g);
  EXPECT_TRUE(e.f.doc.DeleteSelection());
  EXPECT_EQ(e.g->GetFeatureCount(), 0);
  EXPECT_EQ(e.g->GetModifiedCount(), 1);
  EXPECT_EQ(e.f.hooks.title.rfind("* ", 0), 0u);
  EXPECT_EQ(e.g->GetExtent(), extent) << "an empty layer keeps its extent";

  // Closing the document asks about the emptied layer.
  boxes.Answer(vn::IDNO);
  // True although the answer was No: declining to save does not hold up closing.
  EXPECT_TRUE(e.f.doc.QuerySaveModified());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, Sj("編集したレイヤが 1 あります。保存しますか？"));
}

TEST(DocEdit, NodeMoveThatChangesNothingLeavesTheLayerUnmodified) {
  EditDoc e(GEOM_LINE);
  ThreeLines(*e.g);
  e.Settle();
  // Gives the hook a title first, so that the comparison below has the unmodified one to find.
  e.f.doc.UpdateFrameTitle();
  e.f.doc.MoveNode(0, At(0.5, 0.5), 1);
  EXPECT_EQ(e.g->GetModifiedCount(), 0);
  EXPECT_EQ(e.f.hooks.title, "/data/edit.gen - VeldeNoka v5.4.0");
  EXPECT_TRUE(e.f.hooks.layerRects.empty());
}

TEST(DocEdit, ExtendingAndTrimmingMoveTheLayerExtent) {
  EditDoc e(GEOM_LINE);
  // Line 1 runs east across the upright line 2 at x = 0.02.
  gentest::AddLine(*e.g, genedit::Path({{0, 0}, {0.03, 0}}), 1);
  gentest::AddLine(*e.g, genedit::Path({{0.02, -0.01}, {0.02, 0.01}}), 2);
  e.g->AppendAttributeRecords(2);
  e.Settle();
  ASSERT_DOUBLE_EQ(e.g->GetExtent().xmax, At(0.03, 0).x);

  // Trimming line 1's east end back to line 2 pulls the layer's east edge in.
  EXPECT_TRUE(e.f.doc.ExtendTrimLine(0, {1}, {2}, At(0.02, 0.005)));
  EXPECT_EQ(e.NewestGroup(), Sj("線の延長・トリム"));
  EXPECT_DOUBLE_EQ(e.g->Lines()[1].points.back().x, At(0.02, 0).x);
  EXPECT_DOUBLE_EQ(e.g->GetExtent().xmax, At(0.02, 0).x);
  EXPECT_EQ(e.g->GetModifiedCount(), 1);

  // A boundary that is one of the lines to change, or none at the point, is refused.
  EXPECT_FALSE(e.f.doc.ExtendTrimLine(0, {1}, {2}, At(0.01, 0)));
  EXPECT_FALSE(e.f.doc.ExtendTrimLine(0, {1}, {2}, At(0.5, 0.5)));
  EXPECT_EQ(e.g->GetUndoCount(), 1);
}

// ---- Dispatchers ------------------------------------------------------------------------------------------------

TEST(DocEdit, DispatchersRunTheCommandOfTheMode) {
  vntest::ScopedMessageBoxes boxes;
  genedit::ScopedStubForms forms;
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  EditDoc e(GEOM_LINE);
  ThreeLines(*e.g);
  e.Settle();

  e.f.hooks.commandMode = CM_ADD_LINE;
  e.f.doc.FinishDrawnShape(0, genedit::Path({{0, 0.05}, {0.01, 0.05}}));
  // The three lines from the builder and the drawn one, which gets number 4 and is deleted by that
  // number further down.
  EXPECT_EQ(e.g->GetLineCount(), 4);

  // Nothing selected: no command runs.
  e.f.hooks.commandMode = CM_REVERSE_LINES;
  e.f.doc.RunSelectionCommand();
  // Still the 1 from adding the line, so the reverse command did not run.
  EXPECT_EQ(e.g->GetModifiedCount(), 1);
  e.g->SelectFeature(GEOM_LINE, 1);
  e.f.doc.RunSelectionCommand();
  EXPECT_EQ(e.NewestGroup(), Sj("線の反転"));

  e.f.hooks.commandMode = CM_DELETE;
  e.g->SelectFeature(GEOM_LINE, 4);
  e.f.doc.RunSelectionCommand();
  EXPECT_EQ(e.g->GetLineCount(), 3);

  // The right-button end of a selection runs only the multipart and hole commands.
  e.g->SelectFeature(GEOM_LINE, 1);
  e.f.hooks.commandMode = CM_DELETE;
  EXPECT_FALSE(e.f.doc.FinishPolygonSelection());
  e.f.hooks.commandMode = CM_MAKE_MULTIPART;
  // The answer tells that the mode's command was run, not that it changed something: with one line
  // selected it ends in the message checked below.
  EXPECT_TRUE(e.f.doc.FinishPolygonSelection());
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ(boxes.Boxes().back().text, Sj("複数の面データを選択して下さい。"));
  e.g->DeselectAll();
  // The mode is still the multipart one, so it is the empty selection that gives false here.
  EXPECT_FALSE(e.f.doc.FinishPolygonSelection());
}
