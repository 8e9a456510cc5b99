// The line-edit tools: joining lines at a clicked node, extending or trimming picked line ends to a
// boundary line, and how the right click and the commands leave the selection; Qt mouse events on the
// offscreen view over a user line layer.
#include <gtest/gtest.h>

#include "tools/EditToolFixture.h"
#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "tools/edit/ToolShapeDlg.h"
#include "tools/edit/VcToolLineEdit.h"
#include "view/track/EditCommandMode.h"

using vntest::Sj;

namespace {

// The menu commands of the two tools.
constexpr int kJoinCommand = 32812;
constexpr int kExtendTrimCommand = 32814;

// Deleted records may stay in the array with their status changed, so Count() alone does not show
// that a join used up a line. Indices start at 1.
int LiveLineCount(const Gen& g) {
  int n = 0;
  for (int i = 1; i <= g.Lines().Count(); ++i) n += g.Lines()[i].status != ST_DELETED ? 1 : 0;
  return n;
}

int SelectedLineCount(const Gen& g) {
  int n = 0;
  for (int i = 1; i <= g.Lines().Count(); ++i) n += g.Lines()[i].status == ST_SELECTED ? 1 : 0;
  return n;
}

TEST(VcToolJoinArc, TwoLineEndsJoinAtOnceAndThreeAskWhich) {
  struct Case {
    const char* name;
    int lines;              // ending at the clicked node
    int dialogRows;         // rows of the candidate list, 0 when it does not open
    int liveLinesAfter;
  } cases[] = {
      {"two ends join at once", 2, 0, 1},
      {"three ends open the candidate list", 3, 3, 3},
  };
  for (const Case& c : cases) {
    // The first two lines meet end to end at the node; the third case line, when present, starts
    // there too.
    SCOPED_TRACE(c.name);
    EditToolFixture f(GEOM_LINE);
    const QPoint node(100, 100);
    f.AddLine({QPoint(40, 100), node});
    f.AddLine({node, QPoint(160, 100)});
    if (c.lines == 3) f.AddLine({node, QPoint(100, 170)});
    f.Settle();
    f.SetTool(TOOL_JOIN_LINES, CM_JOIN_LINES);
    // Written only by the hook, so a value of 0 afterwards means that no dialog opened.
    int rows = 0;
    bool single = true;
    {
      vntest::ScopedModalHook hook([&](vn::CDialog& d) {
        // A cast to a reference throws if some other dialog opens, so the test cannot pass with
        // the wrong one.
        auto& dlg = dynamic_cast<CToolShapeDlg&>(d);
        rows = dlg.List()->GetItemCount();
        single = dlg.m_bSingle;
        // The dialog is modal, and the click does not return until it is closed. Cancelling joins
        // nothing, which is why three lines are still live in that case.
        d.PressCancel();
      });
      f.LeftClick(node);
    }
    EXPECT_EQ(rows, c.dialogRows);
    if (c.dialogRows) {
      EXPECT_FALSE(single) << "two lines may be chosen for a join";
    }
    EXPECT_EQ(LiveLineCount(*f.edit), c.liveLinesAfter);
    // True only for the two-line case, 1 < 2. After a cancelled list, 3 < 3 is false and no group
    // is expected.
    if (c.liveLinesAfter < c.lines) {
      EXPECT_EQ(f.NewestUndoGroup(), Sj("線の結合"));
    }
    EXPECT_FALSE(f.edit->HasSelection());
    EXPECT_EQ(f.ToolId(), TOOL_JOIN_LINES);
  }
}

TEST(VcToolJoinArc, TwoOfThreeChosenInTheListJoin) {
  EditToolFixture f(GEOM_LINE);
  const QPoint node(100, 100);
  f.AddLine({QPoint(40, 100), node});
  f.AddLine({node, QPoint(160, 100)});
  f.AddLine({node, QPoint(100, 170)});
  f.Settle();
  f.SetTool(TOOL_JOIN_LINES, CM_JOIN_LINES);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& dlg = dynamic_cast<CToolShapeDlg&>(d);
    vn::CListCtrl* list = dlg.List();
    // Rows 0 and 1 selected, then shown by a click on the list.
    list->SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
    list->SetItemState(1, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
    // The rows were selected by program, so the click signal is emitted by hand to let the dialog
    // take over the choice.
    emit list->clicked(list->model()->index(1, 0));
    EXPECT_EQ(dlg.GetChosenRows(), (std::vector<int>{0, 1}));
    // Checked while the dialog is still open: the chosen lines are already selected in the layer
    // before OK is pressed.
    EXPECT_EQ(SelectedLineCount(*f.edit), 2);
    d.PressOK();
  });
  f.LeftClick(node);
  // Two of the three lines became one, and the third is untouched, which leaves two.
  EXPECT_EQ(LiveLineCount(*f.edit), 2);
  EXPECT_EQ(f.NewestUndoGroup(), Sj("線の結合"));
}

TEST(VcToolExtrim, PicksEndsRefusesABoundaryAmongThemAndExtendsToAnother) {
  EditToolFixture f(GEOM_LINE);
  const int picked = f.AddLine({QPoint(40, 100), QPoint(90, 100)});
  f.AddLine({QPoint(130, 40), QPoint(130, 160)});
  f.Settle();
  f.SetTool(TOOL_EXTEND_TRIM);
  // The reference stays usable because the tool remains the current one through all clicks of this
  // test.
  auto& tool = *dynamic_cast<VcToolExtrim*>(f.Track().GetTool());

  f.LeftClick(QPoint(60, 170));
  EXPECT_TRUE(tool.GetLineIds().empty()) << "a click far from any line end picks nothing";
  EXPECT_FALSE(f.edit->HasSelection());

  // About 2 pixels from the end at (90,100). The tool reports it as end 2, the last point of the
  // line, and that is the point the extension moves.
  f.LeftClick(QPoint(88, 101));
  ASSERT_EQ(tool.GetLineIds(), std::vector<int>{picked});
  EXPECT_EQ(tool.GetLineEnds(), std::vector<int>{2});
  EXPECT_EQ(f.edit->Lines()[picked].status, ST_SELECTED);

  // On the picked line but 20 and 30 pixels from its ends, so the click counts as choosing a
  // boundary. It is refused, and the pick survives for the next try.
  f.LeftClick(QPoint(60, 100));
  EXPECT_EQ(tool.GetLineIds(), std::vector<int>{picked}) << "a boundary among the picked lines is refused";
  EXPECT_EQ(f.UndoGroups(), 0);

  // On the vertical line and 30 pixels from its nearer end. The picked line grows from x 90 to x
  // 130 along its own direction, and the picks are cleared.
  f.LeftClick(QPoint(130, 130));
  EXPECT_TRUE(tool.GetLineIds().empty());
  EXPECT_EQ(f.NewestUndoGroup(), Sj("線の延長・トリム"));
  EXPECT_NEAR(f.LinePoints(picked).back().x, f.At(QPoint(130, 100)).x, 1e-9);
}

TEST(VcToolLineEdit, TheRightClickAndTheCommandClearTheSelection) {
  struct Case {
    const char* name;
    int tool;
    int mode;
    int command;
    bool byCommand;
    int toolAfter;
  } cases[] = {
      {"join: right click", TOOL_JOIN_LINES, CM_JOIN_LINES, kJoinCommand, false, VcTrack::kBrowseTool},
      {"extend/trim: right click", TOOL_EXTEND_TRIM, CM_NONE, kExtendTrimCommand, false, VcTrack::kBrowseTool},
      {"join: command", TOOL_BROWSE, CM_NONE, kJoinCommand, true, TOOL_JOIN_LINES},
      {"extend/trim: command", TOOL_BROWSE, CM_NONE, kExtendTrimCommand, true, TOOL_EXTEND_TRIM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditToolFixture f(GEOM_LINE);
    const int line = f.AddLine({QPoint(40, 100), QPoint(90, 100)});
    f.Settle();
    f.SetTool(c.tool, c.mode);
    // Selected after the tool is set, and checked, so the selection can only be lost through the
    // right click or the command.
    f.edit->SelectFeature(GEOM_LINE, line);
    ASSERT_TRUE(f.edit->HasSelection());
    if (c.byCommand) {
      f.view->OnToolCommand(c.command);
    } else {
      f.RightClick(QPoint(150, 150));
    }
    EXPECT_FALSE(f.edit->HasSelection());
    EXPECT_EQ(f.ToolId(), c.toolAfter);
  }
}

TEST(VcToolExtrim, TheRightClickDropsThePicks) {
  EditToolFixture f(GEOM_LINE);
  f.AddLine({QPoint(40, 100), QPoint(90, 100)});
  f.Settle();
  f.SetTool(TOOL_EXTEND_TRIM);
  f.LeftClick(QPoint(90, 100));
  ASSERT_EQ(dynamic_cast<VcToolExtrim*>(f.Track().GetTool())->GetLineIds().size(), 1u);
  f.RightClick(QPoint(150, 150));
  // The right click went back to the browse tool, so the tool has to be set again before the cast
  // can succeed.
  f.SetTool(TOOL_EXTEND_TRIM);
  EXPECT_TRUE(dynamic_cast<VcToolExtrim*>(f.Track().GetTool())->GetLineIds().empty());
}

}  // namespace

namespace {

// Whether the tool's overlay draws anything at all into a blank picture of the view's size.
bool OverlayDrawsSomething(EditToolFixture& f) {
  // Draws through the tool directly into a bitmap of its own, so the view's picture is not touched
  // and the check can run even while a message box is up.
  CBitmap picture;
  picture.CreateColor(f.view->width(), f.view->height());
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&picture);
  const QImage blank = picture.Image().copy();
  f.Track().GetTool()->Draw(&dc);
  // The bitmap is taken out of the DC before its picture is compared.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return picture.Image() != blank;
}

TEST(VcToolSplitPol, ACuttingLineThatIsRefusedIsNotDrawnDuringTheMessageAndIsDroppedAfter) {
  EditToolFixture f(GEOM_POLYGON);
  f.AddPolygon({QPoint(40, 40), QPoint(40, 160), QPoint(160, 160), QPoint(160, 40)});
  f.Settle();
  f.SetTool(TOOL_SPLIT_POLYGON);
  // A line that crosses the outline three times cuts it into more than two.
  for (QPoint at : {QPoint(20, 100), QPoint(100, 100), QPoint(100, 20), QPoint(120, 20), QPoint(120, 100)}) {
    // The first segment enters the square through its left side, the second leaves through the
    // top, the third stays outside and the last enters through the top again: three crossings.
    f.LeftClick(at);
  }
  ASSERT_TRUE(OverlayDrawsSomething(f)) << "the unfinished line is part of the view's paint";
  std::vector<bool> drawnDuringBox;
  vntest::ScopedMessageBoxes boxes;
  // The earlier sink is returned and called from within the new one, so `boxes` still records the
  // message. `recorder` is captured by reference because it gets its value only when this call
  // returns.
  vn::MessageBoxSink recorder = vn::SetMessageBoxSink([&](const vn::MessageBoxRequest& r) {
    drawnDuringBox.push_back(OverlayDrawsSomething(f));
    return recorder ? recorder(r) : vn::IDOK;
  });
  f.RightClick(QPoint(120, 100));
  // The lambda refers to locals of this test, so the earlier sink is put back as soon as the click
  // is done.
  vn::SetMessageBoxSink(recorder);
  EXPECT_EQ(boxes.OnlyText(), Sj("２分割になるように線を引いて下さい。"));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  ASSERT_EQ(drawnDuringBox.size(), 1u);
  EXPECT_FALSE(drawnDuringBox[0]) << "a paint behind the message shows no cutting line";
  EXPECT_FALSE(OverlayDrawsSomething(f));
  EXPECT_EQ(f.edit->Polygons().Count(), 1);
  EXPECT_EQ(f.UndoGroups(), 0);
  EXPECT_EQ(f.ToolId(), TOOL_SPLIT_POLYGON);
}

}  // namespace

namespace {

TEST(VcToolExtrimArea, AnOutlineRoundALineEndPicksItAndTheBoundaryClickExtendsIt) {
  EditToolFixture f(GEOM_LINE);
  const int picked = f.AddLine({QPoint(40, 100), QPoint(90, 100)});
  f.AddLine({QPoint(130, 40), QPoint(130, 160)});
  f.Settle();
  f.SetTool(TOOL_EXTEND_TRIM_AREA);
  auto& tool = *dynamic_cast<VcToolExtrimArea*>(f.Track().GetTool());
  // The outline spans x 80 to 110 and y 80 to 120. It holds the end at (90,100), but not the other
  // end at x 40, nor the boundary line at x 130.
  for (QPoint at : {QPoint(80, 80), QPoint(80, 120), QPoint(110, 120), QPoint(110, 80)}) f.LeftClick(at);
  EXPECT_EQ(tool.GetVertices().size(), 4u);
  // With an outline drawn, the right click closes it and picks; it does not leave the tool, as it
  // does at the end of this test.
  f.RightClick(QPoint(110, 80));
  EXPECT_TRUE(tool.GetVertices().empty());
  ASSERT_EQ(tool.GetLineIds(), std::vector<int>{picked});
  EXPECT_EQ(tool.GetLineEnds(), std::vector<int>{2});
  EXPECT_EQ(f.edit->Lines()[picked].status, ST_SELECTED);

  f.LeftClick(QPoint(130, 130));
  EXPECT_TRUE(tool.GetLineIds().empty());
  EXPECT_NEAR(f.LinePoints(picked).back().x, f.At(QPoint(130, 100)).x, 1e-9);

  // With nothing picked and no outline, the right click leaves the tool.
  f.RightClick(QPoint(150, 150));
  EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
}

TEST(VcToolChokko, AClickPicksOneFeatureAndTheNextLetsItGo) {
  EditToolFixture f(GEOM_LINE);
  const int line = f.AddLine({QPoint(40, 100), QPoint(160, 100)});
  f.Settle();
  f.SetTool(TOOL_PICK_ONE);
  auto& tool = *dynamic_cast<VcToolChokko*>(f.Track().GetTool());
  f.LeftClick(QPoint(100, 101));
  EXPECT_EQ(tool.GetPickedId(), line);
  EXPECT_EQ(f.edit->Lines()[line].status, ST_SELECTED);
  f.LeftClick(QPoint(100, 101));
  // 0 means that nothing is picked, which cannot be mistaken for a line because ids start at 1.
  EXPECT_EQ(tool.GetPickedId(), 0);
  f.RightClick(QPoint(150, 150));
  EXPECT_FALSE(f.edit->HasSelection());
  EXPECT_EQ(f.ToolId(), VcTrack::kBrowseTool);
}

}  // namespace
