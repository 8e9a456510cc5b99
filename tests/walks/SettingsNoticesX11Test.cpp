// On a real X server: ヘルプ > 著作権と制限事項 shows the notices, and the environment settings chosen through
// ツール > 環境設定 are there again when the program starts anew.
#include <QAction>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "app/AppCopyrightDlg.h"
#include "app/MainFrame.h"
#include "app/SysEnvDlg.h"
#include "platform/files/Profile.h"
#include "resources/ResourceIds.h"

namespace settingsx11 {

using namespace xdriver;

// Opens the notices from the Help menu with real input. The hook shows the dialog, waits until the
// X server exposes it, reads the text and presses OK; the test body waits for that text as the
// sign that the hook has run.
TEST(App, TheHelpMenuShowsTheLegalNotices) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  std::string notices;
  bool shownOnScreen = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() != CAppCopyrightDlg::IDD) return;
    d.show();
    // windowHandle() is null until the widget has a native window, so it is tested before
    // isExposed().
    shownOnScreen = PumpUntil([&] { return d.windowHandle() && d.windowHandle()->isExposed(); });
    Pump(10);
    KeepShot(d.grab().toImage(), "copyright-notices-x11");
    notices = d.GetDlgItemText(CAppCopyrightDlg::IDC_NOTICES);
    d.PressOK();
    d.hide();
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  QAction* item = a.Frame().Action(res::ID_HELP_COPYRIGHT);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), item, "alt+h")) << "著作権と制限事項 in the Help menu";
  ASSERT_TRUE(PumpUntil([&] { return !notices.empty(); }));
  EXPECT_TRUE(shownOnScreen);
  EXPECT_NE(notices.find("GSHHG"), std::string::npos);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Changes three settings in the real dialog, keeps the profile as OK wrote it, and starts a second
// program object in the same process over that text. The values are then read from the new
// program's settings, and the width from its selector as well.
TEST(App, EnvironmentSettingsSurviveARestart) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  std::string profileAfterOk;
  {
    vntest::ScopedMessageBoxes boxes;
    bool okPressed = false;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      if (d.TemplateId() != CSysEnvDlg::IDD) return;
      d.show();
      PumpUntil([&] { return d.windowHandle() && d.windowHandle()->isExposed(); });
      Pump(10);
      KeepShot(d.grab().toImage(), "environment-settings-x11");
      d.SetDlgItemText(CSysEnvDlg::IDC_LAYER_BAR_WIDTH, "333");
      // Entered with a thousands separator; the new start is expected to read it as 2500.
      d.SetDlgItemText(CSysEnvDlg::IDC_MAX_SCALE, "2,500");
      d.CheckDlgButton(CSysEnvDlg::IDC_MOUSE_WHEEL, true);
      d.PressOK();
      // Taken from the dialog's state and not just set to true: if OK were refused, the dialog
      // would not have ended and the wait below would fail.
      okPressed = d.IsEnded();
      d.hide();
    });
    RealApp a({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(a.started);
    QAction* item = a.Frame().Action(res::ID_APP_SETTINGS);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), item, "alt+t")) << "環境設定 in the Tools menu";
    ASSERT_TRUE(PumpUntil([&] { return okPressed; }));
    EXPECT_EQ(a.Frame().LayerComboWidth(), 333) << "the selector follows at once";
    // What OK wrote, before the program ends and writes the block once more.
    profileAfterOk = vntest::ReadFileBytes(vn::ProfileFilePath());
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  // Stops here if OK wrote nothing useful, since the restart would then say nothing about saved
  // settings.
  ASSERT_NE(profileAfterOk.find("layerBarWidth=333"), std::string::npos);

  // A new start over that profile, in a fresh data folder.
  AppTestEnvironment environment;
  {
    // The inner block closes the stream, which writes out its buffer, before the profile is
    // flushed and the program starts reading it.
    std::ofstream out(vn::ProfileFilePath(), std::ios::binary | std::ios::trunc);
    out << profileAfterOk;
  }
  vn::FlushProfile();
  // Declared before the program object, so the argument strings outlive it.
  Args args({"--no-splash"});
  CPuxApp app(args.argc, args.argv());
  ASSERT_TRUE(app.InitInstance());
  Pump(10);
  EXPECT_EQ(app.Settings().layerBarWidth, 333);
  EXPECT_EQ(app.Settings().maxDenomi, 2500);
  EXPECT_EQ(app.Settings().mouseWheel, 1);
  EXPECT_EQ(app.MainFrame()->LayerComboWidth(), 333);
  // This start does not go through RealApp, so the test itself pairs InitInstance with
  // ExitInstance.
  app.ExitInstance();
}

}  // namespace settingsx11
