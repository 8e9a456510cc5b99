// The drawer base: redraw after a selection change, multi-line labels, marker circles and edit marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "view/AppSettings.h"
#include "view/PuxDraw.h"
#include "view/PuxDrawHost.h"

namespace {

// Stands in for the map view: it counts the drawer's requests, collects the rectangles to repaint
// and answers queries from plain fields that a test can set.
class FakeDrawHost : public PuxDrawHost {
 public:
  bool moved = false;
  bool first = true;
  int kind = 2;
  int joinedRows = 0;
  int cacheDirty = 0;
  int fullRedraw = 0;
  int invalidateView = 0;
  int updates = 0;
  std::vector<MapRect> invalidated;
  std::vector<MapRect> changed;
  // Every device context handed out draws on this one bitmap, so pixels can be read back after the
  // context is gone. It must outlive those contexts.
  CBitmap canvas;
  int dcs = 0;

  FakeDrawHost() { canvas.CreateColor(100, 100); }
  void ClearViewMoved() override { moved = false; }
  bool WasViewMoved() const override { return moved; }
  // The caller owns the returned context. The counter lets a test prove that no drawing was
  // attempted at all.
  std::unique_ptr<CDC> GetPreparedClientDC() override {
    ++dcs;
    auto dc = std::make_unique<CDC>();
    dc->CreateCompatibleDC();
    dc->SelectObject(&canvas);
    return dc;
  }
  void SetFullRedraw() override { ++fullRedraw; }
  void InvalidateView() override { ++invalidateView; }
  // Appends, so rectangles from several calls add up until the host is destroyed;
  // CollectChangedRects, by contrast, replaces the caller's list.
  void InvalidateLayersInRects(const std::vector<MapRect>& rects) override {
    invalidated.insert(invalidated.end(), rects.begin(), rects.end());
  }
  void UpdateView() override { ++updates; }
  void MarkLayerCacheDirty() override { ++cacheDirty; }
  bool IsFirstUserLayer(const PuxData*) const override { return first; }
  int GetGeometryKind(const PuxData*) const override { return kind; }
  int GetJoinedRecordCount(const PuxData*) const override { return joinedRows; }
  void CollectChangedRects(PuxData*, std::vector<MapRect>& rects) override { rects = changed; }
  void PassTransformToLayer(PuxData*, double, double, double, double) override {}
};

// Installs the host on construction and puts the previous one back on destruction, so a failed
// assertion that leaves the test early cannot leave a dead host installed.
struct InstalledHost {
  FakeDrawHost host;
  PuxDrawHost* previous;
  InstalledHost() { previous = InstallPuxDrawHost(&host); }
  ~InstalledHost() { InstallPuxDrawHost(previous); }
};

// Records the no-shift value of each draw.
class RecordingDraw : public PuxDraw {
 public:
  // Sets a one-to-one transform with the y axis flipped: device y is 100 minus map y, so map (20,
  // 80) lands on device (20, 20). Redraw and the marker calls then have a transform to work with.
  RecordingDraw() : PuxDraw(nullptr, nullptr) {
    VcTransform t;
    t.sx = 1;
    t.sy = 1;
    t.oy = 100;
    BeginDraw(nullptr, t, RECT{0, 0, 100, 100}, RECT{0, 0, 100, 100});
  }
  std::vector<int> draws;
  bool translucent = false;
  // Draws nothing and logs the no-shift value in force, so the list shows how many passes ran and
  // in which order.
  void Draw() override { draws.push_back(GetNoShift()); }
  bool UsesTranslucentFill() const override { return translucent; }
};

}  // namespace

// The direct path calls Draw twice and resets the no-shift value to 0 afterwards. It still marks
// the layer cache dirty, since the cached picture no longer matches the view.
TEST(PuxDraw, AnOpaqueFirstLayerIsRedrawnStraightIntoTheView) {
  InstalledHost h;
  RecordingDraw draw;
  draw.Redraw(nullptr);
  EXPECT_EQ(draw.draws, (std::vector<int>{1, 2})) << "deselected features, then selected ones";
  EXPECT_EQ(draw.GetNoShift(), 0);
  EXPECT_EQ(h.host.cacheDirty, 1);
  EXPECT_EQ(h.host.fullRedraw, 1) << "the next paint rebuilds the cache";
  EXPECT_EQ(h.host.invalidateView, 0) << "the rest of the map is not repainted";
  EXPECT_TRUE(h.host.invalidated.empty());

  // Not the first layer: the changed rectangles are repainted so that layers above come back.
  h.host.first = false;
  h.host.changed = {MapRect{1, 2, 3, 4}};
  draw.Redraw(nullptr);
  // Equality with the changed list also shows that the first redraw contributed no rectangles, as
  // the host only appends.
  EXPECT_EQ(h.host.invalidated, h.host.changed);
}

// Each case makes the layer unfit for drawing over what is already in the view. Redraw must then
// make no Draw call and invalidate the whole view once instead.
TEST(PuxDraw, TranslucentOrAnnotationLayersGoThroughTheCache) {
  struct Case {
    const char* what;
    std::function<void(RecordingDraw&, FakeDrawHost&)> set;
  };
  const Case cases[] = {
      {"translucent class colours",
       [](RecordingDraw& d, FakeDrawHost&) {
         VectorDispInfo disp = d.GetDisplaySettings();
         disp.displayFlags |= VDD_RANK;
         d.SetDisplaySettings(disp);
         // Being translucent is what matters, not being classified: the same flag with the default
         // alpha is drawn straight further down.
         d.CreateRankSettings().alpha = 128;
       }},
      {"translucent charts",
       [](RecordingDraw& d, FakeDrawHost&) {
         VectorDispInfo disp = d.GetDisplaySettings();
         disp.displayFlags |= VDD_CHART;
         d.SetDisplaySettings(disp);
         GraphStyle g;
         g.alpha = 200;
         d.SetChartSettings(g);
       }},
      {"translucent fill", [](RecordingDraw& d, FakeDrawHost&) { d.translucent = true; }},
      {"selected only", [](RecordingDraw& d, FakeDrawHost&) { d.SetSelectedOnly(true); }},
      {"annotation below others",
       [](RecordingDraw&, FakeDrawHost& host) {
         // The case sets both conditions, an annotation layer and a position that is not first.
         host.kind = 5;
         host.first = false;
       }},
  };
  // A fresh host and drawer for each case, so the counters start at zero and no setting carries
  // over.
  for (const Case& k : cases) {
    InstalledHost h;
    RecordingDraw draw;
    k.set(draw, h.host);
    draw.Redraw(nullptr);
    EXPECT_TRUE(draw.draws.empty()) << k.what;
    EXPECT_EQ(h.host.invalidateView, 1) << k.what;
    EXPECT_EQ(h.host.cacheDirty, 1) << k.what;
  }
  // An opaque classification is drawn straight.
  InstalledHost h;
  RecordingDraw draw;
  VectorDispInfo disp = draw.GetDisplaySettings();
  disp.displayFlags |= VDD_RANK;
  draw.SetDisplaySettings(disp);
  draw.CreateRankSettings();
  draw.Redraw(nullptr);
  EXPECT_EQ(draw.draws.size(), 2u);
  // A refresh that moved the view leaves the rest to the repaint.
  h.host.moved = true;
  // Raises the flag from inside the refresh hook, so the view counts as moved after the refresh
  // whatever Redraw did with the flag before it.
  struct MovingDraw : RecordingDraw {
    FakeDrawHost* host = nullptr;
    void RefreshLayerWindows(vn::CDialog*) override { host->moved = true; }
  } moving;
  // Must be set before Redraw, because the hook uses the pointer without checking it.
  moving.host = &h.host;
  moving.Redraw(nullptr);
  EXPECT_TRUE(moving.draws.empty());
}

TEST(PuxDraw, MultiLineLabels) {
  using Lines = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(PuxDraw::TextLinePositions(100, "a;b;c", 1, 14), (Lines{{86, "a"}, {100, "b"}, {114, "c"}}));
  EXPECT_EQ(PuxDraw::TextLinePositions(100, "a;b;c", 2, 14), (Lines{{72, "a"}, {86, "b"}, {100, "c"}}));
  EXPECT_EQ(PuxDraw::TextLinePositions(100, "a;b;c", 0, 14), (Lines{{100, "a"}, {114, "b"}, {128, "c"}}));
  // Half of 15 is cut to 7, so the first line is at 93 and the second at 93 + 15 = 108.
  EXPECT_EQ(PuxDraw::TextLinePositions(100, "a;b", 1, 15), (Lines{{93, "a"}, {108, "b"}})) << "d / 2 in integers";
  EXPECT_EQ(PuxDraw::TextLinePositions(100, "one", 2, 14), (Lines{{100, "one"}}));
  EXPECT_TRUE(PuxDraw::TextLinePositions(100, "", 1, 14).empty());
  // Eleven parts give ten lines; the rest are dropped.
  EXPECT_EQ(PuxDraw::TextLinePositions(0, "1;2;3;4;5;6;7;8;9;10;11", 0, 10).size(), 10u);
  EXPECT_EQ(PuxDraw::TextLinePositions(0, "\"x;y\";z", 0, 10), (Lines{{0, "x;y"}, {10, "z"}}))
      << "a quoted part keeps its separators";
  std::string longText(1500, 'a');
  // A long line is cut to 1023 characters rather than refused.
  EXPECT_EQ(PuxDraw::TextLinePositions(0, longText.c_str(), 0, 10)[0].second.size(), 1023u);
}

TEST(PuxDraw, MarkersAreMagentaCirclesUntilCleared) {
  InstalledHost h;
  RecordingDraw draw;
  draw.ShowMarkers({});
  EXPECT_EQ(h.host.dcs, 0) << "an empty list does nothing";
  draw.ShowMarkers({MapPoint{50, 50}});
  EXPECT_EQ(h.host.dcs, 1);
  // The circle (42, 42)-(59, 59) around device (50, 50), two pixels wide.
  EXPECT_EQ(h.host.canvas.GetPixel(42, 50), 0xFF00FFu);
  EXPECT_EQ(h.host.canvas.GetPixel(50, 50), 0xFFFFFFu) << "hollow";
  draw.ClearMarkers();
  // A marker is a point, so its map rectangle has no width or height. Clearing must both
  // invalidate it and ask for an update.
  EXPECT_EQ(h.host.invalidated, (std::vector<MapRect>{MapRect{50, 50, 50, 50}}));
  EXPECT_EQ(h.host.updates, 1);
  EXPECT_TRUE(draw.GetMarkers().empty());
}

// Checks radii by the leftmost pixel of a circle. On the screen, radius 4 around x 50 reaches 46
// and leaves 45 white; for printing, radius 8 around x 20 reaches 12.
TEST(PuxDraw, EditMarksUseTheSettingsColoursAndScaleWhilePrinting) {
  AppSettings s;
  // COLORREF keeps red in the lowest byte, so this is pure red.
  s.bendColor = 0x0000FF;
  s.bendStyle = 0;
  AppSettings* previous = InstallAppSettings(&s);
  CBitmap bm;
  bm.CreateColor(100, 100);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bm);
  RecordingDraw draw;
  // The constructor started drawing with no device context, so drawing is begun again with a real
  // one and the same transform.
  draw.BeginDraw(&dc, *draw.GetTransform(), RECT{0, 0, 100, 100}, RECT{0, 0, 100, 100});
  draw.PrepareColours();
  EXPECT_EQ(draw.GetBendColor(), 0x0000FFu);
  draw.DrawBendMark(MapPoint{50, 50});  // circle of radius 4 on the screen
  EXPECT_EQ(bm.GetPixel(46, 50), 0x0000FFu);
  EXPECT_EQ(bm.GetPixel(45, 50), 0xFFFFFFu);

  VcTransform t = *draw.GetTransform();
  // Printing at this resolution doubles the mark, so the radius 4 used on the screen becomes 8.
  t.printing = 2;
  t.outputDpi = 218;
  draw.BeginDraw(&dc, t, RECT{0, 0, 100, 100}, RECT{0, 0, 100, 100});
  draw.DrawEditMark(MapPoint{20, 80}, 0, 0x00FF00);  // circle of radius r(4) = 8
  EXPECT_EQ(bm.GetPixel(12, 20), 0x00FF00u);
  draw.SetOneColor(true);
  // The mark colours are worked out here, not when the mode is set, so the call has to be repeated
  // after SetOneColor.
  draw.PrepareColours();
  EXPECT_EQ(draw.GetBendColor(), 0x80C080u);
  EXPECT_EQ(draw.GetNodeColor(), 0x80C080u);
  // The installed settings are a local object, so the previous pointer must be back before the
  // function returns.
  InstallAppSettings(previous);
}

// Each setter returns true only if the new record differs from the stored one. The previous
// display settings move on only with a real change, so storing the same record twice does not lose
// them.
TEST(PuxDraw, SettingsAreStoredOnlyWhenTheyChange) {
  InstalledHost h;
  RecordingDraw draw;
  VectorDispInfo disp = draw.GetDisplaySettings();
  disp.pointMark = 5;
  EXPECT_TRUE(draw.SetDisplaySettings(disp));
  VectorDispInfo changed = disp;
  changed.pointMark = 6;
  EXPECT_TRUE(draw.SetDisplaySettings(changed));
  EXPECT_EQ(draw.GetPreviousDisplaySettings().pointMark, 5);
  EXPECT_FALSE(draw.SetDisplaySettings(changed));
  EXPECT_EQ(draw.GetPreviousDisplaySettings().pointMark, 5) << "the previous copy is left";

  // A new label font copies the whole old record first.
  FontRecord font = changed.labelFont;
  font.lf.lfHeight = -20;
  EXPECT_TRUE(draw.SetLabelFont(font));
  EXPECT_EQ(draw.GetPreviousDisplaySettings(), changed);
  EXPECT_FALSE(draw.SetLabelFont(font));

  GraphStyle chart;
  EXPECT_FALSE(draw.SetChartSettings(chart));
  chart.alpha = 100;
  EXPECT_TRUE(draw.SetChartSettings(chart));

  // No classification: nothing stored, nothing made.
  EXPECT_FALSE(draw.SetRankSettings(RankStyle()));
  draw.ResetRankSettings();
  EXPECT_EQ(draw.GetRankSettings(), nullptr);
  // Switches the chart source to 1 but must not create a classification record where there is
  // none.
  draw.InvalidateRankAndChart();
  EXPECT_EQ(draw.GetChartSettings().source, 1) << "charts read the attached table";
  EXPECT_EQ(draw.GetRankSettings(), nullptr);

  // A polygon layer with an attached table starts with style 0, classifying by the table.
  h.host.kind = 3;
  h.host.joinedRows = 4;
  RankStyle& rank = draw.CreateRankSettings();
  EXPECT_EQ(rank.style, 0);
  EXPECT_EQ(rank.source, 1);
  // An exact copy counts as no change; altering one field is enough to have it stored.
  RankStyle other = rank;
  EXPECT_FALSE(draw.SetRankSettings(other));
  other.unmatch = 1;
  EXPECT_TRUE(draw.SetRankSettings(other));
  draw.ResetRankSettings();
  EXPECT_EQ(draw.GetRankSettings()->unmatch, 0);
  EXPECT_EQ(draw.GetRankSettings()->style, 0) << "the polygon variant";
  // A second drawer is needed because the defaults depend on the host's layer kind and joined row
  // count at the time the record is made.
  RecordingDraw lineDraw;
  h.host.kind = 2;
  h.host.joinedRows = 0;
  EXPECT_EQ(lineDraw.CreateRankSettings().style, 1);
  EXPECT_EQ(lineDraw.GetRankSettings()->source, 0);
  lineDraw.InvalidateRankAndChart();
  EXPECT_EQ(lineDraw.GetRankSettings()->source, 1);
}

// Mark codes run from 1 to 20 and anything outside gives 0. The table is checked first with the
// normal colours, then in one-colour mode.
TEST(PuxDraw, MarkColourTable) {
  AppSettings settings;
  const auto installed = vntest::ScopedSet(InstallAppSettings, &settings);
  settings.bendColor = 0x010203;
  settings.tnodeColor = 0x040506;
  RecordingDraw draw;
  draw.PrepareColours();
  // Code i is at index i - 1. The settings' bend colour shows up at code 6 and the tnode colour at
  // code 9.
  const COLORREF normal[20] = {0x808080, 0x80C080, 0xFF00FF, 0x008000, 0x000000, 0x010203, 0x0000FF,
                               0x0000FF, 0x040506, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
                               0x000000, 0xFF0000, 0x0000FF, 0xC0C0C0, 0,        0x808080};
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(draw.GetMarkColour(i), normal[i - 1]) << i;
  EXPECT_EQ(draw.GetMarkColour(0), 0u);
  EXPECT_EQ(draw.GetMarkColour(21), 0u);
  draw.SetSingleColour(0x123456);
  draw.SetOneColor(true);
  draw.PrepareColours();
  for (int i = 1; i <= 20; ++i) {
    // Codes 3 and 19 keep their normal values in one-colour mode; the other eighteen take the
    // single colour.
    const COLORREF expected = i == 3 ? 0xFF00FF : i == 19 ? 0 : 0x123456;
    EXPECT_EQ(draw.GetMarkColour(i), expected) << i;
  }
}

TEST(PuxDraw, SymbolMarginsCoverTheOldAndNewSettings) {
  // A drawer whose marks reach as far as the point mark code says.
  struct MarginDraw : RecordingDraw {
    // Left and right repeat the point mark code, so the resulting margins reveal which settings
    // they were computed from.
    RECT GetSymbolMarginsFor(const VectorDispInfo& disp, bool) const override {
      return RECT{disp.pointMark, 1, disp.pointMark, 2};
    }
  } draw;
  RECT r{};
  draw.GetSymbolMargins(r, false);
  EXPECT_EQ(r.left, draw.GetDisplaySettings().pointMark);
  VectorDispInfo big = draw.GetDisplaySettings();
  big.pointMark = 30;
  draw.SetDisplaySettings(big);
  // Storing big and then small leaves 30 in the previous copy and 10 in the current one, so the
  // larger value can only come from the old settings.
  VectorDispInfo small = big;
  small.pointMark = 10;
  draw.SetDisplaySettings(small);
  draw.GetSymbolMarginsForChange(r);
  EXPECT_EQ(r, (RECT{30, 1, 30, 2})) << "the larger of old and new";
  // The first call also brought the previous copy up to date, so asking again covers only the
  // current margin of 10.
  draw.GetSymbolMarginsForChange(r);
  EXPECT_EQ(r, (RECT{10, 1, 10, 2})) << "the previous copy has caught up";
}
