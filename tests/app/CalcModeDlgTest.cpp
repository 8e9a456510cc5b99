// The measuring settings dialog through the modal hook: the zone a plane method needs, what OK stores, and
// which stored measures a change affects.
#include <QAction>

#include <gtest/gtest.h>

#include <string>

#include "AppFakes.h"
#include "TestSupport.h"
#include "app/CalcModeDlg.h"
#include "app/MainFrame.h"
#include "geodesy/MeasureSettings.h"
#include "resources/ResourceIds.h"
#include "platform/windows/MessageBox.h"
#include "view/AppSettings.h"

using vntest::Sj;

namespace {

// Runs the dialog on `settings`, setting the controls as a user would and pressing OK once.
struct Choice {
  // 0 picks the geodesic button, any other value the plane one.
  int dist = 0;
  // 0 picks the UTM button, any other value the plane one.
  int area = 0;
  int zoneIndex = -1;  // position in the list, -1 none
};

// Returns what DoModal returned. The hook presses OK just once, so a refused OK leaves the dialog
// unended and the result is IDCANCEL, as the first test expects.
int RunCalcMode(AppSettings& settings, const Choice& c, bool& stayedOpen, int* shownZone = nullptr) {
  CCalcModeDlg dlg(settings);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Read before any control is changed, so it is the zone the dialog took from the settings, not
    // the choice made below.
    if (shownZone) *shownZone = d.GetCurSel(CCalcModeDlg::IDC_ZONE);
    d.CheckDlgButton(c.dist ? CCalcModeDlg::IDC_DIST_PLANE : CCalcModeDlg::IDC_DIST_GEODESIC, true);
    d.CheckDlgButton(c.area ? CCalcModeDlg::IDC_AREA_PLANE : CCalcModeDlg::IDC_AREA_UTM, true);
    d.SetCurSel(CCalcModeDlg::IDC_ZONE, c.zoneIndex);
    d.PressOK();
    stayedOpen = !d.IsEnded();
  });
  return dlg.DoModal();
}

}  // namespace

TEST(CCalcModeDlg, APlaneMethodNeedsAZoneAndTheDialogStaysOpen) {
  // Plane distance alone, plane area alone, and both, each with no zone selected.
  for (const Choice c : {Choice{1, 0, -1}, Choice{0, 1, -1}, Choice{1, 1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.dist << c.area);
    AppSettings settings;
    const AppSettings before = settings;
    vntest::ScopedMessageBoxes boxes;
    bool stayedOpen = false;
    EXPECT_EQ(RunCalcMode(settings, c, stayedOpen), vn::IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.OnlyText(), Sj("座標系を選択して下さい。"));
    EXPECT_TRUE(settings == before) << "nothing stored";
  }
}

TEST(CCalcModeDlg, ZoneZeroShowsNoZoneAndOkWithBothMethodsZeroStoresIt) {
  AppSettings settings;
  settings.calcDistMethod = 1;
  settings.zahyokei = 0;  // as a hand-edited profile could hold
  vntest::ScopedMessageBoxes boxes;
  bool stayedOpen = true;
  // 99 is neither -1 nor a list position, and stayedOpen starts as true, so both expectations fail
  // unless the hook has run.
  int shownZone = 99;
  ASSERT_EQ(RunCalcMode(settings, Choice{0, 0, -1}, stayedOpen, &shownZone), vn::IDOK);
  EXPECT_EQ(shownZone, -1);
  EXPECT_FALSE(stayedOpen);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(settings.calcDistMethod, 0);
  EXPECT_EQ(settings.calcAreaMethod, 0);
  // No selection stands for zone 0, as list position and zone differ by one: -1 + 1 = 0.
  EXPECT_EQ(settings.zahyokei, 0);

  // A stored zone is shown; the list holds the nineteen zones.
  settings.zahyokei = 19;
  // Zone 19 is shown at position 18, and choosing position 18 stores 19 again.
  ASSERT_EQ(RunCalcMode(settings, Choice{1, 1, 18}, stayedOpen, &shownZone), vn::IDOK);
  EXPECT_EQ(shownZone, 18);
  EXPECT_EQ(settings.zahyokei, 19);
}

TEST(CCalcModeDlg, AChangeRemeasuresOnlyWhatItsMethodsMeasure) {
  AppSettings settings;
  bool stayedOpen = false;
  // Plane distances in zone 9, areas still in UTM: lengths change, areas do not.
  AppSettings before = settings;
  ASSERT_EQ(RunCalcMode(settings, Choice{1, 0, 8}, stayedOpen), vn::IDOK);
  EXPECT_EQ(settings.calcDistMethod, 1);
  EXPECT_EQ(settings.calcAreaMethod, 0);
  EXPECT_EQ(settings.zahyokei, 9);
  // Each starts as the opposite of what is expected, so ChangedMeasures has to set both.
  bool lengths = false, areas = true;
  CCalcModeDlg::ChangedMeasures(before, settings, lengths, areas);
  EXPECT_TRUE(lengths);
  EXPECT_FALSE(areas);

  // A later zone change: only lengths, which are measured in the zone.
  before = settings;
  // Position 4 is zone 5; the area method stays UTM, which does not depend on the zone.
  ASSERT_EQ(RunCalcMode(settings, Choice{1, 0, 4}, stayedOpen), vn::IDOK);
  EXPECT_EQ(settings.zahyokei, 5);
  CCalcModeDlg::ChangedMeasures(before, settings, lengths, areas);
  EXPECT_TRUE(lengths);
  EXPECT_FALSE(areas);

  // Suffix 0 is before the change and 1 after it. A zone change from 3 to 4 affects nothing when
  // both methods are 0, and only areas when just the area method is 1. Leaving the plane distance
  // method affects lengths even though the zone stays 2.
  struct Case {
    int d0, a0, z0, d1, a1, z1;
    bool lengths, areas;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, false, false}, {0, 0, 3, 0, 0, 4, false, false}, {0, 1, 3, 0, 1, 4, false, true},
      {1, 1, 3, 1, 1, 4, true, true},   {0, 0, 0, 0, 1, 2, false, true},  {1, 0, 2, 0, 0, 2, true, false},
  };
  for (const Case& c : cases) {
    AppSettings a, b;
    a.calcDistMethod = c.d0, a.calcAreaMethod = c.a0, a.zahyokei = c.z0;
    b.calcDistMethod = c.d1, b.calcAreaMethod = c.a1, b.zahyokei = c.z1;
    CCalcModeDlg::ChangedMeasures(a, b, lengths, areas);
    EXPECT_EQ(lengths, c.lengths) << c.d0 << c.a0 << c.z0 << "->" << c.d1 << c.a1 << c.z1;
    EXPECT_EQ(areas, c.areas) << c.d0 << c.a0 << c.z0 << "->" << c.d1 << c.a1 << c.z1;
  }
}

TEST(CCalcModeDlg, TheMenuItemEditsTheSettingsTheMeasuresFollow) {
  // The measure settings are global and the dialog changes them. Declared before the app, this
  // object is destroyed after it, so the saved values are put back last, also when an ASSERT
  // returns early.
  struct RestoreMeasuring {
    MeasureSettings saved = GetMeasureSettings();
    ~RestoreMeasuring() { SetMeasureSettings(saved); }
  } restore;
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  s.Frame().UpdateBars();
  QAction* item = s.Frame().Action(res::ID_MEASURE_SETTINGS);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  int opened = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++opened;
    // A failed ASSERT leaves only this lambda, so OK is then not pressed and the expectations
    // below fail as well.
    ASSERT_EQ(d.TemplateId(), CCalcModeDlg::IDD);
    d.CheckDlgButton(CCalcModeDlg::IDC_DIST_PLANE, true);
    d.SetCurSel(CCalcModeDlg::IDC_ZONE, 8);
    d.PressOK();
  });
  item->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(s.app.Settings().calcDistMethod, 1);
  EXPECT_EQ(s.app.Settings().zahyokei, 9);
  EXPECT_EQ(GetMeasureSettings().calcDistMethod, 1) << "the measuring code follows at once";
  EXPECT_EQ(GetMeasureSettings().zahyokei, 9);
}
