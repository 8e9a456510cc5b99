// The import menu: each button opens the file dialog of its format, Cancel nothing.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportMenuDlg.h"
#include "platform/Sjis.h"

TEST(ImportMenuDlg, EachButtonOpensTheFileDialogOfItsFormat) {
  // The titles stand in the order of the button ids: entry i belongs to IDC_FIRST + i. A new
  // format needs its title at the same position, or every later one is compared with the wrong
  // button.
  const char* titles[CImportMenuDlg::kFormatCount] = {
      "シェープファイル（経緯度座標系）の選択", "シェープファイル（平面直角座標系）の選択",
      "シェープファイル（UTM座標系）の選択",   "DXFファイルの選択",
      "Google Earth KMLファイルの選択",        "Google Earth KMZファイルの選択",
      "GeoJSONファイルの選択",                 "GPXファイルの選択",
      "Csvファイル（経緯度座標系）の選択",     "Csvファイル（平面直角座標系）の選択",
      "統計地理情報システムからダウンロードしたシェープファイルの選択",
      "SIMAファイルの選択",                    "法務省 地図XMLファイルの選択",
  };
  for (int i = 0; i < CImportMenuDlg::kFormatCount; ++i) {
    SCOPED_TRACE(i);
    // Fixture, hook and dialog recorder are new in each pass, so exactly one request can be
    // expected each time.
    DocFixture f;
    const ScopedGuiImportsUi importsUi;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // The hook may be run for other modal dialogs too; the cast limits the click to the menu.
      if (dynamic_cast<CImportMenuDlg*>(&d)) d.ClickButton(CImportMenuDlg::IDC_FIRST + i);
    });
    vntest::ScopedFileDialogs dialogs;
    f.doc.OnImportOtherFormats();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].title, vntest::Sj(titles[i]));
  }
}

TEST(ImportMenuDlg, CancelOpensNothing) {
  DocFixture f;
  const ScopedGuiImportsUi importsUi;
  // Cancel is clicked as a button, so the dialog's own handling of it is covered as well.
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.ClickButton(vn::IDCANCEL); });
  vntest::ScopedFileDialogs dialogs;
  f.doc.OnImportOtherFormats();
  EXPECT_TRUE(dialogs.Requests().empty());
}
