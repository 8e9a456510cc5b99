// The shooting-period tiles' dialog shows the manager's options and stores them on OK.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "tiles/VecTileManager.h"

TEST(VecTileDialog, ShowsAndStoresTheManagersOptions) {
  vntest::TempDir dir;
  std::string base = dir.Path();
  base.pop_back();
  VecTileManager manager(0);
  manager.saveTiles = 1;
  manager.offline = 0;
  manager.showNoData = 0;
  manager.absolutePath = 1;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CAutoTileFolderDlg::IDC_SAVE));
    EXPECT_FALSE(d.IsDlgButtonChecked(CAutoTileFolderDlg::IDC_OFFLINE));
    EXPECT_FALSE(d.IsDlgButtonChecked(CAutoTileFolderDlg::IDC_NO_DATA));
    EXPECT_TRUE(d.IsDlgButtonChecked(CAutoTileFolderDlg::IDC_ABSOLUTE));
    d.ClickButton(CAutoTileFolderDlg::IDC_OFFLINE);
    d.CheckDlgButton(CAutoTileFolderDlg::IDC_NO_DATA, true);
    d.SetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER, base);
    d.PressOK();
  });
  CAutoVecDlg dlg("", manager);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(manager.cacheFolder, base + "/");
  EXPECT_EQ(manager.saveTiles, 0);
  EXPECT_EQ(manager.offline, 1);
  EXPECT_EQ(manager.showNoData, 1);
  EXPECT_EQ(manager.absolutePath, 1);
}
