// The tile settings files: "rastile" lines of tile URLs and "gsimap" lines of the user's GSI layers, written
// from chosen records and read into the free records of a family.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/TileSettingsFile.h"

namespace tilesettingsfile {

// Twenty tile-URL records, the first `used` of them in use.
struct UrlSlots {
  explicit UrlSlots(int used = 0) {
    for (int i = 0; i < 20; ++i) {
      owned.push_back(std::make_unique<OsmLayer>(i, OSM_SOURCE_URL));
      records.push_back(owned.back().get());
      if (i < used) Define(*owned.back(), "used " + std::to_string(i));
    }
  }
  static void Define(OsmLayer& o, const std::string& title, const std::string& url = "https://tiles.example.jp/base") {
    o.enabled = 1;
    o.cacheFolder = "/data/tiles/";
    o.GetManager()->SetTitle(title.c_str());
    o.GetManager()->SetImageType(TILE_IMAGE_PNG);
    o.GetManager()->SetZoomRange(2, 17);
    o.GetOsmManager()->SetUrlTemplate(url);
  }
  OsmLayer& At(int i) { return *owned[static_cast<std::size_t>(i)]; }
  std::vector<std::unique_ptr<OsmLayer>> owned;
  std::vector<TileSetRecord*> records;
};

// A "rastile" value as a record of that title, URL and folder writes it.
std::string UrlLine(const std::string& title, const std::string& url, const std::string& folder, int enabled = 1) {
  OsmLayer o(0, OSM_SOURCE_URL);
  UrlSlots::Define(o, title, url);
  o.cacheFolder = folder;
  o.enabled = enabled;
  return o.WriteSettingsLine(nullptr, "rastile");
}

std::vector<std::string> Titles(UrlSlots& s) {
  std::vector<std::string> titles;
  for (auto& o : s.owned) titles.push_back(o->enabled ? o->GetManager()->GetTitle() : "");
  return titles;
}


TEST(TileSettingsFile, ExportedLinesImportIntoTheFreeSlotsUntilFull) {
  vntest::TempDir dir;
  UrlSlots source(5);
  UrlSlots::Define(source.At(3), "third", "https://me:secret@tiles.example.jp/base");
  const std::vector<const TileSetRecord*> chosen{&source.At(0), &source.At(1), &source.At(3)};
  const std::string path = dir.Path() + "tiles.txt";
  ASSERT_EQ(SaveTileSettingsFile(path.c_str(), TileSettingsKind::Url, chosen), FR_SUCCESS);
  const std::string text = vntest::ReadFileBytes(path);
  EXPECT_EQ(text, TileSettingsText(TileSettingsKind::Url, chosen));
  std::size_t lines = 0;
  for (std::size_t at = text.find("rastile="); at != std::string::npos; at = text.find("rastile=", at + 1)) ++lines;
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(text.find("secret"), std::string::npos) << "logins stay on this machine";
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  UrlSlots target(19);
  target.At(4).enabled = 0;  // 18 in use, one free slot below the last one
  std::vector<int> states(20, 0);
  TileSettingsImport result;
  ASSERT_EQ(LoadTileSettingsFile(path.c_str(), TileSettingsKind::Url, target.records, 0, states, result), FR_SUCCESS);
  EXPECT_EQ(result.added, 2);
  EXPECT_TRUE(result.full);
  EXPECT_EQ(target.At(4).GetManager()->GetTitle(), "used 0");
  EXPECT_EQ(target.At(19).GetManager()->GetTitle(), "used 1");
  EXPECT_EQ(target.At(18).GetManager()->GetTitle(), "used 18");
  std::vector<int> expected(20, 0);
  expected[4] = expected[19] = 1;
  EXPECT_EQ(states, expected);
}

// The line with one text replaced (records keep no longer titles than 43 bytes).
std::string Replaced(std::string line, const std::string& from, const std::string& to) {
  return line.replace(line.find(from), from.size(), to);
}

// Each line alone, read into empty records: whether it takes a slot.
TEST(TileSettingsFile, WhichLinesAreRead) {
  const std::string title43(43, 't');
  const std::string folder260 = "/" + std::string(258, 'f') + "/";
  struct Case {
    const char* what;
    std::string text;
    bool read;
  };
  const Case cases[] = {
      {"plain", UrlLine("a", "https://x.jp/t", "/d/"), true},
      {"key in capitals, blanks around key and value",
       "  RASTILE \t=  " + UrlLine("a", "http://x.jp/t", "/d/").substr(8, std::string::npos), true},
      {"CR LF", UrlLine("a", "https://x.jp/t", "/d/") + "\r\n", true},
      {"another key", "gsimap=" + UrlLine("a", "https://x.jp/t", "/d/").substr(8), false},
      {"no equals sign", "rastile " + UrlLine("a", "https://x.jp/t", "/d/").substr(8), false},
      {"too few fields", "rastile=1,2,3\n", false},
      {"title of 43 bytes", UrlLine(title43, "https://x.jp/t", "/d/"), true},
      {"title of 44 bytes", Replaced(UrlLine(title43, "https://x.jp/t", "/d/"), title43, title43 + "u"), false},
      {"folder of 260 bytes", UrlLine("a", "https://x.jp/t", folder260), true},
      {"folder of 261 bytes", UrlLine("a", "https://x.jp/t", folder260 + "g"), false},
      {"file scheme", UrlLine("a", "file:///etc", "/d/"), false},
      {"ftp scheme", UrlLine("a", "ftp://x.jp/t", "/d/"), false},
      {"no URL", UrlLine("a", "", "/d/"), false},
  };
  vntest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("one.txt", c.text);
    UrlSlots target;
    std::vector<int> states(20, 0);
    TileSettingsImport result;
    ASSERT_EQ(LoadTileSettingsFile(path.c_str(), TileSettingsKind::Url, target.records, 0, states, result), FR_SUCCESS);
    EXPECT_EQ(result.added, c.read ? 1 : 0);
    EXPECT_EQ(target.At(0).enabled, c.read ? 1 : 0);
    EXPECT_EQ(states[0], c.read ? 1 : 0);
    EXPECT_FALSE(result.full);
  }
}

// A line written while its layer was off still takes its slot, so the next line goes to the next one.
TEST(TileSettingsFile, ALineOfALayerSwitchedOffTakesItsSlot) {
  vntest::TempDir dir;
  const std::string path =
      dir.Write("off.txt", UrlLine("first", "https://x.jp/a", "/d/", 0) + UrlLine("second", "https://x.jp/b", "/d/", 0));
  UrlSlots target;
  std::vector<int> states(20, 0);
  TileSettingsImport result;
  ASSERT_EQ(LoadTileSettingsFile(path.c_str(), TileSettingsKind::Url, target.records, 0, states, result), FR_SUCCESS);
  EXPECT_EQ(result.added, 2);
  std::vector<std::string> expected(20, "");
  expected[0] = "first";
  expected[1] = "second";
  EXPECT_EQ(Titles(target), expected);
}

TEST(TileSettingsFile, GsiLinesLandInTheLowestFreeUserLayer) {
  vntest::TempDir dir;
  std::vector<std::unique_ptr<GsimapLayer>> owned;
  std::vector<TileSetRecord*> records;
  for (int i = 0; i < 40; ++i) {
    owned.push_back(std::make_unique<GsimapLayer>(i));
    records.push_back(owned.back().get());
  }
  GsimapLayer& from = *owned[30];
  from.enabled = 1;
  from.GetManager()->SetTitle("relief");
  from.GetGsimapManager()->SetLayerId("relief");
  from.GetManager()->SetImageType(TILE_IMAGE_PNG);
  from.GetManager()->SetZoomRange(5, 15);
  const std::string path = dir.Path() + "gsi.txt";
  ASSERT_EQ(SaveTileSettingsFile(path.c_str(), TileSettingsKind::Gsi, {&from}), FR_SUCCESS);
  const std::string line = vntest::ReadFileBytes(path);
  ASSERT_EQ(line.rfind("gsimap=", 0), 0u) << line;
  from.Reset();
  owned[0]->enabled = 1;  // a built-in layer is no slot of the list
  owned[12]->enabled = 1;
  std::vector<int> states(40, 0);
  TileSettingsImport result;
  ASSERT_EQ(LoadTileSettingsFile(path.c_str(), TileSettingsKind::Gsi, records, 12, states, result), FR_SUCCESS);
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(owned[13]->GetLayerId(), "relief");
  EXPECT_EQ(owned[13]->enabled, 1);
  EXPECT_EQ(states[13], 1);

  // With all 28 in use, reading stops at the first definition.
  for (int i = 12; i < 40; ++i) owned[static_cast<std::size_t>(i)]->enabled = 1;
  ASSERT_EQ(LoadTileSettingsFile(path.c_str(), TileSettingsKind::Gsi, records, 12, states, result), FR_SUCCESS);
  EXPECT_EQ(result.added, 0);
  EXPECT_TRUE(result.full);
}

TEST(TileSettingsFile, FilesThatCannotBeOpened) {
  vntest::TempDir dir;
  UrlSlots target;
  std::vector<int> states;
  TileSettingsImport result;
  const std::string missing = dir.Path() + "missing.txt";
  EXPECT_EQ(LoadTileSettingsFile(missing.c_str(), TileSettingsKind::Url, target.records, 0, states, result),
            FR_CANNOT_OPEN);
  EXPECT_EQ(target.At(0).enabled, 0);
  const std::string nowhere = dir.Path() + "no/such/folder/tiles.txt";
  EXPECT_EQ(SaveTileSettingsFile(nowhere.c_str(), TileSettingsKind::Url, {&target.At(0)}), FR_CANNOT_OPEN);
}

}  // namespace tilesettingsfile
