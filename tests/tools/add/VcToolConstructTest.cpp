// The circle and right-angle tools driven with real Qt mouse events on the offscreen map view over a user
// layer: the typed radius, the radius shown on the map with its preview, the latitude check of the centre,
// right-angled vertices and the right-angled closing of a polygon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/EditLayerViewFixture.h"
#include "geodesy/Distance.h"
#include "geodesy/ProjGK.h"
#include "platform/windows/MessageBox.h"
#include "tools/numeric/AddCircleDlg.h"
#include "tools/numeric/AddDistDlg.h"
#include "tools/add/VcToolConstruct.h"

using vntest::Sj;

namespace {

// What the circle dialog is given.
struct CircleAnswer {
  // When false, the radius is shown on the map instead, and radius and unit are not used.
  bool typed;
  const char* radius;
  int unit;  // 0 m, 1 km
  const char* count;
};

vntest::ScopedModalHook AnswerCircleDialogWith(const CircleAnswer& a, int* opened = nullptr) {
  // The answer is captured by value since callers pass temporaries. The returned hook must be kept
  // in a named variable across the click, because a discarded one would be gone before the dialog
  // opens.
  return vntest::ScopedModalHook([a, opened](vn::CDialog& d) {
    if (opened) ++*opened;
    if (!dynamic_cast<CAddCircleDlg*>(&d)) {
      ADD_FAILURE() << "another dialog";
      d.PressCancel();
      return;
    }
    d.ClickButton(a.typed ? CAddCircleDlg::IDC_RADIUS_TYPED : CAddCircleDlg::IDC_RADIUS_ON_MAP);
    if (a.typed) {
      d.CheckDlgButton(a.unit == 1 ? CAddCircleDlg::IDC_UNIT_KM : CAddCircleDlg::IDC_UNIT_M, true);
      // Both unit buttons are set explicitly, so the result does not depend on which one the
      // dialog had chosen.
      d.CheckDlgButton(a.unit == 1 ? CAddCircleDlg::IDC_UNIT_M : CAddCircleDlg::IDC_UNIT_KM, false);
      d.SetDlgItemText(CAddCircleDlg::IDC_RADIUS, a.radius);
    }
    d.SetDlgItemText(CAddCircleDlg::IDC_POINT_COUNT, a.count);
    d.PressOK();
  });
}

// The one live feature's points: the line, or the polygon's outer ring.
std::vector<MapPoint> OnlyConstructedShape(const EditLayerViewFixture& f) {
  const auto shapes = f.edit->GetGeomType() == GEOM_LINE ? f.LiveLines() : f.LiveRings();
  // An EXPECT, as ASSERT can't be used in a function that returns a value. If there is no shape,
  // an empty list goes back and the caller's size check stops the test.
  EXPECT_EQ(shapes.size(), 1u);
  return shapes.empty() ? std::vector<MapPoint>{} : shapes.front();
}

double ConstructGroundDistance(const MapPoint& a, const MapPoint& b) {
  const MapPoint ends[2] = {a, b};
  return PolylineLengthMetres(ends, 2);
}

// Points in metres of one UTM zone, as the right-angle tools measure in degree display.
std::vector<MapPoint> ConstructInUtm(std::vector<MapPoint> points) {
  // Works on the by-value copy in place. Points to be compared with each other have to go through
  // one call so that they share a zone.
  LatLonToUtmAuto(points.data(), static_cast<int>(points.size()), "GRS80");
  return points;
}

// Dot product of the steps from a to b and from c to d, which is zero at a right angle. It grows
// with both lengths, so callers divide by a squared side before comparing with a tolerance.
double ConstructDot(const MapPoint& a, const MapPoint& b, const MapPoint& c, const MapPoint& d) {
  return (b.x - a.x) * (d.x - c.x) + (b.y - a.y) * (d.y - c.y);
}

// Plain distance in the plane, meant for projected points; ConstructGroundDistance is the one for
// map points in degrees.
double ConstructLength(const MapPoint& a, const MapPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Web-Mercator metres of a latitude, also beyond the 86 degrees the program's conversions stop at.
constexpr double kConstructSphereRadius = 6378137.0;
constexpr double kConstructMetresPerDegree = kConstructSphereRadius * 3.14159265358979323846 / 180.0;
double ConstructMercatorY(double latitude) {
  // The spherical Mercator formula; dividing by 360 turns half the latitude into radians. At
  // latitude 0 the tangent is 1 and the result 0.
  return kConstructSphereRadius * std::log(std::tan(3.14159265358979323846 / 4.0 + latitude * 3.14159265358979323846 / 360.0));
}

}  // namespace

TEST(VcToolCircle, ATypedRadiusAddsTheCircleWithTheDialogsPointCount) {
  struct Case {
    const char* name;
    int geom;
    CircleAnswer answer;
    double metres;
    // One more than the count typed in, as the closed ring repeats its first point: 64 gives 65.
    // This holds for the line as well.
    std::size_t points;
  } cases[] = {
      {"1.5 km as a line", GEOM_LINE, {true, "1.5", 1, "64"}, 1500.0, 65u},
      {"250 m as a polygon", GEOM_POLYGON, {true, "250", 0, "20"}, 250.0, 21u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(c.geom);
    f.SetTool(TOOL_CIRCLE, CM_NONE);
    const MapPoint centre = f.Map(QPoint(100, 100));
    {
      // The hook lives only for this click, so it can't answer a dialog opened later.
      const auto hook = AnswerCircleDialogWith(c.answer);
      f.Click(QPoint(100, 100));
    }
    const std::vector<MapPoint> shape = OnlyConstructedShape(f);
    ASSERT_EQ(shape.size(), c.points);
    EXPECT_EQ(shape.front(), shape.back());
    // The tolerance is a thousandth of the radius, 1.5 m for the large circle and 0.25 m for the
    // small one. Distances are measured on the ground because a circle in metres is not round in
    // degrees.
    for (const MapPoint& p : shape) EXPECT_NEAR(ConstructGroundDistance(centre, p), c.metres, c.metres * 1e-3);
    EXPECT_EQ(f.ToolId(), TOOL_CIRCLE);
    EXPECT_FALSE(f.ToolAs<VcToolCircle>(TOOL_CIRCLE).IsCentreMarkerShown());
    EXPECT_EQ(f.edit->GetUndoLog()->GetGroupCount(), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(VcToolCircle, TheRadiusOnTheMapPreviewsAtMost120SegmentsAndCommitsThemAll) {
  struct Case {
    const char* count;
    // The preview stops at 120 segments, so 4000 gives 121 points while 4001 are committed. With
    // 60 the limit is not reached and both have 61.
    std::size_t preview;
    std::size_t committed;
  } cases[] = {{"4000", 121u, 4001u}, {"60", 61u, 61u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(GEOM_POLYGON);
    f.SetTool(TOOL_CIRCLE, CM_NONE);
    const MapPoint centre = f.Map(QPoint(100, 100));
    {
      const auto hook = AnswerCircleDialogWith({false, "", 0, c.count});
      f.Click(QPoint(100, 100));
    }
    ASSERT_EQ(f.ToolId(), TOOL_CIRCLE_RADIUS);
    // This reference is used again after the click has made the centre tool current, so it relies
    // on the tool object living on while it is not the current one.
    auto& radius = f.ToolAs<VcToolCircle2>(TOOL_CIRCLE_RADIUS);
    EXPECT_EQ(radius.GetCentre(), centre);
    EXPECT_EQ(f.TooltipState(), 0) << "no attribute tooltips while the radius is given";

    // Taken after the centre click but before any move, so the only differences that follow come
    // from the ring.
    const QImage before = f.Shown();
    f.Move(QPoint(140, 100));
    EXPECT_EQ(radius.GetPreview().size(), c.preview);
    // The cursor is 40 pixels right of the centre, so the ring must also pass (60, 100). After the
    // move to (120, 100) the radius is 20 and the pixel at 140 must be as before.
    EXPECT_NE(f.Shown().pixel(140, 100), before.pixel(140, 100)) << "the ring passes the cursor";
    EXPECT_NE(f.Shown().pixel(60, 100), before.pixel(60, 100)) << "and the opposite side";
    EXPECT_EQ(f.LivePolygons(), 0);
    // The ring follows the cursor: the one before is gone.
    f.Move(QPoint(120, 100));
    EXPECT_EQ(f.Shown().pixel(140, 100), before.pixel(140, 100));
    EXPECT_NE(f.Shown().pixel(120, 100), before.pixel(120, 100));
    f.Move(QPoint(140, 100));

    f.Click(QPoint(140, 100));
    const std::vector<MapPoint> ring = OnlyConstructedShape(f);
    ASSERT_EQ(ring.size(), c.committed);
    // The expected radius is measured from the centre to the clicked point, since no number was
    // typed in this mode.
    const double metres = ConstructGroundDistance(centre, f.Map(QPoint(140, 100)));
    for (const MapPoint& p : ring) EXPECT_NEAR(ConstructGroundDistance(centre, p), metres, metres * 1e-3);
    EXPECT_EQ(f.ToolId(), TOOL_CIRCLE) << "the centre tool again for the next circle";
    EXPECT_EQ(f.TooltipState(), 1);
    EXPECT_TRUE(radius.GetPreview().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(VcToolCircle, TheRadiusStageNeedsNoMoveOfTheCursor) {
  // Where the window system ignores a request to move the cursor, a click right after the dialog still
  // gives the radius.
  vntest::ScopedMessageBoxes boxes;
  EditLayerViewFixture f(GEOM_LINE);
  f.SetTool(TOOL_CIRCLE, CM_NONE);
  const MapPoint centre = f.Map(QPoint(100, 100));
  {
    const auto hook = AnswerCircleDialogWith({false, "", 0, "36"});
    f.Click(QPoint(100, 100));
  }
  // Press and Release are sent on their own, without a move first, so the radius has to come from
  // the press position.
  f.Press(QPoint(100, 160));
  f.Release(QPoint(100, 160));
  const std::vector<MapPoint> ring = OnlyConstructedShape(f);
  ASSERT_EQ(ring.size(), 37u);
  const double metres = ConstructGroundDistance(centre, f.Map(QPoint(100, 160)));
  for (const MapPoint& p : ring) EXPECT_NEAR(ConstructGroundDistance(centre, p), metres, metres * 1e-3);
  EXPECT_EQ(f.ToolId(), TOOL_CIRCLE);
}

TEST(VcToolCircle, ARightClickInTheRadiusStageAddsNothingAndGivesTheTooltipBack) {
  vntest::ScopedMessageBoxes boxes;
  EditLayerViewFixture f(GEOM_POLYGON);
  f.SetTool(TOOL_CIRCLE, CM_NONE);
  // Taken before the centre is clicked, so the comparison at the end also covers the centre mark
  // and not just the ring.
  const QImage before = f.Shown();
  {
    const auto hook = AnswerCircleDialogWith({false, "", 0, "120"});
    f.Click(QPoint(100, 100));
  }
  // Two moves, so that a ring has been drawn and then replaced by another before the right click.
  f.Move(QPoint(150, 120));
  f.Move(QPoint(140, 130));
  f.RightClick(QPoint(140, 130));
  f.Settle();
  EXPECT_EQ(f.Shown(), before) << "neither the ring nor the centre mark is left";
  EXPECT_EQ(f.ToolId(), TOOL_BROWSE);
  EXPECT_EQ(f.TooltipState(), 1);
  EXPECT_EQ(f.LivePolygons(), 0);
  EXPECT_TRUE(f.ToolAs<VcToolCircle2>(TOOL_CIRCLE_RADIUS).GetPreview().empty());
}

TEST(VcToolCircle, TheCentreMustLieWhereTheDisplayCanCarryACircle) {
  struct Case {
    const char* name;
    bool mercator;
    double latitude;
    bool accepted;
  } cases[] = {
      {"Web Mercator, 86.5 degrees", true, 86.5, false},
      {"Web Mercator, 85.9 degrees", true, 85.9, true},
      {"degrees, 89.9", false, 89.9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    const auto y = [&](double latitude) { return c.mercator ? ConstructMercatorY(latitude) : latitude; };
    const auto x = [&](double longitude) { return c.mercator ? longitude * kConstructMetresPerDegree : longitude; };
    // The map shows 0.05 degrees either side of the latitude under test and 0.2 degrees of
    // longitude. The minimum keeps the top edge from passing the pole; at 89.9 it is 89.95, still
    // below that.
    EditLayerViewFixture f(GEOM_POLYGON, c.mercator,
                           MapRect{x(135.0), y(c.latitude - 0.05), x(135.2), y(std::min(c.latitude + 0.05, 90.0))});
    f.SetTool(TOOL_CIRCLE, CM_NONE);
    const MapPoint target{x(135.1), y(c.latitude)};
    const QPoint at = f.Client(target);
    // A target outside the 200 pixel window would make the click prove nothing, so this is checked
    // first.
    ASSERT_TRUE(at.x() > 0 && at.x() < 200 && at.y() > 0 && at.y() < 200);
    int opened = 0;
    // The dialog is cancelled at once: that it opens at all already shows that the centre was
    // accepted.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++opened;
      d.PressCancel();
    });
    f.Click(at);
    EXPECT_EQ(opened, c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_TRUE(boxes.Boxes().empty());
      // The centre is compared with the latitude in degrees for the Web Mercator case too, so the
      // tool keeps it in degrees whatever the display uses. The tolerance covers rounding to a
      // whole pixel.
      EXPECT_NEAR(f.ToolAs<VcToolCircle>(TOOL_CIRCLE).GetParams().centre.y, c.latitude, 0.01);
    } else {
      EXPECT_EQ(boxes.OnlyText(), Sj("緯度が不正です。"));
    }
    EXPECT_EQ(f.ToolId(), TOOL_CIRCLE);
  }
}

TEST(VcToolSquareArc, TheThirdVertexLiesOnThePerpendicularOrWithCtrlWhereClicked) {
  struct Case {
    const char* name;
    bool mercator;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"degrees", false, Qt::NoModifier},
      {"Web Mercator", true, Qt::NoModifier},
      {"Ctrl", false, Qt::ControlModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditLayerViewFixture f(GEOM_LINE, c.mercator);
    f.SetTool(TOOL_SQUARE_LINE, CM_NONE);
    const QPoint a(40, 150), b(110, 130), cursor(150, 60);
    f.Click(a);
    f.Click(b);
    f.Move(cursor, c.mods);
    if (c.mods == Qt::NoModifier) {
      // Read after the move and before the click, so it is the point the band shows and not yet a
      // vertex.
      const MapPoint shown = f.ToolAs<VcToolSquareArc>(TOOL_SQUARE_LINE).GetConstrainedPoint();
      EXPECT_NE(shown, f.Map(cursor)) << "the band ends at the point at a right angle";
    }
    f.Click(cursor, c.mods);
    f.RightClick(cursor);
    const std::vector<MapPoint> line = OnlyConstructedShape(f);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0], f.Map(a));
    EXPECT_EQ(line[1], f.Map(b));
    if (c.mods & Qt::ControlModifier) {
      EXPECT_EQ(line[2], f.Map(cursor));
      continue;
    }
    // Web Mercator coordinates are already metres in a plane that keeps angles, while degrees must
    // first go to UTM. The cursor goes along as a fourth point so that it is in the same zone as
    // the line.
    const auto plane = c.mercator ? std::vector<MapPoint>{line[0], line[1], line[2], f.Map(cursor)}
                                  : ConstructInUtm({line[0], line[1], line[2], f.Map(cursor)});
    const double side = ConstructLength(plane[0], plane[1]);
    // Dividing by the squared side makes the value independent of the scale, so one tolerance
    // serves both displays.
    EXPECT_NEAR(ConstructDot(plane[0], plane[1], plane[1], plane[2]) / (side * side), 0.0, 1e-9) << "a right angle at b";
    EXPECT_NEAR(ConstructLength(plane[1], plane[2]), ConstructLength(plane[1], plane[3]), side * 1e-9) << "as far as the cursor";
    // A cross product, positive when the third vertex is left of the line from a to b with y
    // pointing up. The cursor at (150, 60) is on that side; other test points could need the
    // opposite sign.
    EXPECT_GT((plane[1].x - plane[0].x) * (plane[2].y - plane[0].y) -
                  (plane[1].y - plane[0].y) * (plane[2].x - plane[0].x),
              0.0)
        << "on the cursor's side";
  }
}

TEST(VcToolSquarePol, ThreeConstrainedCornersAreClosedAtTheCrossingOfThePerpendiculars) {
  struct Case {
    const char* name;
    bool mercator;
    Qt::KeyboardModifiers thirdMods;
    // Three constrained corners gain a fourth where the perpendiculars cross, and with the closing
    // point that makes 5. After a Ctrl corner nothing is added, so three clicks and the closing
    // point make 4.
    std::size_t ringSize;
  } cases[] = {
      {"degrees", false, Qt::NoModifier, 5u},
      {"Web Mercator", true, Qt::NoModifier, 5u},
      {"a Ctrl corner: closed as drawn", false, Qt::ControlModifier, 4u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditLayerViewFixture f(GEOM_POLYGON, c.mercator);
    f.SetTool(TOOL_SQUARE_POLYGON, CM_NONE);
    f.Click(QPoint(40, 150));
    f.Click(QPoint(140, 140));
    f.Move(QPoint(160, 60), c.thirdMods);
    f.Click(QPoint(160, 60), c.thirdMods);
    EXPECT_EQ(f.ToolAs<VcToolSquarePol>(TOOL_SQUARE_POLYGON).AreCornersConstrained(),
              c.thirdMods == Qt::NoModifier);
    f.RightClick(QPoint(160, 60));
    const std::vector<MapPoint> ring = OnlyConstructedShape(f);
    ASSERT_EQ(ring.size(), c.ringSize);
    EXPECT_EQ(ring.front(), ring.back());
    // The right angles below only hold for the ring that was given its fourth corner.
    if (c.ringSize != 5u) continue;
    const auto plane = c.mercator ? ring : ConstructInUtm(ring);
    const double side = ConstructLength(plane[0], plane[1]);
    for (int corner = 0; corner < 4; ++corner) {
      // Adding 3 modulo 4 steps back one corner, so corner 0 takes corner 3 as its predecessor.
      // The next one needs no modulo, since index 4 is the closing point and equals index 0.
      const MapPoint& prev = plane[(corner + 3) % 4];
      const MapPoint& at = plane[corner];
      const MapPoint& next = plane[corner + 1];
      EXPECT_NEAR(ConstructDot(prev, at, at, next) / (side * side), 0.0, 1e-6) << "corner " << corner;
    }
    EXPECT_EQ(f.TooltipState(), 1);
  }
}

TEST(VcToolDistArc, TheStartBearingAndDistanceAreCollectedAndNothingIsAdded) {
  struct Case {
    const char* name;
    int option;  // 0 bearing on the map, 1 typed
    bool secondStage;
  } cases[] = {{"typed bearing", 1, false}, {"bearing on the map", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    EditLayerViewFixture f(GEOM_LINE);
    f.SetTool(TOOL_DIST_ARC, CM_NONE);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.ClickButton(c.option == 1 ? CAddDistDlg::IDC_BEARING_TYPED : CAddDistDlg::IDC_BEARING_ON_MAP);
      if (c.option == 1) d.SetDlgItemText(CAddDistDlg::IDC_BEARING, "45");
      // The distance is entered in both cases, but the first tool keeps it only with a typed
      // bearing; with the bearing on the map it still reports 0 for both values.
      d.SetDlgItemText(CAddDistDlg::IDC_DISTANCE, "250");
      d.PressOK();
    });
    f.Click(QPoint(80, 120));
    auto& first = f.ToolAs<VcToolDistArc>(TOOL_DIST_ARC);
    EXPECT_EQ(first.GetParams().start, f.Map(QPoint(80, 120)));
    EXPECT_EQ(first.GetParams().option, c.option);
    EXPECT_DOUBLE_EQ(first.GetDistance(), c.option == 1 ? 250.0 : 0.0);
    EXPECT_DOUBLE_EQ(first.GetBearing(), c.option == 1 ? 45.0 : 0.0);
    // Only the case with the bearing on the map passes the start point on. With a typed bearing
    // the second tool must still hold its default point.
    EXPECT_EQ(f.ToolAs<VcToolDistArc2>(TOOL_DIST_ARC2).GetStart(),
              c.secondStage ? f.Map(QPoint(80, 120)) : MapPoint{});
    EXPECT_EQ(f.ToolId(), TOOL_DIST_ARC) << "the second stage is prepared, never made current";
    EXPECT_TRUE(f.LiveLines().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(VcToolSquarePol, AShapeDroppedWithTooFewVerticesLeavesNoBandBehind) {
  struct Case {
    const char* name;
    int geom;
    int tool;
    int clicks;
  } cases[] = {
      {"line, one vertex", GEOM_LINE, TOOL_SQUARE_LINE, 1},
      {"polygon, one vertex", GEOM_POLYGON, TOOL_SQUARE_POLYGON, 1},
      {"polygon, two vertices", GEOM_POLYGON, TOOL_SQUARE_POLYGON, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditLayerViewFixture f(c.geom);
    f.SetTool(c.tool, CM_NONE);
    const QImage before = f.Shown();
    // The clicks go to (40, 150) and, if there is a second, (120, 150), which is always one short
    // of what the shape needs.
    for (int i = 0; i < c.clicks; ++i) f.Click(QPoint(40 + 80 * i, 150));
    f.Move(QPoint(150, 60));
    // The second move makes the tool replace a band it has already drawn, so a trace of the older
    // one would show up in the final comparison.
    f.Move(QPoint(160, 70));
    EXPECT_NE(f.Shown(), before);
    f.RightClick(QPoint(160, 70));
    f.Settle();
    EXPECT_EQ(f.Shown(), before);
    EXPECT_TRUE(f.LiveLines().empty());
    // Some vertices were pending, so the right click only drops them and the tool stays for the
    // next shape.
    EXPECT_EQ(f.ToolId(), c.tool);
    EXPECT_EQ(f.TooltipState(), 1);
  }
}
