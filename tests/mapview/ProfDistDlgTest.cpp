// The interval prompt of a terrain profile: proposes the resolution, refuses what is not a positive number.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "mapview/ProfDistDlg.h"

// The hook stands in for the user while DoModal runs, so what the prompt proposes has to be copied
// out there; the result is checked after it closes.
TEST(ProfDistDlg, ProposesTheResolutionAndRefusesAnIntervalThatIsNotPositive) {
  struct Case {
    const char* typed;
    bool accepted;
    double interval;
  };
  const Case cases[] = {{"12.5", true, 12.5}, {"0", false, 0}, {"-5", false, 0}, {"abc", false, 0}};
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    std::string proposed;
    bool checked = false;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      proposed = d.GetDlgItemText(CProfDistDlg::IDC_INTERVAL);
      checked = d.IsDlgButtonChecked(CProfDistDlg::IDC_VERTICES);
      // Unticked here so that the false m_vertices checked after OK can only come from reading the
      // box back.
      d.CheckDlgButton(CProfDistDlg::IDC_VERTICES, false);
      d.SetDlgItemText(CProfDistDlg::IDC_INTERVAL, c.typed);
      d.PressOK();
      // A refused interval keeps the prompt open.
      if (static_cast<CProfDistDlg&>(d).m_text.empty()) d.PressCancel();
    });
    CProfDistDlg dlg(5);
    const int answer = dlg.DoModal();
    EXPECT_EQ(proposed, "5");
    EXPECT_TRUE(checked);
    // For "0" the OK is refused and m_text stays empty, so the hook's Cancel gives IDCANCEL;
    // "12.5" ends with IDOK at once.
    EXPECT_EQ(answer, c.accepted ? vn::IDOK : vn::IDCANCEL) << c.typed;
    if (c.accepted) {
      EXPECT_EQ(dlg.m_interval, c.interval);
      EXPECT_FALSE(dlg.m_vertices);
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.OnlyText(), "水平間隔を正の数で入力して下さい。"_sj) << c.typed;
    }
  }
}
