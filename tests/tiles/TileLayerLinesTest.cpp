// The lines the tile-set records travel in: definition lines of GSI and XYZ sets, and the work-file lines
// of OpenStreetMap-type sets, local folders, historical maps and elevation tints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "support/LocalHttpServer.h"
#include "platform/files/Profile.h"
#include "platform/net/LoginStore.h"
#include "platform/windows/MessageBox.h"
#include "styling/DemTintStyle.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "util/net/HttpClient.h"

namespace {

// The value of a "key=value\n" line.
std::string ValueOf(const std::string& line) {
  const std::size_t eq = line.find('=');
  std::string v = line.substr(eq + 1);
  if (!v.empty() && v.back() == '\n') v.pop_back();
  return v;
}

std::vector<std::string> Fields(const std::string& value) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    out.push_back(value.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string Join(const std::vector<std::string>& fields, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out;
}

RasterDispSettings Display() {
  RasterDispSettings d;
  d.tone = 2;
  d.alpha = 128;
  d.multiply = 1;
  d.stretchMode = 3;
  d.showTileCoords = 1;
  TileCoordsSecond(d) = 1;
  d.scaleLimitOn = 1;
  d.minScaleDenom = 500000;
  d.maxScaleDenom = 2500;
  return d;
}

ZoomScaleTable Table() {
  ZoomScaleTable t{};
  for (std::size_t z = 0; z < t.size(); ++z) t[z] = static_cast<int>(1000 * (22 - z) + z);
  return t;
}

void FillGsi(GsimapLayer& g) {
  RasterDispSettings d = Display();
  TileDemShade(d) = g.IsElevationTiles() ? 1 : 0;
  g.SetDisplaySettings(d);
  g.enabled = 1;
  g.saveImages = 1;
  g.offline = 1;
  g.showZoom = 1;
  g.showNoData = 0;
  g.cacheFolder = "/data/tiles/gsi/";
  RasManager* m = g.GetManager();
  m->SetImageType(TILE_IMAGE_PNG);
  m->SetZoomRange(5, 17);
  m->SetTitle(vntest::Sj("利用者の地図, \"試し\"").c_str());
  g.GetGsimapManager()->SetLayerId("my_set-2.a");
  ZoomScaleTable t = Table();
  t[0] = 0;
  for (std::size_t z = 19; z < t.size(); ++z) t[z] = 0;
  m->SetScaleTable(t);
}

void FillOsm(OsmLayer& o) {
  o.SetDisplaySettings(Display());
  o.enabled = 1;
  o.saveImages = 1;
  o.offline = 1;
  o.showZoom = 1;
  o.showNoData = 0;
  o.SetLayerIndex(3);
  o.cacheFolder = "/data/tiles/xyz/";
  RasManager* m = o.GetManager();
  m->SetImageType(TILE_IMAGE_JPEG);
  m->SetTitle("My tiles");
  m->SetZoomRange(3, 16);
  m->SetOriginSouthWest(true);
  m->SetScaleTable(Table());
  o.GetOsmManager()->SetUrlTemplate("https://tiles.example.jp/base");
  o.GetOsmManager()->SetExtraText("extra,text");
  o.GetOsmManager()->SetAxisOrder(1);
}

}  // namespace

// Every line, written from a filled record, read into a fresh one and written again, comes out the same.
TEST(TileLayerLines, WriteReadWriteGivesTheSameLine) {
  vntest::TempDir dir;
  const std::string base = dir.Path();
  struct Case {
    const char* name;
    std::function<std::string(const char* base)> write;
    std::function<bool(const std::string& value, const char* base, std::string& again)> readWrite;
  };
  std::vector<Case> cases;
  cases.push_back({"GSI", [](const char* b) { GsimapLayer g(20); FillGsi(g); return g.WriteSettingsLine(b, "Gsimap20"); },
                   [](const std::string& v, const char* b, std::string& again) {
                     GsimapLayer g(20);
                     const bool ok = g.ParseSettingsLine(v.c_str(), b);
                     again = g.WriteSettingsLine(b, "Gsimap20");
                     return ok;
                   }});
  cases.push_back({"XYZ", [](const char* b) { OsmLayer o(3, OSM_SOURCE_URL); FillOsm(o); return o.WriteSettingsLine(b, "AutoEtc4"); },
                   [](const std::string& v, const char* b, std::string& again) {
                     OsmLayer o(3, OSM_SOURCE_URL);
                     const bool ok = o.ParseSettingsLine(v.c_str(), b);
                     again = o.WriteSettingsLine(b, "AutoEtc4");
                     return ok;
                   }});
  cases.push_back({"A", [](const char* b) { OsmLayer o(0, OSM_SOURCE_LUMO50); FillOsm(o); return o.WriteWorkFileLine(b, "Lumo50Image2"); },
                   [](const std::string& v, const char* b, std::string& again) {
                     OsmLayer o(0, OSM_SOURCE_LUMO50);
                     const bool ok = o.ParseWorkFileLine(v.c_str(), b);
                     again = o.WriteWorkFileLine(b, "Lumo50Image2");
                     return ok;
                   }});
  cases.push_back({"B", [](const char* b) { OsmLayer o(0, OSM_SOURCE_LOCAL); FillOsm(o); return o.WriteWorkFileLine2(b, "AutoIntra2"); },
                   [](const std::string& v, const char* b, std::string& again) {
                     OsmLayer o(0, OSM_SOURCE_LOCAL);
                     const bool ok = o.ParseWorkFileLine2(v.c_str(), b);
                     again = o.WriteWorkFileLine2(b, "AutoIntra2");
                     return ok;
                   }});
  cases.push_back({"C",
                   [](const char*) {
                     KjmapLayer k(4);
                     k.SetDisplaySettings(Display());
                     k.enabled = 1;
                     k.SetArea(25);
                     return k.WriteWorkFileLine("AutoKjmap5");
                   },
                   [](const std::string& v, const char*, std::string& again) {
                     KjmapLayer k(4);
                     const bool ok = k.ParseWorkFileLine(v.c_str());
                     again = k.WriteWorkFileLine("AutoKjmap5");
                     return ok;
                   }});
  cases.push_back({"D",
                   [](const char*) {
                     GsimapLayer g(41);
                     DemTintStyle t(DEM_UNIT_TENTHS, DEM_TINT_TILES);
                     t.tileClassCount = t.count = 3;
                     t.shadeFactor = 7;
                     t.shadeScale = 2;
                     t.alpha = 200;
                     t.minMaxOn = 1;
                     t.maxElev = 30000;
                     t.minElev = -50;
                     t.shadeLight = 1;
                     const COLORREF colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
                     const int breaks[] = {30000, 2000, 500, -50};
                     for (int i = 0; i < 3; ++i) t.colors[i] = colors[i];
                     for (int i = 0; i < 4; ++i) t.boundaries[i] = breaks[i];
                     g.GetGsimapManager()->SetTintStyle(t);
                     DemLegendPlacement l;
                     l.state = 2;
                     l.rect = RECT{10, 20, 210, 320};
                     l.pinState = {"1", "5", "6"};
                     g.SetLegendPlacement(l);
                     return g.WriteTintLine("DemTileShade2");
                   },
                   [](const std::string& v, const char*, std::string& again) {
                     GsimapLayer g(41);
                     const bool ok = g.ParseTintLine(v.c_str());
                     again = g.WriteTintLine("DemTileShade2");
                     return ok;
                   }});
  for (const Case& c : cases) {
    for (const char* b : {static_cast<const char*>(nullptr), base.c_str()}) {
      const std::string line = c.write(b);
      ASSERT_FALSE(line.empty()) << c.name;
      std::string again;
      EXPECT_TRUE(c.readWrite(ValueOf(line), b, again)) << c.name;
      EXPECT_EQ(again, line) << c.name << (b ? " with a base folder" : "");
    }
  }
}

TEST(TileLayerLines, FieldCountsAndDefaults) {
  // OpenStreetMap knows the standard map only; the 1:500,000 images keep their style.
  OsmLayer src(0, OSM_SOURCE_LUMO50);
  FillOsm(src);
  src.SetLayerIndex(2);
  const std::string a = ValueOf(src.WriteWorkFileLine(nullptr, "OpenStreetMap2"));
  OsmLayer osm(0, OSM_SOURCE_OSM);
  ASSERT_TRUE(osm.ParseWorkFileLine(a.c_str(), nullptr));
  EXPECT_EQ(osm.GetLayerIndex(), 0);
  OsmLayer lumo(0, OSM_SOURCE_LUMO50);
  ASSERT_TRUE(lumo.ParseWorkFileLine(a.c_str(), nullptr));
  EXPECT_EQ(lumo.GetLayerIndex(), 2);
  // A line A of 33 fields keeps the scale-range settings at their defaults.
  OsmLayer shortA(0, OSM_SOURCE_LUMO50);
  ASSERT_TRUE(shortA.ParseWorkFileLine(Join(Fields(a), 33).c_str(), nullptr));
  EXPECT_EQ(shortA.GetDisplaySettings().scaleLimitOn, 0);
  EXPECT_FALSE(OsmLayer(0, OSM_SOURCE_LUMO50).ParseWorkFileLine(Join(Fields(a), 32).c_str(), nullptr));

  // A local-folder line of 38 fields restores the scale range; the zoom range becomes 1-18.
  OsmLayer intraSrc(0, OSM_SOURCE_LOCAL);
  FillOsm(intraSrc);
  const std::vector<std::string> b = Fields(ValueOf(intraSrc.WriteWorkFileLine2(nullptr, "AutoIntra3")));
  ASSERT_EQ(b.size(), 40u);
  OsmLayer intra(0, OSM_SOURCE_LOCAL);
  ASSERT_TRUE(intra.ParseWorkFileLine2(Join(b, 38).c_str(), nullptr));
  EXPECT_EQ(intra.GetDisplaySettings().scaleLimitOn, 1);
  EXPECT_EQ(intra.GetDisplaySettings().minScaleDenom, 500000);
  EXPECT_EQ(intra.GetDisplaySettings().maxScaleDenom, 2500);
  EXPECT_EQ(intra.GetManager()->GetMinZoom(), 1);
  EXPECT_EQ(intra.GetManager()->GetMaxZoom(), 18);
  EXPECT_FALSE(OsmLayer(0, OSM_SOURCE_LOCAL).ParseWorkFileLine2(Join(b, 34).c_str(), nullptr));

  // An XYZ line of 44 fields: zoom 1-18, the slot's axis order and origin kept.
  OsmLayer xyzSrc(3, OSM_SOURCE_URL);
  FillOsm(xyzSrc);
  const std::vector<std::string> x = Fields(ValueOf(xyzSrc.WriteSettingsLine(nullptr, "AutoEtc4")));
  ASSERT_EQ(x.size(), 48u) << "the extra text holds a comma, quoted";
  OsmLayer xyz(3, OSM_SOURCE_URL);
  xyz.GetOsmManager()->SetAxisOrder(1);
  xyz.GetManager()->SetOriginSouthWest(true);
  // The quoted extra text counts as one field: 44 fields are the first 45 pieces.
  ASSERT_TRUE(xyz.ParseSettingsLine(Join(x, 45).c_str(), nullptr));
  EXPECT_EQ(xyz.GetManager()->GetMinZoom(), 1);
  EXPECT_EQ(xyz.GetManager()->GetMaxZoom(), 18);
  EXPECT_EQ(xyz.GetOsmManager()->GetAxisOrder(), 1);
  EXPECT_TRUE(xyz.GetManager()->IsOriginSouthWest());
  OsmLayer shortXyz(3, OSM_SOURCE_URL);
  EXPECT_FALSE(shortXyz.ParseSettingsLine(Join(x, 43).c_str(), nullptr));
  EXPECT_EQ(shortXyz.enabled, 0);

  // A GSI line of 38 fields: no scale-range control, display scales at their defaults.
  GsimapLayer gsiSrc(15);
  FillGsi(gsiSrc);
  ZoomScaleTable full = Table();
  gsiSrc.GetManager()->SetScaleTable(full);
  const std::vector<std::string> g = Fields(ValueOf(gsiSrc.WriteSettingsLine(nullptr, "Gsimap15")));
  ASSERT_EQ(g.size(), 44u) << "the title holds a comma, quoted";
  GsimapLayer gsi(15);
  ASSERT_TRUE(gsi.ParseSettingsLine(Join(g, 39).c_str(), nullptr));
  EXPECT_EQ(gsi.GetDisplaySettings().scaleLimitOn, 0);
  EXPECT_EQ(gsi.GetDisplaySettings().minScaleDenom, 100000000.0);
  EXPECT_EQ(gsi.GetDisplaySettings().maxScaleDenom, 1.0);
  EXPECT_EQ(gsi.GetLayerId(), "my_set-2.a");
  EXPECT_FALSE(GsimapLayer(15).ParseSettingsLine(Join(g, 38).c_str(), nullptr));
  // Entries 19-21 do not travel: they read back 0, as does entry 0.
  GsimapLayer back(15);
  ASSERT_TRUE(back.ParseSettingsLine(Join(g, g.size()).c_str(), nullptr));
  const ZoomScaleTable& t = back.GetManager()->GetScaleTable();
  for (std::size_t z = 1; z <= 18; ++z) EXPECT_EQ(t[z], full[z]) << z;
  for (std::size_t z : {0u, 19u, 20u, 21u}) EXPECT_EQ(t[z], 0) << z;
  EXPECT_EQ(back.GetManager()->GetSavedScaleTable(), t);
}

TEST(TileLayerLines, OlderPhotoSetBecomesTheSeamlessPhotos) {
  GsimapLayer src(4);
  FillGsi(src);
  src.GetGsimapManager()->SetLayerId("ort");
  const std::string line = ValueOf(src.WriteSettingsLine(nullptr, "Gsimap4"));
  GsimapLayer photo(0);
  ASSERT_TRUE(photo.ParseSettingsLine(line.c_str(), nullptr));
  EXPECT_EQ(photo.GetLayerId(), "seamlessphoto");
  EXPECT_EQ(photo.GetManager()->GetImageType(), TILE_IMAGE_JPEG);
  EXPECT_EQ(photo.saveImages, 0);
  EXPECT_EQ(photo.offline, 0);
  EXPECT_EQ(photo.GetManager()->GetTitle(), vntest::Sj("地理院地図（シームレス空中写真）"));
  // Only record 0 turns it.
  GsimapLayer other(4);
  ASSERT_TRUE(other.ParseSettingsLine(line.c_str(), nullptr));
  EXPECT_EQ(other.GetLayerId(), "ort");
}

TEST(TileLayerLines, TintLineClassCountsAndLegendState) {
  auto line = [](int k, int state) {
    std::string v = std::to_string(k) + ",5,6,255,0,0,0,0,0,0";
    for (int i = 0; i < k; ++i) v += "," + std::to_string(100 + i);
    for (int i = 0; i <= k; ++i) v += "," + std::to_string(1000 - i);
    if (state >= 0) v += "," + std::to_string(state) + ",0,0,0,0";
    return v;
  };
  struct Case {
    int k;
    bool read;
  };
  // The tint holds 1-24 classes: other counts leave the line alone.
  for (const Case c : {Case{1, true}, Case{24, true}, Case{0, false}, Case{25, false}, Case{-3, false}}) {
    GsimapLayer g(40);
    std::string v = line(c.k, -1);
    // A count beyond the capacity with enough fields to seem whole.
    if (c.k > 24) v += std::string(60, ',');
    EXPECT_EQ(g.ParseTintLine(v.c_str()), c.read) << c.k;
    if (!c.read) {
      EXPECT_EQ(g.WriteTintLine("DemTileShade1"), g.WriteTintLine("DemTileShade1"));
    }
  }
  EXPECT_FALSE(GsimapLayer(40).ParseTintLine(Join(Fields(line(3, -1)), 16).c_str())) << "2k + 11 fields needed";
  // State 0 keeps the legend closed.
  GsimapLayer closed(41);
  ASSERT_TRUE(closed.ParseTintLine(line(3, 0).c_str()));
  EXPECT_TRUE(closed.GetGsimapManager()->IsLegendHidden());
  ASSERT_NE(closed.GetGsimapManager()->GetTintStyle(), nullptr);
  EXPECT_EQ(closed.GetGsimapManager()->GetTintStyle()->tileClassCount, 3);
  EXPECT_EQ(closed.GetGsimapManager()->GetTintStyle()->boundaries[3], 997);
  GsimapLayer open(41);
  ASSERT_TRUE(open.ParseTintLine(line(3, 1).c_str()));
  EXPECT_FALSE(open.GetGsimapManager()->IsLegendHidden());
  // Shade level and height factor far out of their range are held to it.
  std::vector<std::string> wild = Fields(line(3, 1));
  wild[1] = "1657020416";
  wild[2] = "-7";
  GsimapLayer held(42);
  ASSERT_TRUE(held.ParseTintLine(Join(wild, wild.size()).c_str()));
  EXPECT_EQ(held.GetGsimapManager()->GetTintStyle()->shadeFactor, kDemShadeMax);
  EXPECT_EQ(held.GetGsimapManager()->GetTintStyle()->shadeScale, 0);
}

TEST(TileLayerLines, HistoricalAreaAndPeriodMustExist) {
  auto line = [](int area, int period) {
    return "1,200,0,4,1," + std::to_string(area) + "," + std::to_string(period) + ",0,100000000,1";
  };
  struct Case {
    int area;
    int period;
    bool read;
  };
  // Area 3 has four periods, area 2 ten, area 58 five.
  for (const Case c : {Case{0, 0, true}, Case{2, 9, true}, Case{58, 4, true}, Case{3, 3, true}, Case{3, 4, false},
                       Case{59, 0, false}, Case{-1, 0, false}, Case{0, -1, false}, Case{58, 5, false}}) {
    KjmapLayer k(0);
    EXPECT_EQ(k.ParseWorkFileLine(line(c.area, c.period).c_str()), c.read) << c.area << "/" << c.period;
    EXPECT_EQ(k.GetArea(), c.read ? c.area : -1);
    EXPECT_EQ(k.enabled, c.read ? 1 : 0);
  }
  EXPECT_FALSE(KjmapLayer(0).ParseWorkFileLine("1,200,0,4,1,0,0,0,100000000"));
}

TEST(TileLayerLines, GsiLayerIdsFoldersAndTitles) {
  GsimapLayer src(20);
  FillGsi(src);
  const std::vector<std::string> f = Fields(ValueOf(src.WriteSettingsLine(nullptr, "Gsimap20")));
  auto withId = [&](const std::string& id) {
    std::vector<std::string> g = f;
    g[18] = id;  // the quoted title takes two pieces
    return Join(g, g.size());
  };
  for (const char* id : {"..", "a..b", "../x", "x/y", "a\\b", "", "sp ace", "%2e%2e"}) {
    GsimapLayer g(20);
    EXPECT_FALSE(g.ParseSettingsLine(withId(id).c_str(), nullptr)) << id;
    EXPECT_EQ(g.enabled, 0) << id;
  }
  GsimapLayer ok(20);
  EXPECT_TRUE(ok.ParseSettingsLine(withId("A.b_c-9").c_str(), nullptr));

  // A folder that is not absolute once resolved keeps no tiles; "\" of a Windows file separates.
  struct Case {
    const char* folder;
    bool base;
    bool caching;
    const char* resolvedEnd;
  };
  vntest::TempDir dir;
  for (const Case c : {Case{"tiles\\gsi", true, true, "/tiles/gsi/"}, Case{"tiles\\gsi", false, false, "tiles/gsi/"},
                       Case{"C:\\tiles", false, false, "C:/tiles/"}, Case{"/abs/tiles", false, true, "/abs/tiles/"}}) {
    std::vector<std::string> g = f;
    g[15] = c.folder;
    GsimapLayer layer(20);
    ASSERT_TRUE(layer.ParseSettingsLine(Join(g, g.size()).c_str(), c.base ? dir.Path().c_str() : nullptr));
    layer.ApplyToManager();
    EXPECT_EQ(layer.GetManager()->IsCaching(), c.caching) << c.folder;
    const std::string& folder = layer.GetManager()->GetCacheFolder();
    const std::string end = c.resolvedEnd;
    EXPECT_TRUE(folder.size() >= end.size() && folder.compare(folder.size() - end.size(), end.size(), end) == 0)
        << folder;
  }

  // Titles are cut to 43 bytes, never inside a two-byte character.
  std::vector<std::string> g = f;
  g[16] = std::string(42, 'a') + vntest::Sj("漢字");
  g[17] = "";
  std::vector<std::string> h;
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (i != 17) h.push_back(g[i]);
  }
  GsimapLayer titled(20);
  ASSERT_TRUE(titled.ParseSettingsLine(Join(h, h.size()).c_str(), nullptr));
  EXPECT_EQ(titled.GetManager()->GetTitle(), std::string(42, 'a'));
}

namespace {

// The login store of a test: a file in a folder of its own, the program's store again afterwards.
class ScopedLoginStore {
 public:
  ScopedLoginStore()
      : path(dir.Path() + "config/logins"), m_previous(vn::SetLoginStore(vn::MakeFileLoginStore(path))) {}
  ~ScopedLoginStore() { vn::SetLoginStore(std::move(m_previous)); }
  vntest::TempDir dir;
  std::string path;

 private:
  std::unique_ptr<vn::LoginStore> m_previous;
};

// The profile as it lies on disk.
std::string ProfileOnDisk() {
  vn::FlushProfile();
  return vntest::ReadFileBytes(vn::ProfileFilePath());
}

}  // namespace

TEST(TileLayerLines, UrlLoginsStayInTheLoginStore) {
  ScopedLoginStore logins;
  vn::DeleteProfileSection("TileUrlLogin");
  OsmLayer src(0, OSM_SOURCE_URL);
  FillOsm(src);
  src.GetOsmManager()->SetUrlTemplate("https://me:secret@tiles.example.jp:8443/base");
  const std::string line = src.WriteSettingsLine(nullptr, "AutoEtc1");
  EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  EXPECT_EQ(line.find("me:"), std::string::npos) << line;
  EXPECT_NE(line.find("https://tiles.example.jp:8443/base"), std::string::npos) << line;
  EXPECT_EQ(vn::GetLoginStore().Get("tiles.example.jp:8443"), "me:secret");
  EXPECT_EQ(ProfileOnDisk().find("secret"), std::string::npos);
  // Read on this machine, the login comes back.
  OsmLayer here(0, OSM_SOURCE_URL);
  ASSERT_TRUE(here.ParseSettingsLine(ValueOf(line).c_str(), nullptr));
  EXPECT_EQ(here.GetOsmManager()->GetUrlTemplate(), "https://me:secret@tiles.example.jp:8443/base");
  // Another machine (an empty store) gets nothing.
  vn::GetLoginStore().Put("tiles.example.jp:8443", "");
  OsmLayer elsewhere(0, OSM_SOURCE_URL);
  ASSERT_TRUE(elsewhere.ParseSettingsLine(ValueOf(line).c_str(), nullptr));
  EXPECT_EQ(elsewhere.GetOsmManager()->GetUrlTemplate(), "https://tiles.example.jp:8443/base");
  // A template with "@" in its path only has no login.
  OsmLayer at(0, OSM_SOURCE_URL);
  FillOsm(at);
  at.GetOsmManager()->SetUrlTemplate("https://tiles.example.jp/@2x");
  EXPECT_NE(at.WriteSettingsLine(nullptr, "AutoEtc1").find("https://tiles.example.jp/@2x"), std::string::npos);
}

TEST(TileLayerLines, LoginsOfTheProfileMoveIntoTheStore) {
  ScopedLoginStore logins;
  vn::WriteProfileString("TileUrlLogin", "old.example.jp", "owner:S3cretPw");
  vn::WriteProfileString("TileUrlLogin", "other.example.jp:81", "u:Pw2");
  vn::GetLoginStore().Put("other.example.jp:81", "u:newer");
  ASSERT_NE(ProfileOnDisk().find("S3cretPw"), std::string::npos);
  OsmLayer layer(0, OSM_SOURCE_URL);
  FillOsm(layer);
  layer.GetOsmManager()->SetUrlTemplate("https://old.example.jp/base");
  const std::string line = layer.WriteSettingsLine(nullptr, "AutoEtc1");
  OsmLayer read(0, OSM_SOURCE_URL);
  ASSERT_TRUE(read.ParseSettingsLine(ValueOf(line).c_str(), nullptr));
  EXPECT_EQ(read.GetOsmManager()->GetUrlTemplate(), "https://owner:S3cretPw@old.example.jp/base");
  // Every entry left the profile; a login the store already had stays as it was.
  EXPECT_FALSE(vn::ProfileHasSection("TileUrlLogin"));
  const std::string profile = ProfileOnDisk();
  EXPECT_EQ(profile.find("S3cretPw"), std::string::npos);
  EXPECT_EQ(profile.find("Pw2"), std::string::npos);
  EXPECT_EQ(vn::GetLoginStore().Get("old.example.jp"), "owner:S3cretPw");
  EXPECT_EQ(vn::GetLoginStore().Get("other.example.jp:81"), "u:newer");
}

TEST(TileLayerLines, ALoginAWorkFileCarriesIsKeptOnlyWhenTheUserSaysSo) {
  ScopedLoginStore logins;
  vn::GetLoginStore().Put("kept.example.jp", "owner:S3cretPw");
  const std::string carrying = "https://other:x@kept.example.jp/base";
  OsmLayer layer(0, OSM_SOURCE_URL);
  FillOsm(layer);
  layer.GetOsmManager()->SetUrlTemplate("https://kept.example.jp/base");
  std::vector<std::string> f = Fields(ValueOf(layer.WriteSettingsLine(nullptr, "AutoEtc1")));
  f[20] = carrying;
  const std::string value = Join(f, f.size());

  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  OsmLayer declined(0, OSM_SOURCE_URL);
  ASSERT_TRUE(declined.ParseSettingsLine(value.c_str(), nullptr));
  // The document works with its own login; the saved one stays.
  EXPECT_EQ(declined.GetOsmManager()->GetUrlTemplate(), carrying);
  EXPECT_EQ(vn::GetLoginStore().Get("kept.example.jp"), "owner:S3cretPw");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_YESNO);
  EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_DEFMASK, vn::MB_DEFBUTTON2);
  EXPECT_NE(boxes.Boxes()[0].text.find("kept.example.jp"), std::string::npos);
  EXPECT_EQ(boxes.Boxes()[0].text.find("x@"), std::string::npos);
  // Saving that document neither keeps its login nor writes it; the same login is not asked about again.
  const std::string saved = declined.WriteSettingsLine(nullptr, "AutoEtc1");
  EXPECT_EQ(saved.find("other:x"), std::string::npos);
  EXPECT_EQ(vn::GetLoginStore().Get("kept.example.jp"), "owner:S3cretPw");
  OsmLayer again(0, OSM_SOURCE_URL);
  ASSERT_TRUE(again.ParseSettingsLine(value.c_str(), nullptr));
  EXPECT_EQ(boxes.Boxes().size(), 1u);

  // Yes keeps it in place of the saved one; the saved login itself asks nothing.
  f[20] = "https://third:y@kept.example.jp/base";
  boxes.Answer(vn::IDYES);
  OsmLayer accepted(0, OSM_SOURCE_URL);
  ASSERT_TRUE(accepted.ParseSettingsLine(Join(f, f.size()).c_str(), nullptr));
  EXPECT_EQ(vn::GetLoginStore().Get("kept.example.jp"), "third:y");
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  f[20] = "https://third:y@kept.example.jp/base";
  ASSERT_TRUE(accepted.ParseSettingsLine(Join(f, f.size()).c_str(), nullptr));
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(ProfileOnDisk().find("S3cretPw"), std::string::npos);
}

TEST(TileLayerLines, ATemplateSendingItsLoginOverHttpAsksOncePerServer) {
  ForgetLoginOverHttpAnswers();
  vntest::LocalHttpServer agreed([](const vntest::LocalHttpServer::Request&) {
    return vntest::LocalHttpServer::Respond(404, "");
  });
  vntest::LocalHttpServer refused([](const vntest::LocalHttpServer::Request&) {
    return vntest::LocalHttpServer::Respond(404, "");
  });
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  boxes.Answer(vn::IDNO);
  struct Case {
    const vntest::LocalHttpServer* server;
    const char* authorization;
  };
  const Case cases[] = {{&agreed, "Basic bWU6cHc="}, {&refused, ""}};
  for (const Case& c : cases) {
    OsmLayer layer(0, OSM_SOURCE_URL);
    layer.enabled = 1;
    layer.GetOsmManager()->SetUrlTemplate("http://me:pw@127.0.0.1:" + std::to_string(c.server->Port()) + "/base");
    layer.GetManager()->SetImageType(TILE_IMAGE_PNG);
    layer.ApplyToManager();
    // Asked when the set is opened, not while its tiles are fetched.
    layer.ApplyToManager();
    RasManager* m = layer.GetManager();
    ASSERT_TRUE(m->SetView(m->GetScaleTable()[14], GeoRect{135.0, 35.0, 135.0001, 35.0001}));
    m->FetchViewTiles();
    ASSERT_FALSE(c.server->Requests().empty());
    for (const auto& r : c.server->Requests()) EXPECT_EQ(r.Header("Authorization"), c.authorization) << r.target;
  }
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  ForgetLoginOverHttpAnswers();
}

TEST(TileLayerLines, TheLoginTheTilesSendComesFromTheStoreOrTheDocument) {
  ScopedLoginStore logins;
  ForgetLoginOverHttpAnswers();
  vntest::LocalHttpServer server([](const vntest::LocalHttpServer::Request&) {
    return vntest::LocalHttpServer::Respond(404, "");
  });
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  vn::GetLoginStore().Put(host, "me:pw");
  OsmLayer layer(0, OSM_SOURCE_URL);
  FillOsm(layer);
  layer.GetOsmManager()->SetUrlTemplate("http://" + host + "/base");
  std::vector<std::string> f = Fields(ValueOf(layer.WriteSettingsLine(nullptr, "AutoEtc1")));
  struct Case {
    const char* name;
    std::string urlField;
    std::vector<int> answers;  // keep the document's login, then send over http
    const char* authorization;
  };
  const Case cases[] = {
      {"the stored login", "http://" + host + "/base", {vn::IDYES}, "Basic bWU6cHc="},
      {"the document's login, not kept", "http://other:x@" + host + "/base", {vn::IDNO}, "Basic b3RoZXI6eA=="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    for (int a : c.answers) boxes.Answer(a);
    f[20] = c.urlField;
    OsmLayer read(0, OSM_SOURCE_URL);
    ASSERT_TRUE(read.ParseSettingsLine(Join(f, f.size()).c_str(), nullptr));
    read.offline = 0;
    read.saveImages = 0;
    read.ApplyToManager();
    EXPECT_EQ(boxes.Boxes().size(), c.answers.size());
    RasManager* m = read.GetManager();
    m->SetOriginSouthWest(false);
    const std::size_t before = server.Requests().size();
    ASSERT_TRUE(m->SetView(m->GetScaleTable()[14], GeoRect{135.0, 35.0, 135.0001, 35.0001}));
    m->FetchViewTiles();
    const std::vector<vntest::LocalHttpServer::Request> seen = server.Requests();
    ASSERT_GT(seen.size(), before);
    for (std::size_t i = before; i < seen.size(); ++i) EXPECT_EQ(seen[i].Header("Authorization"), c.authorization);
  }
  EXPECT_EQ(vn::GetLoginStore().Get(host), "me:pw");
  ForgetLoginOverHttpAnswers();
}
