// Drawing Digital Map 2500 sheets into offscreen pictures: the default switches, names drawn once or for
// every feature, the sheet frame from corners or edge arcs, the print anchors and the sheet name.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/kkd/Kkd.h"
#include "formats/kkd/KkdDraw.h"
#include "platform/draw/Dc.h"
#include "support/KkdSheetFixture.h"

namespace ks = kkdsheet;

namespace {

constexpr COLORREF kKdLabel = 0xFF0000;
constexpr COLORREF kKdRed = 0x0000FF;
constexpr COLORREF kKdSalmon = 0x8080FF;
constexpr COLORREF kWhiteKd = 0xFFFFFF;

// The whole sheet (2,000 x 1,500 m) on 400 x 300 pixels; device = (east - west) / 5, (top - north) / 5.
struct KdCanvas : vntest::Canvas {
  VcTransform t;
  KkdDraw draw{nullptr, nullptr};
  KdCanvas() : Canvas(400, 300) {
    t.sx = t.sy = 0.2;
    t.ox = -ks::kWest * 0.2;
    t.oy = 300 + ks::kSouth * 0.2;
    t.outputDpi = 96;
    t.scaleDenominator = 10000;
  }
  void On(std::initializer_list<int> switches) {
    KkdDispInfo d = draw.GetKkdSettings();
    for (int s : switches) d.sw[s] = 1;
    draw.SetKkdSettings(d);
  }
  void Run(Kkd& layer, std::initializer_list<int> passes) {
    for (int p : passes) {
      draw.BeginDraw(&dc, t, All(), All());
      draw.Draw(&layer, p);
    }
  }
  // Device x and y of a sheet offset.
  static int X(double east) { return static_cast<int>(east / 5); }
  static int Y(double north) { return 300 - static_cast<int>(north / 5); }
};

// Pixels not white in the rectangle.
int KdInk(const vntest::Canvas& c, const RECT& r) { return (r.right - r.left) * (r.bottom - r.top) - c.Count(kWhiteKd, r); }

struct KdSheet {
  vntest::TempDir dir;
  std::string list;
  KdSheet() {
    list = dir.Write("5339.txt", "");
    dir.Write("gyousei/.keep", "");
  }
  void Put(const std::string& relative, const std::string& bytes) { dir.Write(relative, bytes); }
  void Load(Kkd& layer, int theme) { ASSERT_EQ(layer.LoadTheme(list.c_str(), theme), 1); }
};

// Polygon themes of square areas at the given east offsets (north 600, side 200), all of one class and
// each named by its attribute record.
void KdAreas(KdSheet& s, const char* stem, int cls, int code, const std::vector<double>& easts,
             const std::vector<std::vector<std::string>>& values, bool corners = false) {
  std::string arcs = corners ? ks::CornerHeader(static_cast<int>(easts.size())) : ks::Header(static_cast<int>(easts.size()));
  std::vector<std::string> polys, attrs;
  for (std::size_t i = 0; i < easts.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    arcs += ks::SquareArc(cls, 1, id, 600, easts[i], 200);
    polys.push_back(ks::Polygon(cls, id, {id}));
    attrs.push_back(ks::Attr(code, id, values[i]));
  }
  const std::string folder = std::string(stem) + "/" + stem;
  s.Put(folder + ".arc", arcs);
  s.Put(folder + ".pgn", ks::File(polys));
  s.Put(folder + ".atr", ks::File(attrs));
}

}  // namespace

// The default switches fill and outline the features but label nothing and draw no frame.
TEST(KkdDraw, DefaultsLabelNothingAndDrawNoFrame) {
  KdSheet s;
  KdAreas(s, "tatemono", 3500, 3500, {200, 1200}, {{"1", "庁舎"}, {"2", "駅舎"}}, true);
  Kkd layer;
  s.Load(layer, KKD_THEME_BUILDING);
  KdCanvas c;
  c.Run(layer, {0, 1});
  EXPECT_GT(c.Count(kKdSalmon), 1000);
  EXPECT_GT(c.Count(0x808080), 100);
  EXPECT_EQ(c.Count(kKdRed), 0);
  KdCanvas names;
  names.Run(layer, {2, 3, 4, 5});
  EXPECT_EQ(names.CountInk(), 0);
  KdCanvas framed;
  framed.On({KKD_SHEET_FRAME});
  framed.Run(layer, {1});
  // The right and bottom sides lie just outside the picture.
  EXPECT_EQ(framed.Count(kKdRed, RECT{0, 0, 400, 1}), 400) << "the frame through the corners";
  EXPECT_EQ(framed.Count(kKdRed, RECT{0, 0, 1, 300}), 300);
}

// Building names are drawn once per layer; water areas and blocks of one name each get theirs.
TEST(KkdDraw, AreaNamesOnceOrEach) {
  struct Case {
    const char* name;
    const char* stem;
    int theme, cls, sw;
    std::vector<std::vector<std::string>> values;
    bool second;
  };
  const std::vector<Case> cases = {
      {"buildings", "tatemono", KKD_THEME_BUILDING, 3500, KKD_BUILDING_NAME, {{"1", "庁舎"}, {"2", "庁舎"}}, false},
      {"water areas", "mizu", KKD_THEME_WATER, 5101, KKD_WATER_NAME, {{"池"}, {"池"}}, true},
      {"blocks", "gaiku", KKD_THEME_BLOCK, 1108, KKD_BLOCK_NUMBER,
       {{"13101", "001", "町", "１２"}, {"13101", "001", "町", "１２"}}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KdSheet s;
    KdAreas(s, k.stem, k.cls, k.cls, {200, 1200}, k.values);
    Kkd layer;
    s.Load(layer, k.theme);
    KdCanvas c;
    c.On({k.sw});
    c.Run(layer, {2});
    const RECT first{KdCanvas::X(150), KdCanvas::Y(850), KdCanvas::X(450), KdCanvas::Y(550)};
    const RECT second{KdCanvas::X(1150), KdCanvas::Y(850), KdCanvas::X(1450), KdCanvas::Y(550)};
    EXPECT_GT(KdInk(c, first), 0);
    EXPECT_EQ(KdInk(c, second) > 0, k.second);
    EXPECT_EQ(c.CountInk(), KdInk(c, first) + KdInk(c, second));
  }
}

// A road whose name is carried by 20 arcs is labelled once per drawing of the layer.
TEST(KkdDraw, RoadNamedOnManyArcsOnce) {
  auto inkOf = [](int arcs) {
    KdSheet s;
    std::string file = ks::Header(arcs), attrs = ks::Header(arcs);
    for (int i = 1; i <= arcs; ++i) {
      file += ks::Arc(2110, 1, i, {{60.0 * i, 100}, {60.0 * i, 1900}});
      attrs += ks::Attr(2110, i, {"国道"});
    }
    s.Put("road/roadntwk.arc", file);
    s.Put("road/road.atr", attrs);
    Kkd layer;
    s.Load(layer, KKD_THEME_ROAD);
    KdCanvas c;
    c.On({KKD_ROAD_NAME});
    c.Run(layer, {3});
    return c.CountInk();
  };
  const int one = inkOf(1);
  EXPECT_GT(one, 10);
  EXPECT_EQ(inkOf(20), one);
}

// Without corners the frame is drawn from the edge arcs (line kind 5) of classes 1101, 1103, 1104 and
// 1106, never 1102; a layer without arcs draws nothing in the line pass, not even the frame.
TEST(KkdDraw, FrameFromEdgeArcs) {
  KdSheet s;
  const int classes[] = {1101, 1102, 1103, 1104, 1106};
  std::string arcs = ks::Header(6);
  for (int i = 0; i < 5; ++i) arcs += ks::Arc(classes[i], 5, i + 1, {{100, 100 + 300.0 * i}, {1400, 100 + 300.0 * i}});
  arcs += ks::Arc(9999, 1, 6, {{700, 1900}, {800, 1900}});
  s.Put("gyousei/gyousei.arc", arcs);
  s.Put("gyousei/tyome.pgn", ks::File({}));
  s.Put("gyousei/tyome.atr", ks::File({}));
  Kkd layer;
  s.Load(layer, KKD_THEME_TOWN);
  KdCanvas off;
  off.Run(layer, {1});
  EXPECT_EQ(off.CountInk(), 0) << "edge arcs are no data";
  KdCanvas c;
  c.On({KKD_SHEET_FRAME});
  c.Run(layer, {1});
  for (int i = 0; i < 5; ++i) {
    const int x = KdCanvas::X(100 + 300.0 * i);
    EXPECT_EQ(c.Count(kKdRed, RECT{x - 1, 50, x + 2, 250}) > 0, classes[i] != 1102) << classes[i];
  }

  KdSheet points;
  points.Put("others/others.arc", ks::CornerHeader(0));
  points.Put("others/tetudou.atr", ks::File({}));
  points.Put("others/zyouti.pgn", ks::File({}));
  points.Put("others/zyouti.atr", ks::File({}));
  points.Put("others/eki.pnt", ks::File({ks::Point(2420, 1, 700, 1000)}));
  points.Put("others/eki.atr", ks::File({ks::Attr(2420, 1, {"中央駅"})}));
  Kkd stations;
  points.Load(stations, KKD_THEME_OTHERS);
  ASSERT_TRUE(stations.HasCorners());
  KdCanvas p;
  p.On({KKD_SHEET_FRAME, KKD_STATION_NAME});
  p.Run(stations, {1});
  EXPECT_EQ(p.CountInk(), 0);
  p.Run(stations, {4});
  EXPECT_GT(p.CountInk(), 0) << "the station's name";
}

// In print output names stand at the anchors DrawLabels stored; without one (-9999) nothing is drawn.
TEST(KkdDraw, PrintLabelsNeedStoredAnchors) {
  KdSheet s;
  KdAreas(s, "mizu", 5105, 5105, {200}, {{"池"}});
  s.Put("road/roadntwk.arc", ks::File({ks::Arc(2110, 1, 1, {{300, 100}, {300, 1900}})}));
  s.Put("road/road.atr", ks::File({ks::Attr(2110, 1, {"国道"})}));
  Kkd water, road;
  s.Load(water, KKD_THEME_WATER);
  s.Load(road, KKD_THEME_ROAD);
  KdCanvas c;
  c.On({KKD_WATER_NAME, KKD_ROAD_NAME});
  c.t.printing = 1;
  c.Run(water, {2});
  c.Run(road, {3});
  EXPECT_EQ(c.CountInk(), 0);
  EXPECT_EQ(water.Polygon(1).labelX, kKkdNoLabel);
  c.draw.DrawLabels(&water, c.t, c.All());
  c.draw.DrawLabels(&road, c.t, c.All());
  EXPECT_NE(water.Polygon(1).labelX, kKkdNoLabel);
  EXPECT_NE(road.Arc(1).labelX, kKkdNoLabel);
  c.Run(water, {2});
  const int waterInk = c.CountInk();
  EXPECT_GT(waterInk, 0);
  c.Run(road, {3});
  EXPECT_GT(c.CountInk(), waterInk);
}

// The sheet name stands in the middle of the visible part of the sheet, and not at all when that part is
// too narrow to hold it clear of the window's edge.
TEST(KkdDraw, SheetNameDroppedAtTheEdge) {
  KdSheet s;
  KdAreas(s, "tatemono", 3500, 3500, {200}, {{"1", "庁舎"}});
  Kkd layer;
  s.Load(layer, KKD_THEME_BUILDING);
  KdCanvas c;
  c.On({KKD_SHEET_NAME});
  c.Run(layer, {5});
  EXPECT_GT(c.Count(kKdLabel, RECT{150, 120, 250, 180}), 0);
  KdCanvas edge;
  edge.On({KKD_SHEET_NAME});
  edge.t.ox -= 390;  // 10 pixels of the sheet left at the window's left edge
  edge.Run(layer, {5});
  EXPECT_EQ(edge.CountInk(), 0);
  edge.t.ox += 200;
  edge.Run(layer, {5});
  EXPECT_GT(edge.Count(kKdLabel), 0);
}
