// The raster display dialogs: fields written only by shown controls, the track bar's range, the scale boxes,
// and the group dialog's mixed states.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <memory>

#include "TestSupport.h"
#include "document/PuxDoc.h"
#include "gui/raster/DispImgDlg.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "raster/ImgMap.h"
#include "raster/ImgNrm.h"
#include "raster/RasterDispSettings.h"

// Settings live in one of two places: shared by a kind in the document, or in the image itself.
// The test asks the document which applies, then seeds, edits and reads back that same place.
TEST(DispImgDlg, AClickWritesOnlyTheFieldsOfShownControls) {
  struct Case {
    const char* name;
    int kind;
    bool boundaryShown;
  } cases[] = {{"normalised image", LK_IMG_NRM, true}, {"registered image", LK_IMG_MAP, true}, {"kind 50", LK_IMG_JMC, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPuxDoc doc;
    doc.CreateDataManagers(nullptr, nullptr);
    std::unique_ptr<Ras> image;
    if (c.kind == LK_IMG_MAP) image = std::make_unique<ImgMap>();
    else image = std::make_unique<ImgNrm>();
    image->SetKind(static_cast<LayerKind>(c.kind));
    RasterDispSettings start;
    // These start values make a stray write visible: a field whose control is hidden must still
    // hold its value after the clicks.
    start.drawBoundary = 1;
    start.recolor = 1;
    start.stretchMode = 4;
    const bool shared = doc.GetRasterKindSettings(c.kind) != nullptr;
    if (shared) doc.SetRasterKindSettings(start, c.kind);
    else image->SetDisplaySettings(start);
    // The image is passed only when it owns its settings; for a shared kind the dialog gets null
    // and works on the document's.
    CDispImgDlg dlg(&doc, c.kind, shared ? nullptr : image.get());
    dlg.Create();
    // isHidden looks at the control's own state, while isVisible would also need every ancestor to
    // be shown.
    EXPECT_EQ(!dlg.GetDlgItem(CDispImgDlg::IDC_BOUNDARY)->isHidden(), c.boundaryShown);
    EXPECT_TRUE(dlg.GetDlgItem(CDispImgDlg::IDC_RECOLOR)->isHidden());  // no 1- or 8-bit picture
    dlg.ClickButton(IDC_RAS_TONE0 + 2);
    // The box starts checked from drawBoundary = 1, so one click stores 0. Where it is hidden, the
    // 1 must survive the tone click.
    if (c.boundaryShown) dlg.ClickButton(CDispImgDlg::IDC_BOUNDARY);
    const RasterDispSettings& after = shared ? *doc.GetRasterKindSettings(c.kind) : image->GetRasterSettings();
    EXPECT_EQ(after.tone, 2);
    EXPECT_EQ(after.drawBoundary, c.boundaryShown ? 0 : 1);
    EXPECT_EQ(after.recolor, 1);
    // A registered image keeps "高速".
    EXPECT_EQ(after.stretchMode, c.kind == LK_IMG_MAP ? 3 : 4);
  }
}

TEST(DispImgDlg, TrackBarAndScaleBoxesStoreAtOnce) {
  ImgNrm image;
  image.SetKind(LK_IMG_NRM);
  CPuxDoc doc;
  CDispImgDlg dlg(&doc, LK_IMG_NRM, &image);
  dlg.Create();
  // The track bar runs against the stored value: alpha is 255 minus the position, so 235 gives 20.
  dlg.Item<QSlider>(IDC_RAS_ALPHA)->setValue(235);
  EXPECT_EQ(image.GetRasterSettings().alpha, 20);
  auto* min = dlg.Item<QComboBox>(IDC_RAS_MIN);
  // Grouping commas are accepted and the fraction is cut off, so 25000 is stored and the box is
  // rewritten as "25,000".
  min->setEditText("25,000.9");
  // Setting the text from code does not emit editingFinished, so the signal that commits the value
  // is sent by hand.
  emit min->lineEdit()->editingFinished();
  EXPECT_EQ(image.GetRasterSettings().minScaleDenom, 25000.0);
  EXPECT_EQ(min->currentText().toStdString(), "25,000");
  EXPECT_EQ(image.GetRasterSettings().alpha, 20);
}

TEST(DispImggrpDlg, MixedMembersOpenUndecidedAndKeepTheirOwnValues) {
  CPuxDoc doc;
  ImgNrm a, b;
  RasterDispSettings sa, sb;
  sa.tone = 1;
  sb.tone = 2;
  sa.multiply = 1;
  sb.multiply = 0;
  // The one check box field on which both members agree, so it opens decided while the others open
  // mixed.
  sa.drawBoundary = sb.drawBoundary = 1;
  sa.scaleLimitOn = 1;
  sb.minScaleDenom = 50000;
  a.SetDisplaySettings(sa);
  b.SetDisplaySettings(sb);
  PuxData group;
  group.SetKind(LK_GROUP_IMGNRM);
  group.GetMembers().push_back(&a);
  group.GetMembers().push_back(&b);
  CDispImggrpDlg dlg(&group);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(IDC_RAS_TONE0 + 1));
    EXPECT_FALSE(d.IsDlgButtonChecked(IDC_RAS_TONE0 + 2));
    EXPECT_TRUE(d.IsDlgButtonChecked(IDC_RAS_QUALITY));
    EXPECT_EQ(d.Item<QComboBox>(IDC_RAS_MIN)->currentText().toStdString(), "50,000");
    d.Item<QSlider>(IDC_RAS_ALPHA)->setValue(100);
    d.PressOK();
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  // Undecided is -1 for the tone buttons and 2 for the three-state check boxes.
  EXPECT_EQ(dlg.tone, -1);
  EXPECT_EQ(dlg.multiply, 2);
  EXPECT_EQ(dlg.boundary, 1);
  EXPECT_EQ(dlg.scaleLimit, 2);
  // Undecided fields are skipped, so each member keeps its own value. The moved track bar is
  // decided and reaches both: 255 - 100 = 155.
  EXPECT_TRUE(ApplyRasterGroupResult(&doc, &group, dlg));
  EXPECT_EQ(a.GetRasterSettings().tone, 1);
  EXPECT_EQ(b.GetRasterSettings().tone, 2);
  EXPECT_EQ(a.GetRasterSettings().multiply, 1);
  EXPECT_EQ(b.GetRasterSettings().multiply, 0);
  EXPECT_EQ(a.GetRasterSettings().scaleLimitOn, 1);
  EXPECT_EQ(b.GetRasterSettings().minScaleDenom, 50000);
  EXPECT_EQ(a.GetRasterSettings().alpha, 155);
  EXPECT_EQ(b.GetRasterSettings().alpha, 155);
  // The images are stack objects, so the group lets go of them before it is destroyed.
  group.GetMembers().clear();
}
