// The layer alignment tool (10) in its two command modes: the points it collects, the alignment of the
// edit layer and of the layers checked in the layer choice when a pair is complete, and the refusal of a
// second source point on the first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/lists/CheckListBox.h"
#include "tools/EditLayerViewFixture.h"
#include "tools/image/HelmertDlg.h"
#include "tools/image/VcToolAlign.h"
#include "view/track/ToolIds.h"

using vntest::Sj;

namespace {

struct AlignToolFixture : EditLayerViewFixture {
  AlignToolFixture() : EditLayerViewFixture(GEOM_POLYGON), choice(doc, view.get()) {
    doc.SetAlignLayerChoice(&choice);
    AddSquare(QPoint(60, 60), QPoint(100, 100));
    auto g = std::make_unique<Gen>();
    g->SetGeomType(GEOM_POLYGON);
    g->SetCoordSystem(COORD_LATLON);
    g->SetCoordUnit(UNIT_DEGREE);
    g->SetDatum(DATUM_JGD2011);
    g->SetKind(LK_GEN);
    g->SetPathName("/data/other.gen");
    g->SetDrawer(std::make_unique<GenDraw>(view.get(), g.get()));
    other = static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
    const QPoint a(120, 120), b(150, 150);
    genedit::Polygon(*other, {{Map(a), Map(QPoint(a.x(), b.y())), Map(b), Map(QPoint(b.x(), a.y())), Map(a)}}, 1);
    other->AppendAttributeRecords(1);
    Settle(*other);
    doc.SetEditLayer(edit);
  }
  VcToolHelmert& Tool() { return ToolAs<VcToolHelmert>(TOOL_LAYER_ALIGN); }
  static MapPoint FirstVertex(const Gen& g) { return g.Lines()[1].points[0]; }

  HelmertLayerChoice choice;
  Gen* other = nullptr;
};

}  // namespace

// Mode 9 aligns as soon as the pair is complete; mode 10 only after the second pair. The dialog offers the
// other layer, unchecked; what is checked moves with the edit layer, and the tool starts a new list.
TEST(LayerAlignTool, PairsCompleteTheAlignmentInTheirMode) {
  struct Case {
    const char* what;
    int mode;
    std::vector<QPoint> clicks;
    bool checkOther;
    int dx, dy;  // client pixels the first vertex moves by
  };
  const Case cases[] = {
      {"one point, the other layer checked", CM_ALIGN_ONE_POINT, {{60, 60}, {70, 50}}, true, 10, -10},
      {"one point, the edit layer alone", CM_ALIGN_ONE_POINT, {{60, 60}, {70, 50}}, false, 10, -10},
      // The sources (60, 60) and (100, 60) go to (100, 100) and (100, 140): a quarter turn on the screen;
      // the first vertex of the ring goes with from-1, and the other layer's (120, 120) lands at (40, 160).
      {"two points", CM_ALIGN_TWO_POINTS, {{60, 60}, {100, 100}, {100, 60}, {100, 140}}, true, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlignToolFixture f;
    const QPoint editStart = f.Client(AlignToolFixture::FirstVertex(*f.edit));
    const QPoint otherStart = f.Client(AlignToolFixture::FirstVertex(*f.other));
    f.SetTool(TOOL_LAYER_ALIGN, c.mode);
    int dialogs = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++dialogs;
      auto& dlg = dynamic_cast<CHelmertDlg&>(d);
      EXPECT_EQ(dlg.windowTitle().toStdString(), c.mode == CM_ALIGN_ONE_POINT ? "１点で位置合せ" : "２点で位置合せ");
      ASSERT_EQ(dlg.List()->count(), 1);
      EXPECT_EQ(dlg.List()->GetText(0), Sj("other.gen （面）"));
      EXPECT_FALSE(dlg.List()->GetCheck(0));
      if (c.checkOther) dlg.ClickButton(CHelmertDlg::IDC_ALL_ON);
      d.PressOK();
    });
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      f.Click(c.clicks[i]);
      if (i + 1 < c.clicks.size()) {
        EXPECT_EQ(dialogs, 0) << "after click " << i;
      }
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(f.Tool().GetPoints().empty());
    EXPECT_EQ(f.ToolId(), TOOL_LAYER_ALIGN);
    EXPECT_EQ(f.Client(AlignToolFixture::FirstVertex(*f.edit)), editStart + QPoint(c.dx, c.dy));
    EXPECT_EQ(f.edit->GetModifiedCount(), 1);
    if (c.mode == CM_ALIGN_TWO_POINTS) {
      EXPECT_EQ(f.NewestUndoGroup(), Sj("２点で位置合せ"));
      EXPECT_EQ(f.Client(AlignToolFixture::FirstVertex(*f.other)), QPoint(40, 160));
    } else {
      EXPECT_EQ(f.NewestUndoGroup(), Sj("１点で位置合せ"));
      EXPECT_EQ(f.Client(AlignToolFixture::FirstVertex(*f.other)),
                c.checkOther ? otherStart + QPoint(c.dx, c.dy) : otherStart);
    }
    EXPECT_EQ(f.other->GetModifiedCount(), c.checkOther ? 1 : 0);
  }
}

// A second source point on the first is refused with a message before the layer choice; nothing moves and
// nothing counts as modified. A click on the pending source point adds no target point.
TEST(LayerAlignTool, SecondSourceOnTheFirstIsRefused) {
  AlignToolFixture f;
  const MapPoint before = AlignToolFixture::FirstVertex(*f.edit);
  f.SetTool(TOOL_LAYER_ALIGN, CM_ALIGN_TWO_POINTS);
  int dialogs = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++dialogs;
    d.PressOK();
  });
  vntest::ScopedMessageBoxes boxes;
  f.Click(QPoint(60, 60));
  f.Click(QPoint(60, 60));
  EXPECT_EQ(f.Tool().GetPoints().size(), 1u) << "the same spot adds no target point";
  EXPECT_TRUE(f.Tool().HasSourcePoint());
  for (QPoint p : {QPoint(70, 50), QPoint(60, 60), QPoint(90, 50)}) f.Click(p);
  EXPECT_EQ(boxes.OnlyText(), Sj("移動元または移動先の２点が同じ位置にあるため、２点で位置合せできません。"));
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(f.Tool().GetPoints().empty());
  EXPECT_EQ(AlignToolFixture::FirstVertex(*f.edit), before);
  EXPECT_EQ(f.edit->GetModifiedCount(), 0);
  EXPECT_EQ(f.NewestUndoGroup(), "");
}

// "全てOFF" unchecks what "全てON" checked; Cancel moves nothing.
TEST(LayerAlignTool, DialogButtonsAndCancel) {
  AlignToolFixture f;
  const MapPoint before = AlignToolFixture::FirstVertex(*f.edit);
  std::vector<PuxData*> chosen{f.edit};
  {
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& dlg = dynamic_cast<CHelmertDlg&>(d);
      dlg.ClickButton(CHelmertDlg::IDC_ALL_ON);
      EXPECT_TRUE(dlg.List()->GetCheck(0));
      dlg.ClickButton(CHelmertDlg::IDC_ALL_OFF);
      EXPECT_FALSE(dlg.List()->GetCheck(0));
      d.PressOK();
    });
    ASSERT_TRUE(f.choice.ChooseLayers(1, chosen));
    EXPECT_TRUE(chosen.empty());
  }
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { d.PressCancel(); });
  f.SetTool(TOOL_LAYER_ALIGN, CM_ALIGN_ONE_POINT);
  f.Click(QPoint(60, 60));
  f.Click(QPoint(80, 80));
  EXPECT_EQ(AlignToolFixture::FirstVertex(*f.edit), before);
  EXPECT_EQ(f.edit->GetModifiedCount(), 0);
  EXPECT_EQ(f.other->GetModifiedCount(), 0);
  EXPECT_TRUE(f.Tool().GetPoints().empty());
}
