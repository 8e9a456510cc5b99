// Callout windows: where the leader line ends, how wide a band it invalidates, and which callouts the
// document's leader-line operations reach.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "document/BackgroundDisplayFlags.h"
#include "gui/windows/LeadDlg.h"
#include "platform/draw/Dc.h"

namespace {

// A callout that draws nothing itself and notes down what it is asked to recompute. The marker is
// set by the test, so the document's handling of callouts can be checked without real window
// contents.
class TestCallout : public CLeadDlg {
 public:
  TestCallout(CPuxDoc* doc, int kind) : CLeadDlg(0, doc) { m_nKind = kind; }
  void Render(CDC*, const RECT&, int, double) override {}
  void RenderForPrint(CDC*, const RECT&, int, double) override {}
  void Recalc(PuxData* layer, int id) override { recalcs.emplace_back(layer, id); }
  // Sets the anchor directly, because the probe's drawer doesn't supply one in map units.
  void SetMapAnchor(const MapPoint& p) { m_mapAnchor = p; }
  bool GetProfileMarker(MapPoint& out) const override {
    // Without a marker the output argument stays untouched, so the caller has to look at the
    // result first.
    if (!marker) return false;
    out = *marker;
    return true;
  }
  std::optional<MapPoint> marker;
  std::vector<std::pair<PuxData*, int>> recalcs;
};

// Plays the view: it notes the bands to be invalidated and hands out device contexts that draw on
// a bitmap the tests can read.
class LeadHooks : public FakeHooks {
 public:
  void InvalidateSegmentBand(const POINT& p, const POINT& q, int halfWidth) override {
    bands.push_back(halfWidth);
    ends.emplace_back(p, q);
  }
  std::unique_ptr<CDC> GetPreparedClientDC() override {
    auto dc = std::make_unique<CDC>();
    dc->CreateCompatibleDC();
    // Every context gets the same bitmap selected, so the pixels remain readable after the context
    // is gone. The fixture must have created the bitmap before the first call.
    dc->SelectObject(&canvas);
    ++clientDcs;
    return dc;
  }
  std::vector<int> bands;
  std::vector<std::pair<POINT, POINT>> ends;
  CBitmap canvas;
  int clientDcs = 0;
};

// 100 pixels a map unit, map (0, 3) at the device's (0, 0).
VcTransform LeadTransform() {
  VcTransform t;
  t.sx = t.sy = 100.0;
  // Device y falls as map y grows: 300 - 100 * y. Map (0.5, 2.5) thus lands at (50, 50), and (1.0,
  // 1.0) at (100, 200).
  t.oy = 300.0;
  return t;
}

struct LeadFixture {
  LeadFixture() {
    doc.SetViewHooks(&hooks);
    hooks.canvas.CreateColor(300, 300);
    layer = static_cast<PaintProbeLayer*>(doc.AddLayer(
        std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POINT, MapRect{0, 0, 1, 1}, RGB(0, 0, 0), "p"),
        doc.UserLayers()));
    // One fixed anchor serves all feature ids, so the callouts in these tests start their leaders
    // at (100, 100).
    layer->probe->anchor = POINT{100, 100};
    // The drawer's output is the view's client area.
    layer->probe->BeginDraw(nullptr, LeadTransform(), RECT{0, 0, 300, 300}, RECT{0, 0, 300, 300});
    BackgroundDisplayFlags flags = doc.DisplayFlags();
    // The leader switches of the callout kinds lie next to each other in the place flags. All are
    // turned on here; a test switches off what it needs.
    for (int k = 0; k < LEAD_KIND_COUNT; ++k) flags.place[BDF_LEADER_INFO + k] = 1;
    doc.SetInfoModeSettings(flags, false);
  }
  TestCallout* AddCallout(int kind, int id, const RECT& window) {
    auto* c = new TestCallout(&doc, kind);
    LeadTarget target;
    target.Set(layer, id);
    c->SetTarget(target);
    c->SetKind(kind);
    c->MoveWindow(window);
    c->show();
    // Entered in the document's list only when target, place and visibility are set. The
    // document's operations go through this list; the returned pointer is for the test to look at.
    doc.Windows().callouts.emplace_back(c);
    return c;
  }
  DocProfileReset profile;
  // Declared before the document and so destroyed after it, since the document keeps a pointer to
  // the hooks.
  LeadHooks hooks;
  CPuxDoc doc;
  PaintProbeLayer* layer = nullptr;
};

}  // namespace

TEST(LeadDlg, TheLineEndsAtTheNearestCornerThatLiesInTheOutput) {
  struct Case {
    RECT window;
    POINT anchor;
    RECT output;
    bool found;
    POINT edge;
  };
  const RECT view{0, 0, 300, 300};
  const Case cases[] = {
      // Right of and below the anchor: top-left.
      {RECT{150, 150, 250, 200}, POINT{100, 100}, view, true, POINT{150, 150}},
      // Left of and above: bottom-right.
      {RECT{10, 10, 60, 40}, POINT{100, 100}, view, true, POINT{60, 40}},
      // Top-left outside the view, top-right inside: the other vertical side.
      {RECT{-50, 150, 80, 200}, POINT{-100, 100}, view, true, POINT{80, 150}},
      // Both top corners outside, bottom-left inside: the first side with the other horizontal side.
      {RECT{150, -40, 250, 20}, POINT{100, -100}, RECT{0, 0, 300, 300}, true, POINT{150, 20}},
      // No tried corner inside.
      {RECT{-50, -50, 400, 400}, POINT{100, 100}, view, false, POINT{}},
  };
  for (const Case& c : cases) {
    // The edge is compared only when a corner was found; what it holds after a false result is
    // left open.
    POINT edge{-1, -1};
    EXPECT_EQ(ChooseLeaderEdge(c.window, c.anchor, c.output, edge), c.found);
    if (c.found) {
      EXPECT_EQ(edge, c.edge) << c.window.left << "," << c.window.top;
    }
  }
}

TEST(LeadDlg, TheInvalidatedBandFollowsTheLineStyle) {
  struct Case {
    int style;
    int halfWidth;
  };
  for (const Case& c : {Case{0, 2}, Case{3, 4}, Case{6, 5}, Case{9, 3}, Case{64, 3}}) {
    EXPECT_EQ(LeaderBandHalfWidth(c.style), c.halfWidth) << c.style;
  }
  LeadFixture f;
  TestCallout* callout = f.AddCallout(LEAD_INFO, 1, RECT{150, 150, 250, 200});
  BackgroundDisplayFlags flags = f.doc.DisplayFlags();
  flags.value[BDI_LEADER_STYLE] = 3;
  f.doc.SetInfoModeSettings(flags, false);
  callout->InvalidateLeader();
  flags.value[BDI_LEADER_STYLE] = 9;
  f.doc.SetInfoModeSettings(flags, false);
  callout->InvalidateLeader();
  // The width is worked out at the moment of the call from the style then in force, so the same
  // callout gives 4 and then 3. Exactly two entries also show that neither opening the callout nor
  // changing the settings invalidates a band.
  EXPECT_EQ(f.hooks.bands, (std::vector<int>{4, 3}));
}

TEST(LeadDlg, DrawingStoresTheAnchorAndEdgeAndDrawsTheLine) {
  LeadFixture f;
  TestCallout* callout = f.AddCallout(LEAD_INFO, 1, RECT{150, 150, 250, 200});
  f.doc.DrawLeaderLinesFor(f.layer, 1);
  EXPECT_EQ(callout->GetAnchorDevice(), (POINT{100, 100}));
  EXPECT_EQ(callout->GetEdgeDevice(), (POINT{150, 150}));
  EXPECT_EQ(f.hooks.clientDcs, 1);
  // (125, 125) is halfway between the anchor (100, 100) and the corner (150, 150).
  EXPECT_EQ(f.hooks.canvas.GetPixel(125, 125), RGB(0, 0, 0)) << "the default black leader";
  // A feature without an anchor draws nothing.
  f.layer->probe->hasAnchor = false;
  callout->SetTarget(callout->GetTarget());
  f.doc.DrawLeaderLinesFor(f.layer, 1);
  // The old corner (150, 150) must not linger, or a line that is no longer drawn would still have
  // an end.
  EXPECT_EQ(callout->GetEdgeDevice(), (POINT{0, 0}));
}

TEST(LeadDlg, KindSwitchesChooseTheCalloutsReached) {
  LeadFixture f;
  TestCallout* info = f.AddCallout(LEAD_INFO, 1, RECT{150, 150, 250, 200});
  TestCallout* measure = f.AddCallout(LEAD_MEASURE, 1, RECT{150, 150, 250, 200});
  TestCallout* profile = f.AddCallout(LEAD_PROFILE, 2, RECT{150, 150, 250, 200});
  BackgroundDisplayFlags flags = f.doc.DisplayFlags();
  flags.place[BDF_LEADER_INFO] = 0;  // the information kind
  f.doc.SetInfoModeSettings(flags, false);
  // An id of -1 stands for all features of the layer, so the callouts of features 1 and 2 are both
  // reached.
  f.doc.InvalidateLeaderLinesFor(f.layer, -1);
  EXPECT_EQ(f.hooks.bands.size(), 2u) << "the information kind is switched off, the others are not";

  // Recomputing reaches measuring and profile callouts of the feature, whatever the switches.
  f.doc.RecalcMeasureWindowsForIds(f.layer, {1, 2});
  // An information callout has nothing measured to refresh and is passed over, though its feature
  // 1 is in the list.
  EXPECT_TRUE(info->recalcs.empty());
  EXPECT_EQ(measure->recalcs.size(), 1u);
  EXPECT_EQ(profile->recalcs.size(), 1u);

  // Moving leaves the profile callout where it is and restores the leader flags.
  f.doc.MoveCalloutsBy(10, 5);
  // Windows at (150, 150) moved by (10, 5): left becomes 160 and top 155.
  EXPECT_EQ(info->GetWindowRect().left, 160);
  EXPECT_EQ(measure->GetWindowRect().top, 155);
  EXPECT_EQ(profile->GetWindowRect().left, 150);
  EXPECT_TRUE(info->IsLeaderShown());

  // The same id rule in the test function: -1 matches any feature of the layer, a given id only
  // its own, and null matches nothing.
  EXPECT_TRUE(CLeadDlg::IsFor(info, f.layer, -1));
  EXPECT_FALSE(CLeadDlg::IsFor(info, f.layer, 2));
  EXPECT_FALSE(CLeadDlg::IsFor(nullptr, f.layer, -1));
}

TEST(LeadDlg, PrintingNeedsAMapAnchorAndACornerOnThePage) {
  LeadFixture f;
  TestCallout* callout = f.AddCallout(LEAD_INFO, 1, RECT{150, 150, 250, 200});
  callout->SetMapRect(0, MapRect{1.5, 0.5, 2.0, 1.0});
  const VcTransform page = LeadTransform();
  // All three print runs share this sheet, so the two that must leave it white come before the one
  // that draws.
  vntest::Canvas paper(300, 300);
  CDC& dc = paper.dc;
  // The probe's drawer gives no map anchor: the -9999 mark prints nothing.
  callout->UpdateAnchor(page, RECT{0, 0, 300, 300});
  EXPECT_EQ(callout->GetMapAnchor().x, -9999.0);
  f.doc.PrintLeaderLines(&dc, page, RECT{0, 0, 300, 300});
  EXPECT_EQ(dc.GetPixel(125, 200), RGB(255, 255, 255));
  // The window's free rectangle is 150..200 across and 200..250 down; the anchor (100, 200) lies left of
  // it, so the line ends at the top-left corner.
  callout->SetMapAnchor(MapPoint{1.0, 1.0});
  // The page ends at x = 120 while the window's corners are at 150 and 200. The line would have
  // passed (110, 200), which is why that pixel is read.
  f.doc.PrintLeaderLines(&dc, page, RECT{0, 0, 120, 300});
  EXPECT_EQ(dc.GetPixel(110, 200), RGB(255, 255, 255)) << "no corner inside the page's clip";
  // Now the corner (150, 200) is on the page; the line runs level at y = 200 and crosses x = 125.
  f.doc.PrintLeaderLines(&dc, page, RECT{0, 0, 300, 300});
  EXPECT_EQ(dc.GetPixel(125, 200), RGB(0, 0, 0));
}

TEST(LeadDlg, ShownProfileMarkersAreRedDotsOnTheMap) {
  LeadFixture f;
  TestCallout* profile = f.AddCallout(LEAD_PROFILE, 1, RECT{150, 150, 250, 200});
  TestCallout* info = f.AddCallout(LEAD_INFO, 1, RECT{150, 150, 250, 200});
  profile->marker = MapPoint{0.5, 2.5};  // device (50, 50)
  info->marker = MapPoint{1.0, 2.0};     // an information window shows no marker
  vntest::Canvas map(300, 300);
  f.doc.DrawProfileAnchors(&map.dc, LeadTransform());
  EXPECT_EQ(profile->GetProfileMarkerDevice(), (POINT{50, 50}));
  EXPECT_EQ(map.Pixel(50, 50), RGB(255, 0, 0));
  // Where the information callout's marker would be: map (1.0, 2.0) is device (100, 100). It has a
  // marker to give, so the white pixel shows that the kind decides.
  EXPECT_EQ(map.Pixel(100, 100), RGB(255, 255, 255));
  // Eleven pixels around 50 reach from 45 to 55, so 56 is the first one outside.
  EXPECT_EQ(map.Pixel(56, 50), RGB(255, 255, 255)) << "an 11 x 11 dot";
}

TEST(LeadDlg, AnswersTheDocumentsEditQuestions) {
  LeadFixture f;
  TestCallout* callout = f.AddCallout(LEAD_MEASURE, 4, RECT{150, 150, 250, 200});
  // The questions go through the base type by which the document knows its callouts.
  CalloutWindow& window = *callout;
  EXPECT_EQ(window.GetLayer(), f.layer);
  EXPECT_EQ(window.GetFeatureId(), 4);
  EXPECT_TRUE(window.IsShownOnMap());
  MapRect r;
  // The result is false until a map rectangle has been set, so the caller can't take an unset one
  // for a real place.
  EXPECT_FALSE(window.GetMapRect(r)) << "no map rectangle yet";
  callout->SetMapRect(0, MapRect{1.5, 0.5, 2.0, 1.0});
  ASSERT_TRUE(window.GetMapRect(r));
  EXPECT_EQ(r.xmax, 2.0);
  window.RecalcMeasure();
  ASSERT_EQ(callout->recalcs.size(), 1u);
  // The callout passes on its own layer and id. The cast makes the pair's type match the recorded
  // one, which holds the base pointer.
  EXPECT_EQ(callout->recalcs[0], std::make_pair(static_cast<PuxData*>(f.layer), 4));
  callout->hide();
  EXPECT_FALSE(window.IsShownOnMap());
}

TEST(LeadDlg, TheDocumentFindsACalloutThroughItsHandle) {
  LeadFixture f;
  const POINT inside{200, 175};
  const POINT outside{20, 20};
  EXPECT_FALSE(f.doc.HasInfoWindow());
  TestCallout* measure = f.AddCallout(LEAD_MEASURE, 1, RECT{150, 150, 250, 200});
  EXPECT_FALSE(f.doc.HasInfoWindow()) << "a measuring window is no information window";
  // (200, 175) lies within the window's 150 to 250 by 150 to 200.
  EXPECT_FALSE(f.doc.IsPointClearOfWindows(inside));
  EXPECT_TRUE(f.doc.IsPointClearOfWindows(outside));
  EXPECT_EQ(f.doc.FindCalloutWindow(measure), measure);
  EXPECT_EQ(f.doc.FindOutputWindow(measure), measure);
  // Hiding is enough to free the point, although the callout stays in the document's list.
  measure->hide();
  EXPECT_TRUE(f.doc.IsPointClearOfWindows(inside)) << "hidden";
  // Placed in the corner, away from both test points.
  TestCallout* info = f.AddCallout(LEAD_INFO, 2, RECT{0, 0, 10, 10});
  EXPECT_TRUE(f.doc.HasInfoWindow());
  EXPECT_EQ(f.doc.FindCalloutWindow(info), info);
  // The search is by type of window: a callout's handle finds no title window, and a null handle
  // finds nothing at all.
  EXPECT_EQ(f.doc.FindTitleWindow(info), nullptr);
  EXPECT_EQ(f.doc.FindCalloutWindow(nullptr), nullptr);
}
