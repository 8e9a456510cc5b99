// The coordinate-system prompts of Shapefiles opened without a usable ".prj".
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "gui/shapefile/FileBlDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"

// Opens the two prompts with pointers to the caller's integers and checks when each integer is
// written. The datum prompt writes both answers on OK and neither on Cancel. The plane prompt also
// demands a zone or the file name box before OK closes it, and its zone button writes at once, so
// a zone outlives a later Cancel.
TEST(FileBlDlg, TheDatumPromptWritesItsAnswersOnlyOnOk) {
  for (bool last : {false, true}) {
    int datum = 0, same = 0;
    CFileBlDlg dlg("roads.shp", &datum, &same, last);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "roads.shp");
      EXPECT_TRUE(d.IsDlgButtonChecked(CFileBlDlg::IDC_WORLD));
      EXPECT_EQ(d.GetDlgItem(CFileBlDlg::IDC_SAME)->isVisibleTo(&d), !last) << "the last file has no box for the rest";
      d.CheckDlgButton(CFileBlDlg::IDC_TOKYO, true);
      d.CheckDlgButton(CFileBlDlg::IDC_SAME, true);
      // One run for each ending: the prompt for the last file ends by OK, the other by Cancel
      // after the same edits.
      d.ClickButton(last ? vn::IDOK : vn::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), last ? vn::IDOK : vn::IDCANCEL);
    EXPECT_EQ(datum, last ? 1 : 0);
    EXPECT_EQ(same, last ? 1 : 0);
  }
}

TEST(FileBlDlg, ThePlanePromptNeedsAZoneOrTheFileName) {
  // Datum 1 is the Tokyo box, so the prompt must open with that box checked instead of the
  // default.
  int datum = 1, zone = 0, fromName = 0, same = 0;
  {
    // The block ends the first hook and message recorder before the second prompt sets up its own
    // hook.
    vntest::ScopedMessageBoxes boxes;
    CFileXyShpDlg dlg("a.shp", &datum, &zone, &fromName, &same, false);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_TRUE(d.IsDlgButtonChecked(CFileXyShpDlg::IDC_TOKYO)) << "starts with the previous answers";
      EXPECT_EQ(d.GetDlgItemText(CFileXyShpDlg::IDC_ZONE_TEXT), vntest::Sj("系番号："));
      d.ClickButton(vn::IDOK);
      // With zone 0 and the box clear, OK shows the message and the prompt stays open for another
      // try.
      EXPECT_FALSE(d.IsEnded());
      d.CheckDlgButton(CFileXyShpDlg::IDC_FROM_NAME, true);
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(boxes.OnlyText(), vntest::Sj("系番号を設定して下さい。"));
    EXPECT_EQ(fromName, 1);
    EXPECT_EQ(zone, 0);
  }
  // A zone picked with the button stays even when the prompt is then cancelled.
  CFileXyShpDlg dlg("a.shp", &datum, &zone, &fromName, &same, false);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CZahyokeiDlg::IDD) {
      // The zone buttons are numbered from zone 1, so an offset of 11 is zone 12.
      d.CheckDlgButton(CZahyokeiDlg::IDC_ZONE1 + 11, true);
      d.ClickButton(vn::IDOK);
      return;
    }
    d.ClickButton(CFileXyShpDlg::IDC_SET_ZONE);
    EXPECT_EQ(d.GetDlgItemText(CFileXyShpDlg::IDC_ZONE_TEXT), vntest::Sj("系番号： 12"));
    d.ClickButton(vn::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(zone, 12);
}
