// Reading Digital Map 2500 sheets the tests write: the list file's themes, headers, arcs, polygons, points,
// attribute records with their item names and links, the sheet folder, rings as device points, the
// conversion to degrees and snapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/kkd/Kkd.h"
#include "support/KkdSheetFixture.h"

namespace ks = kkdsheet;

namespace {

// A sheet folder beside its list file, with the "gyousei" folder that marks it.
struct KrSheet {
  vntest::TempDir dir;
  std::string list;
  explicit KrSheet(const std::string& folder = "") {
    list = dir.Write("sheet.txt", "gyousei\\si_tyo.pgn\n");
    dir.Write(folder + "gyousei/.keep", "");
  }
  void Put(const std::string& relative, const std::string& bytes) { dir.Write(relative, bytes); }
};

std::vector<std::string> KrSj(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* s : utf8) out.push_back(vntest::Sj(s));
  return out;
}

// A road theme of the given arc and attribute files.
int KrLoadRoad(KrSheet& s, Kkd& layer, const std::string& arcs, const std::string& attrs = ks::File({})) {
  s.Put("road/roadntwk.arc", arcs);
  s.Put("road/road.atr", attrs);
  return layer.LoadTheme(s.list.c_str(), KKD_THEME_ROAD);
}

}  // namespace

// Each line is a path whose file name (folder and extension off, "\" and "/" both separating, never the
// second byte of a two-byte character) selects a theme without regard to case; themes come in table
// order, once each.
TEST(KkdThemeList, NamesSelectThemesInTableOrder) {
  struct Case {
    const char* name;
    std::string lines;
    std::vector<int> themes;
  };
  const std::vector<Case> cases = {
      {"three lines, two themes", "gyousei\\si_tyo.pgn\nroad\\road.atr\nROAD\\roadntwk.arc\n",
       {KKD_THEME_ROAD, KKD_THEME_CITY}},
      {"a word without extension keeps its line end", "road\n", {}},
      {"slashes and case", "x/MIZU/Mizu.ARC\nx/gaiku/GAIKU.pgn\n", {KKD_THEME_BLOCK, KKD_THEME_WATER}},
      {"a folder ending in a trail byte 0x5C", vntest::Sj("ソ") + "\\tatemono.atr\n", {KKD_THEME_BUILDING}},
      {"a trail byte 0x5C inside the name", "a" + vntest::Sj("ソ") + "road.atr\n", {}},
      {"every selectable theme", "r.x\\road.a\nt\\tatemono.a\ns\\si_tyo.a\nt\\tyome.a\ng\\gaiku.a\no\\others.a\nm\\mizu.a\n",
       {3, 7, 0, 1, 2, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string list = dir.Write("list.txt", c.lines);
    std::vector<int> themes = {99};
    EXPECT_TRUE(ReadKkdThemeList(list.c_str(), themes));
    EXPECT_EQ(themes, c.themes);
  }
}

TEST(KkdThemeList, MissingListIsReported) {
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  std::vector<int> themes;
  EXPECT_FALSE(ReadKkdThemeList((dir.Path() + "/none.txt").c_str(), themes));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(themes.empty());
}

// 11 fields give the extent and no corners, 16 the corners and their box, any other count fails.
TEST(KkdRead, HeaderFieldCounts) {
  const std::string arcs = ks::Arc(2110, 1, 1, {{100, 200}, {300, 400}});
  {
    KrSheet s;
    Kkd layer;
    ASSERT_EQ(KrLoadRoad(s, layer, ks::Header(1) + arcs), 1);
    const MapRect& e = layer.GetExtent();
    EXPECT_DOUBLE_EQ(e.xmin, ks::kWest);
    EXPECT_DOUBLE_EQ(e.ymin, ks::kSouth);
    EXPECT_DOUBLE_EQ(e.xmax, ks::kWest + ks::kWidth);
    EXPECT_DOUBLE_EQ(e.ymax, ks::kSouth + ks::kHeight);
    EXPECT_FALSE(layer.HasCorners());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(layer.Corner(i).x, 0.0);
    EXPECT_EQ(layer.GetPlaneZone(), 9);
    // Record coordinates are offsets from the lower-left corner.
    ASSERT_EQ(layer.ArcCount(), 1);
    EXPECT_DOUBLE_EQ(layer.Arc(1).points[0].x, ks::kWest + 200);
    EXPECT_DOUBLE_EQ(layer.Arc(1).points[0].y, ks::kSouth + 100);
  }
  {
    KrSheet s;
    Kkd layer;
    ASSERT_EQ(KrLoadRoad(s, layer, ks::CornerHeader(1) + arcs), 1);
    ASSERT_TRUE(layer.HasCorners());
    const double e0 = ks::kWest, e1 = ks::kWest + ks::kWidth, n0 = ks::kSouth, n1 = ks::kSouth + ks::kHeight;
    const MapPoint want[4] = {{e0, n0}, {e0, n1}, {e1, n1}, {e1, n0}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(layer.Corner(i + 1).x, want[i].x) << i;
      EXPECT_DOUBLE_EQ(layer.Corner(i + 1).y, want[i].y) << i;
    }
    const MapRect& e = layer.GetExtent();
    EXPECT_DOUBLE_EQ(e.xmin, e0);
    EXPECT_DOUBLE_EQ(e.ymax, n1);
  }
  for (const std::string& bad : {ks::Header(1).substr(0, ks::Header(1).size() - 1) + ",x\n",
                                 "XH" + ks::Header(1).substr(2)}) {
    KrSheet s;
    Kkd layer;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(KrLoadRoad(s, layer, bad + arcs), 0) << bad;
    EXPECT_TRUE(boxes.Boxes().empty()) << "a broken header fails without a box of its own";
  }
}

// An arc keeps only its lines of two fields and is dropped below two points; a polygon naming only that
// arc keeps an empty arc list. Polygon entries are table indices, negative for arcs walked backwards.
TEST(KkdRead, ArcsAndPolygonEntries) {
  KrSheet s;
  std::string arcs = ks::Header(6);
  arcs += "L1108,1,9,3\n10,10\nbad\n1,2,3\n";  // one valid point of three
  for (int id : {17, 3, 12, 5, 8}) arcs += ks::SquareArc(1108, 1, id, id, id, 10);
  s.Put("gaiku/gaiku.arc", arcs);
  s.Put("gaiku/gaiku.pgn", ks::File({ks::Polygon(1108, 2, {-17, 3, 99}), ks::Polygon(1108, 1, {9})}));
  s.Put("gaiku/gaiku.atr", ks::File({}));
  Kkd layer;
  ASSERT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_BLOCK), 1);
  ASSERT_EQ(layer.ArcCount(), 5);
  std::vector<int> ids;
  for (int i = 1; i <= layer.ArcCount(); ++i) ids.push_back(layer.Arc(i).id);
  EXPECT_EQ(ids, (std::vector<int>{3, 5, 8, 12, 17}));
  ASSERT_EQ(layer.PolygonCount(), 2);
  // Sorted by id: polygon 1 first.
  EXPECT_EQ(layer.Polygon(1).id, 1);
  EXPECT_TRUE(layer.Polygon(1).arcs.empty());
  EXPECT_EQ(layer.Polygon(2).arcs, (std::vector<int>{-5, 1}));
  EXPECT_EQ(layer.PolygonPointCount(layer.Polygon(2)), 10);
  // The polygon's box is the union of its arcs' boxes.
  EXPECT_DOUBLE_EQ(layer.Polygon(2).box.xmin, ks::kWest + 3);
  EXPECT_DOUBLE_EQ(layer.Polygon(2).box.xmax, ks::kWest + 27);
  EXPECT_EQ(layer.GetName(), vntest::Sj("sheet（街区）"));
  EXPECT_EQ(layer.GetDatum(), DATUM_JGD2000);
  EXPECT_EQ(layer.GetCoordSystem(), COORD_PLANE);
  EXPECT_EQ(layer.GetGeomType(), GEOM_NONE);
}

// A file may hold more records than its header announces: they are all read. A count the file cannot
// hold fails the theme.
TEST(KkdRead, RecordCountsAgainstTheFile) {
  struct Case {
    const char* name;
    int arcsAnnounced;
    int attrsAnnounced;
    int result;
  };
  for (const Case& c : {Case{"fewer announced", 1, 1, 1}, Case{"as many", 3, 3, 1},
                        Case{"arcs past the end of the file", 1000000, 3, 0},
                        Case{"attributes past the end of the file", 3, 1000000, 0}}) {
    SCOPED_TRACE(c.name);
    KrSheet s;
    std::string arcs = ks::Header(c.arcsAnnounced);
    std::string attrs = ks::Header(c.attrsAnnounced);
    for (int id = 1; id <= 3; ++id) {
      arcs += ks::Arc(2110, 1, id, {{0, 0}, {10.0 * id, 10}});
      attrs += ks::Attr(2110, id, {"道"});
    }
    Kkd layer;
    EXPECT_EQ(KrLoadRoad(s, layer, arcs, attrs), c.result);
    if (c.result != 1) continue;
    EXPECT_EQ(layer.ArcCount(), 3);
    EXPECT_EQ(layer.Attributes(KKD_ELEM_LINE).size(), 3u);
    for (int i = 1; i <= layer.ArcCount(); ++i) EXPECT_NE(layer.Arc(i).attr, nullptr) << i;
  }
  // The same for polygons, points and attributes alone.
  KrSheet s;
  s.Put("others/others.arc", ks::File({ks::SquareArc(6200, 1, 1, 0, 0, 10)}));
  s.Put("others/tetudou.atr", ks::File({ks::Attr(2300, 1, {"線"}), ks::Attr(2300, 2, {"線"})}, 1));
  s.Put("others/zyouti.pgn", ks::File({ks::Polygon(6200, 1, {1}), ks::Polygon(6200, 2, {-1})}, 1));
  s.Put("others/zyouti.atr", ks::File({ks::Attr(6200, 1, {"公園"})}));
  s.Put("others/eki.pnt", ks::File({ks::Point(2420, 1, 5, 5), ks::Point(2420, 2, 6, 6)}, 1));
  s.Put("others/eki.atr", ks::File({ks::Attr(2420, 2, {"駅"})}));
  Kkd layer;
  ASSERT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_OTHERS), 1);
  EXPECT_EQ(layer.PolygonCount(), 2);
  EXPECT_EQ(layer.PointCount(), 2);
  EXPECT_EQ(layer.Attributes(KKD_ELEM_LINE).size(), 2u);
}

// Record 1108 of the block attributes turns full-width values from the fourth on into their one-byte
// forms; other records keep theirs. Item names follow the theme and the longest record.
TEST(KkdRead, AttributeValuesAndItemNames) {
  KrSheet s;
  s.Put("gaiku/gaiku.arc", ks::File({ks::SquareArc(1108, 1, 1, 0, 0, 10)}));
  s.Put("gaiku/gaiku.pgn", ks::File({ks::Polygon(1108, 1, {1}), ks::Polygon(1107, 2, {1})}));
  s.Put("gaiku/gaiku.atr", ks::File({ks::Attr(1108, 1, {"13101", "001", "千代田", "１２", "１３"}),
                                     ks::Attr(1107, 2, {"13101", "001", "千代田", "１２", "１３"})}));
  Kkd layer;
  ASSERT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_BLOCK), 1);
  const auto& attrs = layer.Attributes(KKD_ELEM_POLYGON);
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_EQ(attrs[0].values, KrSj({"13101", "001", "千代田", "12", "13"}));
  EXPECT_EQ(attrs[1].values, KrSj({"13101", "001", "千代田", "１２", "１３"}));
  EXPECT_EQ(layer.ItemNames(KKD_ELEM_POLYGON), KrSj({"市区町村コード", "町丁目コード", "町丁目名", "街区符号", "街区符号2"}));
  EXPECT_EQ(layer.Polygon(1).attr, &attrs[0]);
  EXPECT_EQ(layer.Polygon(2).attr, &attrs[1]);
  EXPECT_STREQ(layer.GetAttributeValue(KKD_ELEM_POLYGON, vntest::Sj("街区符号").c_str(), layer.Polygon(1).attr), "12");
  EXPECT_EQ(layer.GetAttributeValue(KKD_ELEM_POLYGON, "none", layer.Polygon(1).attr), nullptr);
  EXPECT_EQ(layer.GetAttributeValue(KKD_ELEM_LINE, vntest::Sj("街区符号").c_str(), layer.Polygon(1).attr), nullptr);
  EXPECT_EQ(layer.GetAttributeValue(KKD_ELEM_POLYGON, vntest::Sj("街区符号").c_str(), nullptr), nullptr);

  struct Names {
    const char* name;
    int theme;
    const char* file;
    int kind;
    int values;
    std::vector<std::string> items;
  };
  const std::vector<Names> cases = {
      {"road, 4 values", KKD_THEME_ROAD, "road/road.atr", KKD_ELEM_LINE, 4,
       KrSj({"道路名", "道路名の別称１", "道路名の別称2", "道路名の別称3"})},
      {"road, 1 value", KKD_THEME_ROAD, "road/road.atr", KKD_ELEM_LINE, 1, KrSj({"道路名", "道路名の別称１"})},
      {"building, 5 values", KKD_THEME_BUILDING, "tatemono/tatemono.atr", KKD_ELEM_POLYGON, 5,
       KrSj({"建物コード", "名称", "建物コード2", "名称2", "建物コード3", "名称3"})},
      {"building, 2 values", KKD_THEME_BUILDING, "tatemono/tatemono.atr", KKD_ELEM_POLYGON, 2,
       KrSj({"建物コード", "名称"})},
  };
  for (const Names& c : cases) {
    SCOPED_TRACE(c.name);
    KrSheet t;
    t.Put("road/roadntwk.arc", ks::File({ks::Arc(2110, 1, 1, {{0, 0}, {5, 5}})}));
    t.Put("tatemono/tatemono.arc", ks::File({ks::SquareArc(3500, 1, 1, 0, 0, 10)}));
    t.Put("tatemono/tatemono.pgn", ks::File({ks::Polygon(3500, 1, {1})}));
    std::vector<std::string> values(static_cast<std::size_t>(c.values), "v");
    // The longest record counts, not the first.
    t.Put(c.file, ks::File({ks::Attr(1, 1, {"v"}), ks::Attr(1, 2, values)}));
    Kkd l;
    ASSERT_EQ(l.LoadTheme(t.list.c_str(), c.theme), 1);
    EXPECT_EQ(l.ItemNames(c.kind), c.items);
  }
}

// The sheet folder is the list file's folder or the folder named like the list file; the layer's path is
// the list file either way. Without "gyousei" in either the result is 10; theme files are found without
// regard to case.
TEST(KkdRead, SheetFolder) {
  const std::string arcs = ks::File({ks::Arc(2110, 1, 1, {{0, 0}, {5, 5}})});
  {
    KrSheet s("sheet/");
    s.Put("sheet/ROAD/RoadNtwk.ARC", arcs);
    s.Put("sheet/ROAD/Road.ATR", ks::File({}));
    Kkd layer;
    ASSERT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_ROAD), 1);
    EXPECT_EQ(layer.GetPathName(), s.list);
    EXPECT_EQ(layer.GetName(), vntest::Sj("sheet（道路）"));
    EXPECT_EQ(layer.GetGeomType(), GEOM_LINE);
    EXPECT_EQ(layer.ArcCount(), 1);
  }
  {
    vntest::TempDir dir;
    const std::string list = dir.Write("sheet.txt", "road\\road.atr\n");
    dir.Write("road/roadntwk.arc", arcs);
    Kkd layer;
    EXPECT_EQ(layer.LoadTheme(list.c_str(), KKD_THEME_ROAD), 10);
    EXPECT_EQ(layer.LoadTheme(list.c_str(), 8), 0);
  }
  {
    KrSheet s;
    s.Put("road/roadntwk.arc", arcs);
    Kkd layer;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_ROAD), 0) << "road.atr is missing";
    EXPECT_EQ(boxes.Boxes().size(), 1u);
  }
}

// The municipal theme keeps only the arcs its polygons use.
TEST(KkdRead, MunicipalArcs) {
  KrSheet s;
  s.Put("gyousei/gyousei.arc", ks::File({ks::SquareArc(1101, 1, 4, 0, 0, 10), ks::SquareArc(1106, 1, 7, 0, 0, 20),
                                         ks::Arc(1101, 1, 9, {{0, 0}})}));
  s.Put("gyousei/si_tyo.pgn", ks::File({ks::Polygon(1105, 1, {-4, 9})}));
  s.Put("gyousei/si_tyo.atr", ks::File({ks::Attr(1105, 1, {"13101", "千代田区"})}));
  Kkd layer;
  ASSERT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_CITY), 1);
  ASSERT_EQ(layer.ArcCount(), 1);
  EXPECT_EQ(layer.Arc(1).id, 4);
  ASSERT_EQ(layer.PolygonCount(), 1);
  EXPECT_EQ(layer.Polygon(1).arcs, (std::vector<int>{-1}));
  EXPECT_EQ(layer.GetAttributeValue(KKD_ELEM_POLYGON, vntest::Sj("市区町村名").c_str(), layer.Polygon(1).attr),
            vntest::Sj("千代田区"));
}

// Rings walk their arcs forwards or backwards, drop repeated device points, close on the last arc's end
// and are discarded below four points; a 0 entry ends a ring.
TEST(KkdRead, RingsToDevicePoints) {
  KrSheet s;
  s.Put("gaiku/gaiku.arc", ks::File({ks::Arc(1108, 1, 1, {{0, 0}, {0, 10}, {10, 10}}),
                                     ks::Arc(1108, 1, 2, {{0, 0}, {10, 0}, {10, 10}}),
                                     ks::Arc(1108, 1, 3, {{0, 0}, {0, 0.01}})}));
  s.Put("gaiku/gaiku.pgn", ks::File({ks::Polygon(1108, 1, {1, -2}), ks::Polygon(1108, 2, {3})}));
  s.Put("gaiku/gaiku.atr", ks::File({}));
  Kkd layer;
  ASSERT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_BLOCK), 1);
  VcTransform t;
  t.sx = t.sy = 1.0;
  t.ox = -ks::kWest;
  t.oy = ks::kSouth + 100;
  layer.SetTransform(t);
  std::vector<POINT> out;
  const int n = layer.RingToDevice(layer.Polygon(1), 0, out, 0);
  ASSERT_EQ(n, 5);
  const POINT want[5] = {{0, 100}, {10, 100}, {10, 90}, {0, 90}, {0, 100}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out[static_cast<std::size_t>(i)].x, want[i].x) << i;
    EXPECT_EQ(out[static_cast<std::size_t>(i)].y, want[i].y) << i;
  }
  EXPECT_EQ(layer.RingToDevice(layer.Polygon(2), 0, out, 5), 5) << "a degenerate ring is dropped";
}

// After the conversion the arcs, points and corners are degrees near the zone's origin; vertex and
// segment snapping find the arcs.
TEST(KkdRead, DegreesAndSnapping) {
  KrSheet s;
  s.Put("road/roadntwk.arc", ks::CornerHeader(1) + ks::Arc(2110, 1, 1, {{0, 0}, {1000, 1000}}));
  s.Put("road/road.atr", ks::File({}));
  Kkd layer;
  ASSERT_EQ(layer.LoadTheme(s.list.c_str(), KKD_THEME_ROAD), 1);
  ASSERT_TRUE(layer.PlaneToLatLon());
  const MapPoint a = layer.Arc(1).points[0];
  EXPECT_NEAR(a.y, 35.66, 0.05);
  EXPECT_NEAR(a.x, 139.74, 0.05);
  EXPECT_NEAR(layer.Corner(1).x, a.x, 1e-9);
  EXPECT_NEAR(layer.GetExtent().ymin, a.y, 1e-9);
  EXPECT_LE(layer.Arc(1).box.xmin, a.x);

  VcTransform t;
  t.sx = t.sy = 100000.0;  // about a metre a pixel
  layer.SetTransform(t);
  MapPoint out;
  double d = 0.0;
  EXPECT_EQ(layer.SnapToVertex(MapPoint{a.x + 2e-5, a.y}, out, d, 0, 0), 1);
  EXPECT_DOUBLE_EQ(out.x, a.x);
  EXPECT_EQ(layer.SnapToVertex(MapPoint{a.x + 2e-5, a.y}, out, d, 1, 0), -1) << "the vertex being moved";
  const MapPoint b = layer.Arc(1).points[1];
  const MapPoint mid{(a.x + b.x) / 2 + 1e-5, (a.y + b.y) / 2};
  EXPECT_EQ(layer.SnapToSegment(mid, out, d), 1);
  EXPECT_EQ(layer.SnapToSegment(MapPoint{a.x + 0.1, a.y}, out, d), -1);
}
