/*
 * Runs the map tile folder dialog on a small folder tree and checks which kind and zoom it
 * accepts. The choices are made in the modal hook, and a refused OK shows one message and ends in
 * IDCANCEL.
 */
#include "mapview/GsimapReadDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/windows/MessageBox.h"

TEST(GsimapReadDlg, KindsZoomAndTheFolderCheck) {
  vntest::TempDir dir;
  dir.Write("std/16/58000/25000.png", "png");
  dir.Write("pale/15/29000/12500.jpg", "jpg");
  struct Case {
    const char* name;
    int kind;
    int zoom;
    bool accepted;
  };
  // The folder holds std/16 with a png and pale/15 with a jpg. So the first case alone finds its
  // tiles: std/15 is missing, pale has the wrong file type, and there are no photos.
  const Case cases[] = {
      {"standard map at 16", 0, 16, true},
      {"standard map at 15", 0, 15, false},
      {"pale map wants png", 1, 15, false},
      {"photos at 16", 2, 16, false},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CGsimapDlg::IDC_KIND_STD), vntest::Sj("標準地図"));
      EXPECT_EQ(d.GetDlgItemText(CGsimapDlg::IDC_KIND_PALE), vntest::Sj("淡色地図"));
      EXPECT_EQ(d.GetDlgItemText(CGsimapDlg::IDC_KIND_PHOTO), vntest::Sj("シームレス空中写真"));
      EXPECT_EQ(d.GetCurSel(CGsimapDlg::IDC_ZOOM), 0) << "a stored zoom of 1 selects the nearest entry";
      d.CheckDlgButton(CGsimapDlg::IDC_KIND_STD + c.kind, true);
      // The list position counts from kMinZoom, so the zoom must be shifted before it is selected.
      d.SetCurSel(CGsimapDlg::IDC_ZOOM, c.zoom - CGsimapDlg::kMinZoom);
      d.SetDlgItemText(CGsimapDlg::IDC_FOLDER, dir.Path());
      d.PressOK();
    });
    CGsimapReadDlg dlg("", -1, 1);
    EXPECT_EQ(dlg.DoModal(), c.accepted ? vn::IDOK : vn::IDCANCEL) << c.name;
    if (c.accepted) {
      EXPECT_EQ(dlg.GetZoom(), 16);
      EXPECT_EQ(dlg.GetKind(), 0);
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.Boxes().size(), 1u) << c.name;
    }
  }
}
