// The scale dialogs: the status-bar list, "縮尺の設定" and "dpiの算出".
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "mapview/ScaleDialogs.h"
#include "platform/windows/MessageBox.h"

TEST(ScaleDialogs, StatusBarListClampsAndRounds) {
  struct Case {
    const char* text;
    int denominator;
  };
  // Results stay within 1 to 370,000,000. Commas and leading blanks are accepted, 1234.5 rounds up
  // to 1235, and empty, zero, 0.4 and negative input all end at 1.
  const Case cases[] = {
      {"400,000,000", 370000000}, {"370,000,000", 370000000}, {"", 1},        {"0", 1},
      {"0.4", 1},                 {"25,000", 25000},          {"  2,500", 2500}, {"1234.5", 1235},
      {"-5", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleComboResult(c.text), c.denominator) << c.text;
}

TEST(ScaleDialogs, ScaleSettingRefusesOutOfRangeValues) {
  struct Case {
    const char* scale;
    const char* dpi;
    const char* message;  // empty: accepted
    int denominator;
  };
  // Unlike the status-bar list, this dialog refuses a value outside the range instead of clamping
  // it. Rounding decides at the lower end: 0.5 counts as 1 and passes, 0.4 counts as 0 and is
  // refused. A resolution that is not a number gets the same message as one out of range.
  const Case cases[] = {
      {"25,000", "96", "", 25000},
      {"370,000,000", "96", "", 370000000},
      {"370,000,001", "96", "縮尺は、370,000,000未満で指定して下さい。", 0},
      {"0.4", "96", "縮尺は、1以上で指定して下さい。", 0},
      {"", "96", "縮尺は、1以上で指定して下さい。", 0},
      {"0.5", "96", "", 1},
      {"25,000", "19", "DPIは、20以上300以下で指定して下さい。", 0},
      {"25,000", "301", "DPIは、20以上300以下で指定して下さい。", 0},
      {"25,000", "x", "DPIは、20以上300以下で指定して下さい。", 0},
      {"25,000", "300", "", 25000},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    CScaleSetDlg dlg(50000, 96);
    std::string initialScale;
    std::string initialDpi;
    bool stayedOpen = false;
    // The hook runs inside DoModal, so it copies what it sees into outer variables, which are
    // checked after the dialog returns.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      initialScale = d.GetDlgItemText(CScaleSetDlg::IDC_SCALE);
      initialDpi = d.GetDlgItemText(CScaleSetDlg::IDC_DPI);
      d.SetDlgItemText(CScaleSetDlg::IDC_SCALE, c.scale);
      d.SetDlgItemText(CScaleSetDlg::IDC_DPI, c.dpi);
      d.PressOK();
      // Refused input leaves the dialog open after OK. The hook then returns without having ended
      // it, and DoModal reports IDCANCEL.
      stayedOpen = !d.IsEnded();
    });
    const int result = dlg.DoModal();
    EXPECT_EQ(initialScale, "50,000");
    EXPECT_EQ(initialDpi, "96");
    if (*c.message) {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj(c.message)) << c.scale << " " << c.dpi;
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(result, vn::IDCANCEL);
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.scale;
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_EQ(dlg.m_denominator, c.denominator) << c.scale;
    }
  }
}

TEST(ScaleDialogs, ResolutionFromTheScreenWidth) {
  struct Case {
    const char* pixels;
    const char* millimetres;
    const char* message;
    int dpi;
  };
  // The resolution is pixels * 25.4 / millimetres, rounded: 1920 * 25.4 / 344 = 141.8 gives 142,
  // 1920 over 2000 mm gives 24, and 800 over 100 mm gives 203. The refused cases lie one step
  // outside a limit.
  const Case cases[] = {
      {"1920", "344", "", 142},
      {"1920", "2000", "", 24},
      {"1920", "2001", "画面サイズは、100以上2000以下で指定して下さい。", 0},
      {"1920", "99", "画面サイズは、100以上2000以下で指定して下さい。", 0},
      {"799", "344", "画面解像度は、800以上2560以下で指定して下さい。", 0},
      {"2561", "344", "画面解像度は、800以上2560以下で指定して下さい。", 0},
      {"800", "100", "", 203},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    CScaleDpiDlg dlg;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CScaleDpiDlg::IDC_PIXELS), "");
      d.SetDlgItemText(CScaleDpiDlg::IDC_PIXELS, c.pixels);
      d.SetDlgItemText(CScaleDpiDlg::IDC_MILLIMETRES, c.millimetres);
      d.PressOK();
    });
    const int result = dlg.DoModal();
    if (*c.message) {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj(c.message)) << c.pixels << " " << c.millimetres;
      EXPECT_EQ(result, vn::IDCANCEL);
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_EQ(dlg.m_dpi, c.dpi) << c.pixels << " " << c.millimetres;
    }
  }
}

TEST(ScaleDialogs, TheDpiButtonFillsTheResolution) {
  CScaleSetDlg dlg(25000, 96);
  // One hook serves both dialogs. Clicking the button in the scale dialog opens the second dialog,
  // which calls this hook again from within ClickButton, and the template id tells the two calls
  // apart.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CScaleDpiDlg::IDD) {
      d.SetDlgItemText(CScaleDpiDlg::IDC_PIXELS, "1920");
      d.SetDlgItemText(CScaleDpiDlg::IDC_MILLIMETRES, "344");
      d.PressOK();
      return;
    }
    d.ClickButton(CScaleSetDlg::IDC_CALC_DPI);
    // By the time ClickButton returns, the inner dialog has closed with OK and its result is in
    // the field.
    EXPECT_EQ(d.GetDlgItemText(CScaleSetDlg::IDC_DPI), "142");
    d.PressOK();
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.m_dpi, 142);
  // Taking over the computed resolution leaves the scale as it was.
  EXPECT_EQ(dlg.m_denominator, 25000);
}
