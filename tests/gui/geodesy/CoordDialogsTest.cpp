/*
 * Runs the plane-coordinate zone, coordinate and coordinate-format dialogs through DoModal and
 * checks both what they show and what they hand back. A ScopedModalHook gets the dialog while it
 * is modal, so the lambda plays the user: it reads controls, clicks, and ends the dialog with OK
 * or Cancel. Results are read from the dialog's public members once DoModal has returned. The zone
 * dialog also keeps the last accepted zone in static state that outlives each dialog and each
 * test, so tests that depend on it call RememberZone first.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/windows/Dialog.h"
#include "gui/geodesy/CoordDlg.h"
#include "gui/geodesy/CoordFormDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// The result is in the program's narrow encoding, so it compares directly with the _sj literals.
std::string Title(const vn::CDialog& d) { return vn::FromQString(d.windowTitle()); }

// A control that does not exist counts as not shown. isHidden() is used because isVisible() would
// also need the parent windows to be on screen.
bool IsShown(const vn::CDialog& d, int id) { return d.GetDlgItem(id) && !d.GetDlgItem(id)->isHidden(); }

// Ends an edit the way leaving it does.
void LeaveEdit(vn::CDialog& d, int id) {
  // QLineEdit emits editingFinished for Return or loss of focus, not for setText, so a test that
  // fills an edit from code has to raise the signal itself. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  auto* edit = d.Item<QLineEdit>(id);
  ASSERT_NE(edit, nullptr);
  Q_EMIT edit->editingFinished();
}

// The checked zone 1 to 19 and the enabled zones.
int CheckedZone(const vn::CDialog& d) {
  // 0 stands for no zone checked. The zone buttons have consecutive ids starting at zone 1, so
  // zone z is IDC_ZONE1 + z - 1 and zone 19 is IDC_ZONE1 + 18.
  int zone = 0;
  for (int z = 1; z <= 19; ++z) {
    if (d.IsDlgButtonChecked(CZahyokeiDlg::IDC_ZONE1 + z - 1)) {
      // The scan goes on after a match so that a second checked button is reported rather than
      // overlooked.
      EXPECT_EQ(zone, 0) << "two zones checked";
      zone = z;
    }
  }
  return zone;
}

// Collects zone numbers rather than button ids, so the result compares directly with the sets
// written in the test tables.
std::set<int> EnabledZones(const vn::CDialog& d) {
  std::set<int> zones;
  for (int z = 1; z <= 19; ++z) {
    if (d.IsDlgItemEnabled(CZahyokeiDlg::IDC_ZONE1 + z - 1)) zones.insert(z);
  }
  return zones;
}

// Chooses a zone first so that the remembered value is known.
void RememberZone(int zone) {
  // Takes a zone number from 1 to 19 and sets the static value the way a user does, by accepting a
  // dialog. The hook goes out of scope on return, before the caller installs its own.
  CZahyokeiDlg dlg(nullptr, false);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + zone - 1);
    d.ClickButton(vn::IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  // The remembered value counts from 0, so zone 5 is held as 4.
  ASSERT_EQ(CZahyokeiDlg::RememberedZoneIndex(), zone - 1);
}

}  // namespace

// Follows one choice per row. For index 12 the zones 9, 14, 18 and 19 become enabled and 9 is
// checked; a click on 10 changes nothing, a click on 18 moves the check, and OK stores index 17,
// which is 18 after adding 1.
TEST(ZahyokeiDlg, PrefectureSelectsItsMainZoneAndEnablesOnlyItsZones) {
  struct Case {
    int index;
    const char* name;
    int mainZone;
    std::set<int> zones;
    int otherZone;  // an enabled zone other than the main one, 0 for none
    int disabledZone;
  };
  const std::vector<Case> cases = {
      {12, "東京都", 9, {9, 14, 18, 19}, 18, 10},
      {46, "沖縄県", 15, {15, 16, 17}, 17, 9},
      {0, "北海道", 12, {11, 12, 13}, 11, 10},
      {45, "鹿児島県", 2, {1, 2}, 1, 3},
      {41, "長崎県", 1, {1}, 0, 2},
      {13, "神奈川県", 9, {9}, 0, 8},
      {31, "島根県", 3, {3}, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zone 5 belongs to none of the prefectures in the table, so a main zone found checked later
    // must come from the prefecture choice and not from the remembered value.
    RememberZone(5);
    CZahyokeiDlg dlg(nullptr, true);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetCount(CZahyokeiDlg::IDC_PREFECTURE), 47);
      // The dialog opens with no prefecture selected, and without one no zone is ruled out, hence
      // the 19 enabled buttons.
      EXPECT_EQ(d.GetCurSel(CZahyokeiDlg::IDC_PREFECTURE), -1);
      EXPECT_EQ(EnabledZones(d).size(), 19u);
      EXPECT_EQ(vn::SjisToUtf8(d.GetItemText(CZahyokeiDlg::IDC_PREFECTURE, c.index)), c.name);
      // The enabled and checked zones are read straight after this call, so selecting from code
      // has to trigger the same update as a choice made by hand.
      d.SetCurSel(CZahyokeiDlg::IDC_PREFECTURE, c.index);
      EXPECT_EQ(EnabledZones(d), c.zones);
      EXPECT_EQ(CheckedZone(d), c.mainZone);
      // A disabled zone cannot be chosen; another zone of the prefecture can.
      d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + c.disabledZone - 1);
      EXPECT_EQ(CheckedZone(d), c.mainZone);
      // Prefectures with a single zone have 0 here and keep their main zone up to OK.
      if (c.otherZone) {
        d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + c.otherZone - 1);
        EXPECT_EQ(CheckedZone(d), c.otherZone);
      }
      d.ClickButton(vn::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    const int expected = c.otherZone ? c.otherZone : c.mainZone;
    EXPECT_EQ(dlg.m_zoneIndex + 1, expected);
    EXPECT_EQ(CZahyokeiDlg::RememberedZoneIndex() + 1, expected);
  }
}

// Checks the static table without opening a dialog: the union of the zones of all prefectures must
// be the full range 1 to 19, otherwise some zone could not be reached through a prefecture.
TEST(ZahyokeiDlg, PrefectureTableCoversEveryZone) {
  std::set<int> used;
  for (int i = 0; i < CZahyokeiDlg::kPrefectureCount; ++i) {
    const int main = CZahyokeiDlg::PrefectureMainZone(i);
    // If the main zone were missing from the prefecture's own zones, choosing that prefecture
    // would check a button that it also disables.
    EXPECT_TRUE(CZahyokeiDlg::IsZoneUsedInPrefecture(i, main)) << i;
    for (int z = 1; z <= 19; ++z) {
      if (CZahyokeiDlg::IsZoneUsedInPrefecture(i, z)) used.insert(z);
    }
  }
  EXPECT_EQ(used.size(), 19u);
  EXPECT_EQ(vn::SjisToUtf8(CZahyokeiDlg::PrefectureName(46)), "沖縄県");
  // 47 is one past the last index, 46. The name is then an empty string and not a null pointer.
  EXPECT_STREQ(CZahyokeiDlg::PrefectureName(47), "");
}

TEST(ZahyokeiDlg, OkWithoutZoneStaysOpenAndKeepsTheRememberedZone) {
  RememberZone(4);
  vntest::ScopedMessageBoxes boxes;
  CZahyokeiDlg dlg(nullptr, false);
  // The constructor has already copied the remembered zone 4 into the member as index 3, before
  // the dialog is shown.
  EXPECT_EQ(dlg.m_zoneIndex, 3);
  // Index -1 means no zone. It has to be set before DoModal, because the buttons are checked from
  // this member when the dialog opens.
  dlg.m_zoneIndex = -1;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(CheckedZone(d), 0);
    // OK without a zone shows one message and leaves the dialog running, so the same hook call can
    // go on, pick zone 19 and press OK again.
    d.ClickButton(vn::IDOK);
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(CZahyokeiDlg::RememberedZoneIndex(), 3);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + 18);
    d.ClickButton(vn::IDOK);
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.m_zoneIndex, 18);
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), "平面直角座標系の系番号を選択して下さい。");
  // The mask keeps only the button set of the box type and drops other bits such as an icon.
  EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_OK);
}

TEST(ZahyokeiDlg, NextDialogPreselectsTheZoneOfTheLastOk) {
  RememberZone(7);
  {
    CZahyokeiDlg dlg(nullptr, false);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(CheckedZone(d), 7);
      // Picks zone 10 and then cancels, so both the next dialog's index and its checked button
      // must still say zone 7.
      d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + 9);
      d.ClickButton(vn::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  }
  // Cancel remembers nothing.
  CZahyokeiDlg dlg(nullptr, false);
  // Index 6 is zone 7, read here before DoModal, so the value comes from the constructor.
  EXPECT_EQ(dlg.m_zoneIndex, 6);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(CheckedZone(d), 7);
    d.ClickButton(vn::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.m_zoneIndex, 6);
}

TEST(ZahyokeiDlg, CaptionAndFollowingCheck) {
  RememberZone(2);
  struct Case {
    const char* caption;
    bool showFollowing;
    bool check;
    std::string title;
  };
  // A null caption gives the dialog's default title. The two file rows differ only in whether the
  // box is clicked, which shows that m_useForFollowing starts out false and follows the box.
  const std::vector<Case> cases = {
      {nullptr, false, false, "平面直角座標系"_sj},
      {"道路.shp"_sj, true, true, "道路.shp"_sj},
      {"道路.shp"_sj, true, false, "道路.shp"_sj},
  };
  for (const Case& c : cases) {
    CZahyokeiDlg dlg(c.caption, c.showFollowing);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(Title(d), c.title);
      EXPECT_EQ(IsShown(d, CZahyokeiDlg::IDC_FOLLOWING), c.showFollowing);
      EXPECT_EQ(d.GetDlgItemText(CZahyokeiDlg::IDC_FOLLOWING), "以降のファイルも同じ座標系を使用する"_sj);
      EXPECT_EQ(d.GetDlgItemText(CZahyokeiDlg::IDC_ZONE1 + 18), "19系"_sj);
      if (c.check) d.ClickButton(CZahyokeiDlg::IDC_FOLLOWING);
      d.ClickButton(vn::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_useForFollowing, c.check);
    // No zone button is clicked, so OK hands back the preselected zone 2 as index 1, and
    // remembering it again leaves the next case with the same start.
    EXPECT_EQ(dlg.m_zoneIndex, 1);
  }
}

// ---- CCoordDlg

TEST(CoordDlg, WritesBothFormsAndReadsThemBack) {
  // Each row gives a position in signed degrees, the texts and buttons expected on opening, and
  // the position expected after an immediate OK. The edits show magnitudes; the checked buttons
  // carry the sign and the side.
  struct Case {
    const char* name;
    double lon, lat;
    bool decimalInput;
    int latButton;
    std::string latDeg, latMin, latSec, latDecimal;
    int lonButton;
    std::string lonDeg, lonMin, lonSec, lonDecimal;
    double outLon, outLat;
  };
  // Example for 35.6812: 0.6812 × 60 is 40.872, so 40 minutes, and 0.872 × 60 is 52.320 seconds. A
  // longitude of 200 is shown as 360 - 200 = 160 on the right-hand west button, while -75.5 is
  // shown as 75.5 on the left-hand one. A value such as 400.25 stays an east longitude.
  const std::vector<Case> cases = {
      // Seconds printing as 60.000 carry into the minutes, and the minutes into the degrees.
      {"carry", 139.5, 35.9999999, false, CCoordDlg::IDC_NORTH, "36", "0", "0.000", "36.00000000", CCoordDlg::IDC_EAST,
       "139", "30", "0.000", "139.50000000", 139.5, 36.0},
      {"carry kept in decimal input", 139.5, 35.9999999, true, CCoordDlg::IDC_NORTH, "36", "0", "0.000", "35.99999990",
       CCoordDlg::IDC_EAST, "139", "30", "0.000", "139.50000000", 139.5, 35.9999999},
      {"east of 180", 200.0, 35.0, false, CCoordDlg::IDC_NORTH, "35", "0", "0.000", "35.00000000",
       CCoordDlg::IDC_WEST_RIGHT, "160", "0", "0.000", "160.00000000", 200.0, 35.0},
      {"south and west", -75.5, -33.25, false, CCoordDlg::IDC_SOUTH, "33", "15", "0.000", "33.25000000",
       CCoordDlg::IDC_WEST_LEFT, "75", "30", "0.000", "75.50000000", -75.5, -33.25},
      {"seconds", 139.7671, 35.6812, false, CCoordDlg::IDC_NORTH, "35", "40", "52.320", "35.68120000",
       CCoordDlg::IDC_EAST, "139", "46", "1.560", "139.76710000", 139.7671, 35.6812},
      {"180 is east", 180.0, 0.0, true, CCoordDlg::IDC_NORTH, "0", "0", "0.000", "0.00000000", CCoordDlg::IDC_EAST,
       "180", "0", "0.000", "180.00000000", 180.0, 0.0},
      {"360", 360.0, 1.0, true, CCoordDlg::IDC_NORTH, "1", "0", "0.000", "1.00000000", CCoordDlg::IDC_WEST_RIGHT, "0",
       "0", "0.000", "0.00000000", 360.0, 1.0},
      {"out of range kept", 400.25, 10.0, false, CCoordDlg::IDC_NORTH, "10", "0", "0.000", "10.00000000",
       CCoordDlg::IDC_EAST, "400", "15", "0.000", "400.25000000", 400.25, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCoordDlg dlg("座標"_sj, c.lon, c.lat, c.decimalInput, 0);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Comparing each button of a group with the expected one also proves that the others are
      // unchecked.
      for (int id : {CCoordDlg::IDC_NORTH, CCoordDlg::IDC_SOUTH}) {
        EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.latButton) << id;
      }
      for (int id : {CCoordDlg::IDC_EAST, CCoordDlg::IDC_WEST_LEFT, CCoordDlg::IDC_WEST_RIGHT}) {
        EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.lonButton) << id;
      }
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_DEG), c.latDeg);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_MIN), c.latMin);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_SEC), c.latSec);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL), c.latDecimal);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_DEG), c.lonDeg);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_MIN), c.lonMin);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_SEC), c.lonSec);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_DECIMAL), c.lonDecimal);
      d.ClickButton(vn::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    // OK rebuilds the position from whichever form is the input. The two carry rows differ by 1e-7
    // in latitude, 36.0 against 35.9999999, so a tolerance of 1e-9 can still tell them apart.
    EXPECT_NEAR(dlg.m_lon, c.outLon, 1e-9);
    EXPECT_NEAR(dlg.m_lat, c.outLat, 1e-9);
  }
}

TEST(CoordDlg, DecimalInputSwitchesTheEditsAndKeepsBothFormsInStep) {
  const int dms[] = {CCoordDlg::IDC_LAT_DEG, CCoordDlg::IDC_LAT_MIN, CCoordDlg::IDC_LAT_SEC,
                     CCoordDlg::IDC_LON_DEG, CCoordDlg::IDC_LON_MIN, CCoordDlg::IDC_LON_SEC};
  // Just one form can be edited at a time: the six degree, minute and second edits are enabled
  // exactly when the two decimal edits are not.
  auto expectDecimalMode = [&](vn::CDialog& d, bool decimal) {
    for (int id : dms) EXPECT_EQ(d.IsDlgItemEnabled(id), !decimal) << id;
    EXPECT_EQ(d.IsDlgItemEnabled(CCoordDlg::IDC_LAT_DECIMAL), decimal);
    EXPECT_EQ(d.IsDlgItemEnabled(CCoordDlg::IDC_LON_DECIMAL), decimal);
  };
  CCoordDlg dlg("座標"_sj, 139.5, 35.5, false, 0);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    expectDecimalMode(d, false);
    d.ClickButton(CCoordDlg::IDC_DECIMAL);
    expectDecimalMode(d, true);
    // 34.25 degrees is 34 degrees 15 minutes. The other form is refreshed when the edit is left,
    // not while its text is being set.
    d.SetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL, "34.25");
    LeaveEdit(d, CCoordDlg::IDC_LAT_DECIMAL);
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_DEG), "34");
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_MIN), "15");
    // A negative longitude typed in becomes a west longitude.
    d.SetDlgItemText(CCoordDlg::IDC_LON_DECIMAL, "-10.5");
    LeaveEdit(d, CCoordDlg::IDC_LON_DECIMAL);
    EXPECT_TRUE(d.IsDlgButtonChecked(CCoordDlg::IDC_WEST_LEFT));
    // The sign has moved to the west button, so the edit is rewritten with the magnitude alone.
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_DECIMAL), "10.50000000");
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_MIN), "30");

    d.ClickButton(CCoordDlg::IDC_DECIMAL);
    expectDecimalMode(d, false);
    // 34 degrees 30 minutes 36 seconds is 34 + 0.5 + 0.01 = 34.51. Only the seconds edit is left
    // below, yet the new minutes count too, because the whole latitude is read again.
    d.SetDlgItemText(CCoordDlg::IDC_LAT_MIN, "30");
    d.SetDlgItemText(CCoordDlg::IDC_LAT_SEC, "36");
    LeaveEdit(d, CCoordDlg::IDC_LAT_SEC);
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL), "34.51000000");
    d.ClickButton(vn::IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_FALSE(dlg.m_decimalInput);
  EXPECT_NEAR(dlg.m_lat, 34.51, 1e-12);
  // The longitude was last typed in decimal form but is now read from 10 degrees 30 minutes and
  // the west button, which gives the same -10.5.
  EXPECT_NEAR(dlg.m_lon, -10.5, 1e-12);
}

// The buttons reinterpret the numbers in the edits and do not convert them. 35 stays in the edit
// and becomes -35 under south; 139 stays and becomes 360 - 139 = 221 under the right-hand west
// button.
TEST(CoordDlg, KindButtonsChangeThePosition) {
  CCoordDlg dlg("座標"_sj, 139.0, 35.0, false, 0);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CCoordDlg::IDC_SOUTH);
    EXPECT_TRUE(d.IsDlgButtonChecked(CCoordDlg::IDC_SOUTH));
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LAT_DEG), "35");
    d.ClickButton(CCoordDlg::IDC_WEST_RIGHT);
    EXPECT_TRUE(d.IsDlgButtonChecked(CCoordDlg::IDC_WEST_RIGHT));
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_DEG), "139");
    d.ClickButton(vn::IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_NEAR(dlg.m_lat, -35.0, 1e-12);
  EXPECT_NEAR(dlg.m_lon, 221.0, 1e-12);
}

TEST(CoordDlg, IntegerEditsRefuseTextAndOtherEditsReadItAsZero) {
  vntest::ScopedMessageBoxes boxes;
  CCoordDlg dlg("座標"_sj, 139.5, 35.5, false, 0);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Minutes must be whole numbers, so 1.5 brings up a message and the decimal form keeps its old
    // value.
    d.SetDlgItemText(CCoordDlg::IDC_LON_MIN, "1.5");
    LeaveEdit(d, CCoordDlg::IDC_LON_MIN);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_LON_DECIMAL), "139.50000000");  // nothing was taken
    // An empty integer edit is refused like text is, and OK then keeps the dialog open instead of
    // storing a position.
    d.SetDlgItemText(CCoordDlg::IDC_LON_MIN, "");
    d.ClickButton(vn::IDOK);
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    // Blanks around an integer are accepted, giving 139 + 15/60 = 139.25. The seconds edit is not
    // an integer edit: its text reads as 0 without a message, so the latitude stays 35.5.
    d.SetDlgItemText(CCoordDlg::IDC_LON_MIN, " 15 ");
    d.SetDlgItemText(CCoordDlg::IDC_LAT_SEC, "abc");
    d.ClickButton(vn::IDOK);
    EXPECT_TRUE(d.IsEnded());
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  for (const auto& box : boxes.Boxes()) EXPECT_EQ(vn::SjisToUtf8(box.text), "整数を入力してください。");
  EXPECT_NEAR(dlg.m_lon, 139.25, 1e-12);
  EXPECT_NEAR(dlg.m_lat, 35.5, 1e-12);

  // Decimal text that is no number reads as 0.
  CCoordDlg decimal("座標"_sj, 139.5, 35.5, true, 0);
  vntest::ScopedModalHook hook2([&](vn::CDialog& d) {
    d.SetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL, "north");
    // The C library's strtod takes this text as a valid not-a-number value, which must not get
    // into the position.
    d.SetDlgItemText(CCoordDlg::IDC_LON_DECIMAL, "nan");
    d.ClickButton(vn::IDOK);
  });
  ASSERT_EQ(decimal.DoModal(), vn::IDOK);
  // An exact comparison is right here, and it would also fail for not-a-number, which is unequal
  // to everything.
  EXPECT_EQ(decimal.m_lat, 0.0);
  EXPECT_EQ(decimal.m_lon, 0.0);
}

TEST(CoordDlg, MarkerCheckAndCaption) {
  struct Case {
    int showMarker;
    const char* caption;
    bool click;
    bool shown;
    int result;
    std::string title;
  };
  // 0 and 1 are the unchecked and checked states, and a click swaps them. 2 hides the box and
  // comes back unchanged. Null and empty captions both fall back to the default title.
  const std::vector<Case> cases = {
      {0, "地点"_sj, true, true, 1, "地点"_sj},
      {1, "地点"_sj, true, true, 0, "地点"_sj},
      {1, "", false, true, 1, "座標"_sj},
      {2, nullptr, false, false, 2, "座標"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showMarker);
    CCoordDlg dlg(c.caption, 139.0, 35.0, false, c.showMarker);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(Title(d), c.title);
      EXPECT_EQ(IsShown(d, CCoordDlg::IDC_MARKER), c.shown);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_MARKER), "マーカーを表示する"_sj);
      EXPECT_EQ(d.GetDlgItemText(CCoordDlg::IDC_WEST_RIGHT), "西経（日本の右側）"_sj);
      if (c.click) d.ClickButton(CCoordDlg::IDC_MARKER);
      d.ClickButton(vn::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_showMarker, c.result);
  }
}

// ---- CCoordFormDlg

TEST(CoordFormDlg, ButtonsSamplesAndChoice) {
  struct Case {
    int id;
    const char* text;
    const char* latSample;
    const char* lonSample;
  };
  // The rows are in the order of the format index. The first three formats have no sample texts,
  // which the null pointers mark.
  const std::vector<Case> cases = {
      {1301, "度単位", nullptr, nullptr},
      {1302, "分単位", nullptr, nullptr},
      {1303, "秒単位", nullptr, nullptr},
      {1311, "コロン(:)区切り", "DD:MM:SS.SSS", "DDD:MM:SS.SSS"},
      {1312, "ピリオド(.)区切り", "DD.MM.SS.SSS", "DDD.MM.SS.SSS"},
      {1313, "半角(ﾟ'\")区切り", "DDﾟMM'SS.SSS\"", "DDDﾟMM'SS.SSS\""},
      {1314, "全角(°′″)区切り", "DD°MM′SS.SSS″", "DDD°MM′SS.SSS″"},
      {1315, "度分秒区切り", "DD度MM分SS.SSS秒", "DDD度MM分SS.SSS秒"},
      {1316, "区切りなし", "DDMMSS.SSS", "DDDMMSS.SSS"},
  };
  // The loops below index the table up to kFormatCount, so a different size has to stop the test
  // here.
  ASSERT_EQ(static_cast<int>(cases.size()), CCoordFormDlg::kFormatCount);
  for (int index = 0; index < CCoordFormDlg::kFormatCount; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(CCoordFormDlg::FormatButtonId(index), cases[index].id);
    CCoordFormDlg dlg(index);
    // With nine formats, a step of 4 never lands on the starting one, and over the whole loop it
    // picks each format once. Starting at 5 it wraps to 0.
    const int chosen = (index + 4) % CCoordFormDlg::kFormatCount;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(Title(d), "座標形式"_sj);
      for (int i = 0; i < CCoordFormDlg::kFormatCount; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(d.IsDlgButtonChecked(c.id), i == index) << c.id;
        EXPECT_EQ(vn::SjisToUtf8(d.GetDlgItemText(c.id)), c.text);
        if (c.latSample) {
          // The sample labels run in step with the separator buttons, so the distance from the
          // first of these buttons selects both the latitude and the longitude label.
          const int row = c.id - CCoordFormDlg::IDC_DMS_COLON;
          EXPECT_EQ(vn::SjisToUtf8(d.GetDlgItemText(CCoordFormDlg::IDC_LAT_SAMPLE1 + row)), c.latSample);
          EXPECT_EQ(vn::SjisToUtf8(d.GetDlgItemText(CCoordFormDlg::IDC_LON_SAMPLE1 + row)), c.lonSample);
        }
      }
      d.ClickButton(cases[chosen].id);
      d.ClickButton(vn::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_format, chosen);
  }

  // Cancel leaves the caller's index.
  CCoordFormDlg dlg(5);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    d.ClickButton(1301);
    d.ClickButton(vn::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(dlg.m_format, 5);
  // 9 is one past the last format index, and 0 is the answer for an index without a button.
  EXPECT_EQ(CCoordFormDlg::FormatButtonId(9), 0);
}
