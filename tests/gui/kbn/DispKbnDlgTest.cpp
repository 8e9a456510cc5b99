// The fundamental geodata display dialog: rows enabled by the loaded classes, the switches and the scale.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "document/PuxDoc.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnData.h"
#include "formats/kbn/KbnDisp.h"
#include "gui/kbn/DispKbnClassDlg.h"
#include "gui/kbn/DispKbnDlg.h"
#include "layer/LayerKind.h"

namespace {

// A document whose geodata set holds one layer of each class given.
void AddClasses(CPuxDoc& doc, std::initializer_list<int> classes) {
  // The managers come first: the geodata set that receives the layers is fetched from the document
  // after them.
  doc.CreateDataManagers(nullptr, nullptr);
  for (int c : classes) {
    auto layer = std::make_unique<KbnData>();
    layer->SetFeatureClass(c);
    // Ownership of the layer passes to the set, so the pointer is not used after this.
    doc.GetKbnSet(LK_KBN)->AddLayer(std::move(layer));
  }
}

void RunKbnDialog(CPuxDoc& doc, const std::function<void(vn::CDialog&)>& drive) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Cancel closes the dialog after the test's steps, so what the tests find afterwards was
    // stored by the clicks themselves.
    drive(d);
    d.PressCancel();
  });
  CDispKbnDlg(&doc, LK_KBN).DoModal();
}

}  // namespace

TEST(DispKbnDlg, OnlyLoadedClassesAreEnabledAndAllOnSetsEveryShapeSwitch) {
  CPuxDoc doc;
  AddClasses(doc, {4, 5});  // buildings and their outlines
  KbnDispSettings start = *doc.GetKbnDisplaySettings(LK_KBN);
  // Starts with every shape off, so that each 1 found at the end comes from the button.
  SetAllKbnShapesOff(start);
  doc.SetKbnDisplaySettings(start, LK_KBN);
  RunKbnDialog(doc, [&](vn::CDialog& d) {
    for (int row = 0; row < CDispKbnDlg::kRows; ++row) {
      SCOPED_TRACE(row + 1);
      // The rows count from 0 here and from 1 in the trace: 17 and 18 are reported as 18 and 19.
      EXPECT_EQ(d.IsDlgItemEnabled(CDispKbnDlg::IDC_SHAPE_FIRST + row), row == 17 || row == 18);
    }
    d.ClickButton(CDispKbnDlg::IDC_SHAPES_ON);
    // The first row is disabled, as its class is not loaded, and still has to be switched on.
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispKbnDlg::IDC_SHAPE_FIRST));
  });
  // All shape switches are checked, also those of classes the document does not hold.
  for (int s : doc.GetKbnDisplaySettings(LK_KBN)->shapes) EXPECT_EQ(s, 1);
}

TEST(DispKbnDlg, ACheckWritesTheRowSwitchesAndKeepsSwitch17) {
  struct Case {
    const char* name;
    // The value of the KBN_SHAPE_SBAREA switch. It is tried with both, since a dialog that always
    // wrote 1 or always 0 would pass one of the cases.
    int switch17;
  } cases[] = {{"switch 17 on", 1}, {"switch 17 off", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPuxDoc doc;
    AddClasses(doc, {13});
    KbnDispSettings start = *doc.GetKbnDisplaySettings(LK_KBN);
    // Shapes start on and names off, so a single click has a visible effect on each: the shape
    // goes to 0, the name to 1.
    SetAllKbnShapesOn(start);
    SetAllKbnNamesOff(start);
    start.shapes[KBN_SHAPE_SBAREA] = c.switch17;
    doc.SetKbnDisplaySettings(start, LK_KBN);
    RunKbnDialog(doc, [&](vn::CDialog& d) {
      d.ClickButton(CDispKbnDlg::IDC_SHAPE_FIRST + 13);  // 道路縁 off
      d.ClickButton(CDispKbnDlg::IDC_NAME_FIRST + 9);    // its name on (the tenth row with a name)
      d.ClickButton(CDispKbnDlg::IDC_SCALE_LIMIT);
    });
    const KbnDispSettings& after = *doc.GetKbnDisplaySettings(LK_KBN);
    EXPECT_EQ(after.shapes[KBN_SHAPE_RDEDG], 0);
    EXPECT_EQ(after.names[KBN_NAME_RDEDG], 1);
    EXPECT_EQ(after.shapes[KBN_SHAPE_SBAREA], c.switch17);
    // A switch of another row, which must keep the 1 it started with.
    EXPECT_EQ(after.shapes[KBN_SHAPE_WL], 1);
    EXPECT_EQ(after.scaleOn, 1);
  }
}

TEST(DispKbnDlg, TypedScaleIsWholeAndALabelStyleResetTouchesOneSlot) {
  CPuxDoc doc;
  AddClasses(doc, {6});
  KbnDispSettings start = *doc.GetKbnDisplaySettings(LK_KBN);
  // Two contour label slots get colours of their own, so it shows which of them the reset reached.
  start.fonts[KBN_NAME_CNTR_INDEX].color = RGB(1, 1, 1);
  start.fonts[KBN_NAME_CNTR].color = RGB(2, 2, 2);
  doc.SetKbnDisplaySettings(start, LK_KBN);
  RunKbnDialog(doc, [&](vn::CDialog& d) {
    auto* min = d.Item<QComboBox>(CDispKbnDlg::IDC_MIN);
    min->setEditText(QStringLiteral("12345.6"));
    // setEditText does not end an edit, so the signal is emitted by hand, as leaving the field
    // would do.
    emit min->lineEdit()->editingFinished();
    // The fraction is cut, not rounded: 12345.6 becomes 12,345 and not 12,346. The value of this
    // box ends up in scaleMax, as checked below.
    EXPECT_EQ(min->currentText().toStdString(), "12,345");
    // The label style dialog opens from within the outer hook, so its own hook is set here, before
    // the click that opens it.
    vntest::ScopedModalHook inner([](vn::CDialog& style) {
      style.ClickButton(1074);  // 初期設定に戻す
      style.ClickButton(vn::IDOK);
    });
    d.ClickButton(CDispKbnDlg::IDC_FONT_FIRST + 14);  // 等高線（計曲線）
  });
  const KbnDispSettings& after = *doc.GetKbnDisplaySettings(LK_KBN);
  KbnDispSettings defaults;
  SetDefaultKbnDisplaySettings(defaults);
  EXPECT_EQ(after.scaleMax, 12345.0);
  EXPECT_EQ(after.fonts[KBN_NAME_CNTR_INDEX], defaults.fonts[KBN_NAME_CNTR_INDEX]);
  EXPECT_EQ(after.fonts[KBN_NAME_CNTR].color, RGB(2, 2, 2));
}

TEST(DispKbnDlg, DetailOpensTheLoadedClassStyleDialogAndLaterSwitchesKeepItsChange) {
  CPuxDoc doc;
  AddClasses(doc, {4, 5});
  std::vector<int> opened;
  RunKbnDialog(doc, [&](vn::CDialog& d) {
    for (int row = 0; row < CDispKbnDlg::kRows; ++row) {
      EXPECT_EQ(d.IsDlgItemEnabled(CDispKbnDlg::IDC_DETAIL_FIRST + row), row == 17 || row == 18) << row + 1;
    }
    // The style dialog is modal inside the display dialog, so it needs its own hook before the
    // detail button is clicked.
    vntest::ScopedModalHook inner([&](vn::CDialog& style) {
      opened.push_back(style.TemplateId());
      auto* pattern = style.Item<QComboBox>(CDispKbnClassDlg::IDC_STYLE_FIRST);
      ASSERT_NE(pattern, nullptr);
      pattern->setCurrentIndex(11);
      // Index 11 is also the pattern code expected at the end, as the fill list starts with
      // pattern 0.
      emit pattern->activated(11);
    });
    d.ClickButton(CDispKbnDlg::IDC_DETAIL_FIRST + 18);  // 建築物
    // This click has to come after the style change. If the display dialog wrote back a copy of
    // the settings taken when it opened, pattern 11 would be lost here.
    d.ClickButton(CDispKbnDlg::IDC_SHAPE_FIRST + 18);
  });
  // Exactly one style dialog was opened, and it was the one belonging to the row.
  EXPECT_EQ(opened, std::vector<int>{724});
  EXPECT_EQ(doc.GetKbnDisplaySettings(LK_KBN)->bldA[0].style, 11);
}
