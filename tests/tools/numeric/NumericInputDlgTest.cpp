// The numeric-input dialogs: their checks on OK with the messages and the focus they give, what they
// hand back, and the coordinate list edited through its grid.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"
#include "gui/geodesy/CoordDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/windows/MessageBox.h"
#include "tools/numeric/AddCircleDlg.h"
#include "tools/numeric/AddCoordDlg.h"
#include "tools/numeric/AddCoordListDlg.h"
#include "tools/numeric/AddDistDlg.h"
#include "tools/numeric/AddRectDlg.h"

using vntest::Sj;

namespace {

// Runs the dialog with a hook that fills it and presses OK once; the result of DoModal, the boxes shown
// and the control that holds the focus afterwards.
struct OkRun {
  int result = 0;
  std::vector<std::string> boxes;
  // Stays 0 when none of the ids passed to PressOkOn holds the focus, so a 0 after a refused OK
  // means the focus went somewhere the test did not name.
  int focusId = 0;
};

// The hook runs inside DoModal: it fills the controls, presses OK once and notes the focus. When
// OK is refused the dialog is still open as the hook returns, and DoModal then gives IDCANCEL; the
// tests read that value as "refused". Message boxes are recorded, not shown, because the
// ScopedMessageBoxes lives across the DoModal call.
template <class Dlg>
OkRun PressOkOn(Dlg& dlg, const std::function<void(vn::CDialog&)>& fill, std::vector<int> focusIds) {
  OkRun run;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    fill(d);
    d.PressOK();
    // The focus has to be read here, while the dialog is still up and right after OK moved it.
    // Controls are compared by pointer, with a null focus widget ruled out first so that it cannot
    // match an id that has no control.
    for (int id : focusIds) {
      if (d.focusWidget() && d.focusWidget() == d.GetDlgItem(id)) run.focusId = id;
    }
  });
  run.result = dlg.DoModal();
  // Only the texts are kept, in the order the boxes came up, so a test can compare the whole
  // sequence with one vector.
  for (const auto& b : boxes.Boxes()) run.boxes.push_back(b.text);
  return run;
}

struct CircleCase {
  const char* name;
  // 1 clicks the typed-radius button, 0 the button that takes the radius on the map.
  int mode;
  // 1 is kilometres and 0 metres; the radius text is read in this unit before it is held against
  // the limits.
  int unit;
  const char* radius;
  const char* count;
  const char* message;  // UTF-8; null: accepted
  // Compared only when a message is expected; accepted cases carry 0 as a filler.
  int focusId;
};

// Both limits are inclusive and apply to the radius in metres: "9000" with km and "9000000" with m
// are the same 9,000,000 m and pass, while 9000.001 km is one metre more and is refused. Radius
// "0" with count "5" breaks both rules, yet only the radius message comes, so the radius is
// checked first and the first failure ends the checks.
TEST(AddCircleDlgTest, RadiusAndPointCountAreChecked) {
  const char* radiusText = "半径は、1m 以上 9,000km 以下の数を入力して下さい。";
  const char* countText = "補間点数は 20以上 4000 以下の数を入力して下さい。";
  const std::vector<CircleCase> cases = {
      {"1 m", 1, 0, "1", "120", nullptr, 0},
      {"9,000 km", 1, 1, "9000", "120", nullptr, 0},
      {"9,000,000 m", 1, 0, "9000000", "120", nullptr, 0},
      {"0.999 m", 1, 0, "0.999", "120", radiusText, CAddCircleDlg::IDC_RADIUS},
      {"9,000.001 km", 1, 1, "9000.001", "120", radiusText, CAddCircleDlg::IDC_RADIUS},
      {"no number", 1, 0, "abc", "120", radiusText, CAddCircleDlg::IDC_RADIUS},
      {"radius on the map is not checked", 0, 0, "abc", "120", nullptr, 0},
      {"20 points", 1, 0, "100", "20", nullptr, 0},
      {"4000 points", 1, 0, "100", "4000", nullptr, 0},
      {"19 points", 1, 0, "100", "19", countText, CAddCircleDlg::IDC_POINT_COUNT},
      {"4001 points", 1, 0, "100", "4001", countText, CAddCircleDlg::IDC_POINT_COUNT},
      {"the radius first", 1, 0, "0", "5", radiusText, CAddCircleDlg::IDC_RADIUS},
  };
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.name);
    CircleParams params;
    // No case types 500, so finding it again after a refusal proves that the dialog wrote nothing
    // back.
    params.radiusText = "500";
    params.pointCount = 120;
    CAddCircleDlg dlg(params);
    const OkRun run = PressOkOn(
        dlg,
        [&](vn::CDialog& d) {
          // A click rather than a plain check, since the click also switches the radius and unit
          // controls on or off.
          d.ClickButton(c.mode == 1 ? CAddCircleDlg::IDC_RADIUS_TYPED : CAddCircleDlg::IDC_RADIUS_ON_MAP);
          d.CheckDlgButton(c.unit == 1 ? CAddCircleDlg::IDC_UNIT_KM : CAddCircleDlg::IDC_UNIT_M, true);
          d.SetDlgItemText(CAddCircleDlg::IDC_RADIUS, c.radius);
          d.SetDlgItemText(CAddCircleDlg::IDC_POINT_COUNT, c.count);
        },
        {CAddCircleDlg::IDC_RADIUS, CAddCircleDlg::IDC_POINT_COUNT});
    if (c.message) {
      EXPECT_EQ(run.result, vn::IDCANCEL);
      // Comparing the whole vector also proves that there was a single box, so a second failing
      // field stays unreported until the first is put right.
      EXPECT_EQ(run.boxes, std::vector<std::string>{Sj(c.message)});
      EXPECT_EQ(run.focusId, c.focusId);
      EXPECT_EQ(params.radiusText, "500");
      EXPECT_EQ(params.pointCount, 120);
    } else {
      EXPECT_EQ(run.result, vn::IDOK);
      EXPECT_TRUE(run.boxes.empty());
      // The radius is handed back as the text typed, beside its unit, not converted to metres:
      // "9000" with km stays "9000" and unit 1. In map mode even "abc" comes back unchanged.
      EXPECT_EQ(params.radiusText, c.radius);
      EXPECT_EQ(params.radiusMode, c.mode);
      EXPECT_EQ(params.unit, c.unit);
      EXPECT_EQ(params.pointCount, std::stoi(c.count));
    }
  }
}

// The stored parameters must reach the controls before the hook runs, because the hook only reads
// them. Nothing is pressed, so DoModal ends with IDCANCEL.
TEST(AddCircleDlgTest, ATypedRadiusOpensWithTheFocusOnIt) {
  CircleParams params;
  params.radiusMode = 1;
  params.unit = 1;
  params.radiusText = "1.5";
  params.pointCount = 360;
  CAddCircleDlg dlg(params);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    EXPECT_EQ(d.focusWidget(), d.GetDlgItem(CAddCircleDlg::IDC_RADIUS));
    EXPECT_TRUE(d.IsDlgButtonChecked(CAddCircleDlg::IDC_RADIUS_TYPED));
    EXPECT_TRUE(d.IsDlgButtonChecked(CAddCircleDlg::IDC_UNIT_KM));
    EXPECT_EQ(d.GetDlgItemText(CAddCircleDlg::IDC_RADIUS), "1.5");
    EXPECT_EQ(d.GetDlgItemText(CAddCircleDlg::IDC_POINT_COUNT), "360");
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
}

// Starts in map mode and clicks to typed and back, so both directions of the switch are covered,
// not just the state the dialog opens with.
TEST(AddCircleDlgTest, TheRadiusIsEnabledOnlyWhenTyped) {
  CircleParams params;
  params.radiusMode = 0;
  CAddCircleDlg dlg(params);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    EXPECT_FALSE(d.IsDlgItemEnabled(CAddCircleDlg::IDC_RADIUS));
    EXPECT_FALSE(d.IsDlgItemEnabled(CAddCircleDlg::IDC_UNIT_KM));
    d.ClickButton(CAddCircleDlg::IDC_RADIUS_TYPED);
    EXPECT_TRUE(d.IsDlgItemEnabled(CAddCircleDlg::IDC_RADIUS));
    EXPECT_TRUE(d.IsDlgItemEnabled(CAddCircleDlg::IDC_UNIT_M));
    d.ClickButton(CAddCircleDlg::IDC_RADIUS_ON_MAP);
    EXPECT_FALSE(d.IsDlgItemEnabled(CAddCircleDlg::IDC_RADIUS));
  });
  dlg.DoModal();
}

// Two dialogs pass through one hook. Clicking the change button opens the coordinate dialog inside
// the first hook call, so the hook is entered a second time before the first call has finished;
// the cast on the dialog type keeps the two apart.
TEST(AddCircleDlgTest, ChangingTheCentreTakesItAtOnce) {
  CircleParams params;
  params.centre = GeoPoint{139.5, 35.5};
  CAddCircleDlg dlg(params);
  int repaints = 0;
  dlg.SetCentreChangedHandler([&] { ++repaints; });
  std::string shownBefore;
  std::string shownAfter;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (auto* coord = dynamic_cast<CCoordDlg*>(&d)) {
      EXPECT_EQ(coord->windowTitle().toStdString(), "中心座標");
      coord->CheckDlgButton(CCoordDlg::IDC_DECIMAL, true);
      // The new centre is put straight into the members and the dialog ended with IDOK, so no text
      // has to be typed or parsed: 140.25 goes in as longitude, 36.75 as latitude.
      coord->m_lon = 140.25;
      coord->m_lat = 36.75;
      coord->EndDialog(vn::IDOK);
      return;
    }
    shownBefore = d.GetDlgItemText(CAddCircleDlg::IDC_CENTRE);
    // This returns only after the nested dialog has ended, so the label read on the next line
    // already shows the new centre.
    d.ClickButton(CAddCircleDlg::IDC_CHANGE_CENTRE);
    shownAfter = d.GetDlgItemText(CAddCircleDlg::IDC_CENTRE);
    // Cancel keeps the new centre: it was taken when it changed.
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  // The label gives latitude (y) first, then longitude (x), in degrees, minutes and seconds: 35.5
  // becomes 35:30:00.000 and 139.5 becomes 139:30:00.000.
  EXPECT_EQ(shownBefore, "N 35:30:00.000  E 139:30:00.000");
  EXPECT_DOUBLE_EQ(params.centre.x, 140.25);
  EXPECT_DOUBLE_EQ(params.centre.y, 36.75);
  // The handler must fire once for one accepted change; opening the dialog and cancelling it add
  // no further call.
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(shownAfter, "N 36:45:00.000  E 140:15:00.000");
}

// Shared by the rectangle and the distance tests. In the distance test `length` holds the distance
// and `width` the bearing.
struct SideCase {
  const char* name;
  const char* length;
  const char* width;
  const char* message;
  int focusId;
};

// Both limits are inclusive, so 0.1 and 10000 pass in either field. An empty width is refused like
// one out of range, and with "0" in both fields only the length is reported.
TEST(AddRectDlgTest, BothSidesLieFromATenthOfAMetreToTenKilometres) {
  const char* lengthText = "長さは、0.1m 以上 10,000m 以下の数を入力して下さい。";
  const char* widthText = "幅は、0.1m 以上 10,000m 以下の数を入力して下さい。";
  const std::vector<SideCase> cases = {
      {"both ends accepted", "0.1", "10000", nullptr, 0},
      {"both ends accepted the other way", "10000", "0.1", nullptr, 0},
      {"length too short", "0.09", "5", lengthText, CAddRectDlg::IDC_LENGTH},
      {"length too long", "10000.01", "5", lengthText, CAddRectDlg::IDC_LENGTH},
      {"width too short", "5", "0.09", widthText, CAddRectDlg::IDC_WIDTH},
      {"width empty", "5", "", widthText, CAddRectDlg::IDC_WIDTH},
      {"the length is tested first", "0", "0", lengthText, CAddRectDlg::IDC_LENGTH},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.name);
    CAddRectDlg dlg("1", "2");
    const OkRun run = PressOkOn(
        dlg,
        [&](vn::CDialog& d) {
          // The two constructor texts have to be in their own fields before the case overwrites
          // them; different values would show up a swap.
          EXPECT_EQ(d.GetDlgItemText(CAddRectDlg::IDC_LENGTH), "1");
          EXPECT_EQ(d.GetDlgItemText(CAddRectDlg::IDC_WIDTH), "2");
          d.SetDlgItemText(CAddRectDlg::IDC_LENGTH, c.length);
          d.SetDlgItemText(CAddRectDlg::IDC_WIDTH, c.width);
        },
        {CAddRectDlg::IDC_LENGTH, CAddRectDlg::IDC_WIDTH});
    if (c.message) {
      EXPECT_EQ(run.result, vn::IDCANCEL);
      EXPECT_EQ(run.boxes, std::vector<std::string>{Sj(c.message)});
      EXPECT_EQ(run.focusId, c.focusId);
    } else {
      EXPECT_EQ(run.result, vn::IDOK);
      // The members hold the typed texts, so "0.1" must come back as "0.1", not as a reformatted
      // number.
      EXPECT_EQ(dlg.m_length, c.length);
      EXPECT_EQ(dlg.m_width, c.width);
    }
  }
}

// The first case pairs a distance of 1 with the bearing "abc" and is accepted with "abc" handed
// back, so whoever reads bearingText must expect text that is no number.
TEST(AddDistDlgTest, TheDistanceIsCheckedAndTheBearingIsNot) {
  const char* message = "距離は、1m 以上 10,000m 以下の数を入力して下さい。";
  const std::vector<SideCase> cases = {
      {"1 m", "1", "abc", nullptr, 0},
      {"10,000 m", "10000", "45", nullptr, 0},
      {"0.5 m", "0.5", "45", message, CAddDistDlg::IDC_DISTANCE},
      {"10,001 m", "10001", "45", message, CAddDistDlg::IDC_DISTANCE},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.name);
    DistArcParams params;
    CAddDistDlg dlg(params);
    const OkRun run = PressOkOn(
        dlg,
        [&](vn::CDialog& d) {
          // The bearing field opens disabled because the default parameters do not select a typed
          // bearing; the click on the next line enables it and is also what makes option 1 come
          // back.
          EXPECT_FALSE(d.IsDlgItemEnabled(CAddDistDlg::IDC_BEARING));
          d.ClickButton(CAddDistDlg::IDC_BEARING_TYPED);
          EXPECT_TRUE(d.IsDlgItemEnabled(CAddDistDlg::IDC_BEARING));
          d.SetDlgItemText(CAddDistDlg::IDC_DISTANCE, c.length);
          d.SetDlgItemText(CAddDistDlg::IDC_BEARING, c.width);
        },
        {CAddDistDlg::IDC_DISTANCE});
    if (c.message) {
      EXPECT_EQ(run.boxes, std::vector<std::string>{Sj(c.message)});
      EXPECT_EQ(run.focusId, c.focusId);
      // The parameters start out empty, so an empty distance after a refused OK shows that nothing
      // was stored.
      EXPECT_TRUE(params.distanceText.empty());
    } else {
      EXPECT_EQ(run.result, vn::IDOK);
      EXPECT_EQ(params.distanceText, c.length);
      EXPECT_EQ(params.bearingText, c.width);
      EXPECT_EQ(params.option, 1);
    }
  }
}

// `line` false means a polygon, and zone 0 means that none has been chosen.
struct CountCase {
  const char* name;
  bool line;
  bool plane;
  int zone;
  const char* count;
  const char* message;
};

// A line needs 2 points and a polygon 4, as the polygon's last point has to repeat its first:
// three corners and the closing point. The zone matters only with plane coordinates, so the degree
// cases pass with zone 0 while the plane case with 5 points is refused until it has one.
TEST(AddCoordDlgTest, CountAndZoneAreChecked) {
  const std::vector<CountCase> cases = {
      {"a line of 2", true, false, 0, "2", nullptr},
      {"a line of 1", true, false, 0, "1", "座標の数は 2 以上で設定して下さい。"},
      {"a polygon of 4", false, false, 0, "4", nullptr},
      {"a polygon of 3", false, false, 0, "3", "座標の数は 4 以上で設定して下さい。"},
      {"plane without a zone", true, true, 0, "5", "系番号を設定して下さい。"},
      {"plane with zone 9", true, true, 9, "5", nullptr},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    CAddCoordDlg dlg(c.line, c.plane, c.zone);
    // No focus ids are given, so this test leaves open where the focus goes after a refusal.
    const OkRun run = PressOkOn(dlg, [&](vn::CDialog& d) { d.SetDlgItemText(CAddCoordDlg::IDC_COUNT, c.count); }, {});
    if (c.message) {
      EXPECT_EQ(run.result, vn::IDCANCEL);
      EXPECT_EQ(run.boxes, std::vector<std::string>{Sj(c.message)});
    } else {
      EXPECT_EQ(run.result, vn::IDOK);
      EXPECT_TRUE(run.boxes.empty());
      EXPECT_EQ(dlg.m_countText, c.count);
    }
  }
}

// The zone dialog opens from within the first hook call and is answered by the same hook, told
// apart by the cast. Choosing a zone there must also tick the plane box, which starts unticked.
TEST(AddCoordDlgTest, ALineHidesThePolygonHintsAndTheZoneButtonSetsPlane) {
  CAddCoordDlg dlg(true, false, 0);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    if (auto* zones = dynamic_cast<CZahyokeiDlg*>(&d)) {
      EXPECT_EQ(zones->windowTitle().toStdString(), "座標値入力");
      // The zone buttons have consecutive ids starting at zone 1, so an offset of 8 picks zone 9,
      // the number checked in the label and in m_zone.
      zones->ClickButton(CZahyokeiDlg::IDC_ZONE1 + 8);
      zones->PressOK();
      return;
    }
    EXPECT_EQ(d.windowTitle().toStdString(), "線データの追加（座標値入力）");
    EXPECT_TRUE(d.GetDlgItem(CAddCoordDlg::IDC_HINT1)->isHidden());
    EXPECT_EQ(d.GetDlgItemText(CAddCoordDlg::IDC_ZONE_LABEL), Sj("系番号："));
    EXPECT_FALSE(d.IsDlgButtonChecked(CAddCoordDlg::IDC_PLANE));
    // Typed before the zone dialog opens, so that the check after it proves the refreshed controls
    // did not lose a count not yet confirmed.
    d.SetDlgItemText(CAddCoordDlg::IDC_COUNT, "3");
    d.ClickButton(CAddCoordDlg::IDC_CHOOSE_ZONE);
    EXPECT_EQ(d.GetDlgItemText(CAddCoordDlg::IDC_ZONE_LABEL), Sj("系番号：9"));
    EXPECT_TRUE(d.IsDlgButtonChecked(CAddCoordDlg::IDC_PLANE));
    EXPECT_EQ(d.GetDlgItemText(CAddCoordDlg::IDC_COUNT), "3");
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_TRUE(dlg.m_plane);
  EXPECT_EQ(dlg.m_zone, 9);
}

// `answers` are queued for the boxes that ask something, `messages` are the texts expected in
// order, and `closes` says whether OK ends the dialog.
struct ListCase {
  const char* name;
  bool line;
  bool plane;
  std::vector<GeoPoint> points;
  std::vector<int> answers;            // to the question
  std::vector<const char*> messages;  // UTF-8
  bool closes;
};

// The order shows where a case breaks more than one rule: two points at 0,0 are also identical,
// but only the request to enter values appears. A single 0 merely asks, and Yes lets the remaining
// checks go on. The checks for one shared longitude or latitude concern polygons; a line along a
// meridian passes.
TEST(AddCoordListDlgTest, OkChecksThePointsInOrder) {
  const std::vector<ListCase> cases = {
      {"a polygon closed on its first point", false, false, {{139, 35}, {140, 35}, {140, 36}, {139, 35}}, {}, {}, true},
      {"every value 0", true, false, {{0, 0}, {0, 0}}, {}, {"座標値を入力して下さい。"}, false},
      {"some value 0, Yes", true, false, {{139, 0}, {140, 35}}, {vn::IDYES},
       {"座標値に 0 がありますが、続行しますか？"}, true},
      {"some value 0, No", true, false, {{139, 0}, {140, 35}}, {vn::IDNO},
       {"座標値に 0 がありますが、続行しますか？"}, false},
      {"all points the same", true, false, {{139, 35}, {139, 35}, {139, 35}}, {}, {"座標値が全て同じです。"}, false},
      {"a polygon not closed", false, false, {{139, 35}, {140, 35}, {140, 36}, {139, 36}}, {},
       {"始終点が一致しません。"}, false},
      {"a polygon on one meridian", false, false, {{139, 35}, {139, 36}, {139, 37}, {139, 35}}, {},
       {"経度が全て同じです。"}, false},
      {"a plane polygon on one X", false, true, {{-100, 5}, {-100, 6}, {-100, 7}, {-100, 5}}, {},
       {"X座標が全て同じです。"}, false},
      {"a polygon on one parallel", false, false, {{139, 35}, {140, 35}, {141, 35}, {139, 35}}, {},
       {"緯度が全て同じです。"}, false},
      {"a plane polygon on one Y", false, true, {{5, -100}, {6, -100}, {7, -100}, {5, -100}}, {},
       {"Y座標が全て同じです。"}, false},
      {"a line on one meridian is fine", true, false, {{139, 35}, {139, 36}}, {}, {}, true},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    CAddCoordListDlg dlg(c.line, c.plane, static_cast<int>(c.points.size()));
    vntest::ScopedMessageBoxes boxes;
    // The answers must be queued before DoModal, because the question is asked while OK is handled
    // inside it.
    for (int a : c.answers) boxes.Answer(a);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& list = static_cast<CAddCoordListDlg&>(d);
      // Replaces the points behind the grid's back; OK checks m_points itself, so the grid needs
      // no refresh first.
      list.m_points = c.points;
      d.PressOK();
    });
    // After a refusal, or a No to the question, the dialog remains open and DoModal falls back to
    // IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), c.closes ? vn::IDOK : vn::IDCANCEL);
    std::vector<std::string> want;
    for (const char* m : c.messages) want.push_back(Sj(m));
    std::vector<std::string> got;
    for (const auto& b : boxes.Boxes()) got.push_back(b.text);
    EXPECT_EQ(got, want);
    if (c.closes) { EXPECT_EQ(dlg.m_points.size(), c.points.size()); }
  }
}

// Runs once for degrees and once for plane coordinates: the layout is the same, but the headings
// and the number of decimals differ.
TEST(AddCoordListDlgTest, TheListShowsItsColumnsAndPoints) {
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane" : "degrees");
    CAddCoordListDlg dlg(false, plane, 4);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& list = static_cast<CAddCoordListDlg&>(d);
      GridListCtrl* grid = list.Grid();
      // A failed ASSERT leaves only this lambda, not the test; it keeps the lines below from
      // reading columns that do not exist.
      ASSERT_EQ(grid->GetColumnCount(), 3);
      EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString().toStdString(), plane ? "X座標" : "経度");
      EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString().toStdString(), plane ? "Y座標" : "緯度");
      EXPECT_EQ(grid->GetColumnWidth(0), 30);
      EXPECT_EQ(grid->GetColumnWidth(1), 140);
      EXPECT_EQ(grid->GetItemCount(), 4);
      EXPECT_EQ(d.GetDlgItemText(CAddCoordListDlg::IDC_COUNT), "4");
      list.m_points[2] = GeoPoint{139.5, -12345.25};
      // Changing m_points alone does not alter the grid; the list has to be refreshed before the
      // new texts can be read.
      list.RefreshList();
      // Points are indexed from 0 but numbered from 1 in the first column, so m_points[2] is shown
      // as "3".
      EXPECT_EQ(grid->GetItemText(2, 0), "3");
      // Plane values get 4 decimals and degrees 12: 139.5 reads "139.5000" or "139.500000000000".
      // x fills column 1 and y column 2.
      EXPECT_EQ(grid->GetItemText(2, 1), plane ? "139.5000" : "139.500000000000");
      EXPECT_EQ(grid->GetItemText(2, 2), plane ? "-12345.2500" : "-12345.250000000000");
    });
    dlg.DoModal();
  }
}

TEST(AddCoordListDlgTest, ACellEditedInPlaceChangesThePoint) {
  CAddCoordListDlg dlg(true, false, 2);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& list = static_cast<CAddCoordListDlg&>(d);
    d.show();
    GridListCtrl* grid = list.Grid();
    // The keys act on the focused row, so row 1 is given focus and selection first. Two Tabs
    // followed by F2 then open the editor on column 2 of that row.
    grid->SetItemState(1, vn::LVIS_FOCUSED | vn::LVIS_SELECTED, vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(grid, &tab);
    QKeyEvent tab2(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(grid, &tab2);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(grid, &f2);
    InPlaceEdit* editor = list.Editor();
    // Stops the lambda here when no editor was opened, as the lines below use the pointer.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Column(), 2);
    EXPECT_EQ(editor->text().toStdString(), "0.000000000000");
    editor->setText("35.25");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return commits the edit in three steps that are all checked: the editor is gone, y of the
    // second point is 35.25, and the cell shows it with 12 decimals. The old `editor` pointer must
    // not be used after this line.
    QApplication::sendEvent(editor, &enter);
    EXPECT_EQ(list.Editor(), nullptr);
    EXPECT_DOUBLE_EQ(list.m_points[1].y, 35.25);
    EXPECT_EQ(grid->GetItemText(1, 2), "35.250000000000");
    // Keys the list does not use are kept from it; Esc does not close the dialog.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(grid, &home);
    EXPECT_TRUE(home.isAccepted());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&d, &esc);
    EXPECT_FALSE(d.IsEnded());
    d.hide();
  });
  dlg.DoModal();
}

TEST(AddCoordListDlgTest, ApplyingTheCountCutsOrExtendsTheList) {
  struct Case {
    const char* name;
    bool line;
    const char* typed;
    // For a refused count this is the unchanged 3, for an accepted one the number typed.
    std::size_t wantPoints;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a line of 1 is refused", true, "1", 3, "座標の数は 2 以上で指定して下さい。"},
      {"a polygon of 3 is refused", false, "3", 3, "座標の数は 4 以上で指定して下さい。"},
      {"five", true, "5", 5, nullptr},
      {"two", true, "2", 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAddCoordListDlg dlg(c.line, false, 3);
    // 3 is below the polygon's minimum of 4, so the size is set here explicitly and the case
    // starts from 3 points whatever the constructor made of the count.
    if (!c.line) dlg.m_points.resize(3);
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& list = static_cast<CAddCoordListDlg&>(d);
      // Marks the first point, so the last check can tell that cutting to 2 or extending to 5
      // points keeps those already entered.
      list.m_points[0] = GeoPoint{139, 35};
      d.SetDlgItemText(CAddCoordListDlg::IDC_COUNT, c.typed);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // Return goes to the count field, not to the dialog: it applies the count and must not act
      // as OK, hence the check that the dialog has not ended.
      QApplication::sendEvent(d.GetDlgItem(CAddCoordListDlg::IDC_COUNT), &enter);
      EXPECT_FALSE(d.IsEnded());
      EXPECT_EQ(list.m_points.size(), c.wantPoints);
      EXPECT_EQ(list.Grid()->GetItemCount(), static_cast<int>(c.wantPoints));
      // A refused count is replaced by the number of points still in the list, so the field and
      // the list agree again.
      EXPECT_EQ(d.GetDlgItemText(CAddCoordListDlg::IDC_COUNT), c.message ? "3" : c.typed);
      EXPECT_DOUBLE_EQ(list.m_points[0].x, 139.0);
    });
    dlg.DoModal();
    if (c.message) {
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, Sj(c.message));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

}  // namespace
