// Tile sets in the work file and the document's helpers for them: titles, zoom-to-scale tables, the
// elevation legend switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/WorkFiles.h"
#include "document/workfile/WorkFileKeys.h"
#include "platform/files/Profile.h"
#include "platform/net/LoginStore.h"
#include "platform/windows/MessageBox.h"
#include "styling/DemTintStyle.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"

namespace {

struct TileWorkDoc : workfiles::WorkDoc {
  // The records of the tile sets are looked up right after reading a work file, so their managers
  // have to be created before any line is read.
  TileWorkDoc() { doc.CreateDataManagers(nullptr, nullptr); }
  bool InOrder(int kind) {
    const auto& order = doc.RasterOrder();
    return std::find(order.begin(), order.end(), DrawOrderEntry::Kind(kind)) != order.end();
  }
};

// Gives a run of distinct comma-separated fields, for example 1,2,3 for (1, 3), so that a field
// read or written one place off shows up as a wrong number.
std::string Numbers(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) out += (i > first ? "," : "") + std::to_string(i);
  return out;
}

std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    // Searching backwards from position 0 can only match at the start of the line, so a prefix
    // found further inside does not count.
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

}  // namespace

TEST(TileLayers, WorkFileLinesOpenTheirSetsAndWriteBackEqual) {
  vntest::TempDir dir;
  const std::vector<std::string> lines = {
      "AutoIntra1=0,0,1,200,0,4,1,0,1,0,1,3,tiles\\local,Local tiles," + Numbers(1001, 1021) + ",1,500000,2500,2,16",
      "OpenStreetMap2=0,255,4,0,1,0,0,0,0,0,0,osm," + Numbers(2001, 2021) + ",0,100000000,1",
      "AutoKjmap3=1,200,0,4,1,47,2,0,100000000,1",
      "DemTile2=0,255,3,0,1,0,0,0,0,0,3,1,15,0,1,dem,DEM,dem5a_png,0,0," + Numbers(18, 35) + ",1,1,0,100000000,1",
      "DemTileShade2=2,5,6,255,0,0,0,0,0,0,255,65280,30000,1000,-50,0,0,0,0,0",
  };
  const std::string path = dir.Write("w.wrk", workfiles::WorkText(lines));
  TileWorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_TRUE(w.InOrder(LK_INTRA_FIRST));
  EXPECT_TRUE(w.InOrder(LK_TILE_OSM));
  // The number in these keys counts from one while the kinds count from zero: AutoKjmap3 is the
  // first kind plus 2, and DemTile2 below is the first plus 1.
  EXPECT_TRUE(w.InOrder(LK_KJMAP_FIRST + 2));
  EXPECT_TRUE(w.InOrder(LK_DEMTILE_FIRST + 1));
  const OsmLayer* intra = w.doc.GetOsmRecord(kIntraFirstRecord);
  EXPECT_EQ(intra->enabled, 1);
  // The line holds a relative path with a backslash. Reading makes it absolute from the work
  // file's own folder and turns the separators, so the work file can be moved together with its
  // tiles.
  EXPECT_EQ(intra->cacheFolder, dir.Path() + "tiles/local");
  EXPECT_EQ(intra->GetManager()->GetCacheFolder(), dir.Path() + "tiles/local/") << "applied to its source";
  EXPECT_TRUE(intra->GetManager()->IsOffline());
  EXPECT_EQ(w.doc.GetDataFolder(DF_INTRATILE), dir.Path() + "tiles/local");
  EXPECT_EQ(w.doc.GetTileLayerTitle(LK_INTRA_FIRST), "Local tiles");
  EXPECT_EQ(w.doc.GetLocalTileLayerTitle(LK_INTRA_FIRST), "Local tiles");
  // The title helper of one family answers with an empty text for a kind of another family,
  // whereas GetTileLayerTitle accepts them all.
  EXPECT_EQ(w.doc.GetGsiLayerTitle(LK_INTRA_FIRST), "");
  EXPECT_EQ(w.doc.GetKjmapLayerTitle(LK_KJMAP_FIRST + 2), vntest::Sj("今昔マップ（鹿児島 1932）"));
  EXPECT_EQ(w.doc.GetTileLayerTitle(LK_TILE_OSM), "OpenStreetMap");
  EXPECT_EQ(w.doc.GetTileLayerTitle(LK_TILE_LUMO50), vntest::Sj("1/50万地図画像"));
  // Elevation tile sets sit in the same table as the GSI maps, from record 40 on: DemTile2 has
  // index 1 and so record 41.
  EXPECT_TRUE(w.doc.GetGsimapRecord(41)->GetGsimapManager()->IsLegendHidden());

  const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
  for (const std::string& line : lines) {
    // The equals sign is kept in the key, so that a key ending in 2 cannot also match one ending
    // in 20.
    const std::string key = line.substr(0, line.find('=') + 1);
    const std::vector<std::string> written = WithPrefix(out, key);
    ASSERT_EQ(written.size(), 1u) << key;
    // The folder became absolute in memory but must be written relative again, with its backslash,
    // for the line to come out equal.
    EXPECT_EQ(written[0], vntest::Sj(line.c_str())) << key;
  }
}

TEST(TileLayers, OlderPhotoLineOpensTheSeamlessPhotos) {
  vntest::TempDir dir;
  // 17 numbers, the id "ort" and 20 more numbers make 38 fields, with the id in the 18th. The
  // Gsimap5 line has 37, one too few.
  std::string ort = Numbers(1, 17) + ",ort";
  ort += "," + Numbers(19, 38);
  const std::string path = dir.Write("w.wrk", workfiles::WorkText({"Gsimap4=" + ort, "Gsimap5=" + Numbers(1, 37)}));
  TileWorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const GsimapLayer* photo = w.doc.GetGsimapRecord(0);
  EXPECT_TRUE(w.InOrder(LK_GSIMAP_FIRST));
  // The line's own number is not used for this old id: the set opens in record 0, the seamless
  // photos, and the place named by the key stays closed.
  EXPECT_FALSE(w.InOrder(LK_GSIMAP_FIRST + 4));
  EXPECT_FALSE(w.InOrder(LK_GSIMAP_FIRST + 5)) << "a short line opens nothing";
  EXPECT_EQ(photo->GetLayerId(), "seamlessphoto");
  EXPECT_EQ(photo->GetManager()->GetImageType(), TILE_IMAGE_JPEG);
  EXPECT_EQ(photo->saveImages, 0);
  EXPECT_EQ(photo->offline, 0);
  EXPECT_FALSE(photo->GetManager()->IsCaching());
}

TEST(TileLayers, ScaleTableKindTouchesTheCurrentTableOnly) {
  TileWorkDoc w;
  OsmLayer* xyz = w.doc.GetOsmRecord(kAutoEtcFirstRecord + 2);
  ZoomScaleTable own = StandardScaleTable(1);
  // One changed entry is enough to make the table the user's own, which is reported as kind 2
  // instead of the standard 0 or 1.
  own[10] = 12345;
  xyz->GetManager()->SetScaleTable(own);
  const int kind = LK_AUTOETC_FIRST + 2;
  EXPECT_EQ(w.doc.GetTileScaleTableKind(kind), 2);
  // The flag is cleared first so that it shows the effect of the next call alone. Choosing the
  // kind already in use must neither touch the table nor ask for a redraw.
  w.doc.m_bBackgroundImageDirty = false;
  w.doc.SetTileScaleTableKind(kind, 2);
  EXPECT_EQ(xyz->GetManager()->GetScaleTable(), own);
  EXPECT_FALSE(w.doc.m_bBackgroundImageDirty);
  w.doc.SetTileScaleTableKind(kind, 0);
  EXPECT_EQ(xyz->GetManager()->GetScaleTable(), StandardScaleTable(0));
  EXPECT_EQ(xyz->GetManager()->GetSavedScaleTable(), own) << "the user's table stays saved";
  EXPECT_EQ(w.doc.GetTileScaleTableKind(kind), 0);
  EXPECT_TRUE(w.doc.m_bBackgroundImageDirty);
  // Historical maps always use table 1; other codes none.
  EXPECT_EQ(w.doc.GetTileScaleTableKind(LK_KJMAP_FIRST), 1);
  EXPECT_EQ(w.doc.GetTileScaleTableKind(LK_VECTILE), 0);
  // Setting the kind of a historical map is ignored without an error, so its table stays number 1.
  w.doc.SetTileScaleTableKind(LK_KJMAP_FIRST, 0);
  EXPECT_EQ(w.doc.GetKjmapRecord(kKjmapFirstRecord)->GetManager()->GetScaleTable(), StandardScaleTable(1));

  // The legend switch of elevation tiles only.
  w.doc.SetDemTileLegendHidden(LK_DEMTILE_FIRST + 3, true);
  EXPECT_TRUE(w.doc.GetGsimapRecord(43)->GetGsimapManager()->IsLegendHidden());
  w.doc.SetDemTileLegendHidden(LK_DEMTILE_FIRST + 3, false);
  EXPECT_FALSE(w.doc.GetGsimapRecord(43)->GetGsimapManager()->IsLegendHidden());
  // A kind outside the elevation tiles is ignored too, even though its record has the same kind of
  // manager and could hold the flag.
  w.doc.SetDemTileLegendHidden(LK_GSIMAP_FIRST, true);
  EXPECT_FALSE(w.doc.GetGsimapRecord(0)->GetGsimapManager()->IsLegendHidden());
}

TEST(TileLayers, AWorkFileLoginReplacesNoSavedLoginUnasked) {
  vntest::TempDir dir;
  // The test works on a store in its own temporary folder. The previous store is kept here and put
  // back at the end, as the store is shared by the whole process.
  auto previous = vn::SetLoginStore(vn::MakeFileLoginStore(dir.Path() + "logins"));
  vn::GetLoginStore().Put("tiles.example.jp", "owner:S3cretPw");
  OsmLayer source(0, OSM_SOURCE_URL);
  source.enabled = 1;
  source.GetOsmManager()->SetUrlTemplate("https://tiles.example.jp/base");
  // The line is made by the program's own writer, so the test does not depend on the order of the
  // fields.
  std::string line = source.WriteSettingsLine(nullptr, "AutoEtc1");
  line.pop_back();
  // The 8 characters of the scheme are replaced by the scheme with another login behind it, as in
  // a work file that brings its own login for a host already in the store.
  line.replace(line.find("https://"), 8, "https://other:x@");
  const std::string path = dir.Write("w.wrk", workfiles::WorkText({line}));

  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  TileWorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  const OsmLayer* xyz = w.doc.GetOsmRecord(kAutoEtcFirstRecord);
  // After No the source still uses the login from the work file for this document, while the
  // stored login of the host stays as it was.
  EXPECT_EQ(xyz->GetOsmManager()->GetUrlTemplate(), "https://other:x@tiles.example.jp/base");
  EXPECT_EQ(vn::GetLoginStore().Get("tiles.example.jp"), "owner:S3cretPw");

  std::string written;
  for (const std::string& l : workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk")) written += l + "\n";
  EXPECT_NE(written.find("https://tiles.example.jp/base"), std::string::npos);
  // Writing must drop the login from the address, or saving the work file would pass it on to
  // whoever gets the file.
  EXPECT_EQ(written.find("other:x"), std::string::npos);
  EXPECT_EQ(vn::GetLoginStore().Get("tiles.example.jp"), "owner:S3cretPw");
  // Profile changes may still be in memory. Without the flush the two searches below could pass
  // simply because the file was not up to date.
  vn::FlushProfile();
  const std::string profile = vntest::ReadFileBytes(vn::ProfileFilePath());
  EXPECT_EQ(profile.find("S3cretPw"), std::string::npos);
  EXPECT_EQ(profile.find("other:x"), std::string::npos);
  vn::SetLoginStore(std::move(previous));
}
