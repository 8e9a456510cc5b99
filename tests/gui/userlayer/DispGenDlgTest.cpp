// The user-layer display dialogs: what each control stores in the layer's display record.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <functional>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "gui/DisplayViewFake.h"
#include "gui/userlayer/DispGenDlg.h"
#include "platform/Sjis.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"
#include "view/track/GeomKind.h"

namespace {

std::unique_ptr<Gen> LayerWithDrawer(int geom, int flags) {
  auto g = gentest::NewDegreeLayer(geom, "/data/layer.gen");
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  VectorDispInfo disp = g->GetDisplaySettings();
  disp.elementFlags[DisplayFlagWord(geom)] = flags;
  disp.labelSource = 1;  // what opening stores without a joined table
  g->SetDisplaySettings(disp);
  return g;
}

void Choose(vn::CDialog& d, int id, int index) {
  auto* combo = d.Item<QComboBox>(id);
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Runs the single-layer dialog with `drive`, then closes it.
void RunGen(PuxData& layer, DisplayView* view, const std::function<void(vn::CDialog&)>& drive) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    drive(d);
    d.PressCancel();
  });
  CDispGenDlg(view, &layer, nullptr).DoModal();
}

}  // namespace

TEST(DispGenDlg, LabelSourceAndItem) {
  struct Case {
    const char* name;
    bool joined;
    int openingSource;
    const char* expression;  // attrLabelExpr before opening
    int choose;              // index chosen in 1231, -1 none
    int expectSource, expectItem, expectColumn;
    const char* expectExpression;
  } cases[] = {
      {"no joined CSV: source 0 becomes 1", false, 0, "", -1, 1, 0, 0, ""},
      {"タイトル stores item 1", false, 1, "", 1, 1, 1, 0, ""},
      {"the expression item stores 10 and its text", false, 1, "[タイトル]", 10, 1, 10, 0, "[タイトル]"},
      {"a joined column stores item 0 and the column", true, 0, "", 1, 0, 0, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = LayerWithDrawer(GEOM_POINT, 9);
    if (c.joined) {
      g->JoinedHeader() = {"key", "name", "pop"};
      gentest::AddJoinedRow(*g, {"a", "1"}, 1);
    }
    VectorDispInfo disp = g->GetDisplaySettings();
    disp.labelSource = c.openingSource;
    disp.pointLabelItem = 0;
    std::snprintf(disp.attrLabelExpr, sizeof disp.attrLabelExpr, "%s", vn::Utf8ToSjis(c.expression).c_str());
    g->SetDisplaySettings(disp);
    CountingView view;
    RunGen(*g, &view, [&](vn::CDialog& d) {
      EXPECT_EQ(d.IsDlgItemEnabled(CDispGenDlg::IDC_TABLE), c.joined);
      EXPECT_EQ(d.IsDlgButtonChecked(CDispGenDlg::IDC_ATTRIBUTES), c.expectSource == 1);
      EXPECT_TRUE(d.IsDlgItemEnabled(CDispGenDlg::IDC_EXPRESSION)) << "複数項目の表示 opens the expression dialog";
      if (c.choose >= 0) Choose(d, CDispGenDlg::IDC_LABEL_ITEM, c.choose);
    });
    const VectorDispInfo& after = g->GetDisplaySettings();
    EXPECT_EQ(after.labelSource, c.expectSource);
    EXPECT_EQ(after.pointLabelItem, c.expectItem);
    EXPECT_EQ(after.pointTableColumn, c.expectColumn);
    EXPECT_EQ(std::string(after.attrLabelExpr), vn::Utf8ToSjis(c.expectExpression));
    EXPECT_EQ(after.elementFlags[VDI_POINT], 9);
  }
}

TEST(DispGenDlg, ShapeAndLabelSwitches) {
  struct Case {
    const char* name;
    int geom;
    int flags;
    std::vector<int> clicks;
    int expect;
  } cases[] = {
      {"line labels off", GEOM_LINE, 15, {CDispGenDlg::IDC_LABELS}, 7},
      {"line labels off and on again", GEOM_LINE, 15, {CDispGenDlg::IDC_LABELS, CDispGenDlg::IDC_LABELS}, 15},
      {"polygon shapes off clear fill and boundary", GEOM_POLYGON, 11, {CDispGenDlg::IDC_SHAPES}, 8},
      {"polygon shapes on set both", GEOM_POLYGON, 8, {CDispGenDlg::IDC_SHAPES}, 11},
      {"point shapes off", GEOM_POINT, 9, {CDispGenDlg::IDC_SHAPES}, 8},
      {"annotation labels on", GEOM_TEXT, 1, {CDispGenDlg::IDC_LABELS}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = LayerWithDrawer(c.geom, c.flags);
    CountingView view;
    RunGen(*g, &view, [&](vn::CDialog& d) {
      for (int id : c.clicks) d.ClickButton(id);
    });
    EXPECT_EQ(g->GetDisplaySettings().elementFlags[DisplayFlagWord(c.geom)], c.expect);
    EXPECT_EQ(view.settings, static_cast<int>(c.clicks.size()));
  }
}

TEST(DispGenDlg, ScaleListsAndLimits) {
  auto g = LayerWithDrawer(GEOM_LINE, 9);
  CountingView view;
  RunGen(*g, &view, [&](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CDispGenDlg::IDC_SHAPE_MIN), "100,000,000");
    Choose(d, CDispGenDlg::IDC_LABEL_MIN, 13);
    d.ClickButton(CDispGenDlg::IDC_SHAPE_LIMIT);
  });
  const VectorDispInfo& after = g->GetDisplaySettings();
  EXPECT_EQ(after.labelMinScaleDenom, 10000000.0);
  EXPECT_EQ(after.shapeMinScaleDenom, 100000000.0);
  EXPECT_EQ(after.shapeScaleLimit, 1);
  EXPECT_EQ(after.labelScaleLimit, 0);
}

TEST(DispGenDlg, LabelFontGoesToTheLayerAndCancelRestoresIt) {
  auto g = LayerWithDrawer(GEOM_POINT, 9);
  const FontRecord before = g->GetLabelFont();
  CountingView view;
  bool inner = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CDispGenDlg::IDD) {
      d.ClickButton(CDispGenDlg::IDC_FONT);
      d.PressCancel();
      return;
    }
    inner = true;
    d.ClickButton(1021);  // transparent background
    EXPECT_NE(g->GetLabelFont(), before);
    d.PressCancel();
  });
  CDispGenDlg(&view, g.get(), nullptr).DoModal();
  EXPECT_TRUE(inner);
  EXPECT_EQ(g->GetLabelFont(), before);
  EXPECT_EQ(view.settings, 2);
}

TEST(DispGenGrpDlg, MixedStatesAndAnnotationLayers) {
  auto labelled = LayerWithDrawer(GEOM_POINT, 9);
  auto plain = LayerWithDrawer(GEOM_POINT, 1);
  auto text = LayerWithDrawer(GEOM_TEXT, 1);
  CountingView view;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* labels = d.Item<QCheckBox>(CDispGenGrpDlg::IDC_LABELS);
    EXPECT_EQ(labels->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(d.Item<QCheckBox>(CDispGenGrpDlg::IDC_SHAPES)->checkState(), Qt::Checked);
    EXPECT_EQ(d.Item<QCheckBox>(CDispGenGrpDlg::IDC_SHAPE_LIMIT)->checkState(), Qt::Unchecked);
    d.ClickButton(CDispGenGrpDlg::IDC_LABELS);
    EXPECT_FALSE(labels->isTristate());
    d.ClickButton(CDispGenGrpDlg::IDC_SHAPE_LIMIT);
    d.PressCancel();
  });
  CDispGenGrpDlg(&view, {labelled.get(), plain.get(), text.get()}, "group", nullptr).DoModal();
  const int labels = labelled->GetDisplaySettings().elementFlags[VDI_POINT];
  EXPECT_EQ(plain->GetDisplaySettings().elementFlags[VDI_POINT], labels);
  EXPECT_EQ(labels, 9);  // one click on an indeterminate box checks it
  EXPECT_EQ(text->GetDisplaySettings().elementFlags[VDI_TEXT], 1);
  for (Gen* g : {labelled.get(), plain.get(), text.get()}) EXPECT_EQ(g->GetDisplaySettings().shapeScaleLimit, 1);
}
