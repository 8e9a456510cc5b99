// The ASTER GDEM offset dialog: arc seconds shown, degrees kept, and no non-finite offset ever stored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "gui/elevation/DemPropDlg.h"
#include "elevation/GsiDem.h"

namespace {

// One round trip: the two texts typed, the seconds they must be read as, and the text a reopened
// dialog shows, longitude first, then a space and the latitude.
struct DemOffsetCase {
  const char* lonText;
  const char* latText;
  double lonSeconds;
  double latSeconds;
  const char* shown;
};

}  // namespace

// Each case types the texts, presses OK, reads the stored degrees and then opens a second dialog
// to see what is shown. Text without a leading number counts as 0. The 1e400 cases look finite but
// overflow a double to infinity, so they must end as 0 too. In the 1.25 case the full value is
// stored although only 1.2 is shown.
TEST(DemPropDlg, OffsetTextsAreStoredInDegreesAndNonFiniteOnesAsZero) {
  const DemOffsetCase cases[] = {
      {"2.5", "-2.5", 2.5, -2.5, "2.5 -2.5"},
      {"  1.25sec", "3", 1.25, 3.0, "1.2 3.0"},  // the leading number only
      {"", "abc", 0.0, 0.0, "0.0 0.0"},
      {"inf", "nan", 0.0, 0.0, "0.0 0.0"},
      {"1e400", "-infinity", 0.0, 0.0, "0.0 0.0"},
      {"-1e400", "NAN(1)", 0.0, 0.0, "0.0 0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lonText) + " / " + c.latText);
    GsiDem dem(11);
    // Starts from 9 seconds, a value no case expects, so a stored 0 proves that OK replaced the
    // old offset.
    dem.SetAsterOffset(9.0 / 3600.0, 9.0 / 3600.0);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.TemplateId(), CDemPropDlg::IDD);
      d.SetDlgItemText(CDemPropDlg::IDC_OFFSET_LON, c.lonText);
      d.SetDlgItemText(CDemPropDlg::IDC_OFFSET_LAT, c.latText);
      d.ClickButton(vn::IDOK);
    });
    CDemPropDlg dlg(&dem);
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    // No case expects -1, so these values show whether GetAsterOffset wrote its results.
    double lon = -1.0, lat = -1.0;
    dem.GetAsterOffset(lon, lat);
    EXPECT_TRUE(std::isfinite(lon));
    EXPECT_TRUE(std::isfinite(lat));
    EXPECT_DOUBLE_EQ(lon, c.lonSeconds / 3600.0);
    EXPECT_DOUBLE_EQ(lat, c.latSeconds / 3600.0);
    // Shown again in seconds with one decimal.
    std::string shown;
    // Installed while the first hook is still in scope; this newer one has to serve the reopened
    // dialog. It cancels, so the stored offset stays as it was.
    vntest::ScopedModalHook again([&](vn::CDialog& d) {
      shown = d.GetDlgItemText(CDemPropDlg::IDC_OFFSET_LON) + " " + d.GetDlgItemText(CDemPropDlg::IDC_OFFSET_LAT);
      d.ClickButton(vn::IDCANCEL);
    });
    CDemPropDlg reopened(&dem);
    reopened.DoModal();
    EXPECT_EQ(shown, c.shown);
  }
}

// The 7 typed before Cancel must not reach the set. The offset is compared in degrees, as stored,
// and the shown texts in seconds: 2.5 / 3600 degrees reads as 2.5.
TEST(DemPropDlg, StoredOffsetIsShownAgainInSecondsAndCancelKeepsIt) {
  GsiDem dem(11);
  dem.SetAsterOffset(2.5 / 3600.0, -2.5 / 3600.0);
  // Declared outside the block because they are checked after the hook and the dialog are gone.
  std::string shownLon, shownLat;
  {
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      shownLon = d.GetDlgItemText(CDemPropDlg::IDC_OFFSET_LON);
      shownLat = d.GetDlgItemText(CDemPropDlg::IDC_OFFSET_LAT);
      d.SetDlgItemText(CDemPropDlg::IDC_OFFSET_LON, "7");
      d.ClickButton(vn::IDCANCEL);
    });
    CDemPropDlg dlg(&dem);
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  }
  EXPECT_EQ(shownLon, "2.5");
  EXPECT_EQ(shownLat, "-2.5");
  double lon = 0.0, lat = 0.0;
  dem.GetAsterOffset(lon, lat);
  EXPECT_DOUBLE_EQ(lon, 2.5 / 3600.0);
  EXPECT_DOUBLE_EQ(lat, -2.5 / 3600.0);
}
