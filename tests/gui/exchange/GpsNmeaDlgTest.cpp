// The GPS dialog: the names its checks need, the choices it stores and the receiver list.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "exchange/GpsNmea.h"
#include "gui/exchange/GpsNmeaDlg.h"
#include "platform/ComPort.h"
#include "platform/FakeGpsReceiver.h"
#include "platform/Sjis.h"

// Drives the GPS dialog through a modal hook and compares the stored settings after it closes. One
// test walks through the checks that OK makes on the layer and file names, the other through the
// receiver list before and after a refresh. Both collect what they see in vectors outside the
// hook, so that it can be compared once DoModal has returned. The serial devices are fakes, either
// a simulated receiver or files in temporary folders.
TEST(GpsNmeaDlg, ChecksTheNamesAndStoresTheChoices) {
  vntest::FakeGpsReceiver receiver(4);
  GpsNmea gps;
  // Only the port number is stored beforehand; the dialog has to find the receiver's device path
  // from it.
  gps.Settings().port = 4;
  vntest::ScopedMessageBoxes boxes;
  std::vector<std::string> messages;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The stored port is selected; edits follow their check boxes.
    EXPECT_EQ(d.GetItemText(CGpsNmeaDlg::IDC_PORT, d.GetCurSel(CGpsNmeaDlg::IDC_PORT)), receiver.SlavePath());
    EXPECT_FALSE(d.IsDlgItemEnabled(CGpsNmeaDlg::IDC_POINT_LAYER));
    // The two arrays go together by index: each check box enables the edit at the same place.
    const int checks[] = {CGpsNmeaDlg::IDC_MAKE_POINTS, CGpsNmeaDlg::IDC_MAKE_LINES, CGpsNmeaDlg::IDC_WRITE_GPX,
                          CGpsNmeaDlg::IDC_WRITE_LOG};
    const int edits[] = {CGpsNmeaDlg::IDC_POINT_LAYER, CGpsNmeaDlg::IDC_LINE_LAYER, CGpsNmeaDlg::IDC_GPX_PATH,
                         CGpsNmeaDlg::IDC_LOG_PATH};
    for (int i = 0; i < 4; ++i) {
      d.ClickButton(checks[i]);
      EXPECT_TRUE(d.IsDlgItemEnabled(edits[i]));
      // The names of earlier passes are already filled in, so the one missing is the current one.
      // OK therefore shows one particular message per pass and leaves the dialog open.
      d.PressOK();
      EXPECT_FALSE(d.IsEnded());
      // The boxes add up over the passes, so the newest is at the back.
      messages.push_back(boxes.Boxes().back().text);
      d.SetDlgItemText(edits[i], "/tmp/x" + std::to_string(i));
    }
    EXPECT_TRUE(d.IsDlgItemEnabled(CGpsNmeaDlg::IDC_GPX_BROWSE));
    // This click turns following off, as the stored 0 shows.
    d.ClickButton(CGpsNmeaDlg::IDC_FOLLOW);
    d.PressOK();
  });
  CGpsNmeaDlg dlg(gps);
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(messages, (std::vector<std::string>{vntest::Sj("点データのレイヤ名を入力して下さい。"),
                                                vntest::Sj("線データのレイヤ名を入力して下さい。"),
                                                vntest::Sj("GPXファイル名を入力して下さい。"),
                                                vntest::Sj("NMEAログファイル名を入力して下さい。")}));
  const GpsSettings& s = gps.Settings();
  EXPECT_EQ(s.port, 4);
  EXPECT_EQ(s.device, receiver.SlavePath());
  EXPECT_EQ(s.follow, 0);
  EXPECT_EQ(s.makePoints + s.makeLines + s.writeGpx + s.writeLog, 4);
  EXPECT_EQ(s.gpxPath, "/tmp/x2");
  EXPECT_EQ(s.logPath, "/tmp/x3");
}

// A stored device that is unplugged still appears first when the dialog opens. After the refresh
// it is gone, because another entry was chosen by then, and the new receiver has joined the list.
TEST(GpsNmeaDlg, ThePortListShowsTheDevicesPresentAndIsReadAgainOnRequest) {
  vntest::TempDir dev;
  vntest::TempDir sys;
  vn::SetSerialDeviceRoots(dev.Path(), sys.Path());
  // The device roots are shared by the whole process; the guard resets them even when an ASSERT
  // leaves the test early.
  const vntest::ScopeGuard roots([] { vn::SetSerialDeviceRoots("", ""); });
  dev.Write("ttyUSB1", "");
  GpsNmea gps;
  gps.Settings().device = "/dev/ttyUSB7";  // stored, unplugged now
  std::vector<std::string> first;
  std::vector<std::string> second;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& dlg = static_cast<CGpsNmeaDlg&>(d);
    first = dlg.Devices();
    EXPECT_EQ(d.GetCurSel(CGpsNmeaDlg::IDC_PORT), 0);
    // A receiver plugged in while the dialog is open; the user picks it after the refresh.
    dev.Write("ttyACM0", "");
    // Index 1 is ttyUSB1 now, after the absent stored device at index 0.
    d.SetCurSel(CGpsNmeaDlg::IDC_PORT, 1);
    d.ClickButton(CGpsNmeaDlg::IDC_REFRESH_PORTS);
    second = dlg.Devices();
    // Only what is present, and the entry chosen.
    ASSERT_EQ(d.GetCount(CGpsNmeaDlg::IDC_PORT), 2);
    EXPECT_EQ(d.GetItemText(CGpsNmeaDlg::IDC_PORT, d.GetCurSel(CGpsNmeaDlg::IDC_PORT)), dev.Path() + "ttyUSB1")
        << "the selection survives the refresh";
    // The same index now means ttyACM0, since ttyUSB1 moved up to index 0 when the absent device
    // was dropped.
    d.SetCurSel(CGpsNmeaDlg::IDC_PORT, 1);
    d.PressOK();
  });
  CGpsNmeaDlg dlg(gps);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(first, (std::vector<std::string>{"/dev/ttyUSB7", dev.Path() + "ttyUSB1"}));
  EXPECT_EQ(second, (std::vector<std::string>{dev.Path() + "ttyUSB1", dev.Path() + "ttyACM0"}));
  EXPECT_EQ(gps.Settings().device, dev.Path() + "ttyACM0");
}
