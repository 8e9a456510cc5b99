// How DXF files are chosen: each button ends the dialog with its choice, and closing it means the map.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "gui/background/FileDxfDlg.h"
#include "platform/Sjis.h"

TEST(FileDxfDlg, ButtonsEndWithTheirChoice) {
  struct Case {
    int button;  // 0: closed
    int result;
  };
  for (const Case& c : {Case{CFileDxfDlg::IDC_BY_NAME, 1}, Case{CFileDxfDlg::IDC_ON_MAP, 2}, Case{0, 2}}) {
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CFileDxfDlg::IDC_BY_NAME), "ファイル名で選択"_sj);
      EXPECT_EQ(d.GetDlgItemText(CFileDxfDlg::IDC_ON_MAP), "図上で選択"_sj);
      if (c.button) d.ClickButton(c.button);
    });
    CFileDxfDlg dlg;
    EXPECT_EQ(dlg.DoModal(), c.result) << c.button;
  }
}
