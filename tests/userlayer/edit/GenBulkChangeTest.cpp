/*
 * Exercises the edits that write one set of values into many features of a user layer, and the
 * undo step such an edit leaves. A typical test builds a small layer, takes its Picture, runs the
 * edit, checks the values, then applies the newest undo step and expects the same Picture again.
 * Passing -1 means that a value stays as it is. The later tests copy class colours and line styles
 * into the features' own values, or set the image file of a single point.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenQueryTestUtil.h"

using namespace gentest;
using genedit::ApplyStep;
using genedit::NewestGroupKinds;
using genedit::Picture;
using vntest::Sj;

namespace {

// n points with attribute records; the listed ones selected.
void BulkPoints(Gen& g, int n, std::initializer_list<int> selected) {
  // Features and records both count from 1 here, and point i belongs to record i. The status is
  // set afterwards through that same index.
  g.SetGeomType(GEOM_POINT);
  g.AppendAttributeRecords(n);
  for (int i = 1; i <= n; ++i) AddPoint(g, i, i, i);
  for (int i : selected) g.Points()[i].status = ST_SELECTED;
}

}  // namespace

// Points 1 and 2 hold "B" already and only point 4 really changes, yet each of the three gets its
// saved and added pair, six entries in all. Field 2 is texts[1]: fields count from 1, and 0 means
// the UserID.
TEST(GenBulkChange, AFieldOnThreePointsSavesEveryRecordEvenWhenItHoldsTheTextAlready) {
  Gen g;
  BulkPoints(g, 4, {1, 2, 4});
  g.Attributes()[1]->texts[1] = "B";
  g.Attributes()[2]->texts[1] = "B";
  const std::string untouched = g.Attributes()[3]->texts[1];
  const std::string before = Picture(g);
  const int modified = g.GetModifiedCount();

  EXPECT_TRUE(g.BulkChangeAttributes(2, "B", -1, -1, -1));

  EXPECT_EQ(g.GetUndoLog()->GetLastGroupName(), Sj("点の属性情報の一括変更"));
  EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()),
            (std::vector<int>{UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED, UNDO_ATTRIBUTES_SAVED,
                              UNDO_ATTRIBUTES_ADDED, UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED}));
  EXPECT_EQ(g.Attributes()[4]->texts[1], "B");
  EXPECT_EQ(g.Attributes()[3]->texts[1], untouched);
  // The count rises by one for the whole edit, not by one per point.
  EXPECT_EQ(g.GetModifiedCount(), modified + 1);

  ASSERT_TRUE(ApplyStep(g.GetUndoLog()));
  EXPECT_EQ(Picture(g), before);
}

// A style above 1000 is a code plus 1000 for the arrow, so 1003 is code 3 with an arrow. Replacing
// the code with 5 and leaving the arrow gives 5 + 1000 = 1005. For the arrow argument 0 sets it, 1
// clears it, and -1 and 2 leave it.
TEST(GenBulkChange, LineStylesKeepOrChangeTheirArrowFlag) {
  struct Case {
    int old;
    int code;
    int arrow;
    int expected;
  } cases[] = {
      {1003, 5, 1, 5},      // the new code, the arrow cleared
      {1003, 5, -1, 1005},  // the arrow goes with the replaced code
      {1000, 5, -1, 5},     // exactly 1000 carries no flag
      {3, -1, 0, 1003},     // the arrow set on the old code
      {1003, -1, 0, 1003},  // already set
      {1000, -1, 1, 1000},  // only codes above 1000 lose it
      {1003, 7, 2, 1007},   // another choice leaves the arrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.old) + " " + std::to_string(c.code) + " " + std::to_string(c.arrow));
    Gen g;
    g.SetGeomType(GEOM_LINE);
    g.AppendAttributeRecords(1);
    AddLine(g, {{0, 0}, {1, 1}}, 1, ST_SELECTED);
    g.Lines()[1].lineStyle = c.old;
    // A colour of its own, to show that the -1 passed for the colour is not stored.
    g.Lines()[1].color = 0x123456;
    EXPECT_TRUE(g.BulkChangeAttributes(-1, nullptr, -1, c.code, c.arrow));
    EXPECT_EQ(g.Lines()[1].lineStyle, c.expected);
    EXPECT_EQ(g.Lines()[1].color, 0x123456u);
    EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()), (std::vector<int>{UNDO_LINE_SAVED, UNDO_LINE_ADDED}));
  }
}

// Field 0 turns the text "77" into the number 77 in the point itself. The attribute records are
// not touched, so the undo group holds only point entries, one pair for each of the two points.
TEST(GenBulkChange, UserIdColourAndMarkOfTheSelectedPoints) {
  Gen g;
  BulkPoints(g, 3, {2, 3});
  const std::string before = Picture(g);
  EXPECT_TRUE(g.BulkChangeAttributes(0, "77", 0x0000FF, 12, -1));
  EXPECT_EQ(g.Points()[1].userId, 1);
  for (int i : {2, 3}) {
    EXPECT_EQ(g.Points()[i].userId, 77);
    EXPECT_EQ(g.Points()[i].color, 0x0000FFu);
    EXPECT_EQ(g.Points()[i].mark, 12);
  }
  EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()),
            (std::vector<int>{UNDO_POINT_SAVED, UNDO_POINT_ADDED, UNDO_POINT_SAVED, UNDO_POINT_ADDED}));
  ASSERT_TRUE(ApplyStep(g.GetUndoLog()));
  EXPECT_EQ(Picture(g), before);
}

TEST(GenBulkChange, NothingAskedOrAnotherKindRecordsNothing) {
  Gen g;
  BulkPoints(g, 2, {1, 2});
  const int modified = g.GetModifiedCount();
  // Field -1 asks for nothing, even with a text beside it. The next two calls ask for polygons and
  // annotations on a point layer and return before a group is opened.
  EXPECT_FALSE(g.BulkChangeAttributes(-1, "x", -1, -1, -1));
  EXPECT_FALSE(g.BulkChangePolygonAttributes(1, "x", 0xFF, 1, 0xFF, 1));
  EXPECT_FALSE(g.BulkChangeAnnotationAttributes("x", false, GENTXT{}));
  EXPECT_EQ(g.GetUndoCount(), 0);
  EXPECT_EQ(g.GetModifiedCount(), modified);
}

// Values to keep and values to change are mixed in one call: fill colour and border line are
// passed as -1 and keep 0x111111 and 3, while pattern and border colour take the new values.
TEST(GenBulkChange, PolygonStylesLeaveTheValuesMarkedUnchanged) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  g.AppendAttributeRecords(1);
  const int p = AddPolygon(g, {Square(0, 0, 1)}, 5);
  g.Polygons()[p].status = ST_SELECTED;
  g.Polygons()[p].fillColor = 0x111111;
  g.Polygons()[p].borderLine = 3;
  g.BuildNodes();
  const std::string before = Picture(g);
  EXPECT_TRUE(g.BulkChangePolygonAttributes(1, "title", static_cast<COLORREF>(-1), 4, 0x222222, -1));
  EXPECT_EQ(g.Polygons()[p].fillColor, 0x111111u);
  EXPECT_EQ(g.Polygons()[p].fillPattern, 4);
  EXPECT_EQ(g.Polygons()[p].borderColor, 0x222222u);
  EXPECT_EQ(g.Polygons()[p].borderLine, 3);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "title");
  EXPECT_EQ(g.GetUndoLog()->GetLastGroupName(), Sj("面の属性情報の一括変更"));
  ASSERT_TRUE(ApplyStep(g.GetUndoLog()));
  EXPECT_EQ(Picture(g), before);
}

TEST(GenBulkChange, AnnotationStylesNeverTurnTheText) {
  Gen g;
  g.SetGeomType(GEOM_TEXT);
  g.AppendAttributeRecords(1);
  AddText(g, 0, 0, ST_SELECTED);
  GENTXT& t = g.Texts()[1];
  t.angle = 450;
  t.hAlign = 2;
  std::strcpy(t.faceName, "Old");
  const std::string before = Picture(g);

  GENTXT style;
  style.textColor = 0xABCDEF;
  style.backColor = static_cast<COLORREF>(-1);
  style.backMode = -1;
  style.vertical = -1;
  style.realHeight = -1;
  std::strcpy(style.faceName, "New");
  style.fontHeight = -20;
  // A real angle, not -1, so the 450 expected below shows that the angle is ignored altogether.
  // The horizontal alignment keeps its 2 for the other reason, being passed as -1.
  style.angle = 900;
  style.hAlign = -1;
  style.vAlign = 1;
  EXPECT_TRUE(g.BulkChangeAnnotationAttributes("label", true, style));
  EXPECT_EQ(t.angle, 450);
  EXPECT_EQ(t.textColor, 0xABCDEFu);
  EXPECT_STREQ(t.faceName, "New");
  EXPECT_EQ(t.fontHeight, -20);
  EXPECT_EQ(t.hAlign, 2);
  EXPECT_EQ(t.vAlign, 1);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "label");
  ASSERT_TRUE(ApplyStep(g.GetUndoLog()));
  EXPECT_EQ(Picture(g), before);
}

// One point of each sort: 1 is locked, 2 is plain, 3 is in no class and 4 is deleted. Only 1 and 2
// take their class colour, hence the result 2.
TEST(GenBulkChange, ClassColoursReachLockedAndUnselectedFeaturesButNotThoseInNoClass) {
  Gen g;
  BulkPoints(g, 4, {});
  AttachDrawer(g);
  g.Points()[1].status = ST_LOCKED;
  g.Points()[4].status = ST_DELETED;
  for (int i = 1; i <= 4; ++i) {
    g.Points()[i].classColor = 0x0000F0 + i;
    g.Points()[i].classMark = 20 + i;
  }
  // A class colour of -1 marks a point that belongs to no class.
  g.Points()[3].classColor = -1;
  const int modified = g.GetModifiedCount();

  EXPECT_EQ(g.CopyRankToAttributes(3), 0);  // the classification is not shown
  EXPECT_EQ(g.GetUndoCount(), 0);

  ShowClasses(g, true);
  const std::string before = Picture(g);
  // The argument is a bit mask: 1 asks for the colour, 2 for the mark or line style, 3 for both.
  EXPECT_EQ(g.CopyRankToAttributes(1), 2);
  EXPECT_EQ(g.Points()[1].color, 0x0000F1u);
  EXPECT_EQ(g.Points()[2].color, 0x0000F2u);
  EXPECT_EQ(g.Points()[2].mark, 0);  // bit 1 not asked
  EXPECT_EQ(g.Points()[3].color, 0u);
  EXPECT_EQ(g.Points()[4].color, 0u);
  EXPECT_EQ(g.GetModifiedCount(), modified + 1);
  EXPECT_EQ(g.GetUndoLog()->GetLastGroupName(), Sj("点の色分けを属性情報へ転記"));

  ASSERT_TRUE(ApplyStep(g.GetUndoLog()));
  EXPECT_EQ(Picture(g), before);
}

// Only the arrow part of the old style survives: 1002 becomes 6 + 1000 = 1006, while 2 becomes
// plain 6. With mask 2 the class colour 0x10 is not copied.
TEST(GenBulkChange, ClassLineStylesKeepTheArrowFlag) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  g.AppendAttributeRecords(2);
  AttachDrawer(g);
  ShowClasses(g, true);
  AddLine(g, {{0, 0}, {1, 1}}, 1);
  AddLine(g, {{0, 0}, {1, 1}}, 2);
  g.Lines()[1].lineStyle = 1002;
  g.Lines()[2].lineStyle = 2;
  for (int i : {1, 2}) {
    g.Lines()[i].classColor = 0x10;
    g.Lines()[i].classLineStyle = 6;
  }
  EXPECT_EQ(g.CopyRankToAttributes(2), 2);
  EXPECT_EQ(g.Lines()[1].lineStyle, 1006);
  EXPECT_EQ(g.Lines()[2].lineStyle, 6);
  EXPECT_EQ(g.Lines()[1].color, 0u);
}

TEST(GenBulkChange, ImageFileOfAPointIsOneStep) {
  Gen g;
  BulkPoints(g, 2, {});
  // Valid indices run from 1 to the number of points, so 0 and 3 are refused on a layer of two,
  // without an undo group.
  EXPECT_FALSE(g.SetImageFile(0, "/a.jpg"));
  EXPECT_FALSE(g.SetImageFile(3, "/a.jpg"));
  EXPECT_EQ(g.GetUndoCount(), 0);
  const std::string before = Picture(g);
  EXPECT_TRUE(g.SetImageFile(2, "/photos/a.jpg"));
  EXPECT_EQ(g.Attributes()[2]->texts[5], "/photos/a.jpg");
  EXPECT_EQ(g.GetUndoLog()->GetLastGroupName(), Sj("点の属性情報の変更"));
  EXPECT_EQ(NewestGroupKinds(*g.GetUndoLog()), (std::vector<int>{UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED}));
  ASSERT_TRUE(ApplyStep(g.GetUndoLog()));
  EXPECT_EQ(Picture(g), before);
}
