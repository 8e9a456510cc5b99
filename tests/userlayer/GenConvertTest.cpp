/*
 * Converts whole layers between degrees, plane zones, Web Mercator and UTM, and from the Tokyo
 * datum to JGD2011, and checks that deleted records move too and that a refused conversion changes
 * nothing. FillEveryKind builds a layer with all record kinds around one place, SetState gives it
 * a coordinate state, and Take copies coordinates, boxes and state before and after a call.
 * Expected values come from fixed constants or from the projection code called directly. Round
 * trips compare two snapshots index by index, and ExpectBoxesConsistent checks boxes and nodes
 * against the converted points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "TestSupport.h"
#include "gui/layer/GuiLayerUi.h"
#include "platform/windows/Dialog.h"
#include "geodesy/GSConv.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/QtText.h"
#include "userlayer/Gen.h"

using namespace gentest;

namespace {

// Degrees, with longitude in x and latitude in y.
constexpr MapPoint kTokyo{139.7, 35.68};
// The same place in plane zone 9 on GRS80, and in UTM zone 54 on WGS84.
constexpr MapPoint kTokyoZone9{-12069.001, -35494.191};
// The easting is below 500000 because 139.7 lies west of 141, the central meridian of zone 54. In
// plane zone 9 both values are negative, as the place is west and south of that zone's origin at
// 36 N, 139 50' E.
constexpr MapPoint kTokyoUtm54{382359.325, 3949235.212};

// Every coordinate, every box and the coordinate state, read straight from the tables.
struct Snapshot {
  std::vector<MapPoint> coords;
  std::vector<MapRect> boxes;
  MapRect extent;
  int datum = 0, kind = 0, unit = 0, planeZone = 0, utmZone = 0;
  bool gridCorrected = false;
  // Compares the doubles exactly, so an unchanged layer allows no rounding, not even from a
  // conversion there and back.
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Tables count from 1. The records are read in a fixed order, lines, nodes, points, polygon
// labels, annotations, with no look at their status, so index i means the same record in two
// snapshots of one layer and deleted ones are covered.
Snapshot Take(const Gen& g) {
  Snapshot s;
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    for (const MapPoint& p : g.Lines()[i].points) s.coords.push_back(p);
    s.boxes.push_back(g.Lines()[i].extent);
  }
  for (int i = 1; i <= g.Nodes().Count(); ++i) s.coords.push_back({g.Nodes()[i].x, g.Nodes()[i].y});
  for (int i = 1; i <= g.Points().Count(); ++i) s.coords.push_back({g.Points()[i].x, g.Points()[i].y});
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    s.coords.push_back(g.Polygons()[i].label);
    s.boxes.push_back(g.Polygons()[i].extent);
  }
  for (int i = 1; i <= g.Texts().Count(); ++i) s.coords.push_back({g.Texts()[i].x, g.Texts()[i].y});
  s.extent = g.GetExtent();
  s.datum = g.GetDatum();
  s.kind = g.GetCoordSystem();
  s.unit = g.GetCoordUnit();
  s.planeZone = g.GetPlaneZone();
  s.utmZone = g.GetUtmZone();
  s.gridCorrected = g.IsGridCorrected();
  return s;
}

// A layer with every record kind near `at` (deleted records included); `at` itself is the first vertex of
// line 1 (and so a node), point 1, the label of polygon 1 and the anchor of annotation 1.
void FillEveryKind(Gen& g, MapPoint at, double d) {
  const double x = at.x, y = at.y;
  AddLine(g, {{x, y}, {x + d, y + d}, {x + 2 * d, y}});
  AddLine(g, {{x + 2 * d, y}, {x + 3 * d, y - d}}, 0, ST_DELETED);
  // Two rings, one 4d wide and a smaller one within it, so the polygon's box has to be put
  // together from more than one line.
  const int pol = AddPolygon(g, {Square(x - 2 * d, y - 2 * d, 4 * d), Square(x - d, y - d, d)}, 7);
  g.Polygons()[pol].label = at;
  const int dead = AddPolygon(g, {Square(x + 3 * d, y + 3 * d, d)}, 8);
  g.Polygons()[dead].label = {x + 3.5 * d, y + 3.5 * d};
  g.Polygons()[dead].status = ST_DELETED;
  AddPoint(g, x, y, 1);
  AddPoint(g, x - d, y + d, 2, ST_DELETED);
  AddPoint(g, x + d, y - d, 3, ST_SELECTED);
  for (MapPoint p : {at, MapPoint{x + d, y}}) {
    GENTXT* t = g.Texts().Append();
    t->x = p.x;
    t->y = p.y;
  }
  g.Texts()[2].status = ST_DELETED;
  // Nodes sit on the line ends, so this comes after the last line is added. A failed ASSERT ends
  // only this helper, not the calling test.
  ASSERT_TRUE(g.BuildNodes());
  g.UpdateExtent();
}

void SetState(Gen& g, int datum, int kind, int unit, int planeZone, int utmZone) {
  ASSERT_TRUE(g.SetDatum(datum));
  ASSERT_TRUE(g.SetCoordSystem(kind));
  ASSERT_TRUE(g.SetCoordUnit(unit));
  // 0 means no zone and is left unset, which is how the tests reach the missing-zone cases.
  if (planeZone) {
    ASSERT_TRUE(g.SetPlaneZone(planeZone));
  }
  if (utmZone) {
    ASSERT_TRUE(g.SetUtmZone(utmZone));
  }
}

void ExpectNear(const MapPoint& got, const MapPoint& want, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

// Each place where FillEveryKind put `at`, with a name.
std::vector<std::pair<std::string, MapPoint>> PlacesOfAt(const Gen& g) {
  return {{"line vertex", g.Lines()[1].points[0]},
          {"node", {g.Nodes()[1].x, g.Nodes()[1].y}},
          {"point", {g.Points()[1].x, g.Points()[1].y}},
          {"polygon label", g.Polygons()[1].label},
          {"annotation anchor", {g.Texts()[1].x, g.Texts()[1].y}}};
}

MapRect BoxOf(std::span<const MapPoint> pts) { return ExtentOf(pts); }

MapRect Union(const MapRect& a, const MapRect& b) {
  return {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax), std::max(a.ymax, b.ymax)};
}

// The boxes follow the coordinates: each line's from its points, each polygon's (deleted ones too) from its
// rings, the extent from the live lines; nodes stay on the line ends.
void ExpectBoxesConsistent(const Gen& g) {
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    // Compared exactly: a box must be built again from the converted points. A projection bends
    // straight sides, so converting the corners of the old box would give one that no longer fits.
    EXPECT_EQ(g.Lines()[i].extent, BoxOf(g.Lines()[i].points)) << "line " << i;
  }
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    const GENPOL& pol = g.Polygons()[i];
    // Starts from a real box and not from a default MapRect, which would itself become part of the
    // union.
    MapRect want = g.Lines()[pol.rings[0]].extent;
    for (int ring : pol.rings) want = Union(want, g.Lines()[ring].extent);
    EXPECT_EQ(pol.extent, want) << "polygon " << i;
  }
  bool any = false;
  MapRect want;
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    if (g.Lines()[i].status == ST_DELETED) continue;
    want = any ? Union(want, g.Lines()[i].extent) : g.Lines()[i].extent;
    any = true;
  }
  EXPECT_EQ(g.GetExtent(), want);
  for (int n = 1; n <= g.Nodes().Count(); ++n) {
    const GENNODE& node = g.Nodes()[n];
    for (int ref : node.lines) {
      const GENARC& a = g.Lines()[std::abs(ref)];
      const MapPoint& end = ref > 0 ? a.points.front() : a.points.back();
      EXPECT_EQ((MapPoint{node.x, node.y}), end) << "node " << n;
    }
  }
}

ProjGK PlaneZone9Projection() {
  ProjGK proj;
  proj.SetDatum("BESSEL");
  proj.SetPlaneZone(9);
  proj.Setup();
  return proj;
}

}  // namespace

// Every operation in every coordinate state: the right state converts and moves to the operation's result
// state, any other state answers false and leaves every coordinate, box and code as it was.
TEST(GenConvert, OperationsRefuseWrongStatesAndChangeNothing) {
  // Degrees are accepted only as the pair of kind and unit, so the state with geographic kind in
  // metres is refused by every operation although its kind is right.
  struct State {
    const char* name;
    int kind;
    int unit;
  };
  const std::vector<State> states = {
      {"not set", COORD_NONE, UNIT_NONE}, {"degrees", COORD_LATLON, UNIT_DEGREE},
      {"geographic in metres", COORD_LATLON, UNIT_METRE}, {"plane", COORD_PLANE, UNIT_METRE},
      {"Web Mercator", COORD_MERCATOR, UNIT_NONE}, {"UTM", COORD_UTM, UNIT_METRE},
  };
  const ProjGK plane9 = PlaneZone9Projection();
  struct Op {
    const char* name;
    std::function<bool(Gen&)> run;
    std::function<bool(const State&)> accepts;
    // The rows give the result as plain codes. For the kind, 1 is geographic, 2 plane, 3 Web
    // Mercator and 4 UTM; for the unit, 0 is none, 1 degrees and 2 metres.
    int kindAfter;
    int unitAfter;
  };
  auto degrees = [](const State& s) { return s.kind == COORD_LATLON && s.unit == UNIT_DEGREE; };
  auto kindIs = [](int kind) { return [kind](const State& s) { return s.kind == kind; }; };
  // ProjectAll takes no Web Mercator target: that row is refused from every state, so its two
  // result codes are never compared.
  auto never = [](const State&) { return false; };
  // The virtual operations are called through the layer base.
  const std::vector<Op> ops = {
      {"LatLonToPlane", [](Gen& g) { return static_cast<PuxData&>(g).LatLonToPlane(); }, degrees, 2, 2},
      {"PlaneToLatLon", [](Gen& g) { return static_cast<PuxData&>(g).PlaneToLatLon(); }, kindIs(2), 1, 1},
      {"LatLonToMercator", [](Gen& g) { return static_cast<PuxData&>(g).LatLonToMercator(); }, degrees, 3, 0},
      {"MercatorToLatLon", [](Gen& g) { return static_cast<PuxData&>(g).MercatorToLatLon(); }, kindIs(3), 1, 1},
      {"TokyoToJgd2011", [](Gen& g) { return static_cast<PuxData&>(g).TokyoToJgd2011(); }, degrees, 1, 1},
      {"UtmToLatLon", [](Gen& g) { return g.UtmToLatLon(); }, kindIs(4), 1, 1},
      {"LatLonToUtm", [](Gen& g) { return g.LatLonToUtm(); }, degrees, 4, 2},
      {"ProjectAll plane", [&](Gen& g) { return g.ProjectAll(plane9, COORD_PLANE); }, degrees, 2, 2},
      {"ProjectAll to Web Mercator", [&](Gen& g) { return g.ProjectAll(plane9, COORD_MERCATOR); }, never, 0, 0},
      {"UnprojectAll", [&](Gen& g) { return g.UnprojectAll(plane9); },
       [](const State& s) { return s.kind == COORD_PLANE || s.kind == COORD_UTM; }, 1, 1},
  };
  for (const Op& op : ops) {
    for (const State& st : states) {
      SCOPED_TRACE(std::string(op.name) + " in state " + st.name);
      Gen g;
      // A new layer for each of the 60 pairs, 10 of which are accepted. The numbers stay degree
      // values even in the metre states, since acceptance hangs on the state codes and not on the
      // coordinates.
      FillEveryKind(g, kTokyo, 0.01);
      // Datum and both zones are set, so a refusal can come only from kind and unit, and no zone
      // has to be asked for.
      SetState(g, DATUM_TOKYO, st.kind, st.unit, 9, 54);
      const Snapshot before = Take(g);
      const bool accepted = op.accepts(st);
      EXPECT_EQ(op.run(g), accepted);
      if (!accepted) {
        EXPECT_EQ(Take(g), before);
        continue;
      }
      EXPECT_EQ(g.GetCoordSystem(), op.kindAfter);
      EXPECT_EQ(g.GetCoordUnit(), op.unitAfter);
      EXPECT_NE(Take(g).coords, before.coords);
      // Only the datum shift changes the datum and sets the grid flag; the other operations must
      // carry both through unchanged.
      const bool shifted = std::string(op.name) == "TokyoToJgd2011";
      EXPECT_EQ(g.GetDatum(), shifted ? DATUM_JGD2011 : DATUM_TOKYO);
      EXPECT_EQ(g.IsGridCorrected(), shifted);
    }
  }
}

// States that look right but lack what the conversion needs.
TEST(GenConvert, MissingZoneOrUnknownEllipsoidChangesNothing) {
  // A missing UTM zone fails silently, a missing datum with one warning. The first two rows have
  // plane zone 9 set, which must not stand in for the missing UTM zone.
  struct Case {
    const char* name;
    int datum, kind, unit, planeZone, utmZone;
    std::function<bool(Gen&)> run;
    int boxes;  // warnings expected
  };
  const std::vector<Case> cases = {
      {"UTM to degrees without a zone", DATUM_JGD2011, COORD_UTM, UNIT_METRE, 9, 0, [](Gen& g) { return g.UtmToLatLon(); }, 0},
      {"degrees to UTM without a zone", DATUM_JGD2011, COORD_LATLON, UNIT_DEGREE, 9, 0, [](Gen& g) { return g.LatLonToUtm(); }, 0},
      {"plane without a datum", DATUM_NONE, COORD_LATLON, UNIT_DEGREE, 9, 54, [](Gen& g) { return g.LatLonToPlane(); }, 1},
      {"UTM without a datum", DATUM_NONE, COORD_UTM, UNIT_METRE, 9, 54, [](Gen& g) { return g.UtmToLatLon(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    Gen g;
    FillEveryKind(g, kTokyo, 0.01);
    SetState(g, c.datum, c.kind, c.unit, c.planeZone, c.utmZone);
    const Snapshot before = Take(g);
    EXPECT_FALSE(c.run(g));
    EXPECT_EQ(Take(g), before);
    EXPECT_EQ(static_cast<int>(boxes.Boxes().size()), c.boxes);
  }
}

TEST(GenConvert, MercatorRoundTripRestoresEveryCoordinate) {
  Gen g;
  // With d = 0.5 the records reach up to 35.68 + 4 * 0.5 = 37.68 degrees, far below the 86 beyond
  // which a warning comes.
  FillEveryKind(g, kTokyo, 0.5);
  SetState(g, DATUM_JGD2011, COORD_LATLON, UNIT_DEGREE, 0, 0);
  const Snapshot before = Take(g);

  ASSERT_TRUE(g.LatLonToMercator());  // within range: no warning (an unexpected box fails the test)
  EXPECT_EQ(g.GetCoordSystem(), COORD_MERCATOR);
  EXPECT_EQ(g.GetCoordUnit(), UNIT_NONE);
  for (const auto& [what, p] : PlacesOfAt(g)) {
    ExpectNear(p, {LonToMercatorX(kTokyo.x), LatToMercatorY(kTokyo.y)}, 1e-6, what);
  }
  ExpectBoxesConsistent(g);
  EXPECT_FALSE(g.LatLonToMercator()) << "already in Web Mercator";

  ASSERT_TRUE(g.MercatorToLatLon());
  const Snapshot after = Take(g);
  EXPECT_EQ(after.kind, COORD_LATLON);
  EXPECT_EQ(after.unit, UNIT_DEGREE);
  ASSERT_EQ(after.coords.size(), before.coords.size());
  for (std::size_t i = 0; i < after.coords.size(); ++i) {
    // 1e-9 degrees is about a tenth of a millimetre on the ground.
    ExpectNear(after.coords[i], before.coords[i], 1e-9, "coordinate " + std::to_string(i));
  }
  ExpectBoxesConsistent(g);
}

// Two points are out of range, but one warning covers both. The clamp can't be undone: 88 comes
// back as 86 and -87.5 as -86, while the latitude 60 and the longitude 10 return as they were.
TEST(GenConvert, MercatorWarnsOnceAndClampsBeyond86Degrees) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetPathName("/data/polar.gen");
  AddPoint(g, 10.0, 88.0);
  AddPoint(g, 12.0, -87.5);
  AddPoint(g, 11.0, 60.0);
  g.UpdateExtent();
  SetState(g, DATUM_JGD2011, COORD_LATLON, UNIT_DEGREE, 0, 0);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(g.LatLonToMercator());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("/data/polar.gen"), std::string::npos);
  ASSERT_TRUE(g.MercatorToLatLon());
  EXPECT_NEAR(g.Points()[1].y, 86.0, 1e-9);
  EXPECT_NEAR(g.Points()[2].y, -86.0, 1e-9);
  EXPECT_NEAR(g.Points()[3].y, 60.0, 1e-9);
  EXPECT_NEAR(g.Points()[1].x, 10.0, 1e-9);
}

TEST(GenConvert, PlaneZone9RoundTripOfEveryRecordKind) {
  Gen g;
  FillEveryKind(g, kTokyo, 0.01);
  SetState(g, DATUM_JGD2011, COORD_LATLON, UNIT_DEGREE, 9, 0);
  const Snapshot before = Take(g);

  ASSERT_TRUE(g.LatLonToPlane());
  EXPECT_EQ(g.GetCoordSystem(), COORD_PLANE);
  EXPECT_EQ(g.GetCoordUnit(), UNIT_METRE);
  // The constants are given to the millimetre, hence 1e-3 and not the finer tolerance used below.
  for (const auto& [what, p] : PlacesOfAt(g)) ExpectNear(p, kTokyoZone9, 1e-3, what);
  // Deleted records are converted as well: undo may bring them back.
  ProjGK proj;
  // GRS80 is the ellipsoid of JGD2011. The projection takes radians, so the lambda below converts
  // the degrees first.
  proj.SetDatum("GRS80");
  proj.SetPlaneZone(9);
  proj.Setup();
  auto projected = [&](const MapPoint& p) {
    const GeoPoint xy = proj.LonLatToXY(p.x * std::numbers::pi / 180, p.y * std::numbers::pi / 180);
    return MapPoint{xy.x, xy.y};
  };
  const double d = 0.01;
  // Index 2 is the deleted record in each of these tables. The offsets repeat those in
  // FillEveryKind, such as (x - d, y + d) for the point.
  ExpectNear({g.Points()[2].x, g.Points()[2].y}, projected({kTokyo.x - d, kTokyo.y + d}), 1e-6, "deleted point");
  ExpectNear({g.Texts()[2].x, g.Texts()[2].y}, projected({kTokyo.x + d, kTokyo.y}), 1e-6, "deleted annotation");
  ExpectNear(g.Polygons()[2].label, projected({kTokyo.x + 3.5 * d, kTokyo.y + 3.5 * d}), 1e-6, "deleted polygon");
  ExpectNear(g.Lines()[2].points[1], projected({kTokyo.x + 3 * d, kTokyo.y - d}), 1e-6, "deleted line");
  ExpectBoxesConsistent(g);

  ASSERT_TRUE(g.PlaneToLatLon());
  const Snapshot after = Take(g);
  EXPECT_EQ(after.kind, COORD_LATLON);
  EXPECT_EQ(after.unit, UNIT_DEGREE);
  EXPECT_EQ(after.datum, DATUM_JGD2011);
  ASSERT_EQ(after.coords.size(), before.coords.size());
  for (std::size_t i = 0; i < after.coords.size(); ++i) {
    ExpectNear(after.coords[i], before.coords[i], 1e-9, "coordinate " + std::to_string(i));
  }
  ExpectBoxesConsistent(g);
}

TEST(GenConvert, Utm54RoundTrip) {
  Gen g;
  FillEveryKind(g, kTokyo, 0.01);
  // No plane zone is set, so the UTM path must do without one.
  SetState(g, DATUM_WGS84, COORD_LATLON, UNIT_DEGREE, 0, 54);
  const Snapshot before = Take(g);
  ASSERT_TRUE(g.LatLonToUtm());
  EXPECT_EQ(g.GetCoordSystem(), COORD_UTM);
  EXPECT_EQ(g.GetCoordUnit(), UNIT_METRE);
  for (const auto& [what, p] : PlacesOfAt(g)) ExpectNear(p, kTokyoUtm54, 1e-3, what);
  ExpectBoxesConsistent(g);

  ASSERT_TRUE(g.UtmToLatLon());
  const Snapshot after = Take(g);
  EXPECT_EQ(after.kind, COORD_LATLON);
  EXPECT_EQ(after.unit, UNIT_DEGREE);
  for (std::size_t i = 0; i < after.coords.size(); ++i) {
    ExpectNear(after.coords[i], before.coords[i], 1e-9, "coordinate " + std::to_string(i));
  }
}

// A layer without a plane zone asks once, captioned with its name and without the check box; Cancel
// leaves it unchanged, OK stores the zone and converts.
TEST(GenConvert, MissingPlaneZoneIsAskedOnce) {
  const ScopedGuiLayerUi layerUi;
  struct Case {
    const char* name;
    int kind;
    int unit;
    std::function<bool(Gen&)> run;
    int answerZone;  // 0 cancels
  };
  const std::vector<Case> cases = {
      {"to plane, cancelled", COORD_LATLON, UNIT_DEGREE, [](Gen& g) { return g.LatLonToPlane(); }, 0},
      {"from plane, cancelled", COORD_PLANE, UNIT_METRE, [](Gen& g) { return g.PlaneToLatLon(); }, 0},
      {"to plane, zone 9", COORD_LATLON, UNIT_DEGREE, [](Gen& g) { return g.LatLonToPlane(); }, 9},
      {"from plane, zone 9", COORD_PLANE, UNIT_METRE, [](Gen& g) { return g.PlaneToLatLon(); }, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    g.SetGeomType(GEOM_POINT);
    g.SetPathName("/data/layer.gen");
    // The point is given in the system the layer claims, so the conversion must land on the other
    // constant.
    if (c.kind == COORD_PLANE) {
      AddPoint(g, kTokyoZone9.x, kTokyoZone9.y);
    } else {
      AddPoint(g, kTokyo.x, kTokyo.y);
    }
    g.UpdateExtent();
    SetState(g, DATUM_JGD2011, c.kind, c.unit, 0, 0);
    const Snapshot before = Take(g);

    int asked = 0;
    // Runs while the dialog is open within the conversion call; clicking OK or Cancel lets that
    // call go on.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++asked;
      EXPECT_EQ(d.TemplateId(), CZahyokeiDlg::IDD);
      EXPECT_EQ(vn::FromQString(d.windowTitle()), g.GetName());
      ASSERT_NE(d.GetDlgItem(CZahyokeiDlg::IDC_FOLLOWING), nullptr);
      EXPECT_TRUE(d.GetDlgItem(CZahyokeiDlg::IDC_FOLLOWING)->isHidden());
      if (c.answerZone == 0) {
        d.ClickButton(vn::IDCANCEL);
      } else {
        // The zone buttons have consecutive ids: zone 9 is IDC_ZONE1 + 8.
        d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + c.answerZone - 1);
        d.ClickButton(vn::IDOK);
      }
    });
    const bool converted = c.run(g);
    EXPECT_EQ(asked, 1);
    if (c.answerZone == 0) {
      EXPECT_FALSE(converted);
      EXPECT_EQ(g.GetPlaneZone(), 0);
      EXPECT_EQ(Take(g), before);
      continue;
    }
    ASSERT_TRUE(converted);
    EXPECT_EQ(g.GetPlaneZone(), c.answerZone);
    const MapPoint p{g.Points()[1].x, g.Points()[1].y};
    // The tolerance follows the unit of the result: 1e-7 degrees is about a centimetre, 1e-3
    // metres is a millimetre.
    ExpectNear(p, c.kind == COORD_PLANE ? kTokyo : kTokyoZone9, c.kind == COORD_PLANE ? 1e-7 : 1e-3, "point");
    // The way back knows the zone and asks nothing.
    EXPECT_TRUE(c.kind == COORD_PLANE ? g.LatLonToPlane() : g.PlaneToLatLon());
    EXPECT_EQ(asked, 1);
  }
}

// Annotation anchors move exactly as points at the same places do.
TEST(GenConvert, TokyoDatumAnnotationsShiftLikePoints) {
  const std::vector<MapPoint> places = {{139.7671, 35.6812}, {141.35, 43.0667}, {135.0, 20.0}, {130.4, 33.6}};
  Gen texts;
  texts.SetGeomType(GEOM_TEXT);
  Gen points;
  points.SetGeomType(GEOM_POINT);
  for (const MapPoint& p : places) {
    GENTXT* t = texts.Texts().Append();
    t->x = p.x;
    t->y = p.y;
    AddPoint(points, p.x, p.y);
  }
  for (Gen* g : {&texts, &points}) {
    g->UpdateExtent();
    SetState(*g, DATUM_TOKYO, COORD_LATLON, UNIT_DEGREE, 0, 0);
    ASSERT_TRUE(g->TokyoToJgd2011());
    EXPECT_EQ(g->GetDatum(), DATUM_JGD2011);
    EXPECT_TRUE(g->IsGridCorrected());
    EXPECT_EQ(g->GetCoordSystem(), COORD_LATLON);
  }
  GSConv conv;
  MapRect box;
  for (int i = 1; i <= static_cast<int>(places.size()); ++i) {
    SCOPED_TRACE(i);
    const MapPoint& p = places[static_cast<std::size_t>(i - 1)];
    const GeoPoint want = conv.TokyoToJgd2011(p.x, p.y);
    // Exact between the two record kinds, but against GSConv only within a few last digits.
    EXPECT_EQ(texts.Texts()[i].x, points.Points()[i].x);
    EXPECT_EQ(texts.Texts()[i].y, points.Points()[i].y);
    EXPECT_DOUBLE_EQ(texts.Texts()[i].x, want.x);
    EXPECT_DOUBLE_EQ(texts.Texts()[i].y, want.y);
    // Without this, a shift that did nothing would pass, since the expected value comes from the
    // conversion class itself. 1e-4 degrees is about 10 metres.
    EXPECT_GT(std::fabs(texts.Texts()[i].x - p.x) + std::fabs(texts.Texts()[i].y - p.y), 1e-4) << "moved";
    const MapRect one{want.x, want.y, want.x, want.y};
    box = i == 1 ? one : Union(box, one);
  }
  EXPECT_EQ(texts.GetExtent(), box);
}

// A layer whose records are all deleted keeps an extent, and it follows the conversion.
TEST(GenConvert, ExtentOfALayerWithoutLiveRecordsFollows) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 139.0, 35.0);
  AddPoint(g, 140.0, 36.0);
  // Taken while both points are live, giving 139 to 140 by 35 to 36; setting the status afterwards
  // doesn't refresh it.
  g.UpdateExtent();
  g.Points()[1].status = ST_DELETED;
  g.Points()[2].status = ST_DELETED;
  SetState(g, DATUM_JGD2011, COORD_LATLON, UNIT_DEGREE, 0, 0);
  ASSERT_TRUE(g.LatLonToMercator());
  // In Web Mercator x depends on longitude alone and y on latitude alone, so the corners of the
  // extent can be converted one by one.
  EXPECT_DOUBLE_EQ(g.GetExtent().xmin, LonToMercatorX(139.0));
  EXPECT_DOUBLE_EQ(g.GetExtent().ymax, LatToMercatorY(36.0));
}
