// Features from numbers through the document with the real dialogs: lines and polygons from coordinate
// lists (plane rectangular with X as the northing), points from typed coordinates, equidistance circles,
// rectangles from two points and two lengths, the values remembered between uses, and the command.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenEditDoc.h"
#include "gui/geodesy/CoordDlg.h"
#include "geodesy/Distance.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "tools/numeric/AddCoordDlg.h"
#include "tools/numeric/AddCoordListDlg.h"
#include "tools/numeric/AddRectDlg.h"
#include "tools/numeric/NumericInputDialogSet.h"
#include "userlayer/Gen.h"

using vntest::Sj;

namespace {

// A document with a user layer of one kind as its edit layer, the numeric dialogs installed.
struct NumericDoc {
  // The layer is added while g is being initialised, which works because f is declared first and
  // is already built. The dialogs are handed over in the body, once that member exists too.
  explicit NumericDoc(int kind) : g(AddGenEditLayer(f.doc, kind)) { f.doc.SetNumericInputDialogs(&dialogs); }
  // Members are destroyed in reverse order, so dialogs goes before the document. The document's
  // pointer to it is cleared first, or it would dangle.
  ~NumericDoc() { f.doc.SetNumericInputDialogs(nullptr); }

  // The id is used directly as the index, and the first feature added has id 1.
  const GenVertices& LinePoints(int id) const { return g->Lines()[id].points; }
  // The ring of a polygon.
  const GenVertices& RingPoints(int id) const { return g->Lines()[g->Polygons()[id].rings.at(0)].points; }

  DocFixture f;
  ScopedGuiCoordUi coordUi;
  NumericInputDialogSet dialogs;
  Gen* g = nullptr;
};

// Answers the two coordinate dialogs: the count step with a count (and optionally a zone), the list step
// with the points. Records what the count step showed.
struct CoordListScript {
  // The tests fill this struct by position as count, zone, points, so the order of these first
  // three fields matters. The count is text because it is typed into an edit box.
  std::string count;
  int zone = 0;  // chosen through the zone dialog when not 0
  std::vector<GeoPoint> points;
  std::vector<int> answers;
  // What the count step showed when it opened.
  bool shownPlane = false;
  std::string shownZoneLabel;
  int listDialogs = 0;

  // Called once for each modal dialog that opens. A zone choice nests: clicking the button in the
  // count step opens the zone dialog, which is answered by a second call before the first goes on
  // to OK.
  void operator()(vn::CDialog& d) {
    if (auto* zones = dynamic_cast<CZahyokeiDlg*>(&d)) {
      // Zone buttons have consecutive ids from IDC_ZONE1, so zone 9 is IDC_ZONE1 + 8.
      zones->ClickButton(CZahyokeiDlg::IDC_ZONE1 + zone - 1);
      zones->PressOK();
    } else if (d.TemplateId() == CAddCoordDlg::IDD) {
      // Read before anything is entered, so these are the values the dialog opened with.
      shownPlane = d.IsDlgButtonChecked(CAddCoordDlg::IDC_PLANE);
      shownZoneLabel = d.GetDlgItemText(CAddCoordDlg::IDC_ZONE_LABEL);
      d.SetDlgItemText(CAddCoordDlg::IDC_COUNT, count);
      // The script never ticks IDC_PLANE itself. The zone 9 test still expects the plane choice
      // afterwards, so it has to follow from picking a zone.
      if (zone != 0) d.ClickButton(CAddCoordDlg::IDC_CHOOSE_ZONE);
      d.PressOK();
    } else if (auto* list = dynamic_cast<CAddCoordListDlg*>(&d)) {
      ++listDialogs;
      // The list must open with as many rows as the count step asked for; the rows are then
      // replaced as a whole.
      EXPECT_EQ(list->m_points.size(), static_cast<std::size_t>(std::stoi(count)));
      list->m_points = points;
      list->PressOK();
    }
  }
};

TEST(NumericFeatureInputTest, ALineFromACoordinateList) {
  NumericDoc d(GEOM_LINE);
  CoordListScript script{"3", 0, {{139.1, 35.1}, {139.2, 35.15}, {139.3, 35.1}}};
  // Passed by reference, so what the script records can be read from the test's own object
  // afterwards.
  vntest::ScopedModalHook hook(std::ref(script));
  // Setting up the layer may already have caused updates, so only the increase is checked.
  const int updatesBefore = d.f.hooks.updates;
  d.f.doc.AddShapeFromCoordinateList(true);
  ASSERT_EQ(d.g->GetLineCount(), 1);
  const auto& pts = d.LinePoints(1);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_DOUBLE_EQ(pts[1].x, 139.2);
  EXPECT_DOUBLE_EQ(pts[1].y, 35.15);
  EXPECT_EQ(d.g->GetModifiedCount(), 1);
  EXPECT_GT(d.f.hooks.updates, updatesBefore);
}

TEST(NumericFeatureInputTest, APolygonFromThreeCornersClosedToFour) {
  NumericDoc d(GEOM_POLYGON);
  // The count of 4 includes the closing point, which repeats the first. The ring must keep 4
  // points and not be closed again with a fifth.
  CoordListScript script{"4", 0, {{139.1, 35.1}, {139.2, 35.3}, {139.3, 35.1}, {139.1, 35.1}}};
  vntest::ScopedModalHook hook(std::ref(script));
  d.f.doc.AddShapeFromCoordinateList(false);
  ASSERT_EQ(d.g->GetPolygonCount(), 1);
  const auto& ring = d.RingPoints(1);
  ASSERT_EQ(ring.size(), 4u);
  EXPECT_TRUE(ring.front() == ring.back());
  EXPECT_DOUBLE_EQ(ring[1].y, 35.3);
}

TEST(NumericFeatureInputTest, PlaneCoordinatesTakeXAsTheNorthing) {
  // Two places in zone 9 (origin 36 N, 139 50 E) as the survey gives them: X the northing, Y the easting.
  const GeoPoint want[2] = {{139.9, 36.1}, {139.7, 35.9}};
  ProjGK proj;
  proj.SetDatum("GRS80");
  proj.SetPlaneZone(9);
  proj.Setup();
  std::vector<GeoPoint> typed;
  for (const GeoPoint& p : want) {
    double easting = 0.0, northing = 0.0;
    // Takes radians and returns the easting first. The next line stores the northing in x, the
    // order in which the dialog expects plane coordinates.
    proj.LonLatToXY(p.x * kDegToRad, p.y * kDegToRad, easting, northing);
    // The first place is roughly 11 km north and 6 km east of the zone's origin, so exchanged axes
    // would land kilometres off and fail the comparison with the starting degrees.
    typed.push_back(GeoPoint{northing, easting});
  }
  NumericDoc d(GEOM_LINE);
  CoordListScript script{"2", 9, typed};
  vntest::ScopedModalHook hook(std::ref(script));
  d.f.doc.AddShapeFromCoordinateList(true);
  ASSERT_EQ(d.g->GetLineCount(), 1);
  const auto& pts = d.LinePoints(1);
  ASSERT_EQ(pts.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(pts[i].x, want[i].x, 1e-8);
    EXPECT_NEAR(pts[i].y, want[i].y, 1e-8);
  }
  // The plane choice and the zone come back next time.
  EXPECT_TRUE(d.f.doc.NumericInput().plane);
  EXPECT_EQ(d.f.doc.NumericInput().zone, 9);
  // Zone 0 makes the script leave the zone alone, so whatever the count step shows comes from the
  // values remembered by the document.
  CoordListScript again{"2", 0, typed};
  vntest::ScopedModalHook hook2(std::ref(again));
  d.f.doc.AddShapeFromCoordinateList(true);
  EXPECT_TRUE(again.shownPlane);
  EXPECT_EQ(again.shownZoneLabel, Sj("系番号：9"));
  EXPECT_EQ(d.g->GetLineCount(), 2);
}

TEST(NumericFeatureInputTest, CancelledStepsAddNothingAndKeepTheRememberedChoice) {
  NumericDoc d(GEOM_LINE);
  int opened = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
    ++opened;
    if (dlg.TemplateId() == CAddCoordDlg::IDD) {
      // The plane choice is changed before the cancel, so a dialog that stored its values anyway
      // would be caught below.
      dlg.CheckDlgButton(CAddCoordDlg::IDC_PLANE, true);
      dlg.SetDlgItemText(CAddCoordDlg::IDC_COUNT, "2");
      dlg.PressCancel();
    }
  });
  d.f.doc.AddShapeFromCoordinateList(true);
  // One dialog only: after a cancelled count step the list step must not open.
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(d.f.doc.NumericInput().plane);
  EXPECT_EQ(d.g->GetLineCount(), 0);
}

TEST(NumericFeatureInputTest, APointFromTypedCoordinatesInBothDisplays) {
  for (bool mercator : {false, true}) {
    SCOPED_TRACE(mercator ? "Web Mercator" : "degrees");
    NumericDoc d(GEOM_POINT);
    d.f.doc.Settings().mercator = mercator;
    // Starts as the opposite of what the first opening should show, so the check also fails if the
    // hook never ran.
    bool shownDecimal = true;
    vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
      auto* coord = dynamic_cast<CCoordDlg*>(&dlg);
      // A failed ASSERT inside the lambda leaves only the lambda; the test body carries on.
      ASSERT_NE(coord, nullptr);
      EXPECT_EQ(coord->windowTitle().toStdString(), "点データの追加");
      shownDecimal = coord->IsDlgButtonChecked(CCoordDlg::IDC_DECIMAL);
      coord->ClickButton(CCoordDlg::IDC_DECIMAL);
      // Sets the state outright after the click, so the second opening, which starts in decimal,
      // ends in decimal as well.
      coord->CheckDlgButton(CCoordDlg::IDC_DECIMAL, true);
      coord->SetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL, "35.5");
      coord->SetDlgItemText(CCoordDlg::IDC_LON_DECIMAL, "139.25");
      coord->PressOK();
    });
    d.f.doc.AddPointFromCoordinate();
    EXPECT_FALSE(shownDecimal);
    ASSERT_EQ(d.g->GetPointCount(), 1);
    GeoPoint want{139.25, 35.5};
    // The typed values are degrees in both displays; under Web Mercator the layer must hold the
    // projected position.
    if (mercator) LonLatToMercator(want);
    EXPECT_NEAR(d.g->Points()[1].x, want.x, 1e-6);
    EXPECT_NEAR(d.g->Points()[1].y, want.y, 1e-6);
    // The decimal choice comes back.
    EXPECT_TRUE(d.f.doc.NumericInput().decimalDegrees);
    // Goes through the same hook again, which overwrites shownDecimal with the state of the second
    // opening.
    d.f.doc.AddPointFromCoordinate();
    EXPECT_TRUE(shownDecimal);
  }
}

TEST(NumericFeatureInputTest, ACircleOfAGivenRadiusAndPointCount) {
  struct Case {
    const char* name;
    int kind;
    int lines;
    int polygons;
  };
  // The polygon layer expects one line as well as one polygon, because the ring of a polygon is
  // itself stored as a line.
  for (const Case& c : {Case{"line layer", GEOM_LINE, 1, 0}, Case{"polygon layer", GEOM_POLYGON, 1, 1},
                        Case{"point layer adds nothing", GEOM_POINT, 0, 0}}) {
    SCOPED_TRACE(c.name);
    NumericDoc d(c.kind);
    const MapPoint centre{139.5, 35.5};
    // Dropped so that the single rectangle expected below can come only from AddCircle.
    d.f.hooks.layerRects.clear();
    d.f.doc.AddCircle(centre, 1500.0, 40);
    EXPECT_EQ(d.g->GetLineCount(), c.lines);
    EXPECT_EQ(d.g->GetPolygonCount(), c.polygons);
    // The circle's area is repainted in every case.
    ASSERT_EQ(d.f.hooks.layerRects.size(), 1u);
    const MapRect box = d.f.hooks.layerRects[0].at(0);
    // Half the height in degrees of latitude times about 111000 m per degree gives the radius:
    // 1500 m is some 0.0135 degrees. The 20 m allow for the rounded factor.
    EXPECT_NEAR((box.ymax - box.ymin) / 2.0 * 111000.0, 1500.0, 20.0);
    if (c.lines == 0) continue;
    const auto& pts = d.LinePoints(1);
    // 40 points around the circle plus the first one repeated to close it.
    ASSERT_EQ(pts.size(), 41u);
    EXPECT_TRUE(pts.front() == pts.back());
    for (const MapPoint& p : pts) EXPECT_NEAR(GeodesicDistance(centre, p), 1500.0, 2.0);
  }
}

TEST(NumericFeatureInputTest, CirclePointsFollowTheWebMercatorDisplay) {
  NumericDoc d(GEOM_LINE);
  MeasureSettings m = GetMeasureSettings();
  m.mercatorMode = true;
  GeoPoint centre{139.5, 35.5};
  std::vector<MapPoint> pts;
  int n = 0;
  {
    // The measuring settings are global, unlike the document's own switch set next, and both must
    // say Web Mercator while the points are made. The guard needs a name to last to the end of the
    // block, where the former settings return for the distance checks below.
    const auto mercator = vntest::ScopedSet(SetMeasureSettings, m);
    d.f.doc.Settings().mercator = true;
    LonLatToMercator(centre);
    n = d.f.doc.MakeCirclePoints(centre, 1000.0, 60, pts);
  }
  ASSERT_EQ(n, 61);
  ASSERT_EQ(pts.size(), 61u);
  // Each point is copied because MercatorToLonLat converts in place; the distance is then measured
  // in degrees against the unprojected centre.
  for (MapPoint p : pts) {
    MercatorToLonLat(p);
    EXPECT_NEAR(GeodesicDistance(GeoPoint{139.5, 35.5}, p), 1000.0, 2.0);
  }
}

TEST(NumericFeatureInputTest, AnUnsupportedRadiusIsReported) {
  NumericDoc d(GEOM_LINE);
  vntest::ScopedMessageBoxes boxes;
  const MapPoint centre{139.0, 89.9};
  // A radius of 9000 km around a centre a tenth of a degree from the pole cannot be drawn. The
  // call must give one message, add no line and repaint a rectangle shrunk to the centre itself.
  d.f.doc.AddCircle(centre, 9000000.0, 4000);
  EXPECT_EQ(boxes.OnlyText(), Sj("この基点に対してサポート外の半径です。"));
  EXPECT_EQ(d.g->GetLineCount(), 0);
  ASSERT_EQ(d.f.hooks.layerRects.size(), 1u);
  EXPECT_EQ(d.f.hooks.layerRects[0].at(0), (MapRect{139.0, 89.9, 139.0, 89.9}));
}

TEST(NumericFeatureInputTest, ARectangleFromTwoPointsAndTwoLengths) {
  NumericDoc d(GEOM_POLYGON);
  std::vector<std::pair<std::string, std::string>> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
    // Records the texts before overwriting them: empty on the first opening, the previous lengths
    // on the second.
    shown.emplace_back(dlg.GetDlgItemText(CAddRectDlg::IDC_LENGTH), dlg.GetDlgItemText(CAddRectDlg::IDC_WIDTH));
    dlg.SetDlgItemText(CAddRectDlg::IDC_LENGTH, "100");
    dlg.SetDlgItemText(CAddRectDlg::IDC_WIDTH, "40");
    dlg.PressOK();
  });
  // The clicks lie about 900 m apart along a west-east line; the first side is 100 m all the same.
  const MapPoint west{139.50, 35.50};
  const MapPoint east{139.51, 35.50};
  // The second point only gives the direction of the first side; its length comes from the dialog.
  const int first = d.f.doc.AddRectangle(west, east);
  const int second = d.f.doc.AddRectangle(east, west);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(shown[1], (std::pair<std::string, std::string>{"100", "40"}));
  EXPECT_EQ(d.f.doc.NumericInput().rectLength, "100");
  EXPECT_EQ(d.f.doc.NumericInput().rectWidth, "40");

  const auto& a = d.RingPoints(first);
  // Four corners plus the first repeated.
  ASSERT_EQ(a.size(), 5u);
  EXPECT_TRUE(a.front() == a.back());
  EXPECT_NEAR(a[0].x, west.x, 1e-9);
  EXPECT_NEAR(a[0].y, west.y, 1e-9);
  EXPECT_NEAR(GeodesicDistance(a[0], a[1]), 100.0, 0.05);
  EXPECT_NEAR(GeodesicDistance(a[1], a[2]), 40.0, 0.05);
  EXPECT_NEAR(GeodesicDistance(a[2], a[3]), 100.0, 0.05);
  // First side toward the second click (east), the width to its right (south).
  EXPECT_GT(a[1].x, a[0].x);
  // a[3] is the corner across the width from a[0], so its y tells on which side of the clicked
  // line the rectangle lies.
  EXPECT_LT(a[3].y, a[0].y);
  const auto& b = d.RingPoints(second);
  // Clicked the other way: the first side runs west and the width lies north, across the clicked line.
  EXPECT_LT(b[1].x, b[0].x);
  EXPECT_GT(b[3].y, b[0].y);
  // The newest rectangle is the selection.
  EXPECT_TRUE(d.g->IsSelected(second));
  EXPECT_FALSE(d.g->IsSelected(first));
  EXPECT_EQ(d.g->GetModifiedCount(), 2);
}

TEST(NumericFeatureInputTest, ARectangleOnALineLayerIsAClosedLineAndCancelAddsNothing) {
  NumericDoc d(GEOM_LINE);
  bool cancel = false;
  // Captures cancel by reference, so one hook accepts the first dialog and cancels the second.
  vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
    if (cancel) {
      // Typed and then cancelled: the remembered length must still be the 10 of the accepted
      // rectangle.
      dlg.SetDlgItemText(CAddRectDlg::IDC_LENGTH, "7");
      dlg.PressCancel();
      return;
    }
    dlg.SetDlgItemText(CAddRectDlg::IDC_LENGTH, "10");
    dlg.SetDlgItemText(CAddRectDlg::IDC_WIDTH, "10");
    dlg.PressOK();
  });
  const int id = d.f.doc.AddRectangle(MapPoint{139.5, 35.5}, MapPoint{139.5, 35.6});
  ASSERT_GT(id, 0);
  ASSERT_EQ(d.LinePoints(id).size(), 5u);
  cancel = true;
  // A return of 0 means that nothing was added; ids of new features are above 0.
  EXPECT_EQ(d.f.doc.AddRectangle(MapPoint{139.5, 35.5}, MapPoint{139.5, 35.6}), 0);
  EXPECT_EQ(d.g->GetLineCount(), 1);
  EXPECT_EQ(d.f.doc.NumericInput().rectLength, "10");
}

TEST(NumericFeatureInputTest, AReadOnlyLayerGetsNoRectangle) {
  NumericDoc d(GEOM_POLYGON);
  d.g->SetReadOnly(true);
  int opened = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
    ++opened;
    dlg.SetDlgItemText(CAddRectDlg::IDC_LENGTH, "10");
    dlg.SetDlgItemText(CAddRectDlg::IDC_WIDTH, "10");
    dlg.PressOK();
  });
  EXPECT_EQ(d.f.doc.AddRectangle(MapPoint{139.5, 35.5}, MapPoint{139.5, 35.6}), 0);
  // The dialog still opens for a read-only layer and is accepted; the refusal shows only in the
  // result of 0 and the unchanged layer.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(d.g->GetPolygonCount(), 0);
}

TEST(NumericFeatureInputTest, TheCommandFollowsTheEditLayer) {
  struct Case {
    const char* name;
    int kind;
    bool readOnly;
    bool enabled;
    int wantTemplate;  // the dialog the command opens; 0 none
  };
  const std::vector<Case> cases = {
      {"point layer", GEOM_POINT, false, true, CCoordDlg::IDD},
      {"line layer", GEOM_LINE, false, true, CAddCoordDlg::IDD},
      {"polygon layer", GEOM_POLYGON, false, true, CAddCoordDlg::IDD},
      {"annotation layer", GEOM_TEXT, false, false, 0},
      {"read-only layer", GEOM_LINE, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumericDoc d(c.kind);
    // Set before the command is registered and queried, since the enabled state depends on it.
    d.g->SetReadOnly(c.readOnly);
    vn::CommandRouter router;
    d.f.doc.RegisterNumericInputCommands(router);
    EXPECT_EQ(router.IsEnabled(res::ID_ADD_FROM_COORDINATES), c.enabled);
    // Holds the template id of the dialog that opened and stays 0 when none does, which is what a
    // disabled command must leave after Send.
    int opened = 0;
    std::string caption;
    vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
      opened = dlg.TemplateId();
      caption = dlg.windowTitle().toStdString();
      dlg.PressCancel();
    });
    router.Send(res::ID_ADD_FROM_COORDINATES);
    EXPECT_EQ(opened, c.wantTemplate);
    // Lines and polygons share one dialog template, so only the caption tells which kind the
    // command chose.
    if (c.kind == GEOM_POLYGON) { EXPECT_EQ(caption, "面データの追加（座標値入力）"); }
    if (c.kind == GEOM_LINE && !c.readOnly) { EXPECT_EQ(caption, "線データの追加（座標値入力）"); }
  }
}

}  // namespace
