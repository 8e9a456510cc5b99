/*
 * Checks how the document starts and exits, its default records, the tables that turn a layer kind
 * into an index or folder, and its ownership of layers. The constructor reads the profile and the
 * destructor writes it back and removes temporary files, so several tests put the document in an
 * inner block and look at the results after it closes. Layers are fakes that add to a shared
 * counter when destroyed, which makes a missed deletion show as a wrong number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layer/FakeLayer.h"
#include "TestSupport.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/FontInfo.h"
#include "document/PuxDoc.h"
#include "document/workfile/WorkFileKept.h"
#include "layer/KmlExportOptions.h"
#include "platform/files/FileSys.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"

namespace {

// Whole sections are dropped, so keys that are not in kKeys go as well.
void ClearProfile() {
  vn::DeleteProfileSection("DataDirectory");
  vn::DeleteProfileSection("Settings");
  vn::DeleteProfileSection("ZoomScale");
}

// The position is the folder index: kKeys[i] has to equal DataFolderKey(i), so a new folder needs
// its key here at the place of its DF_ value. The spelling matters because folders already stored
// under an old key would no longer be found.
const char* const kKeys[] = {
    "Gen",     "Wrk",      "Csv",      "Vnb",      "Vne",       "Vnk",      "Dm",      "Dxf",    "Gpx",     "Kkd",
    "Kml",     "Sal",      "Shp",      "Sim",      "Zmn",       "GeoJson",  "GenShp",  "Vaszo",  "Camera",  "Import",
    "Export",  "ImgGsi",   "ImgGsi2",  "ImgJmc",   "ImgNrm",    "ImgMap",   "Dem50cm", "Dem2",   "Dem5",    "Dem50",
    "Dem250",  "Dem1km",   "DemGml1",  "DemGml5",  "DemGml10",  "DemGml50", "DemGml250", "DemAster", "DemTiff", "Kbn",
    "Kbn2500", "Kbn25000", "Sokuchi",  "Lumo50",   "Osm",       "IntraTile", "AutoEtc", "Gsimap",
};

}  // namespace

TEST(PuxDoc, FirstStartReadsEmptyFoldersAndExitWritesAll48Keys) {
  // Values left by another test would otherwise be read as stored folders or fonts.
  ClearProfile();
  vn::WriteProfileString("ZoomScale", "Scale1", "25000");
  vn::WriteProfileString("DataDirectory", "Shp", "/data/shape");
  vn::WriteProfileString("DataDirectory", "Gsimap", "/cache/地理院"_sj);
  vn::WriteProfileString("DataDirectory", "Unknown", "/elsewhere");
  {
    // The closing brace of this block runs the destructor, and the checks on the written profile
    // depend on that having happened.
    CPuxDoc doc;
    for (int i = 0; i < DF_COUNT; ++i) {
      EXPECT_STREQ(CPuxDoc::DataFolderKey(i), kKeys[i]) << i;
      if (i != DF_SHP && i != DF_GSIMAP) {
        EXPECT_EQ(doc.GetDataFolder(i), "") << kKeys[i];
      }
    }
    EXPECT_EQ(doc.GetDataFolder(DF_SHP), "/data/shape");
    EXPECT_EQ(doc.GetDataFolder(DF_GSIMAP), "/cache/地理院"_sj);
    // DF_COUNT is one past the last folder; the getter answers with an empty text instead of
    // reading beyond its table.
    EXPECT_EQ(doc.GetDataFolder(DF_COUNT), "");
    doc.SetDataFolder(DF_CAMERA, "/photos/旅行"_sj);
    EXPECT_EQ(doc.Font(FONT_INFO).lf.lfHeight, -14) << "a missing fontInfo keeps its default";
    EXPECT_EQ(doc.Font(FONT_INFO2).lf.lfHeight, 80);
    EXPECT_STREQ(doc.Font(FONT_INFO2).lf.lfFaceName, "ＭＳ Ｐゴシック"_sj);
  }
  for (int i = 0; i < DF_COUNT; ++i) {
    // The fallback text tells a key written with an empty value from a key that was not written at
    // all.
    std::string v = vn::GetProfileString("DataDirectory", kKeys[i], "(missing)");
    if (i == DF_SHP) {
      EXPECT_EQ(v, "/data/shape");
    } else if (i == DF_GSIMAP) {
      EXPECT_EQ(v, "/cache/地理院"_sj);
    } else if (i == DF_CAMERA) {
      EXPECT_EQ(v, "/photos/旅行"_sj);
    } else {
      EXPECT_EQ(v, "") << "empty keys are written too: " << kKeys[i];
    }
  }
  // The Scale1 entry planted at the start must be gone, together with its section.
  EXPECT_FALSE(vn::ProfileHasSection("ZoomScale"));
  EXPECT_EQ(vn::GetProfileString("Settings", "fontInfo", ""), "-14,400,0,128,ＭＳ Ｐゴシック,0,2,0,0,16777215"_sj);
  EXPECT_EQ(vn::GetProfileString("Settings", "fontInfo2", ""), "80,400,0,128,ＭＳ Ｐゴシック,0,2,0,0,16777215"_sj);
  ClearProfile();
}

// Nine fields are the minimum and the tenth, the background colour, is optional: without it the
// value is 0xFFFFFF, with 65280 it is 0xFF00. Eight fields or an empty text are refused as a
// whole, so the -16 and 700 of the third case do not come through and the defaults -14 and 400
// stand. A height of x reads as 0, and quotes keep the comma of "A,B" inside one field.
TEST(PuxDoc, InformationFontsComeFromTheirTextForm) {
  struct Case {
    std::string text;
    int height, weight, color, backMode, horizontal, vertical;
    COLORREF backColor;
    std::string face;
  };
  const std::string gothic = "ＭＳ ゴシック"_sj;
  const std::string pgothic = "ＭＳ Ｐゴシック"_sj;
  const Case cases[] = {
      {"-16,700,0,128," + gothic + ",255,1,0,1", -16, 700, 255, 1, 0, 1, 0xFFFFFF, gothic},
      {"-16,700,0,128," + gothic + ",255,1,0,1,65280", -16, 700, 255, 1, 0, 1, 0xFF00, gothic},
      {"-16,700,0,128," + gothic + ",255,1,0", -14, 400, 0, 2, 0, 0, 0xFFFFFF, pgothic},  // eight fields
      {"", -14, 400, 0, 2, 0, 0, 0xFFFFFF, pgothic},
      {"x,700,0,128,\"A,B\",1,2,2,2", 0, 700, 1, 2, 2, 2, 0xFFFFFF, "A,B"},
  };
  for (const Case& c : cases) {
    // A new document for each case keeps the values of the previous case from passing as defaults.
    CPuxDoc doc;
    doc.ParseFontInfo(c.text.c_str(), FONT_INFO);
    const FontRecord& f = doc.Font(FONT_INFO);
    EXPECT_EQ(f.lf.lfHeight, c.height) << c.text;
    EXPECT_EQ(f.lf.lfWeight, c.weight) << c.text;
    EXPECT_EQ(static_cast<int>(f.color), c.color) << c.text;
    EXPECT_EQ(f.backMode, c.backMode) << c.text;
    EXPECT_EQ(f.horizontal, c.horizontal) << c.text;
    EXPECT_EQ(f.verticalPosition, c.vertical) << c.text;
    EXPECT_EQ(f.backColor, c.backColor) << c.text;
    EXPECT_EQ(std::string(f.lf.lfFaceName), c.face) << c.text;
  }
  // A text longer than the working buffer is read as far as it fits.
  CPuxDoc doc;
  // The 200 nines form an eleventh field behind the ten known ones, so a cut among them leaves the
  // real fields whole.
  std::string longText = "-20,400,0,128," + gothic + ",0,1,0,0,255," + std::string(200, '9');
  doc.ParseFontInfo(longText.c_str(), FONT_INFO2);
  EXPECT_EQ(doc.Font(FONT_INFO2).lf.lfHeight, -20);
  ClearProfile();
}

// Title and item fonts are separate records with their own overrides: the chart title is bold at
// 700 while its items stay at 400, and the DEM title keeps the proportional face while its items
// use the fixed-pitch one.
TEST(PuxDoc, FontRecordsGetTheDocumentOverrides) {
  CPuxDoc doc;
  const std::string gothic = "ＭＳ ゴシック"_sj;
  EXPECT_EQ(doc.Font(FONT_TITLE).lf.lfHeight, -21);
  EXPECT_EQ(doc.Font(FONT_TITLE).lf.lfWeight, 700);
  EXPECT_EQ(doc.Font(FONT_CHART_TITLE).lf.lfWeight, 700);
  EXPECT_EQ(doc.Font(FONT_CHART_ITEMS).lf.lfWeight, 400);
  EXPECT_EQ(doc.Font(FONT_RANK_TITLE).lf.lfWeight, 700);
  EXPECT_EQ(std::string(doc.Font(FONT_RANK_ITEMS).lf.lfFaceName), gothic);
  EXPECT_EQ(std::string(doc.Font(FONT_DEM_ITEMS).lf.lfFaceName), gothic);
  EXPECT_EQ(std::string(doc.Font(FONT_DEM_TITLE).lf.lfFaceName), "ＭＳ Ｐゴシック"_sj);
  EXPECT_EQ(doc.Font(FONT_DEM_TITLE).lf.lfHeight, -12);
  EXPECT_EQ(doc.Font(FONT_DEM_TITLE).backMode, 1);
  ClearProfile();
}

TEST(PuxDoc, DisplayRecordDefaults) {
  BackgroundDisplayFlags f;
  for (int i = 0; i < BDF_PLACES; ++i) {
    // Places 124 to 131 are not switches. They hold two four-byte snap modes, the first from 124
    // and the second from 128, and therefore start at 0.
    const bool off = i == 122 || i == 123 || (i >= 124 && i <= 131);
    EXPECT_EQ(f.place[i], off ? 0 : 1) << i;
  }
  const int values[] = {0, 0, 0, 2, 1, 1, 1, 1, 0, 0};
  for (int i = 0; i < BDI_INTS; ++i) EXPECT_EQ(f.value[i], values[i]) << i;
  EXPECT_EQ(f.GetSnapModeKkd(), 0);
  f.SetSnapModeKkd(3);
  // The number is stored low byte first: 0x01020304 puts 4 in place 128 and 1 in place 131. The 3
  // set just before lies in place 124 with zeros after it, so neither mode may spill into the
  // other.
  f.SetSnapModeSal(0x01020304);
  EXPECT_EQ(f.GetSnapModeKkd(), 3);
  EXPECT_EQ(f.place[124], 3);
  EXPECT_EQ(f.place[125], 0);
  EXPECT_EQ(f.place[128], 4);
  EXPECT_EQ(f.place[131], 1);
  EXPECT_EQ(f.GetSnapModeSal(), 0x01020304);
  EXPECT_FALSE(f == BackgroundDisplayFlags{});

  RasterDispSettings r;
  EXPECT_EQ(r.flags, 8);
  EXPECT_EQ(r.drawBoundary, 1);
  EXPECT_EQ(r.showTileCoords, 0);
  EXPECT_EQ(r.tone, 0);
  EXPECT_EQ(r.alpha, 255);
  EXPECT_EQ(r.multiply, 0);
  EXPECT_EQ(r.stretchMode, 4);
  EXPECT_EQ(r.recolor, 0);
  EXPECT_EQ(r.tileOptions[0], 1);
  EXPECT_EQ(r.tileOptions[2], 2);
  EXPECT_EQ(r.colorKeyOn[3], 0);
  EXPECT_EQ(r.colorKeyValue[0], 255);
  EXPECT_EQ(r.scaleLimitOn, 0);
  // The minimum scale has the larger number because these are denominators: 1:100,000,000 is a
  // smaller scale than 1:1.
  EXPECT_EQ(r.minScaleDenom, 100000000.0);
  EXPECT_EQ(r.maxScaleDenom, 1.0);

  CPuxDoc doc;
  for (int kind : {51, 52, 50, 58}) {
    RasterDispSettings* s = doc.ImageKindSettings(kind);
    ASSERT_NE(s, nullptr) << kind;
    RasterDispSettings expected;
    // Only this field differs from a default record, so comparing whole records also proves that
    // the other settings kept their defaults.
    expected.drawBoundary = 0;
    EXPECT_TRUE(*s == expected) << "the shared image kinds draw no outline: " << kind;
  }
  EXPECT_EQ(doc.ImageKindSettings(53), nullptr);
  // Each kind has its own record; a shared one would let a change to one kind alter the other.
  EXPECT_NE(doc.ImageKindSettings(50), doc.ImageKindSettings(51));
  EXPECT_TRUE(doc.DisplayFlags() == BackgroundDisplayFlags{});

  const KmlExportOptions& k = doc.KmlOptions();
  EXPECT_EQ(k.kmz, 0);
  EXPECT_EQ(k.itemFlags[3], 3);
  EXPECT_EQ(k.itemFlags[4], 1);
  EXPECT_EQ(k.mapLink, 1);
  EXPECT_EQ(k.labelColor, 0xFFFFFFu);
  EXPECT_EQ(k.imageMax, 240);
  EXPECT_EQ(k.tableWidth, 300);
  EXPECT_TRUE(k.documentName.empty());

  // These counts are the lengths of the tile kind ranges that TileRecordIndexes checks; changing
  // one shifts the indexes behind it.
  EXPECT_EQ(doc.GsimapCount(), 40);
  EXPECT_EQ(doc.DemTileCount(), 4);
  EXPECT_EQ(doc.IntraCount(), 20);
  EXPECT_EQ(doc.AutoEtcCount(), 20);
  EXPECT_EQ(doc.KjmapCount(), 10);
  EXPECT_EQ(doc.DownloadZoom(), 15);
  EXPECT_EQ(doc.GetEditLayer(), nullptr);
  EXPECT_EQ(doc.GetView(), nullptr);
  ClearProfile();
}

// An entry holds either a kind or a layer. Kind 192 is still accepted, while 193 and 0 are not,
// and a refused entry reports kind 0 instead of the number it was given. A null layer makes an
// invalid entry too.
TEST(PuxDoc, DrawingOrderEntriesAreKindsOrLayers) {
  FakeLayer layer;
  struct Case {
    DrawOrderEntry e;
    bool isKind, isLayer;
    int kind;
    PuxData* layer;
  };
  const Case cases[] = {
      {DrawOrderEntry::Kind(150), true, false, 150, nullptr},  // other tile source 18
      {DrawOrderEntry::Kind(13), true, false, 13, nullptr},
      {DrawOrderEntry::Kind(192), true, false, 192, nullptr},
      {DrawOrderEntry::Kind(193), false, false, 0, nullptr},
      {DrawOrderEntry::Kind(0), false, false, 0, nullptr},
      {DrawOrderEntry::Layer(&layer), false, true, 0, &layer},
      {DrawOrderEntry::Layer(nullptr), false, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.e.IsKind(), c.isKind) << c.kind;
    EXPECT_EQ(c.e.IsLayer(), c.isLayer) << c.kind;
    EXPECT_EQ(c.e.IsValid(), c.isKind || c.isLayer);
    EXPECT_EQ(c.e.GetKind(), c.kind);
    EXPECT_EQ(c.e.GetLayer(), c.layer);
  }
  CPuxDoc doc;
  doc.RasterOrder().push_back(DrawOrderEntry::Kind(150));
  doc.RasterOrder().push_back(DrawOrderEntry::Layer(&layer));
  auto& order = doc.RasterOrder();
  // The searched entry is built anew, so finding it shows that entries compare by value.
  EXPECT_NE(std::find(order.begin(), order.end(), DrawOrderEntry::Kind(150)), order.end());
  EXPECT_EQ(std::find(order.begin(), order.end(), DrawOrderEntry::Kind(151)), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), DrawOrderEntry::Layer(&layer)), order.end());
  // The layer lives on the stack and was not added to the document, so its entry is taken out
  // before the document closes.
  order.clear();
  ClearProfile();
}

// The ranges lie end to end in one table: 40 kinds from 68 give 0 to 39, four from 108 give 40 to
// 43, then 59, 61 and 60 take 44 to 46 in that order. Twenty from 112 give 47 to 66, twenty from
// 132 give 67 to 86, and ten from 152 give 87 to 96. Kinds outside these, such as 58, 67 and 162,
// yield -1.
TEST(PuxDoc, TileRecordIndexes) {
  struct Case {
    int kind;
    int index;
  };
  const Case cases[] = {{68, 0},   {107, 39}, {108, 40}, {111, 43}, {59, 44},  {61, 45},  {60, 46}, {112, 47},
                        {131, 66}, {132, 67}, {151, 86}, {152, 87}, {161, 96}, {162, -1}, {67, -1}, {58, -1}};
  for (const Case& c : cases) EXPECT_EQ(CPuxDoc::TileRecordIndex(c.kind), c.index) << c.kind;
}

// Several kinds may share one folder, and -1 marks a kind that has none. A tile record does not
// imply a folder: kind 152 has index 87 in the table above but -1 here.
TEST(PuxDoc, DataFolderOfEachKind) {
  struct Case {
    int kind;
    int folder;
  };
  const Case cases[] = {
      {1, DF_GEN},       {2, DF_GEN},       {6, DF_GEN},         {5, DF_VNB},        {16, DF_SHP},
      {17, DF_SHP},      {18, DF_SHP},      {7, DF_GENSHP},      {8, DF_GENSHP},     {9, DF_GENSHP},
      {22, DF_KML},      {23, DF_KML},      {58, DF_KML},        {11, DF_DXF},       {20, DF_DXF},
      {37, DF_DEMGML1},  {41, DF_DEMGML250}, {42, DF_DEM2},      {46, DF_DEM1KM},    {47, DF_DEM50CM},
      {48, DF_DEMASTER}, {49, DF_DEMTIFF},  {54, DF_IMG_MAP},    {57, DF_IMG_MAP},   {59, DF_GSIMAP},
      {68, DF_GSIMAP},   {111, DF_GSIMAP},  {112, DF_INTRATILE}, {150, DF_AUTOETC},  {60, DF_LUMO50},
      {61, DF_OSM},      {30, DF_IMPORT},   {31, DF_IMPORT},     {12, DF_VASZO},     {14, -1},
      {152, -1},         {32, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CPuxDoc::DataFolderForKind(c.kind), c.folder) << c.kind;
}

TEST(PuxDoc, ClosingDeletesEveryLayerOnce) {
  int deletions = 0;
  {
    CPuxDoc doc;
    // The document takes ownership and the returned pointer is only borrowed, so it must not be
    // used once the layer is closed or destroyed.
    auto add = [&](LayerList& list) {
      return static_cast<FakeLayer*>(doc.AddLayer(std::make_unique<FakeLayer>(0, &deletions), list));
    };
    FakeLayer* user = add(doc.UserLayers());
    FakeLayer* userGroup = add(doc.UserLayers());
    userGroup->GetMembers().push_back(user);
    user->SetParentGroup(userGroup);

    FakeLayer* shp1 = add(*doc.ShpLayers(16));
    FakeLayer* shp2 = add(*doc.ShpLayers(18));
    FakeLayer* shpGroup = add(doc.VectorGroups());
    // The group's members come from two different lists, and all three layers also stand in the
    // drawing order. Closing meets the same layer by several routes and must still delete it once.
    shpGroup->GetMembers() = {shp1, shp2};
    for (PuxData* p : {static_cast<PuxData*>(shp1), static_cast<PuxData*>(shp2), static_cast<PuxData*>(shpGroup)}) {
      doc.VectorOrder().push_back(DrawOrderEntry::Layer(p));
    }
    doc.VectorOrder().push_back(DrawOrderEntry::Kind(13));

    FakeLayer* image = add(*doc.ImageLayers(56));
    doc.RasterOrder().push_back(DrawOrderEntry::Layer(image));
    doc.RasterOrder().push_back(DrawOrderEntry::Kind(61));
    doc.SetCurrentImage(image);
    add(doc.BklLayers());
    add(*doc.ImageLayers(50));

    doc.CloseAllLayers();
    // Two user layers, two shape layers with their group, the image, the one in BklLayers and the
    // one of kind 50 make eight.
    EXPECT_EQ(deletions, 8);
    EXPECT_EQ(doc.OwnedLayerCount(), 0);
    EXPECT_TRUE(doc.UserLayers().empty());
    EXPECT_TRUE(doc.VectorOrder().empty());
    EXPECT_TRUE(doc.RasterOrder().empty());
    EXPECT_TRUE(doc.VectorGroups().empty());
    EXPECT_TRUE(doc.ShpLayers(16)->empty());
    EXPECT_TRUE(doc.ImageLayers(54)->empty());
    EXPECT_EQ(doc.GetCurrentImage(), nullptr);
    EXPECT_EQ(doc.GetEditLayer(), nullptr);
    // A kind without a list of its own gives null, unlike a known kind whose list is merely empty.
    EXPECT_EQ(doc.ShpLayers(19), nullptr);
    EXPECT_EQ(doc.ImageLayers(49), nullptr);

    // Added after the close, so the document must still accept layers; the destructor then brings
    // the count from 8 to 9.
    add(doc.DxfLayers());
  }
  EXPECT_EQ(deletions, 9) << "the document closes what is left when it is destroyed";
  ClearProfile();
}

// DestroyLayer is the one way a single layer ends: it leaves no pointer to itself anywhere in the document.
TEST(PuxDoc, DestroyLayerDetachesFromEveryPlace) {
  int deletions = 0;
  {
    CPuxDoc doc;
    auto add = [&](LayerList& list) {
      return static_cast<FakeLayer*>(doc.AddLayer(std::make_unique<FakeLayer>(0, &deletions), list));
    };
    FakeLayer* a = add(*doc.ShpLayers(17));
    FakeLayer* b = add(*doc.ShpLayers(17));
    FakeLayer* group = add(doc.VectorGroups());
    group->GetMembers() = {a, b};
    a->SetParentGroup(group);
    b->SetParentGroup(group);
    // Layer a is now known to its shape list, its group and the drawing order, and below to the
    // placeholders. A pointer left in one of these would dangle after the deletion.
    doc.VectorOrder() = {DrawOrderEntry::Layer(a), DrawOrderEntry::Layer(b), DrawOrderEntry::Layer(group)};
    doc.GroupsToExpand().push_back(group);
    doc.Placeholders().push_back(a);

    doc.DestroyLayer(a);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(doc.ShpLayers(17)->size(), 1u);
    EXPECT_EQ(doc.VectorOrder().size(), 2u);
    EXPECT_TRUE(doc.Placeholders().empty());
    ASSERT_EQ(group->GetMembers().size(), 1u);
    EXPECT_EQ(group->GetMembers().front(), b) << "the group keeps its other member";

    // The count goes from 1 to 3 because the emptied group is deleted along with b, and it has to
    // leave the order and the groups to expand as well.
    doc.DestroyLayer(b);
    EXPECT_EQ(deletions, 3) << "a group left without members ends with its last member";
    EXPECT_TRUE(doc.VectorGroups().empty());
    EXPECT_TRUE(doc.VectorOrder().empty());
    EXPECT_TRUE(doc.GroupsToExpand().empty());
    EXPECT_EQ(doc.OwnedLayerCount(), 0);

    // Destroying a group releases its members, which stay open.
    FakeLayer* user = add(doc.UserLayers());
    FakeLayer* userGroup = add(doc.UserLayers());
    userGroup->GetMembers().push_back(user);
    user->SetParentGroup(userGroup);
    // The group itself is the edit layer, so destroying it must clear that pointer, as well as the
    // parent pointer of the member that lives on.
    doc.SetEditLayer(userGroup);
    doc.DestroyLayer(userGroup);
    EXPECT_EQ(deletions, 4);
    EXPECT_EQ(user->GetParentGroup(), nullptr);
    EXPECT_EQ(doc.GetEditLayer(), nullptr);
    EXPECT_EQ(doc.UserLayers(), LayerList{user});

    FakeLayer* image = add(*doc.ImageLayers(LK_IMG_MAP));
    doc.RasterOrder().push_back(DrawOrderEntry::Layer(image));
    doc.SetCurrentImage(image);
    doc.DestroyLayer(image);
    EXPECT_EQ(doc.GetCurrentImage(), nullptr);
    EXPECT_TRUE(doc.RasterOrder().empty());

    // A layer the document does not own is left alone.
    FakeLayer stranger(0, &deletions);
    // The stack object must not be deleted by the document, which would be undefined behaviour,
    // and a null pointer must do nothing. The count stays at 5, reached with the image.
    doc.DestroyLayer(&stranger);
    doc.DestroyLayer(nullptr);
    EXPECT_EQ(deletions, 5);
    EXPECT_TRUE(doc.OwnsLayer(user));
    EXPECT_FALSE(doc.OwnsLayer(&stranger));
  }
  EXPECT_EQ(deletions, 7) << "the user layer and the stranger";
  ClearProfile();
}

// The lines a work file kept for a layer go with it, and kept layers that followed it follow the entry before.
TEST(PuxDoc, DestroyedAndClosedLayersLeaveNoKeptWorkFileLines) {
  {
    CPuxDoc doc;
    PuxData* below = doc.AddLayer(std::make_unique<FakeLayer>(0), doc.UserLayers());
    PuxData* top = doc.AddLayer(std::make_unique<FakeLayer>(0), doc.UserLayers());
    WorkFileKeptLines& kept = doc.KeptWorkFileLines();
    // LayerLines creates the entry when there is none, whereas FindLayerLines below returns null
    // for a layer without lines.
    kept.LayerLines(top).push_back(WorkFileKeptLine{});
    WorkFileKeptUserLayer after;
    // The position of a kept layer is stored as a pointer to the user layer before it. When top
    // goes, the pointer has to move to below, the next one down, or it would refer to a deleted
    // layer.
    after.after = top;
    kept.userLayers.push_back(after);

    doc.DestroyLayer(top);
    EXPECT_EQ(kept.FindLayerLines(top), nullptr);
    ASSERT_EQ(kept.userLayers.size(), 1u);
    EXPECT_EQ(kept.userLayers[0].after, below);

    kept.LayerLines(below).push_back(WorkFileKeptLine{});
    // Closing everything must drop both the lines of below and the kept layer that now follows it.
    doc.CloseAllLayers();
    EXPECT_TRUE(doc.KeptWorkFileLines().Empty());
  }
  ClearProfile();
}

// Exit removes this process's temporary KML files and nothing that other programs may own.
TEST(PuxDoc, ExitRemovesOnlyThisProcesssTemporaryFiles) {
  vntest::TempDir shared;
  // The name fits the pattern but the file was not made by MakeTempFile, so it stands for one that
  // belongs to another program. The two files after own2 each miss one condition, the prefix or
  // the extension.
  const std::string sharedKml = shared.Write("veldenoka0.kml", "<kml/>");
  const std::string own1 = vn::MakeTempFile("veldenoka", ".kml");
  const std::string own2 = vn::MakeTempFile("veldenoka", ".kml");
  const std::string otherName = vn::MakeTempFile("export", ".kml");
  const std::string otherExt = vn::MakeTempFile("veldenoka", ".png");
  const std::string request = shared.Write("psa_AppLinkFromPescoria.xml", "<x/>");
  // An empty path means that no file was made, and the checks for removed files would then pass
  // without proving anything.
  for (const std::string& p : {own1, own2, otherName, otherExt}) ASSERT_FALSE(p.empty());
  {
    CPuxDoc doc;
    doc.m_linkRequestPath = request;
  }
  EXPECT_FALSE(vn::PathExists(own1.c_str()));
  EXPECT_FALSE(vn::PathExists(own2.c_str()));
  EXPECT_TRUE(vn::PathExists(otherName.c_str()));
  EXPECT_TRUE(vn::PathExists(otherExt.c_str()));
  EXPECT_TRUE(vn::PathExists(sharedKml.c_str())) << "a shared folder is not swept";
  EXPECT_FALSE(vn::PathExists(request.c_str())) << "the started link's request file is removed";
  // The document leaves these two alone, so the test removes them itself.
  vn::DeleteFile(otherName.c_str());
  vn::DeleteFile(otherExt.c_str());
  ClearProfile();
}

TEST(FontInfo, FormatAndDefaults) {
  FontRecord f;
  f.horizontal = 2;
  GetDefaultInfoFont(f);
  EXPECT_EQ(f.horizontal, 2) << "the alignment is left as it was";
  f.horizontal = 0;
  EXPECT_EQ(FormatFontInfo(f), "-14,400,0,128,ＭＳ Ｐゴシック,0,2,0,0,16777215"_sj);
  f.lf.lfItalic = 1;
  f.color = 255;
  f.backMode = 1;
  f.horizontal = 1;
  f.verticalPosition = 2;
  f.backColor = 0;
  // Italic is the third field, text colour the sixth, back mode the seventh, horizontal and
  // vertical alignment the eighth and ninth, and background colour the tenth.
  EXPECT_EQ(FormatFontInfo(f), "-14,400,1,128,ＭＳ Ｐゴシック,255,1,1,2,0"_sj);
  FontRecord back;
  // Reading the written text back must give an equal record. The 80 passed in does not show,
  // because the text is complete and supplies the height -14.
  ParseFontInfoText(back, FormatFontInfo(f).c_str(), 80);
  EXPECT_TRUE(back == f);
}
