/*
 * Checks ConvertLayerForDisplay on layers built in memory from one short list of places. The
 * helpers project, shift or Mercator-transform those places to make both the coordinates a layer
 * starts with and the ones expected afterwards, so the expected values are computed, not written
 * out. Fill puts the coordinates and their recorded state into a layer, the conversion runs, and
 * Coords reads the points and texts back for comparison. One table holds layers that must arrive
 * in degrees or Web Mercator, the other holds layers that must be refused and keep their
 * coordinates and state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "gui/layer/GuiLayerUi.h"
#include "platform/windows/Dialog.h"
#include "layer/LayerDisplayConversion.h"
#include "geodesy/GSConv.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"

namespace {

// Longitude and latitude in degrees, with no datum of their own: a Tokyo case expects them
// shifted, a JGD2011 or WGS84 case expects them back as they are. They lie on both sides of zone
// 9's meridian at 139°50', so their plane x takes both signs.
const std::vector<MapPoint> kPlaces = {{139.7, 35.68}, {139.76, 35.69}, {140.1, 35.6}};

// The places projected with the given ellipsoid and mode (plane zone or UTM zone), as a reader would
// deliver them from a projected file.
std::vector<MapPoint> Projected(const char* ellipsoid, int planeZone, int utmZone) {
  // Callers give one zone and pass 0 for the other, which leaves that mode unset. Setup comes
  // after the ellipsoid and zone it has to work with.
  ProjGK proj;
  proj.SetDatum(ellipsoid);
  if (planeZone) proj.SetPlaneZone(planeZone);
  if (utmZone) proj.SetUtmZone(utmZone);
  proj.Setup();
  std::vector<MapPoint> out;
  for (const MapPoint& p : kPlaces) {
    // LonLatToXY takes radians, so 139.7° goes in as about 2.438.
    const GeoPoint xy = proj.LonLatToXY(p.x * std::numbers::pi / 180, p.y * std::numbers::pi / 180);
    out.push_back({xy.x, xy.y});
  }
  return out;
}

std::vector<MapPoint> Shifted(const std::vector<MapPoint>& pts) {
  GSConv conv;
  std::vector<MapPoint> out;
  for (const MapPoint& p : pts) {
    // Unlike the projection, the datum shift takes and returns degrees.
    const GeoPoint q = conv.TokyoToJgd2011(p.x, p.y);
    out.push_back({q.x, q.y});
  }
  return out;
}

std::vector<MapPoint> Mercator(const std::vector<MapPoint>& pts) {
  std::vector<MapPoint> out;
  for (const MapPoint& p : pts) out.push_back({LonToMercatorX(p.x), LatToMercatorY(p.y)});
  return out;
}

// A point layer and an annotation layer share the places, so both kinds of coordinate take the road.
void Fill(Gen& g, const std::vector<MapPoint>& pts, int datum, int kind, int unit, int planeZone, int utmZone) {
  g.SetGeomType(GEOM_POINT);
  g.SetPathName("/data/layer.gen");
  for (const MapPoint& p : pts) {
    // Point i and text i get the same place, so a conversion that handled only one of the two
    // kinds would show up in Coords.
    GENPNT* q = g.Points().Append();
    q->x = p.x;
    q->y = p.y;
    GENTXT* t = g.Texts().Append();
    t->x = p.x;
    t->y = p.y;
  }
  // Taken once the coordinates are in, so that the layer enters the conversion with an extent that
  // matches them.
  g.UpdateExtent();
  g.SetDatum(datum);
  g.SetCoordSystem(kind);
  g.SetCoordUnit(unit);
  // A zone of 0 is not set at all, which is how the refusal cases get a layer without a zone.
  if (planeZone) g.SetPlaneZone(planeZone);
  if (utmZone) g.SetUtmZone(utmZone);
}

// Points come first, then texts, both counted from 1. With three places, results 0 to 2 are the
// points and 3 to 5 the texts.
std::vector<MapPoint> Coords(const Gen& g) {
  std::vector<MapPoint> out;
  for (int i = 1; i <= g.Points().Count(); ++i) out.push_back({g.Points()[i].x, g.Points()[i].y});
  for (int i = 1; i <= g.Texts().Count(); ++i) out.push_back({g.Texts()[i].x, g.Texts()[i].y});
  return out;
}

}  // namespace

// The road of a freshly read layer to the display coordinates; a Tokyo-datum layer is shifted to JGD2011
// whichever coordinates it was read in.
TEST(LayerDisplayConversion, EveryReadStateReachesJgd2011Degrees) {
  // The tolerance is in the unit of the result: 1e-9 degrees is about 0.1 mm on the ground, while
  // the Web Mercator rows are in metres. A tolerance of 0.0 demands that the coordinates come
  // through untouched.
  struct Case {
    const char* name;
    std::vector<MapPoint> read;
    int datum, kind, unit, planeZone, utmZone;
    bool mercator;
    std::vector<MapPoint> want;  // point coordinates afterwards
    int datumAfter;
    bool gridCorrected;
    double tol;
  };
  // Tokyo rows are projected on the Bessel ellipsoid, so undoing the projection gives the places
  // again and the datum shift is still to come; these are the rows that expect the grid-corrected
  // flag. A layer without a datum ends as JGD2011, while WGS84 keeps its own. With no kind
  // recorded, degrees are still taken as degrees, and metres with zone 9 as plane coordinates.
  const std::vector<Case> cases = {
      {"Tokyo datum in degrees", kPlaces, DATUM_TOKYO, COORD_LATLON, UNIT_DEGREE, 0, 0, false, Shifted(kPlaces),
       DATUM_JGD2011, true, 1e-12},
      {"Tokyo datum in degrees, kind not recorded", kPlaces, DATUM_TOKYO, COORD_NONE, UNIT_NONE, 0, 0, false,
       Shifted(kPlaces), DATUM_JGD2011, true, 1e-12},
      {"Tokyo datum in UTM 54", Projected("BESSEL", 0, 54), DATUM_TOKYO, COORD_UTM, UNIT_METRE, 0, 54, false,
       Shifted(kPlaces), DATUM_JGD2011, true, 1e-9},
      {"Tokyo datum in plane zone 9", Projected("BESSEL", 9, 0), DATUM_TOKYO, COORD_PLANE, UNIT_METRE, 9, 0, false,
       Shifted(kPlaces), DATUM_JGD2011, true, 1e-9},
      {"JGD2011 in plane zone 9", Projected("GRS80", 9, 0), DATUM_JGD2011, COORD_PLANE, UNIT_METRE, 9, 0, false,
       kPlaces, DATUM_JGD2011, false, 1e-9},
      {"no datum, metres without a recorded kind", Projected("GRS80", 9, 0), DATUM_NONE, COORD_NONE, UNIT_NONE, 9, 0,
       false, kPlaces, DATUM_JGD2011, false, 1e-9},
      {"WGS84 in UTM 54", Projected("WGS84", 0, 54), DATUM_WGS84, COORD_UTM, UNIT_METRE, 0, 54, false, kPlaces,
       DATUM_WGS84, false, 1e-9},
      {"JGD2011 in degrees", kPlaces, DATUM_JGD2011, COORD_LATLON, UNIT_DEGREE, 0, 0, false, kPlaces, DATUM_JGD2011,
       false, 0.0},
      {"Tokyo datum in degrees, Web-Mercator mode", kPlaces, DATUM_TOKYO, COORD_LATLON, UNIT_DEGREE, 0, 0, true,
       Mercator(Shifted(kPlaces)), DATUM_JGD2011, true, 1e-6},
      {"Tokyo datum in UTM 54, Web-Mercator mode", Projected("BESSEL", 0, 54), DATUM_TOKYO, COORD_UTM, UNIT_METRE, 0,
       54, true, Mercator(Shifted(kPlaces)), DATUM_JGD2011, true, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    Fill(g, c.read, c.datum, c.kind, c.unit, c.planeZone, c.utmZone);
    ASSERT_TRUE(ConvertLayerForDisplay(g, c.mercator));
    EXPECT_EQ(g.GetCoordSystem(), c.mercator ? COORD_MERCATOR : COORD_LATLON);
    EXPECT_EQ(g.GetCoordUnit(), c.mercator ? UNIT_NONE : UNIT_DEGREE);
    EXPECT_EQ(g.GetDatum(), c.datumAfter);
    EXPECT_EQ(g.IsGridCorrected(), c.gridCorrected);
    const std::vector<MapPoint> got = Coords(g);
    // Twice the places, as each was added as a point and as a text; the loop below relies on this
    // count.
    ASSERT_EQ(got.size(), 2 * c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // The remainder pairs both halves with the same list: of six results, number 4 is the second
      // text and is compared with place 1.
      const MapPoint& want = c.want[i % c.want.size()];
      EXPECT_NEAR(got[i].x, want.x, c.tol) << "coordinate " << i;
      EXPECT_NEAR(got[i].y, want.y, c.tol) << "coordinate " << i;
    }
  }
}

// A layer that cannot reach degrees is answered false and left as it was read, for the caller to drop.
TEST(LayerDisplayConversion, LayerThatCannotReachDegreesIsLeftUnchanged) {
  const ScopedGuiLayerUi layerUi;
  struct Case {
    const char* name;
    std::vector<MapPoint> read;
    int datum, kind, unit, planeZone, utmZone;
    int dialogs;
  };
  // Only a missing plane zone leads to a question, asked once; a missing UTM zone is refused
  // without one. The ellipsoid behind the UTM row does not affect the outcome, because its
  // coordinates must not be converted at all.
  const std::vector<Case> cases = {
      {"UTM without a zone", Projected("GRS80", 0, 54), DATUM_TOKYO, COORD_UTM, UNIT_METRE, 0, 0, 0},
      {"plane zone question cancelled", Projected("GRS80", 9, 0), DATUM_NONE, COORD_PLANE, UNIT_METRE, 0, 0, 1},
      {"metres without kind, zone question cancelled", Projected("GRS80", 9, 0), DATUM_NONE, COORD_NONE, UNIT_NONE, 0,
       0, 1},
      {"already in Web Mercator", Mercator(kPlaces), DATUM_JGD2011, COORD_MERCATOR, UNIT_NONE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    Fill(g, c.read, c.datum, c.kind, c.unit, c.planeZone, c.utmZone);
    int dialogs = 0;
    // Counts each dialog and cancels it at once, so no case waits for an answer.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++dialogs;
      d.EndDialog(vn::IDCANCEL);
    });
    // Web Mercator is requested in each case, so a layer already in it is refused even though it
    // is in the target system.
    EXPECT_FALSE(ConvertLayerForDisplay(g, true));
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(g.GetDatum(), c.datum);
    EXPECT_EQ(g.GetCoordSystem(), c.kind);
    EXPECT_EQ(g.GetCoordUnit(), c.unit);
    EXPECT_EQ(g.GetPlaneZone(), c.planeZone);
    EXPECT_FALSE(g.IsGridCorrected());
    const std::vector<MapPoint> got = Coords(g);
    // Compared without a tolerance: converting and then converting back could change the last
    // digits, and that would fail here.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.read[i % c.read.size()]) << "coordinate " << i;
  }
}
