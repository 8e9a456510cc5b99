// The background-data display dialogs: the vector group's scale range, the Digital Map 2500 and SAL
// switches, the DXF style, the SIMA polygon style and the vector-tile shape switch.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include <memory>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "document/PuxDoc.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfDraw.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/SalDraw.h"
#include "gui/dxf/DispDxfDlg.h"
#include "gui/kkd/DispKkdDlg.h"
#include "gui/layer/DispDenomiDlg.h"
#include "gui/sal/DispSalDlg.h"
#include "gui/sima/DispSimDlg.h"
#include "gui/tiles/DispVectileDlg.h"
#include "layer/LayerKind.h"
#include "raster/RasterDispSettings.h"
#include "styling/VectorDispInfo.h"
#include "view/PuxDraw.h"

namespace {

// Builds a layer with the given scale range. The drawer holds a plain pointer to the layer, so the
// layer must outlive it; owning the drawer ensures this. The settings are read, changed in three
// fields and written back, so the others keep their defaults.
std::unique_ptr<PuxData> ScaleRangeLayer(int limit, double min, double max) {
  auto layer = std::make_unique<PuxData>();
  layer->SetDrawer(std::make_unique<PuxDraw>(nullptr, layer.get()));
  VectorDispInfo disp = layer->GetDisplaySettings();
  disp.shapeScaleLimit = limit;
  disp.shapeMinScaleDenom = min;
  disp.shapeMaxScaleDenom = max;
  layer->SetDisplaySettings(disp);
  return layer;
}

}  // namespace

TEST(DispDenomiDlg, MixedMembersOpenIndeterminateAndOkKeepsEach) {
  auto a = ScaleRangeLayer(1, 50000, 1000);
  auto b = ScaleRangeLayer(0, 100000000, 1);
  PuxData group;
  group.SetKind(LK_GROUP_SHP);
  // The group gets plain pointers while a and b own the layers, so the list is emptied at the end,
  // before the group is destroyed.
  group.GetMembers() = {a.get(), b.get()};
  CDispDenomiDlg dlg(&group);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.Item<QCheckBox>(CDispDenomiDlg::IDC_LIMIT)->checkState(), Qt::PartiallyChecked);
    // The members disagree, 50,000 against 100,000,000; the box shows the larger denominator.
    EXPECT_EQ(d.GetDlgItemText(CDispDenomiDlg::IDC_MIN), "100,000,000");
    // Typed on purpose while the check is still indeterminate: the value must reach neither
    // member.
    d.SetDlgItemText(CDispDenomiDlg::IDC_MIN, "2,500");
    d.PressOK();
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  // In the dialog's state 2 means indeterminate. This is not Qt's numbering, where
  // PartiallyChecked is 1 and Checked is 2.
  EXPECT_EQ(dlg.state, 2);
  EXPECT_FALSE(ApplyDenomiResult(nullptr, &group, dlg));
  EXPECT_EQ(a->GetDisplaySettings().shapeMinScaleDenom, 50000);
  EXPECT_EQ(b->GetDisplaySettings().shapeScaleLimit, 0);
  // Checked: every member takes the range.
  CDispDenomiDlg again(&group);
  // The hook of the first round is still in scope, so the test relies on the newer one being used
  // for this dialog.
  vntest::ScopedModalHook on([](vn::CDialog& d) {
    d.Item<QCheckBox>(CDispDenomiDlg::IDC_LIMIT)->setCheckState(Qt::Checked);
    // The thousands separator is accepted and the fraction cut: 25,000.9 is stored as 25000.
    d.SetDlgItemText(CDispDenomiDlg::IDC_MIN, "25,000.9");
    d.PressOK();
  });
  ASSERT_EQ(again.DoModal(), vn::IDOK);
  EXPECT_TRUE(ApplyDenomiResult(nullptr, &group, again));
  for (PuxData* m : {a.get(), b.get()}) {
    EXPECT_EQ(m->GetDisplaySettings().shapeScaleLimit, 1);
    EXPECT_EQ(m->GetDisplaySettings().shapeMinScaleDenom, 25000);
    // The other box was not touched, but its shown value is applied to both members: a goes from
    // 1000 to 1, the value b already had.
    EXPECT_EQ(m->GetDisplaySettings().shapeMaxScaleDenom, 1);
  }
  group.GetMembers().clear();
}

TEST(DispSalDlg, SwitchesStoreAtOnceAndElevationGatesTheTintButton) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  SalDispInfo start = doc.GetSalDisplaySettings();
  // Elevation is switched on first, so the tint button starts enabled and the click below has to
  // disable it.
  start.sw[SAL_SW_ELEVATION] = 1;
  doc.SetSalDisplaySettings(start);
  CDispSalDlg dlg(&doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgItemEnabled(CDispSalDlg::IDC_TINT));
    d.ClickButton(CDispSalDlg::IDC_ELEVATION);
    EXPECT_FALSE(d.IsDlgItemEnabled(CDispSalDlg::IDC_TINT));
    EXPECT_EQ(doc.GetSalDisplaySettings().sw[SAL_SW_ELEVATION], 0);
    d.ClickButton(1025);  // 地名
    EXPECT_EQ(doc.GetSalDisplaySettings().sw[SAL_SW_PLACE_NAME], start.sw[SAL_SW_PLACE_NAME] ? 0 : 1);
    // The second click restores the starting value, so both directions are covered whatever the
    // default is.
    d.ClickButton(1025);
    EXPECT_EQ(doc.GetSalDisplaySettings().sw[SAL_SW_PLACE_NAME], start.sw[SAL_SW_PLACE_NAME]);
  });
  dlg.DoModal();
}

TEST(DispKkdDlg, AClickStoresEveryCheck) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  const KkdDispInfo start = doc.GetKkdDisplaySettings();
  CDispKkdDlg dlg(&doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Switch i belongs to control 1021 + i, so the order of the ids has to follow the order of the
    // array.
    for (int i = 0; i < CDispKkdDlg::kSwitches; ++i) EXPECT_EQ(d.IsDlgButtonChecked(1021 + i), start.sw[i] != 0) << i;
    d.ClickButton(1021 + 18);  // 図名
  });
  dlg.DoModal();
  KkdDispInfo expected = start;
  // One switch is flipped and the rest copied from the start. Since a click stores every check, a
  // box loaded wrongly would show in this comparison.
  expected.sw[18] = start.sw[18] ? 0 : 1;
  EXPECT_TRUE(doc.GetKkdDisplaySettings() == expected);
}

TEST(DispDxfDlg, SwitchesBuildTheFlagWords) {
  Dxf dxf;
  dxf.SetDrawer(std::make_unique<DxfDraw>(nullptr, &dxf));
  VectorDispInfo start = dxf.GetDisplaySettings();
  // Bits 2 and 16 are set beforehand, so that their removal by the colour number switch can be
  // seen.
  start.elementFlags[VDI_LAYER] |= 2 | 16;
  start.elementFlags[VDI_TEXT] = VDF_LABEL | CDispDxfDlg::kOwnTextForm;
  dxf.SetDisplaySettings(start);
  CDispDxfDlg dlg(nullptr, &dxf);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispDxfDlg::IDC_TEXT_FORM));
    // "文字" off with the text form on leaves bit 1 alone.
    d.ClickButton(CDispDxfDlg::IDC_TEXTS);
    // The label bit goes and the text form bit stays, so the two switches share the word without
    // disturbing each other.
    EXPECT_EQ(dxf.GetDisplaySettings().elementFlags[VDI_TEXT], CDispDxfDlg::kOwnTextForm);
    d.ClickButton(CDispDxfDlg::IDC_COLOR_NUMBERS);
    // The mask keeps bits 1, 4 and 8 as they were and expects 2 and 16 to be gone.
    EXPECT_EQ(dxf.GetDisplaySettings().elementFlags[VDI_LAYER], start.elementFlags[VDI_LAYER] & (1 | 4 | 8));
    d.ClickButton(CDispDxfDlg::IDC_SHAPES);
    const VectorDispInfo& after = dxf.GetDisplaySettings();
    // The & binds tighter than the ?:, so this is the opposite of the line's shape bit at the
    // start. One click must bring line, circle and arc to this same value.
    const int shapes = start.elementFlags[VDI_LINE] & VDF_SHAPE ? 0 : 1;
    EXPECT_EQ(after.elementFlags[VDI_LINE], shapes);
    EXPECT_EQ(after.elementFlags[VDI_CIRCLE], shapes);
    EXPECT_EQ(after.elementFlags[VDI_ARC], shapes);
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
}

TEST(DispSimDlg, OkWritesTheStyleAndCancelKeepsTheRecord) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    VectorDispInfo disp;
    disp.fillColor = RGB(192, 192, 192);
    disp.borderColor = RGB(160, 160, 160);
    disp.fillPattern = 6;
    disp.borderStyle = 1;
    // The dialog works on disp through a pointer, so the state for comparison has to be copied
    // before it runs.
    const VectorDispInfo before = disp;
    CDispSimDlg dlg(&disp);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.Item<ColorButton>(CDispSimDlg::IDC_FILL)->GetColor(), RGB(192, 192, 192));
      EXPECT_EQ(d.Item<QComboBox>(CDispSimDlg::IDC_PATTERN)->currentData().toInt(), 6);
      d.Item<ColorButton>(CDispSimDlg::IDC_BORDER)->SetColor(RGB(1, 2, 3));
      // Leaves no line style selected; after OK the border style must be 0, not -1.
      d.SetCurSel(CDispSimDlg::IDC_LINE, -1);
      ok ? d.PressOK() : d.PressCancel();
    });
    dlg.DoModal();
    if (!ok) {
      // The border colour was changed in the dialog, so an unchanged record shows that the
      // controls are written back on OK alone.
      EXPECT_TRUE(disp == before);
      continue;
    }
    EXPECT_EQ(disp.borderColor, RGB(1, 2, 3));
    EXPECT_EQ(disp.borderStyle, 0);
    EXPECT_EQ(disp.fillPattern, 6);
  }
}

TEST(DispVectileDlg, TheCheckSwitchesTheShapeFlag) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  // An ASSERT, because the pointer is dereferenced on the next line.
  ASSERT_NE(doc.GetRasterKindSettings(LK_VECTILE), nullptr);
  const int start = doc.GetRasterKindSettings(LK_VECTILE)->drawBoundary;
  CDispVectileDlg dlg(&doc, LK_VECTILE);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "撮影期間");
    d.ClickButton(CDispVectileDlg::IDC_SHAPE);
  });
  dlg.DoModal();
  // The shape check is kept in drawBoundary; the expected value is derived from the start, so the
  // test holds for either default.
  EXPECT_EQ(doc.GetRasterKindSettings(LK_VECTILE)->drawBoundary, start ? 0 : 1);
}
