// Labels, annotation texts, label anchors and margins, and the tool outlines of the user layer's drawer.
// Glyph pixels are not compared: only where ink lies, its colour and the arithmetic of frames and offsets.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "userlayer/GenDrawTestUtil.h"
#include "TestSupport.h"
#include "geodesy/Distance.h"
#include "util/calc/StrCalculator.h"
#include "view/PuxDrawHost.h"

using gentest::DrawCanvas;

namespace {

// Paints small layers into bitmaps and compares the ink with the expected place, and asks the
// drawer directly for margins, anchors, frames and outlines. A test adds features, gives them
// texts with SetTitle, switches labels on through the display settings and then paints, or only
// binds the canvas when it needs figures rather than pixels. Two coordinate systems meet here: the
// canvas's own Line takes device positions, while the gentest functions take map positions whose y
// runs up, so map y 90 is row 10 of a canvas 100 high.
constexpr COLORREF kLabelWhite = 0xFFFFFF;
constexpr COLORREF kLabelMagenta = 0xFF00FF;

// Bounding box of every pixel that is not white (right and bottom inclusive); left > right when none.
RECT InkBox(const DrawCanvas& c) {
  // Starts inside out so that the first pixel sets all four edges. Callers that subtract the edges
  // need at least one inked pixel.
  RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const auto& [x, y] : c.PixelsNot(kLabelWhite)) {
    r.left = std::min(r.left, x);
    r.top = std::min(r.top, y);
    r.right = std::max(r.right, x);
    r.bottom = std::max(r.bottom, y);
  }
  return r;
}

void SetTitle(Gen& g, int feature, const char* text) {
  while (static_cast<int>(g.Attributes().size()) <= feature) g.Attributes().push_back(std::make_unique<GENATR>());
  // The list has been filled up to this index with empty records, so titles can be set in any
  // order and features without one still have a record. Text 0 is the title, which the label
  // settings call item 1.
  g.Attributes()[static_cast<std::size_t>(feature)]->texts[0] = text;
}

// Labels on, transparent, black, from the title item.
void TitleLabels(DrawCanvas& c, int flagWord, int alignment, int placement) {
  VectorDispInfo d = c.Settings();
  // Added to the flags already set, so lines, marks and fills still draw. Tests that want the
  // label alone assign VDF_LABEL afterwards instead.
  d.elementFlags[flagWord] |= VDF_LABEL;
  // All three items are set so that the helper serves any geometry; flagWord decides which label
  // is switched on.
  d.lineLabelItem = d.pointLabelItem = d.polygonLabelItem = 1;
  d.labelFont.backMode = 1;
  d.labelFont.color = 0;
  d.labelFont.horizontal = alignment;
  d.labelFont.verticalPosition = placement;
  c.Apply(d);
}

// Installed for its scope.
class ThumbTrackingHost : public PuxDrawHost {
 public:
  void ClearViewMoved() override {}
  bool WasViewMoved() const override { return false; }
  std::unique_ptr<CDC> GetPreparedClientDC() override { return nullptr; }
  void SetFullRedraw() override {}
  void InvalidateView() override {}
  void InvalidateLayersInRects(const std::vector<MapRect>&) override {}
  void UpdateView() override {}
  // The one answer the thumb-tracking test is about. Most other members do nothing or return a
  // neutral value.
  bool IsTrackingThumb() const override { return true; }
  void MarkLayerCacheDirty() override {}
  bool IsFirstUserLayer(const PuxData*) const override { return true; }
  int GetGeometryKind(const PuxData*) const override { return 0; }
  int GetJoinedRecordCount(const PuxData*) const override { return 0; }
  void CollectChangedRects(PuxData*, std::vector<MapRect>&) override {}
  void PassTransformToLayer(PuxData* layer, double sx, double sy, double ox, double oy) override {
    // Has to be passed on even in a stub: the layer needs the transform to place its features.
    layer->SetScaleOffsets(sx, sy, ox, oy);
  }
  // Remembers the host installed before, and the destructor puts it back, also when a failed
  // assertion leaves the test early. Later tests therefore do not run as if a thumb were being
  // dragged.
  ThumbTrackingHost() : m_previous(InstallPuxDrawHost(this)) {}
  ~ThumbTrackingHost() override { InstallPuxDrawHost(m_previous); }

 private:
  PuxDrawHost* m_previous;
};

int AddAnnotation(DrawCanvas& c, double x, double y, const char* text) {
  const int i = gentest::AddText(c.gen, x, y);
  GENTXT& t = c.gen.Texts()[i];
  std::snprintf(t.faceName, sizeof t.faceName, "%s", "IPAGothic");
  // A negative height asks GDI for the character height, without the internal leading that a
  // positive cell height includes.
  t.fontHeight = -20;
  t.fontWeight = 400;
  t.textColor = 0;
  t.backMode = 1;
  SetTitle(c.gen, i, text);
  return i;
}

}  // namespace

TEST(GenDrawLabels, MarginsFromLabelExtents) {
  struct Case {
    int geom, alignment, placement, w, h;
    RECT margins;
  };
  // The margins are how far a text of 40 x 14 reaches left, above, right and below its anchor.
  // Centred gives 20 and 7 on both sides, 0 puts the text to the right and below, 2 to the left
  // and above. The annotation row expects the text right of and above its anchor, although its
  // alignment numbers are those of the centred line.
  const Case cases[] = {
      {GEOM_LINE, 1, 1, 40, 14, {20, 7, 20, 7}}, {GEOM_POINT, 0, 0, 40, 14, {0, 0, 40, 14}},
      {GEOM_POLYGON, 2, 2, 40, 14, {40, 14, 0, 0}}, {GEOM_TEXT, 1, 1, 40, 14, {0, 14, 40, 0}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(LabelMarginsForExtent(k.geom, k.alignment, k.placement, k.w, k.h), k.margins) << k.geom;
  }
  EXPECT_EQ(LongestTextLine("A;BBB;CC;DDD"), "BBB");
  // The eleventh part is the longest but is no longer looked at, so the two characters of "10"
  // win.
  EXPECT_EQ(LongestTextLine("1;2;3;4;5;6;7;8;9;10;LONGEST"), "10") << "ten parts at most";

  // The measured margins follow the longest part of the labels of the features in view.
  DrawCanvas c(GEOM_LINE);
  const int a = c.Line({{10, 50}, {90, 50}}, 0, 1);
  const int b = c.Line({{10, 60}, {90, 60}}, 0, 1, ST_SELECTED);
  SetTitle(c.gen, a, "AB;WWWWWWWWWW");
  SetTitle(c.gen, b, "W");
  TitleLabels(c, VDI_LINE, 1, 1);
  c.Bind();
  CDC measure;
  CFont font;
  font.CreateFontIndirect(c.Settings().labelFont.lf);
  measure.SelectObject(&font);
  const SIZE wide = measure.GetTextExtent("WWWWWWWWWW"), narrow = measure.GetTextExtent("W");
  // The flag chooses the features measured: false takes both lines, and the ten W's decide; true
  // takes the selected line alone, whose label is a single W. Only the longest part counts, not
  // the whole text with its semicolon.
  EXPECT_EQ(c.draw->GetSymbolMarginsFor(c.Settings(), false),
            (RECT{wide.cx / 2, wide.cy / 2, wide.cx / 2, wide.cy / 2}));
  EXPECT_EQ(c.draw->GetSymbolMarginsFor(c.Settings(), true),
            (RECT{narrow.cx / 2, narrow.cy / 2, narrow.cx / 2, narrow.cy / 2}));
}

TEST(GenDrawLabels, PointLabelPlacement) {
  // Without a mark library the label lies 10 across and 8 down from the mark's centre.
  DrawCanvas right(GEOM_POINT, 120, 100);
  const int p = gentest::AddPoint(right.gen, 30, 50, 7);
  right.gen.Points()[p].mark = 1000000;  // a code nothing draws: the cross in a circle, 5 pixels round
  right.gen.Points()[p].classColor = -1;
  SetTitle(right.gen, p, "LABEL");
  TitleLabels(right, VDI_POINT, 0, 0);
  right.Paint();
  RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const auto& [x, y] : right.PixelsNot(kLabelWhite)) {
    // The mark at (30, 50) reaches 5 pixels, to 35 and 55, so ink beyond 36 or 56 belongs to the
    // label. Only the left and top edges are collected; they are checked against 30 + 10 = 40 and
    // 50 + 8 = 58.
    if (x > 36 || y > 56) ink = RECT{std::min(ink.left, x), std::min(ink.top, y), 0, 0};
  }
  EXPECT_GE(ink.left, 40);
  EXPECT_GE(ink.top, 58);

  DrawCanvas centred(GEOM_POINT, 120, 100);
  const int q = gentest::AddPoint(centred.gen, 60, 50, 7);
  centred.gen.Points()[q].mark = 1000000;
  centred.gen.Points()[q].classColor = -1;
  SetTitle(centred.gen, q, "WWWWWW");
  TitleLabels(centred, VDI_POINT, 1, 1);
  centred.Paint();
  const RECT box = InkBox(centred);
  // Centred both ways, the label lies on the mark itself without the offset of 10 and 8. The
  // tolerance is for the uneven space round the glyphs.
  EXPECT_LT(std::abs((box.left + box.right) / 2 - 60), 3);
  EXPECT_LT(std::abs((box.top + box.bottom) / 2 - 50), 4);
}

TEST(GenDrawLabels, LabelTexts) {
  struct Case {
    const char* what;
    int userId;
    int item;
    const char* title;
    bool drawn;
  };
  // Item 0 is the UserID, where 0 means no label, item 1 is the title, and 12 stands for nothing.
  // Each case gets its own canvas, so ink cannot carry over.
  const Case cases[] = {
      {"UserID 0 has no label", 0, 0, "", false},
      {"a UserID", 5, 0, "", true},
      {"an empty title", 5, 1, "", false},
      {"a title", 5, 1, "T", true},
      {"an item that is none", 5, 12, "T", false},
  };
  for (const Case& k : cases) {
    DrawCanvas c(GEOM_POINT);
    const int p = gentest::AddPoint(c.gen, 50, 50, k.userId);
    c.gen.Points()[p].classColor = -1;
    SetTitle(c.gen, p, k.title);
    TitleLabels(c, VDI_POINT, 0, 0);
    VectorDispInfo d = c.Settings();
    // Assigned, not added: the mark's own ink would otherwise make every case look drawn.
    d.elementFlags[VDI_POINT] = VDF_LABEL;  // the label alone
    d.pointLabelItem = k.item;
    c.Apply(d);
    c.Paint();
    EXPECT_EQ(!c.PixelsNot(kLabelWhite).empty(), k.drawn) << k.what;
  }
  // "A;B" is two lines: its ink reaches a line pitch further down than "A".
  auto inkHeight = [](const char* text) {
    DrawCanvas c(GEOM_POINT);
    // Map y 80 is row 20, near the top, which leaves room below for the second line.
    const int p = gentest::AddPoint(c.gen, 20, 80, 1);
    c.gen.Points()[p].classColor = -1;
    SetTitle(c.gen, p, text);
    TitleLabels(c, VDI_POINT, 0, 0);
    VectorDispInfo d = c.Settings();
    d.elementFlags[VDI_POINT] = VDF_LABEL;
    c.Apply(d);
    c.Paint();
    const RECT r = InkBox(c);
    return r.bottom - r.top;
  };
  EXPECT_GT(inkHeight("A;B"), inkHeight("A") + 8);
}

TEST(GenDrawLabels, ExpressionLabels) {
  DrawCanvas c(GEOM_POINT);
  const int p = gentest::AddPoint(c.gen, 50, 50, 7);
  c.gen.Points()[p].classColor = -1;
  SetTitle(c.gen, p, "T");
  VectorDispInfo d = c.Settings();
  std::snprintf(d.attrLabelExpr, sizeof d.attrLabelExpr, "%s", vntest::Sj("[タイトル] & \"-\" & [UserID]").c_str());
  // Item 10 takes the label from the expression instead of from a stored text.
  d.pointLabelItem = 10;
  d.elementFlags[VDI_POINT] = VDF_LABEL;
  c.Apply(d);
  // The expression is prepared once for the layer and then evaluated feature by feature, with a
  // calculator that the caller supplies. Title T and UserID 7 give "T-7".
  ASSERT_TRUE(c.draw->PrepareLabelExpression());
  StrCalculator calculator;
  std::string text;
  ASSERT_TRUE(c.draw->EvaluateLabelExpression(calculator, p, 7, text));
  EXPECT_EQ(text, "T-7");
  c.Paint();
  EXPECT_FALSE(c.PixelsNot(kLabelWhite).empty());

  // A bad expression draws nothing and shows nothing.
  vntest::ScopedMessageBoxes boxes;
  std::snprintf(d.attrLabelExpr, sizeof d.attrLabelExpr, "%s", "[nofield]");
  c.Apply(d);
  DrawCanvas bad(GEOM_POINT);
  const int q = gentest::AddPoint(bad.gen, 50, 50, 7);
  bad.gen.Points()[q].classColor = -1;
  bad.Apply(d);
  bad.Paint();
  EXPECT_TRUE(bad.PixelsNot(kLabelWhite).empty());
  // Painting has to fail silently: an error in the expression must not open a message box from
  // within a paint.
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(GenDrawLabels, LineLabelPerVisibleRunAndPrintAnchors) {
  DrawCanvas c(GEOM_LINE);
  // Out of the view to the right and back: two visible runs.
  const int i = c.Line({{10, 30}, {150, 30}, {150, 70}, {10, 70}}, 0, 1);
  TitleLabels(c, VDI_LINE, 1, 1);
  SetTitle(c.gen, i, "X");
  // The view ends at x = 100, so the line leaves it along row 30 and comes back along row 70. Each
  // visible run gets an anchor of its own, in the order of the vertices.
  c.draw->UpdateLabelAnchors(c.Transform(), RECT{0, 0, 100, 100});
  const auto& anchors = c.draw->GetLineAnchors();
  // The anchor lists are indexed by feature number, so the size has to be checked before the
  // element is read.
  ASSERT_GT(anchors.size(), static_cast<std::size_t>(i));
  ASSERT_EQ(anchors[static_cast<std::size_t>(i)].size(), 2u);
  EXPECT_NEAR(anchors[static_cast<std::size_t>(i)][0].y, c.At(0, 30).y, 0.5);
  EXPECT_NEAR(anchors[static_cast<std::size_t>(i)][1].y, c.At(0, 70).y, 0.5);

  // Printing through a bitmap draws the labels at the stored anchors.
  VectorDispInfo d = c.Settings();
  d.elementFlags[VDI_LINE] = VDF_LABEL;
  c.Apply(d);
  c.Paint(2, 96);
  const RECT box = InkBox(c);
  // One label would cover only one of the rows. Ink above row 35 and below row 65 shows that both
  // stored anchors were used.
  EXPECT_LT(box.top, 35);
  EXPECT_GT(box.bottom, 65);
}

TEST(GenDrawLabels, NoLineOrPolygonLabelsWhileThumbTracking) {
  ThumbTrackingHost host;
  DrawCanvas lines(GEOM_LINE);
  const int l = lines.Line({{10, 50}, {90, 50}}, 0, 1);
  SetTitle(lines.gen, l, "X");
  TitleLabels(lines, VDI_LINE, 1, 1);
  VectorDispInfo d = lines.Settings();
  d.elementFlags[VDI_LINE] = VDF_LABEL;
  lines.Apply(d);
  lines.Paint();
  EXPECT_TRUE(lines.PixelsNot(kLabelWhite).empty());

  DrawCanvas points(GEOM_POINT);
  const int p = gentest::AddPoint(points.gen, 50, 50, 1);
  points.gen.Points()[p].classColor = -1;
  SetTitle(points.gen, p, "X");
  TitleLabels(points, VDI_POINT, 0, 0);
  d = points.Settings();
  d.elementFlags[VDI_POINT] = VDF_LABEL;
  points.Apply(d);
  points.Paint();
  // The same host is still installed: point labels stay while the thumb is dragged, only the
  // line's label was left out.
  EXPECT_FALSE(points.PixelsNot(kLabelWhite).empty());
}

TEST(GenDrawLabels, PolygonLabelInTheLargerVisiblePart) {
  DrawCanvas c(GEOM_POLYGON);
  const int i = gentest::AddPolygon(c.gen, {gentest::Square(10, 10, 10), gentest::Square(40, 40, 40)});
  // One ring in each part makes these two separate areas rather than an outline with a hole.
  c.gen.Polygons()[i].ringsPerPart = {1, 1};
  c.Bind();
  // Device y is 100 - map y, so the larger square, 40 to 80 on the map, covers rows 20 to 60.
  c.gen.SetScaleOffsets(1, 1, 0, 100);
  std::vector<PolygonLabelCandidate> candidates;
  ASSERT_EQ(c.draw->PolygonLabelPoints(i, candidates), 2);
  // Map squares at (40..80); the device y runs down from 100.
  EXPECT_GT(candidates[0].point.x, 40);
  EXPECT_LT(candidates[0].point.x, 80);
  EXPECT_GT(candidates[0].point.y, 20);
  EXPECT_LT(candidates[0].point.y, 60);
  // The candidates come with the larger visible part first, here 40 x 40 against 10 x 10, so a
  // caller wanting one label can take the first.
  EXPECT_GT(candidates[0].area, candidates[1].area);

  DrawCanvas outside(GEOM_POLYGON);
  const int j = gentest::AddPolygon(outside.gen, {gentest::Square(200, 200, 40)});
  outside.Bind();
  outside.gen.SetScaleOffsets(1, 1, 0, 100);
  EXPECT_EQ(outside.draw->PolygonLabelPoints(j, candidates), 0);
}

TEST(GenDrawLabels, HighlightedPolygonLabelColour) {
  for (int backMode : {1, 2}) {
    DrawCanvas c(GEOM_POLYGON);
    const int i = gentest::AddPolygon(c.gen, {gentest::Square(10, 10, 80)});
    c.gen.Polygons()[i].status = ST_SELECTED;
    c.gen.Polygons()[i].classFillColor = -1;
    SetTitle(c.gen, i, "HHH");
    TitleLabels(c, VDI_POLYGON, 1, 1);
    VectorDispInfo d = c.Settings();
    // The fill and boundary of a selected polygon are magenta as well. They have to be off for
    // magenta to say anything about the label.
    d.elementFlags[VDI_POLYGON] = VDF_LABEL;
    d.labelFont.backMode = backMode;
    d.labelFont.color = 0x0000FF;
    c.Apply(d);
    c.Paint();
    // With a transparent background (1) the selected label keeps its own red and no magenta
    // appears; with an opaque one (2) magenta appears and the red is gone.
    EXPECT_EQ(c.PixelsOf(0x0000FF).empty(), backMode == 2) << backMode;
    EXPECT_EQ(c.PixelsOf(kLabelMagenta).empty(), backMode == 1) << backMode;
  }
}

TEST(GenDrawLabels, AnnotationAlignment) {
  // Angle 45 degrees, centred along and across its baseline.
  DrawCanvas c(GEOM_TEXT);
  const int i = AddAnnotation(c, 50, 50, "WWWW");
  GENTXT& t = c.gen.Texts()[i];
  // Angles are in tenths of a degree, as in a LOGFONT, so 450 is 45 degrees.
  t.angle = 450;
  t.hAlign = 1;
  t.vAlign = 1;
  c.Bind();
  LOGFONT font;
  POINT at;
  SIZE e;
  std::string text;
  ASSERT_TRUE(c.draw->BuildAnnotationText(&c.dc, i, 0, 0, 0, false, font, at, e, text));
  const double up = 135.0 * 3.14159265358979 / 180.0, along = 45.0 * 3.14159265358979 / 180.0;
  const int across = e.cy / 2, half = e.cx / 2;
  // The text starts half its height and half its length back from the anchor; the signs for y are
  // reversed because rows count down. With a text of 40 x 20, x is 50 + 7 - 14 = 43 and y is 50 +
  // 7 + 14 = 71. Each part is rounded by itself, since rounding the sum could shift the result by
  // a pixel.
  EXPECT_EQ(at.x, 50 - RoundHalfAwayFromZero(std::cos(up) * across) - RoundHalfAwayFromZero(std::cos(along) * half));
  EXPECT_EQ(at.y, 50 + RoundHalfAwayFromZero(std::sin(up) * across) + RoundHalfAwayFromZero(std::sin(along) * half));
  VectorDispInfo d = c.Settings();
  d.elementFlags[VDI_TEXT] = VDF_LABEL;
  c.Apply(d);
  c.Paint();
  const RECT box = InkBox(c);
  EXPECT_LT(std::abs((box.left + box.right) / 2 - 50), 4);
  EXPECT_LT(std::abs((box.top + box.bottom) / 2 - 50), 4);

  // A vertical annotation runs down from its anchor.
  DrawCanvas v(GEOM_TEXT);
  const int j = AddAnnotation(v, 50, 90, vntest::Sj("日本語").c_str());
  v.gen.Texts()[j].vertical = 1;
  d = v.Settings();
  d.elementFlags[VDI_TEXT] = VDF_LABEL;
  v.Apply(d);
  v.Paint();
  const RECT down = InkBox(v);
  EXPECT_GE(down.top, 9);
  // Three characters below one another are about three times as high as wide; written across, the
  // ratio would be the other way round.
  EXPECT_GT(down.bottom - down.top, 2 * (down.right - down.left));
}

TEST(GenDrawLabels, RealSizeAnnotationHeight) {
  // 10,000 pixels a degree near 36 degrees north, where an arc-second of longitude is about 25 m.
  const double lat = 36.0;
  const double perSecond = MetresPerSecondLon(lat);
  ASSERT_NEAR(perSecond, 25.0, 0.1);
  for (double scale : {10000.0, 1000.0}) {
    DrawCanvas c(GEOM_TEXT);
    c.gen.SetCoordSystem(COORD_LATLON);
    const int i = gentest::AddText(c.gen, 139.0, lat);
    // A real height of 1000 is 10 m on the ground, or 10 / 25 = 0.4 arc-seconds. At 10,000 pixels
    // a degree that is 0.4 / 3600 x 10,000 = 1.1, one pixel; at 1,000 it is 0.11, which rounds to
    // 0, and the text is not drawn.
    c.gen.Texts()[i].realHeight = 1000;
    SetTitle(c.gen, i, "A");
    VcTransform t;
    t.sx = t.sy = scale;
    // The offsets bring the anchor to pixel (50, 50): x is 139 x scale + ox, and y is oy - 36 x
    // scale.
    t.ox = -139.0 * scale + 50;
    t.oy = lat * scale + 50;
    t.outputDpi = 96;
    c.draw->BeginDraw(&c.dc, t, RECT{0, 0, 100, 100}, RECT{0, 0, 100, 100});
    c.draw->Draw();
    EXPECT_NEAR(c.draw->GetMetresPerArcSecond(), perSecond, 1e-9);
    LOGFONT font;
    POINT at;
    SIZE e;
    std::string text;
    const bool drawn = c.draw->BuildAnnotationText(&c.dc, i, 0, 0, 0, false, font, at, e, text);
    EXPECT_EQ(drawn, scale == 10000.0) << scale;
    if (drawn) {
      EXPECT_EQ(font.lfHeight, 1);
      EXPECT_EQ(font.lfHeight, RoundHalfAwayFromZero(10.0 / perSecond / 3600.0 * scale));
    }
    POINT frame[5];
    EXPECT_EQ(c.draw->GetAnnotationFrame(&c.dc, i, 0, 0, 0, frame), drawn);
    MapRect extent;
    EXPECT_EQ(c.draw->GetAnnotationExtent(i, extent), drawn);
    if (!drawn) {
      // The extent is filled in even when the call returns false, so a text too small to draw
      // still has a place on the map.
      EXPECT_EQ(extent, (MapRect{139.0, lat, 139.0, lat})) << "the anchor point";
    }
  }
}

TEST(GenDrawOutlines, AnnotationFrameEnlargedByAThirdOfTheHeight) {
  // The corners run bottom left, top left, top right, bottom right and back to the start. Index 1
  // is therefore the top left corner, as the check on the anchor below relies on.
  POINT box[5] = {{0, 20}, {0, 0}, {100, 0}, {100, 20}, {0, 20}};
  GenDraw::EnlargeAnnotationFrame(box);
  // 20 / 3 along the diagonals from the centre (50, 10): (-6.54, 1.31) truncated.
  const POINT expected[5] = {{-6, 21}, {-6, -1}, {106, -1}, {106, 21}, {-6, 21}};
  // Truncation goes towards zero: -6.54 becomes -6 and -1.31 becomes -1, while rounding down would
  // give -7 and -2.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(box[k], expected[k]) << k;

  DrawCanvas c(GEOM_TEXT);
  const int i = AddAnnotation(c, 20, 50, "WWWW");
  c.Bind();
  POINT text[5], frame[5];
  ASSERT_TRUE(c.draw->GetAnnotationTextFrame(&c.dc, i, 0, 0, 0, text));
  ASSERT_TRUE(c.draw->GetAnnotationFrame(&c.dc, i, 0, 0, 0, frame));
  // Anchored at its top-left: the text box hangs below the anchor.
  EXPECT_EQ(text[1], (POINT{20, 50}));
  EXPECT_GT(text[3].x, text[0].x);
  // Changes the array in place, so the checks on the plain text box have to come before it. The
  // full frame must be exactly this enlarged box.
  GenDraw::EnlargeAnnotationFrame(text);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(frame[k], text[k]) << k;
}

TEST(GenDrawOutlines, PointOutlines) {
  // Plane metres at a tenth of a pixel a metre: the dart is 10 pixels a unit.
  DrawCanvas c(GEOM_POINT);
  const int p = gentest::AddPoint(c.gen, 500, 500);
  c.Bind(0, 96, 0.1);
  std::vector<POINT> points;
  std::vector<int> counts;
  // The return value is the number of pieces, and counts holds the number of points in each: one
  // piece of five points.
  ASSERT_EQ(c.draw->BuildPointOutline(p, 1, 0, 0, 0, points, counts), 1);
  ASSERT_EQ(counts, (std::vector<int>{5}));
  // The point at 500 m lies at pixel 50, and 0.6 units of 10 pixels each put the tip at 56. The
  // 100 m move further down adds 10 pixels, giving 66.
  EXPECT_EQ(points[1], (POINT{56, 50})) << "the tip 0.6 units along +u";
  ASSERT_EQ(c.draw->BuildPointOutline(p, 1, 0, 0, 3.14159265358979 / 2, points, counts), 1);
  EXPECT_EQ(points[1], (POINT{50, 56})) << "turned a quarter: down the screen";
  ASSERT_EQ(c.draw->BuildPointOutline(p, 1, 100, 0, 0, points, counts), 1);
  EXPECT_EQ(points[1], (POINT{66, 50})) << "moved 100 m";

  RECT r;
  ASSERT_TRUE(c.draw->GetPointOutlineRect(&c.dc, p, 1, 0, 0, 0, r));
  // The outline covers 46 to 56 and 48 to 52; the rectangle adds one pixel on every side. The map
  // extent below has no such margin: 46 pixels are 460 m, and rows 48 to 52 are 480 to 520 m.
  EXPECT_EQ(r, (RECT{46 - 1, 48 - 1, 56 + 1, 52 + 1}));
  MapRect extent;
  ASSERT_TRUE(c.draw->GetPointOutlineExtent(p, extent));
  EXPECT_EQ(extent, (MapRect{460, 480, 560, 520}));

  c.draw->DrawPointOutline(&c.dc, p, 1, 0, 0, 0);
  const RECT box = InkBox(c);
  EXPECT_EQ(box.left, 46);
  EXPECT_EQ(box.right, 56);
}
