/*
 * Pins down the behaviour of PuxData itself: checked setters, extents, visibility, selection,
 * snapping, the held file and field expressions. Table-driven tests build a new layer for each
 * row, so rows cannot influence one another. Where an operation goes through virtual methods, a
 * FakeLayer supplies the answers and records the calls, and a FakeDraw holds the display settings.
 * Selection works on status words: deselecting leaves a mark, a redraw clears it and locking
 * consumes it, so the order of these steps decides the outcome. The rectangle-selection switch and
 * the held keys reach beyond a single layer and are put back after use.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FakeLayer.h"
#include "TestSupport.h"
#include "styling/TooltipSettings.h"
#include "layer/PuxData.h"
#include "platform/windows/KeyState.h"
#include "platform/Sjis.h"
#include "layer/PuxUndo.h"

namespace {


}  // namespace

// Zones start at 0, a value their setters refuse, so 0 reliably means that no zone was set.
TEST(PuxData, StartsWithTheInitialValues) {
  PuxData d;
  EXPECT_TRUE(d.GetPathName().empty());
  EXPECT_TRUE(d.GetName().empty());
  EXPECT_EQ(d.GetExtent(), MapRect{});
  EXPECT_EQ(d.GetDrawer(), nullptr);
  EXPECT_EQ(d.GetKind(), 0);
  EXPECT_EQ(d.GetGeomType(), 0);
  EXPECT_EQ(d.GetDatum(), 0);
  EXPECT_EQ(d.GetCoordSystem(), 0);
  EXPECT_EQ(d.GetCoordUnit(), 0);
  EXPECT_EQ(d.GetUtmZone(), 0);
  EXPECT_EQ(d.GetPlaneZone(), 0);
  EXPECT_FALSE(d.IsFileHeld());
  EXPECT_FALSE(d.IsReadOnly());
  EXPECT_EQ(d.GetSnapFlags(), 0);
  EXPECT_EQ(d.GetModifiedCount(), 0);
  EXPECT_FALSE(d.IsGroup());
  EXPECT_EQ(d.GetUndoCount(), 0);
  EXPECT_EQ(d.GetRedoCount(), 0);
  EXPECT_FALSE(d.GetTransform().has_value());
}

// A refused code returns false and keeps the old value. Zones start at 1, while datum, coordinate
// kind and units accept 0. Geometry codes have a gap: 5 is accepted and 4 is not.
TEST(PuxData, CoordinateStateSettersRefuseOutOfRangeCodes) {
  struct Case {
    const char* what;
    // Pointers to members let one table drive all seven setter and getter pairs.
    bool (PuxData::*set)(int);
    int (PuxData::*get)() const;
    int value;
    bool stored;
  };
  const Case cases[] = {
      {"plane zone 19", &PuxData::SetPlaneZone, &PuxData::GetPlaneZone, 19, true},
      {"plane zone 20", &PuxData::SetPlaneZone, &PuxData::GetPlaneZone, 20, false},
      {"plane zone 0", &PuxData::SetPlaneZone, &PuxData::GetPlaneZone, 0, false},
      {"plane zone 1", &PuxData::SetPlaneZone, &PuxData::GetPlaneZone, 1, true},
      {"UTM zone 60", &PuxData::SetUtmZone, &PuxData::GetUtmZone, 60, true},
      {"UTM zone 61", &PuxData::SetUtmZone, &PuxData::GetUtmZone, 61, false},
      {"UTM zone 0", &PuxData::SetUtmZone, &PuxData::GetUtmZone, 0, false},
      {"datum 4", &PuxData::SetDatum, &PuxData::GetDatum, 4, true},
      {"datum 5", &PuxData::SetDatum, &PuxData::GetDatum, 5, false},
      {"datum -1", &PuxData::SetDatum, &PuxData::GetDatum, -1, false},
      {"datum 0", &PuxData::SetDatum, &PuxData::GetDatum, 0, true},
      {"coordinate kind 5", &PuxData::SetCoordSystem, &PuxData::GetCoordSystem, 5, true},
      {"coordinate kind 6", &PuxData::SetCoordSystem, &PuxData::GetCoordSystem, 6, false},
      {"unit 5", &PuxData::SetCoordUnit, &PuxData::GetCoordUnit, 5, true},
      {"unit 6", &PuxData::SetCoordUnit, &PuxData::GetCoordUnit, 6, false},
      {"source unit 3", &PuxData::SetSourceUnit, &PuxData::GetSourceUnit, 3, true},
      {"source unit -1", &PuxData::SetSourceUnit, &PuxData::GetSourceUnit, -1, false},
      {"geometry 5", &PuxData::SetGeomType, &PuxData::GetGeomType, 5, true},
      {"geometry 4", &PuxData::SetGeomType, &PuxData::GetGeomType, 4, false},
      {"geometry 0", &PuxData::SetGeomType, &PuxData::GetGeomType, 0, false},
  };
  for (const Case& c : cases) {
    PuxData d;
    // Starting from accepted, nonzero values makes a refusal visible. From a new layer, a refused
    // zone 0 would look the same as a stored one.
    ASSERT_TRUE(d.SetPlaneZone(7) && d.SetUtmZone(54) && d.SetDatum(3) && d.SetCoordSystem(1) &&
                d.SetCoordUnit(1) && d.SetSourceUnit(2) && d.SetGeomType(2));
    const int before = (d.*c.get)();
    EXPECT_EQ((d.*c.set)(c.value), c.stored) << c.what;
    EXPECT_EQ((d.*c.get)(), c.stored ? c.value : before) << c.what;
  }
}

TEST(PuxData, EllipsoidNameFollowsTheDatum) {
  // Indexed by datum. Datum 0 gives an empty string and not null, and datums 2 and 3 share an
  // ellipsoid.
  const char* expected[] = {"", "BESSEL", "GRS80", "GRS80", "WGS84"};
  for (int datum = 0; datum <= 4; ++datum) {
    PuxData d;
    d.SetDatum(datum);
    EXPECT_STREQ(d.GetEllipsoidName(), expected[datum]) << datum;
  }
}

// Width and height are treated separately, and one below 1e-6 is widened on both sides: by 1000 in
// metres, by 0.009 in degrees or without a unit. The padding is added to the edges as they are, so
// 0 to 0.0000005 becomes -1000 to 1000.0000005.
TEST(PuxData, DegenerateExtentIsPaddedByUnit) {
  struct Case {
    int unit;
    MapRect in;
    MapRect out;
  };
  const Case cases[] = {
      {UNIT_DEGREE, {139.5, 35.5, 139.5, 35.5}, {139.491, 35.491, 139.509, 35.509}},
      {UNIT_METRE, {1000.0, 2000.0, 1000.0, 2000.0}, {0.0, 1000.0, 2000.0, 3000.0}},
      {UNIT_NONE, {10.0, 20.0, 10.0, 20.0}, {9.991, 19.991, 10.009, 20.009}},
      {UNIT_DEGREE, {139.0, 35.0, 140.0, 35.0}, {139.0, 34.991, 140.0, 35.009}},  // only the height
      {UNIT_METRE, {0.0, 0.0, 0.0000005, 5.0}, {-1000.0, 0.0, 1000.0000005, 5.0}},  // width below 1e-6
      {UNIT_DEGREE, {139.0, 35.0, 140.0, 36.0}, {139.0, 35.0, 140.0, 36.0}},       // unchanged
  };
  for (const Case& c : cases) {
    PuxData d;
    // The unit has to be known before the padding, because it decides the amount.
    d.SetCoordUnit(c.unit);
    d.SetExtent(c.in);
    d.PadDegenerateExtent();
    EXPECT_NEAR(d.GetExtent().xmin, c.out.xmin, 1e-9) << c.unit;
    EXPECT_NEAR(d.GetExtent().ymin, c.out.ymin, 1e-9) << c.unit;
    EXPECT_NEAR(d.GetExtent().xmax, c.out.xmax, 1e-9) << c.unit;
    EXPECT_NEAR(d.GetExtent().ymax, c.out.ymax, 1e-9) << c.unit;
  }
}

// The limits are 720 either way for x and 100 for y, and the limits themselves still count as
// geographic. Each of the four edges is then exceeded alone by 0.0001, which shows that all four
// are tested.
TEST(PuxData, GeographicExtentTest) {
  struct Case {
    MapRect r;
    bool geographic;
  };
  const Case cases[] = {
      {{-720.0, -100.0, 720.0, 100.0}, true},
      {{0.0, 0.0, 720.0001, 10.0}, false},
      {{-720.0001, 0.0, 10.0, 10.0}, false},
      {{0.0, -100.0001, 10.0, 10.0}, false},
      {{0.0, 0.0, 10.0, 100.0001}, false},
      {{-30000.0, -120000.0, -29000.0, -119000.0}, false},
  };
  for (const Case& c : cases) {
    PuxData d;
    d.SetExtent(c.r);
    EXPECT_EQ(d.IsExtentGeographic(), c.geographic) << c.r.xmin << "," << c.r.ymin << "," << c.r.xmax;
  }
}

// The name is the part after the last slash. The limit is counted in Shift_JIS bytes, not
// characters, so a long Japanese path reaches it with about half as many characters.
TEST(PuxData, PathNameIsCutAt259BytesAndNamesTheLayer) {
  PuxData d;
  d.SetPathName("/data/地図/道路.gen"_sj);
  EXPECT_EQ(d.GetPathName(), "/data/地図/道路.gen"_sj);
  EXPECT_EQ(d.GetName(), "道路.gen"_sj);

  // 301 bytes, cut to 259.
  std::string longAscii = "/" + std::string(300, 'a');
  d.SetPathName(longAscii.c_str());
  EXPECT_EQ(d.GetPathName().size(), 259u);

  // 258 bytes, then a two-byte character whose first byte would be the 259th: it is dropped whole.
  std::string split = "/" + std::string(257, 'b') + "表"_sj;
  // A plain cut at 259 bytes would leave the first half of 表 at the end, and that lone lead byte
  // would swallow whatever is appended next.
  d.SetPathName(split.c_str());
  EXPECT_EQ(d.GetPathName(), split.substr(0, 258));

  // The name setter follows the same limit and the same rule for a split character.
  d.SetName(split.c_str());
  EXPECT_EQ(d.GetName(), split.substr(0, 258));
}

TEST(PuxData, FeatureCountSumsTheNineCounts) {
  FakeLayer layer;
  // Powers of two give each count its own bit: 1 + 2 + ... + 256 = 511. Leaving out or doubling
  // any single count changes the sum.
  for (int i = 0; i < 9; ++i) layer.counts[i] = 1 << i;
  layer.SetJoinedKey(JOIN_BY_KEYWORD);
  EXPECT_EQ(layer.GetFeatureCount(), 511);

  PuxData group;
  // The group is given the address of a local object, so the list is emptied again before either
  // of the two goes out of scope.
  group.GetMembers().push_back(&layer);
  EXPECT_TRUE(group.IsGroup());
  EXPECT_EQ(group.GetFeatureCount(), 0) << "a group owns no data of its own";
  group.GetMembers().clear();
}

// Starting a group with true in the undo log throws away the redo steps, as a new edit makes them
// meaningless. The group started with false in the redo log leaves the two undo steps alone.
TEST(PuxData, UndoCountsReadTheLogs) {
  PuxData d;
  d.SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
  d.GetUndoLog()->BeginGroup("点の追加", true);
  d.GetUndoLog()->BeginGroup("点の移動", true);
  d.GetRedoLog()->BeginGroup("x", false);
  EXPECT_EQ(d.GetUndoCount(), 2);
  EXPECT_EQ(d.GetRedoCount(), 1);
  d.GetUndoLog()->BeginGroup("y", true);
  EXPECT_EQ(d.GetRedoCount(), 0) << "the logs are paired";
}

// The layer word must have its bit set first. After that the layer is visible if its shape bit is
// on and the scale is in the shape range, or if its label bit is on and the scale is in the label
// range. At 1:20,000 the label is outside 2,000-10,000 but the shape is inside 1,000-50,000, so
// the layer shows; at 1:500 both fail. Without a geometry the ranges are not applied at all.
TEST(PuxData, VisibilityByGeometryAndScaleRanges) {
  struct Case {
    const char* what;
    int geom;
    int layerWord;
    int elementWord;  // the display word of the geometry kind (or every word for geometry 0)
    int shapeLimit, labelLimit;
    double scale;
    bool visible;
  };
  // Shape range 1,000-50,000 and label range 2,000-10,000 when limited.
  const Case cases[] = {
      {"point shown", GEOM_POINT, 8, 1, 0, 0, 1e9, true},
      {"layer switched off", GEOM_POINT, 0, 9, 0, 0, 5000, false},
      {"point: bit 2 is no point shape bit", GEOM_POINT, 8, 2, 0, 0, 5000, false},
      {"line: bit 4 is a line shape bit", GEOM_LINE, 8, 4, 0, 0, 5000, true},
      {"polygon: bit 2", GEOM_POLYGON, 8, 2, 0, 0, 5000, true},
      {"polygon: bit 4 is not a polygon bit", GEOM_POLYGON, 8, 4, 0, 0, 5000, false},
      {"annotation: label only", GEOM_TEXT, 8, 8, 0, 0, 5000, true},
      {"inside the shape range", GEOM_POINT, 8, 1, 1, 0, 50000, true},
      {"shape range ends included", GEOM_POINT, 8, 1, 1, 0, 1000, true},
      {"beyond the shape range", GEOM_POINT, 8, 1, 1, 0, 50001, false},
      {"label holds where the shape does not", GEOM_POINT, 8, 9, 1, 1, 500, false},
      {"label in its range", GEOM_POINT, 8, 9, 1, 1, 2000, true},
      {"label outside, shape inside", GEOM_POINT, 8, 9, 1, 1, 20000, true},
      {"label only, outside its range", GEOM_LINE, 8, 8, 0, 1, 20000, false},
      {"no geometry: any word with a bit", GEOM_NONE, 8, 8, 1, 1, 1e12, true},
      {"no geometry: nothing set", GEOM_NONE, 8, 0, 0, 0, 5000, false},
  };
  for (const Case& c : cases) {
    FakeLayer layer;
    layer.SetGeomType(c.geom);
    FakeDraw* draw = layer.AttachDrawer();
    VectorDispInfo& d = draw->Disp();
    // With a geometry the other words are cleared, so only the layer's own word can make it
    // visible.
    for (int w = 1; w < VDI_FLAG_WORDS; ++w) d.elementFlags[w] = c.geom == GEOM_NONE ? c.elementWord : 0;
    d.elementFlags[VDI_LAYER] = c.layerWord;
    // Indexed by the geometry code. Slot 0 is a filler, since GEOM_NONE is excluded on the next
    // line.
    const int word[] = {0, VDI_POINT, VDI_LINE, VDI_POLYGON, VDI_NODE, VDI_TEXT};
    if (c.geom != GEOM_NONE) d.elementFlags[word[c.geom]] = c.elementWord;
    d.shapeScaleLimit = c.shapeLimit;
    // The minimum scale has the larger denominator: 1:50,000 is a smaller scale than 1:1,000.
    // Swapping the two numbers would leave an empty range.
    d.shapeMinScaleDenom = 50000;
    d.shapeMaxScaleDenom = 1000;
    d.labelScaleLimit = c.labelLimit;
    d.labelMinScaleDenom = 10000;
    d.labelMaxScaleDenom = 2000;
    // The visibility rule takes the current scale from the drawer, so it must be set before the
    // check.
    draw->SetScaleDenominator(c.scale);
    EXPECT_EQ(layer.IsVisible(), c.visible) << c.what;
  }
  PuxData bare;
  EXPECT_FALSE(bare.IsVisible()) << "no drawer";
}

// One reason is enough for a full redraw: annotations, symbols on a point layer, attribute layout
// 2 or 3, charts, or labels from an expression. Symbols on a line layer and a classification
// without charts are not reasons.
TEST(PuxData, NeedsFullRedrawRules) {
  struct Case {
    const char* what;
    int geom;
    int layout;
    bool symbols;
    int displayFlags;
    bool expression;
    bool expected;
  };
  const Case cases[] = {
      {"plain line layer", GEOM_LINE, 0, false, 0, false, false},
      {"annotations", GEOM_TEXT, 0, false, 0, false, true},
      {"point symbols", GEOM_POINT, 0, true, 0, false, true},
      {"symbols count for points only", GEOM_LINE, 0, true, 0, false, false},
      {"layout 2", GEOM_LINE, 2, false, 0, false, true},
      {"layout 3", GEOM_POLYGON, 3, false, 0, false, true},
      {"charts", GEOM_POLYGON, 0, false, VDD_CHART, false, true},
      {"classification alone", GEOM_POLYGON, 0, false, VDD_RANK, false, false},
      {"expression labels", GEOM_POINT, 0, false, 0, true, true},
  };
  for (const Case& c : cases) {
    FakeLayer layer;
    layer.SetGeomType(c.geom);
    layer.SetAttrLayout(c.layout);
    FakeDraw* draw = layer.AttachDrawer();
    draw->vectorSymbols = c.symbols;
    draw->Disp().displayFlags = c.displayFlags;
    if (c.expression) {
      // The label bit is added with |= so that the word's other display bits stay on; the label
      // item alone would not switch labels on.
      draw->Disp().elementFlags[VDI_POINT] |= VDF_LABEL;
      draw->Disp().pointLabelItem = 10;
    }
    EXPECT_EQ(layer.NeedsFullRedraw(), c.expected) << c.what;
  }
}

// The layer keeps no settings of its own. Without a drawer the setter reports false, the value is
// lost and the getter answers with defaults.
TEST(PuxData, DisplaySettingsGoThroughTheDrawer) {
  FakeLayer layer;
  VectorDispInfo d;
  d.lineColor = 0xFF;
  EXPECT_FALSE(layer.SetDisplaySettings(d)) << "nothing without a drawer";
  EXPECT_EQ(layer.GetDisplaySettings().lineColor, 0u);
  EXPECT_FALSE(layer.RefreshAttributeWindows(nullptr));

  FakeDraw* draw = layer.AttachDrawer();
  // The result tells whether something changed, so the same settings a second time give false.
  EXPECT_TRUE(layer.SetDisplaySettings(d));
  EXPECT_FALSE(layer.SetDisplaySettings(d));
  EXPECT_EQ(layer.GetDisplaySettings().lineColor, 0xFFu);
  // f is a copy, so the new weight has no effect until SetLabelFont writes it back.
  FontRecord f = layer.GetLabelFont();
  f.lf.lfWeight = 700;
  EXPECT_TRUE(layer.SetLabelFont(f));
  EXPECT_EQ(layer.GetLabelFont().lf.lfWeight, 700);

  TooltipSettings t;
  t.enabled = 1;
  t.attrOn[0] = 1;
  layer.SetTooltipSettings(t);
  EXPECT_EQ(layer.GetTooltipSettings(), t);

  EXPECT_TRUE(layer.RefreshAttributeWindows(nullptr));
  EXPECT_EQ(draw->refreshes, 1);
}

// Status 0 -> 2 when selected, 2 -> 1 when deselected, 1 -> 0 after the redraw, 1 -> 4 when locked.
TEST(PuxData, FeatureStatusTransitions) {
  // Ids 1 to 5. In the vectors below the first element is the unused slot 0.
  FakeLayer layer(5);
  layer.SetGeomType(GEOM_POINT);
  FakeDraw* draw = layer.AttachDrawer();

  // Sets what the next pick will hit; the MapPoint passed along plays no part in the fake.
  layer.pick = 2;
  EXPECT_EQ(layer.PickAndSelect(0, MapPoint{}, 0), 2);
  EXPECT_EQ(layer.status, (std::vector<int>{0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(draw->refreshes, 1) << "the selection is redrawn";

  layer.pick = 4;
  EXPECT_EQ(layer.PickAndSelect(SEL_KEEP, MapPoint{}, 0), 4);
  EXPECT_EQ(layer.status, (std::vector<int>{0, 0, 2, 0, 2, 0})) << "keep adds to the selection";

  // Without SEL_KEEP features 2 and 4 are deselected first. Their marks are cleared after the
  // redraw, so the vector already shows 0 for both.
  layer.pick = 1;
  EXPECT_EQ(layer.PickAndSelect(0, MapPoint{}, 0), 1);
  EXPECT_EQ(layer.status, (std::vector<int>{0, 2, 0, 0, 0, 0})) << "the former selection went 2 -> 1 -> 0";

  layer.pick = 3;
  layer.PickAndSelect(SEL_KEEP, MapPoint{}, 0);
  // Locking goes through the deselected mark: 1 and 3 go from 2 to 1, then from 1 to 4. A mark
  // left over from an earlier deselection would be locked along with them, which the exact
  // comparison would reveal.
  layer.LockSelection();
  EXPECT_EQ(layer.status, (std::vector<int>{0, 4, 0, 4, 0, 0})) << "exactly the selected features are locked";

  layer.pick = 3;
  layer.PickAndSelect(0, MapPoint{}, 0);
  EXPECT_EQ(layer.status[3], ST_LOCKED) << "a locked feature is not selected";
  layer.UnlockAll();
  EXPECT_EQ(layer.status, (std::vector<int>{0, 0, 0, 0, 0, 0}));

  EXPECT_EQ(layer.NextStatusOnDeselect(ST_SELECTED), ST_DESELECTED);
  // Every other status maps to normal, locked and deleted included. Code that deselects must
  // therefore call this for selected features only, or it would unlock or revive the others.
  for (int s : {ST_NORMAL, ST_DESELECTED, ST_LOCKED, ST_DELETED}) EXPECT_EQ(layer.NextStatusOnDeselect(s), ST_NORMAL);

  layer.status[5] = ST_SELECTED;
  // The result says whether anything had been selected, so the second call, with nothing left,
  // gives false.
  EXPECT_TRUE(layer.DeselectAllAndRedraw());
  EXPECT_EQ(layer.status[5], ST_NORMAL);
  EXPECT_FALSE(layer.DeselectAllAndRedraw());
}

// A point or rectangle pick on a hidden layer clears the selection before it gives up, whereas a
// polygon selection gives up first and leaves the selection as it is.
TEST(PuxData, HiddenLayersSelectNothing) {
  FakeLayer layer(3);
  layer.SetGeomType(GEOM_POINT);
  layer.AttachDrawer()->Disp().elementFlags[VDI_LAYER] = 0;
  layer.status[1] = ST_SELECTED;
  layer.pick = 2;
  // There is something to find, so the zeros below come from the layer being hidden and not from
  // an empty search.
  layer.found = {2, 3};
  // With the layer hidden no redraw follows, so feature 1 keeps its mark of 1 and does not return
  // to 0.
  EXPECT_EQ(layer.PickAndSelect(0, MapPoint{}, 0), 0);
  EXPECT_EQ(layer.status[1], ST_DESELECTED) << "deselected first";
  EXPECT_EQ(layer.status[2], ST_NORMAL);
  EXPECT_EQ(layer.SelectAllAt(0, MapPoint{}), 0);
  // Selected again, because the earlier calls have taken the selection away.
  layer.status[1] = ST_SELECTED;
  EXPECT_EQ(layer.SelectInPolygon(0, {}), 0);
  EXPECT_EQ(layer.status[1], ST_SELECTED) << "a hidden layer keeps its selection in a polygon selection";
}

// Null marks a combination without a find operation: type 6 can be searched at a point but not in
// a rectangle, and type 8 is unknown. Such a request returns 0 and calls nothing.
TEST(PuxData, ElementTypesDispatchToTheirFindOperations) {
  struct Case {
    int type;
    const char* atPoint;  // null: nothing asked
    const char* inRect;
  };
  const Case cases[] = {
      {1, "FindPointsAt", "FindPointsInRect"},  {2, "FindLinesAt", "FindLinesInRect"},
      {3, "FindPolygonsAt", "FindPolygonsInRect"}, {4, "FindNodesAt", "FindNodesInRect"},
      {5, "FindTextsAt", "FindTextsInRect"},    {6, "FindType6At", nullptr},
      {7, "FindType7At", "FindType7InRect"},    {8, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    FakeLayer layer;
    // Two ids, so a search that was really carried out returns 2 and cannot be confused with the 0
    // of an unsupported type.
    layer.found = {7, 9};
    std::vector<int> ids;
    double r = 1.0;
    EXPECT_EQ(layer.SelectByType(c.type, MapPoint{}, r, ids), c.atPoint ? 2 : 0) << c.type;
    if (c.atPoint) {
      EXPECT_EQ(layer.calls[c.atPoint], 1) << c.type;
    }
    // The find operations append, so without this the second result would start with the ids of
    // the first.
    ids.clear();
    EXPECT_EQ(layer.SelectInRectByType(c.type, MapRect{}, ids), c.inRect ? 2 : 0) << c.type;
    if (c.inRect) {
      EXPECT_EQ(layer.calls[c.inRect], 1) << c.type;
    }
    // The total over all names shows that no second find operation was called besides the expected
    // one.
    int asked = 0;
    for (const auto& [name, n] : layer.calls) asked += n;
    EXPECT_EQ(asked, (c.atPoint ? 1 : 0) + (c.inRect ? 1 : 0)) << c.type;
  }
}

TEST(PuxData, NearestPickUsesTheTypeAndMarksWithTheOwnGeometry) {
  // Indexed by element type. Type 6 has no pick operation, so it returns 0 and selects nothing
  // even though the fake would answer 6.
  const char* picks[] = {nullptr, "PickPoint", "PickLine", "PickPolygon", "PickNode", "PickText", nullptr, "PickType7"};
  for (int type = 1; type <= 7; ++type) {
    FakeLayer layer(10);
    layer.SetGeomType(GEOM_LINE);
    layer.pick = 6;
    EXPECT_EQ(layer.SelectNearest(type, MapPoint{}), picks[type] ? 6 : 0) << type;
    if (picks[type]) {
      EXPECT_EQ(layer.calls[picks[type]], 1) << type;
    }
    EXPECT_EQ(layer.status[6], picks[type] ? ST_SELECTED : ST_NORMAL) << type;
  }
}

// With the switch on, all found ids go to MarkSelected in a single call; with it off,
// SelectFeature runs once for each id. The resulting status is the same, so only the call counts
// tell the two ways apart.
TEST(PuxData, RectangleSelectionFollowsCtrlRectSelect) {
  for (bool whole : {false, true}) {
    PuxData::SetCtrlRectSelect(whole);
    FakeLayer layer(4);
    layer.SetGeomType(GEOM_POINT);
    layer.AttachDrawer();
    layer.found = {1, 3};
    EXPECT_EQ(layer.SelectInRect(0, MapRect{}, 0), 2);
    EXPECT_EQ(layer.status, (std::vector<int>{0, 2, 0, 2, 0}));
    EXPECT_EQ(layer.calls["MarkSelected"], whole ? 1 : 0);
    EXPECT_EQ(layer.calls["SelectFeature"], whole ? 0 : 2);
  }
  // The switch is static and shared by all layers, so it is put back for the tests that run
  // afterwards.
  PuxData::SetCtrlRectSelect(false);
}

// The layer's own geometry chooses the search: a line layer asks for lines, both at a point and in
// a polygon.
TEST(PuxData, SelectAllAtAndInPolygonMarkWhatIsFound) {
  FakeLayer layer(4);
  layer.SetGeomType(GEOM_LINE);
  layer.AttachDrawer()->SetScaleOffsets(100.0, 100.0, 0.0, 0.0);
  layer.found = {2, 4};
  EXPECT_EQ(layer.SelectAllAt(0, MapPoint{5, 5}), 2);
  EXPECT_EQ(layer.calls["FindLinesAt"], 1);
  EXPECT_EQ(layer.status, (std::vector<int>{0, 0, 2, 0, 2}));
  EXPECT_EQ(layer.SelectInPolygon(0, {MapPoint{0, 0}, MapPoint{1, 0}, MapPoint{0, 1}}), 2);
  EXPECT_EQ(layer.calls["FindLinesInPolygon"], 1);

  // FakeLayer overrides the polygon searches for points and lines only, so a polygon layer gets
  // the answer of the base class. A layer without a geometry finds nothing either.
  FakeLayer polygons(2);
  polygons.SetGeomType(GEOM_POLYGON);
  EXPECT_EQ(polygons.SelectIdsInPolygon({}), 0) << "the fake finds no polygons";
  PuxData none;
  EXPECT_EQ(none.SelectIdsInPolygon({}), 0);
}

// The first hit wins and the later searches no longer count: with a line end, a vertex and a line
// all available, only node 3 is reported. A vertex hit gives its line and the vertex number, here
// 4 and 7. Only a hit on the line as a whole selects it; node and vertex hits leave no feature
// selected.
TEST(PuxData, PickFeatureTriesNodeThenVertexThenLine) {
  struct Case {
    int lineEnd, lineVertex, line;
    int node, lineOut, item;
    bool found;
    int selected;  // id marked selected, 0 none
  };
  const Case cases[] = {
      {3, 4, 5, 3, 0, 0, true, 0},
      {0, 4, 5, 0, 4, 7, true, 0},
      {0, 0, 5, 0, 5, 0, true, 5},
      {0, 0, 0, 0, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    FakeLayer layer(8);
    layer.SetGeomType(GEOM_POLYGON);
    layer.lineEndFound = c.lineEnd;
    layer.lineVertexFound = c.lineVertex;
    layer.vertexFound = 7;
    layer.pick = c.line;
    layer.status[1] = ST_SELECTED;
    // Starting at -1 shows that all three outputs are written in each case, with 0 for the parts
    // that were not hit.
    int node = -1, line = -1, item = -1;
    EXPECT_EQ(layer.PickFeature(MapPoint{}, node, line, item), c.found);
    EXPECT_EQ(node, c.node);
    EXPECT_EQ(line, c.lineOut);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(layer.status[1], ST_DESELECTED) << "deselected first (no drawer to redraw)";
    // Feature 1 is left out because it carries the deselected mark, which stays when there is no
    // drawer.
    for (int id = 2; id < 8; ++id) EXPECT_EQ(layer.status[id], id == c.selected ? ST_SELECTED : ST_NORMAL);
  }
  // On a point layer the id comes back in item, and the point is selected at once.
  FakeLayer points(3);
  points.SetGeomType(GEOM_POINT);
  points.pick = 2;
  int node = -1, line = -1, item = -1;
  EXPECT_TRUE(points.PickFeature(MapPoint{}, node, line, item));
  EXPECT_EQ(item, 2);
  EXPECT_EQ(points.status[2], ST_SELECTED);
}

// The result is the kind of hit, 1 for a vertex, 2 for a segment and 0 for none, not the element
// number. Vertices are tried first, and segments only if that misses and Tab is not held. The snap
// methods report a miss as -1, so 0 has to be accepted as a hit, which the last two rows check.
TEST(PuxData, SnappingUsesTheStoredFlagsAndTheKeys) {
  struct Case {
    const char* what;
    int flags;
    int vertex, segment;
    bool tab;
    int expected;
  };
  const Case cases[] = {
      {"vertex", SNAP_VERTEX, 3, 2, false, 1},
      {"no vertex, segment off", SNAP_VERTEX, -1, 2, false, 0},
      {"segment after a missed vertex", SNAP_VERTEX | SNAP_SEGMENT, -1, 2, false, 2},
      {"segment only", SNAP_SEGMENT, 3, 2, false, 2},
      {"Tab suppresses segments", SNAP_VERTEX | SNAP_SEGMENT, -1, 2, true, 0},
      {"Tab leaves vertices", SNAP_VERTEX | SNAP_SEGMENT, 3, 2, true, 1},
      {"nothing", 0, 3, 2, false, 0},
      {"the first vertex of a kind counting from 0", SNAP_VERTEX, 0, -1, false, 1},
      {"the first segment of a kind counting from 0", SNAP_VERTEX | SNAP_SEGMENT, -1, 0, false, 2},
  };
  for (const Case& c : cases) {
    FakeLayer layer;
    layer.SetSnapFlags(c.flags);
    layer.vertexSnap = c.vertex;
    layer.segmentSnap = c.segment;
    // Filled only in the Tab rows, so the key counts as held for that one iteration and is
    // released when it ends.
    std::optional<vntest::HeldKey> tab;
    if (c.tab) tab.emplace(vn::VK_TAB);
    MapPoint out;
    double d = -1;
    EXPECT_EQ(layer.SnapToLayer(MapPoint{}, out, d, 0, 0), c.expected) << c.what;
  }
  // With both flags set the 0 can only come from the base class's snap methods, not from snapping
  // being switched off.
  PuxData base;
  base.SetSnapFlags(SNAP_VERTEX | SNAP_SEGMENT);
  MapPoint out;
  double d = 0;
  EXPECT_EQ(base.SnapToLayer(MapPoint{}, out, d, 0, 0), 0) << "the base finds nothing to snap to";
}

// The 無変換 key suspends snapping for the tools; what is stored (and saved) stays as it was.
TEST(PuxData, NonconvertKeySuspendsSnappingWithoutLosingTheFlags) {
  // GetEditModeFlags gives the flags as they apply at the moment, and GetSnapFlags gives the
  // stored ones. Saving must use the stored ones, or holding the key at that time would lose the
  // setting.
  FakeLayer layer;
  layer.SetSnapFlags(SNAP_VERTEX | SNAP_SEGMENT);
  layer.vertexSnap = 2;
  EXPECT_EQ(layer.GetEditModeFlags(), 3);
  {
    // The key is held until the end of this block, after which both flags must be back without
    // being set again.
    vntest::HeldKey key(vn::VK_NONCONVERT);
    EXPECT_EQ(layer.GetEditModeFlags(), 0);
    EXPECT_EQ(layer.GetSnapFlags(), 3);
    MapPoint out;
    double d = 0;
    // SnapToLayer works from the stored flags, so code that should respect the key has to ask
    // GetEditModeFlags before calling it.
    EXPECT_EQ(layer.SnapToLayer(MapPoint{}, out, d, 0, 0), 1) << "not affected by the key";
  }
  EXPECT_EQ(layer.GetEditModeFlags(), 3);
}

TEST(PuxData, EditFeatureAttributesAnswersFalseForOtherTypes) {
  PuxData d;
  for (int type = 0; type <= 7; ++type) EXPECT_FALSE(d.EditFeatureAttributes(type, 1)) << type;
}

// A format overrides only what it supports. Most of what is left answers with an error code, 0,
// false or null, but BuildNodes answers true, so a caller sees success there although nothing was
// built.
TEST(PuxData, BaseOperationsAnswerUnsupported) {
  PuxData d;
  EXPECT_EQ(d.Read("x"), 0);
  EXPECT_EQ(d.Write(), FR_UNSUPPORTED_FORMAT);
  EXPECT_EQ(d.WriteBinary("x"), FR_UNSUPPORTED_FORMAT);
  EXPECT_EQ(d.ExportGen("x"), FR_UNSUPPORTED_FORMAT);
  EXPECT_EQ(d.ExportGeoJson("x", {}, {}), FR_UNSUPPORTED_FORMAT);
  EXPECT_TRUE(d.BuildNodes());
  EXPECT_FALSE(d.LatLonToMercator());
  EXPECT_EQ(d.GetFieldName(0, 1), nullptr);
}

// ---- Held file --------------------------------------------------------------------------------------

TEST(PuxData, HeldFileIsSeenByOthersAndReleasedWhenReadOnly) {
  // flock locks belong to one opening of a file and not to a process. Opening the file again
  // within this test therefore conflicts with the layer's hold just as another program would.
  vntest::TempDir dir;
  const std::string path = dir.Write("layer.gen", "data");
  PuxData layer;
  layer.SetPathName(path.c_str());
  layer.HoldFileOpen(path.c_str());
  ASSERT_TRUE(layer.IsFileHeld());

  // Another program that asks for the file exclusively is refused while it is held.
  int other = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(other, 0);
  // LOCK_NB makes the call fail at once; without it the test would wait forever for the layer's
  // hold to end.
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);

  EXPECT_FALSE(layer.IsFileLockedByOther(path.c_str())) << "the layer's own hold does not count";
  EXPECT_TRUE(layer.IsFileHeld()) << "the hold is taken again after the test";

  // Another program holding the file: the test finds it, and the layer holds the file again.
  int reader = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  // A shared lock succeeds beside the layer's hold, so the hold is a shared one as well. It keeps
  // out exclusive users but not readers.
  ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
  // A shared lock held elsewhere is enough for the answer true. The layer takes up its own hold
  // again in this case too.
  EXPECT_TRUE(layer.IsFileLockedByOther(path.c_str()));
  EXPECT_TRUE(layer.IsFileHeld());
  ::close(reader);
  // Closing the descriptor dropped the reader's lock.
  EXPECT_FALSE(layer.IsFileLockedByOther(path.c_str()));

  // Turning read-only gives up the hold, so the exclusive lock that was refused above is now
  // granted.
  layer.SetReadOnly(true);
  EXPECT_TRUE(layer.IsReadOnly());
  EXPECT_FALSE(layer.IsFileHeld());
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "released";
  ::flock(other, LOCK_UN);
  // The exclusive lock had to be given back first, or the layer could not take its hold again. The
  // path comes from SetPathName, as none is passed here.
  layer.SetReadOnly(false);
  EXPECT_TRUE(layer.IsFileHeld()) << "a writable layer holds its own path";
  ::close(other);

  // A missing file counts as not locked, so false does not prove that the file exists.
  EXPECT_FALSE(layer.IsFileLockedByOther((dir.Path() + "missing.gen").c_str()));
  PuxData nothing;
  nothing.HoldFileOpen((dir.Path() + "missing.gen").c_str());
  EXPECT_FALSE(nothing.IsFileHeld()) << "a file that cannot be opened leaves nothing held";
}

// ---- Expressions ------------------------------------------------------------------------------------

TEST(PuxData, CompileFieldExpressionRecordsFieldsAndReportsErrors) {
  // The position in this list is the number recorded for a field: [Area]*2+[UserID] gives 3 and
  // then 0, in the order of appearance.
  const std::vector<std::string> names = {"UserID", "タイトル"_sj, "ゾーン"_sj, "Area"};
  const std::string invalid = "計算式が不正です。"_sj;
  struct Case {
    const char* what;
    std::string text;
    bool stringMode;
    bool ok;
    std::vector<int> indexes;
    std::string message;  // empty: no box
  };
  // Names are compared with their case, so [area] is unknown although Area exists. ゾ is 0x83 0x5D
  // in Shift_JIS and its second byte equals ], so the closing bracket must be looked for character
  // by character. Fields are recorded as they are read: after a failure the ones before the error
  // remain, as 0 does for [UserID]+[area].
  const Case cases[] = {
      {"numeric", "[Area]*2+[UserID]", false, true, {3, 0}, ""},
      {"numeric with brackets", "([Area]+1)/[UserID]", false, true, {3, 0}, ""},
      {"text", "[タイトル]"_sj, true, true, {1}, ""},
      {"a trail byte ] inside a name", "[ゾーン]"_sj, true, true, {2}, ""},
      {"no closing bracket", "[Area*2", false, false, {}, invalid},
      {"unknown name", "[UserID]+[area]", false, false, {0}, "[area]\nフィールド名が不正です。"_sj},
      {"calculator refuses", "[Area]+", false, false, {3}, invalid},
      {"too long", std::string(600, '1'), false, false, {}, invalid},
  };
  for (const Case& c : cases) {
    // Collects the message boxes of this row, so the error text can be checked and no dialog has
    // to be closed.
    vntest::ScopedMessageBoxes boxes;
    PuxData layer;
    EXPECT_EQ(layer.CompileFieldExpression(names, c.text.c_str(), c.stringMode), c.ok) << c.what;
    // Checked for failures too, since the recorded fields change even when the expression is
    // refused.
    EXPECT_EQ(layer.GetFieldIndexes(), c.indexes) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    } else {
      EXPECT_EQ(boxes.OnlyText(), c.message) << c.what;
    }
  }

  // An empty name list knows no field; an absent text changes nothing.
  {
    vntest::ScopedMessageBoxes boxes;
    PuxData layer;
    // Compiles with the full list first, so the refusal that follows is due to the empty list and
    // not to the expression.
    ASSERT_TRUE(layer.CompileFieldExpression(names, "[UserID]", false));
    EXPECT_FALSE(layer.CompileFieldExpression({}, "[UserID]", false));
    EXPECT_EQ(boxes.OnlyText(), "[UserID]\nフィールド名が不正です。"_sj);
    ASSERT_TRUE(layer.CompileFieldExpression(names, "[Area]", false));
    EXPECT_FALSE(layer.CompileFieldExpression(names, nullptr, false));
    // Still the field of the last successful compile; a null text is refused before the recorded
    // fields are cleared.
    EXPECT_EQ(layer.GetFieldIndexes(), std::vector<int>{3});
  }
}
