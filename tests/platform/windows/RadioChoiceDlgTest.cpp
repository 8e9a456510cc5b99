// The radio-button choice dialog: preset, chosen, cancelled and without a checked button.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/RadioChoiceDlg.h"

namespace {

vn::CRadioChoiceDlg::Texts ThreeChoices() { return {"choice", "group", {"a", "b", "c"}, {"hint"}}; }

TEST(RadioChoiceDlg, PresetChosenAndCancelled) {
  struct Row {
    int initial;
    int click;  // radio index to check, -1 none
    bool ok;
    int expected;
    int presetChecked;  // -1: no button checked at opening
  };
  const Row rows[] = {
      {1, 2, true, 2, 1},
      {2, 0, false, 2, 2},   // Cancel keeps the choice
      {-1, -1, true, -1, -1},  // nothing checked: OK keeps the (unset) choice
      {7, 1, true, 1, -1},    // an unknown choice checks nothing
  };
  for (const Row& row : rows) {
    vn::CRadioChoiceDlg dlg(900, ThreeChoices(), row.initial);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.IsDlgButtonChecked(vn::CRadioChoiceDlg::kFirstRadioId + i), i == row.presetChecked)
            << row.initial << " button " << i;
      }
      if (row.click >= 0) d.CheckDlgButton(vn::CRadioChoiceDlg::kFirstRadioId + row.click, true);
      if (row.ok) {
        d.PressOK();
      } else {
        d.PressCancel();
      }
    });
    EXPECT_EQ(dlg.DoModal(), row.ok ? vn::IDOK : vn::IDCANCEL);
    EXPECT_EQ(dlg.m_nChoice, row.expected) << row.initial;
  }
}

}  // namespace
