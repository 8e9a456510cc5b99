// Document set-up, kind ranges, state queries and the full extent.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "DocFakes.h"
#include "TestSupport.h"
#include "elevation/GsiDem.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/SalDraw.h"
#include "formats/shapefile/Bkl.h"
#include "platform/windows/KeyState.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"

namespace {

// The returned mesh has only its extent set. Callers pass it straight to AddMesh, and the extent
// tests then look for that rectangle in the union.
std::unique_ptr<GsiDemMesh> Mesh(const MapRect& r) {
  auto m = std::make_unique<GsiDemMesh>();
  m->SetExtent(r);
  return m;
}

// Kind stays LK_NONE for layers that go into the KBN and DM sets. Only the layer added to
// KkdLayers passes a kind of its own.
std::unique_ptr<FakeLayer> PlainLayer(const MapRect& extent, LayerKind kind = LK_NONE) {
  auto layer = std::make_unique<FakeLayer>();
  layer->SetExtent(extent);
  layer->SetKind(kind);
  return layer;
}

}  // namespace

// Checks that CreateDataManagers fills the slots that the getters leave null before it. The fake
// view and frame serve only as pointers to compare by identity.
TEST(DocSetup, CreateDataManagersBuildsHandlersSetsAndTileRecordsInTheirPlaces) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeViewAndFrame fakes;
  CPuxView* view = fakes.View();
  CMainFrame* frame = fakes.Frame();
  EXPECT_EQ(doc.GetDemHandler(48), nullptr) << "nothing exists before the view's first update";
  EXPECT_EQ(doc.GetGsimapRecord(0), nullptr);
  doc.CreateDataManagers(view, frame);
  EXPECT_EQ(doc.GetView(), view);
  EXPECT_EQ(doc.GetMainFrame(), frame);
  ASSERT_NE(doc.GetKkdDraw(), nullptr);
  ASSERT_NE(doc.GetSalDraw(), nullptr);
  EXPECT_EQ(doc.GetKkdDraw()->GetView(), view);
  EXPECT_EQ(doc.GetKkdDraw()->GetLayer(), nullptr);
  EXPECT_EQ(doc.GetSalDraw()->GetLayer(), nullptr);

  // Handler types in member order and the kinds that reach them.
  const int types[] = {11, 12, 10, 9, 5, 6, 7, 8, 13, 1, 2, 3, 4};
  // Both tables are read with the same index, so handler 0 has type 11 and answers to kind 48, and
  // handler 9 has type 1 and answers to kind 38. Neither list is sorted, so a handler's place
  // can't be worked out from its kind by one fixed offset.
  const int kinds[] = {48, 49, 47, 42, 43, 44, 45, 46, 37, 38, 39, 40, 41};
  for (int i = 0; i < kDemHandlerCount; ++i) {
    ASSERT_NE(doc.GetDemHandlerAt(i), nullptr) << i;
    EXPECT_EQ(doc.GetDemHandlerAt(i)->GetType(), types[i]) << i;
    EXPECT_EQ(doc.GetDemHandler(kinds[i]), doc.GetDemHandlerAt(i)) << kinds[i];
    EXPECT_TRUE(doc.GetDemHandlerAt(i)->IsEmpty());
  }
  // Index 13 is one past the last handler, and kinds 36 and 50 lie just outside the range 37 to
  // 49. Out-of-range requests must give null, not a neighbouring handler.
  EXPECT_EQ(doc.GetDemHandlerAt(13), nullptr);
  EXPECT_EQ(doc.GetDemHandler(36), nullptr);
  EXPECT_EQ(doc.GetDemHandler(50), nullptr);

  ASSERT_NE(doc.GetDmSet(), nullptr);
  // The set type does not follow the order of the kinds: 27, 28 and 29 give 3, 1 and 2.
  EXPECT_EQ(doc.GetKbnSet(27)->GetSetType(), 3);
  EXPECT_EQ(doc.GetKbnSet(28)->GetSetType(), 1);
  EXPECT_EQ(doc.GetKbnSet(29)->GetSetType(), 2);
  EXPECT_EQ(doc.GetKbnSet(26), nullptr);
  EXPECT_EQ(doc.GetKbnSet(30), nullptr);

  // The 97 tile records, each at its index and switched off.
  int records = 0;
  for (int i = 0; i < kTileRecordCount; ++i) {
    const GsimapLayer* g = doc.GetGsimapRecord(i);
    const OsmLayer* o = doc.GetOsmRecord(i);
    const KjmapLayer* k = doc.GetKjmapRecord(i);
    // Record 44 is the vector tile manager, which none of the three getters returns, so it is
    // added by hand. A sum of exactly 1 also proves that the getters never overlap, and that all
    // three give null at 44.
    const int families = (g ? 1 : 0) + (o ? 1 : 0) + (k ? 1 : 0) + (i == 44 ? 1 : 0);
    EXPECT_EQ(families, 1) << "record " << i;
    records += families;
    if (i <= 43) {
      ASSERT_NE(g, nullptr) << i;
      EXPECT_EQ(g->GetLayerIndex(), i);
      EXPECT_EQ(g->enabled, 0);
      // Records 40 to 43 expect stretch mode 3 and records 0 to 39 expect mode 4.
      EXPECT_EQ(g->GetDisplaySettings().stretchMode, i >= 40 ? 3 : 4) << "elevation tiles stretch fast";
      EXPECT_EQ(g->GetMaxDrawDenominator(), 20000000);
    } else if (i >= 45 && i <= 86) {
      ASSERT_NE(o, nullptr) << i;
      // Records 45 and 46 each have a source of their own. They are followed by twenty local
      // records, 47 to 66, and twenty URL records, 67 to 86.
      const int source = i == 45   ? OSM_SOURCE_OSM
                         : i == 46 ? OSM_SOURCE_LUMO50
                         : i <= 66 ? OSM_SOURCE_LOCAL
                                   : OSM_SOURCE_URL;
      EXPECT_EQ(o->GetSourceKind(), source) << i;
      // Only the URL records are numbered: record 67 has layer index 0 and record 86 has 19. The
      // other records in this family stay at 0.
      EXPECT_EQ(o->GetLayerIndex(), i >= 67 ? i - 67 : 0) << i;
      EXPECT_EQ(o->enabled, 0);
      // Local records start with the wide limit of 1000000000, while the other sources get it only
      // through Mercator mode.
      EXPECT_EQ(o->GetMaxDrawDenominator(), source == OSM_SOURCE_LOCAL ? 1000000000 : 20000000) << i;
    } else if (i >= 87) {
      ASSERT_NE(k, nullptr) << i;
      // Records 87 to 96 give period indexes 0 to 9.
      EXPECT_EQ(k->GetPeriodIndex(), i - 87);
    }
  }
  EXPECT_EQ(records, kTileRecordCount);
  ASSERT_NE(doc.GetVecTileManager(), nullptr);
  // Record 45 serves kind 61 (OpenStreetMap), record 46 kind 60 (1:500,000 images).
  EXPECT_EQ(doc.GetOsmRecord(CPuxDoc::TileRecordIndex(61))->GetSourceKind(), OSM_SOURCE_OSM);
  EXPECT_EQ(doc.GetOsmRecord(CPuxDoc::TileRecordIndex(60))->GetSourceKind(), OSM_SOURCE_LUMO50);
  // In the loop above only record 85 has layer index 18, since 85 - 67 = 18. Kind 150 must
  // therefore map to that record, being 18 places after 132, the first kind of its range.
  EXPECT_EQ(doc.GetOsmRecord(CPuxDoc::TileRecordIndex(150))->GetLayerIndex(), 18);
  EXPECT_TRUE(doc.NoTileSetShown());
  EXPECT_TRUE(doc.NoDemTileShown());
  EXPECT_TRUE(doc.IsLatLonDisplay());
}

// Covers each object that CreateDataManagers builds, because one left out of the switch would go
// on working in the other coordinate mode.
TEST(DocSetup, MercatorModeSwitchesEveryHandlerSetAndRecord) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // This call must simply return while the managers are still null. The mode is requested again
  // after set-up, when there are objects to receive it.
  doc.EnableMercatorMode();  // before set-up there is nothing to switch
  // Set-up accepts a null view and frame, so tests that never use them can leave the fakes out.
  doc.CreateDataManagers(nullptr, nullptr);
  doc.EnableMercatorMode();
  for (int i = 0; i < kDemHandlerCount; ++i) EXPECT_TRUE(doc.GetDemHandlerAt(i)->IsMercator()) << i;
  EXPECT_TRUE(doc.GetDmSet()->IsMercator());
  for (int kind : {27, 28, 29}) EXPECT_TRUE(doc.GetKbnSet(kind)->IsMercator()) << kind;
  EXPECT_TRUE(doc.GetVecTileManager()->IsMercator());
  for (int i = 0; i < kTileRecordCount; ++i) {
    // The three getters are tried in turn. Record 44 matches none of them and falls through, since
    // the vector tile manager was checked before the loop.
    if (const GsimapLayer* g = doc.GetGsimapRecord(i)) {
      // A record and its manager each hold the mode, so both must have been switched.
      EXPECT_TRUE(g->IsMercator() && g->GetManager()->IsMercator()) << i;
      EXPECT_EQ(g->GetMaxDrawDenominator(), 1000000000) << i;
    } else if (const OsmLayer* o = doc.GetOsmRecord(i)) {
      EXPECT_TRUE(o->IsMercator() && o->GetManager()->IsMercator()) << i;
      EXPECT_EQ(o->GetMaxDrawDenominator(), 1000000000) << i;
    } else if (const KjmapLayer* k = doc.GetKjmapRecord(i)) {
      EXPECT_TRUE(k->IsMercator() && k->GetManager()->IsMercator()) << i;
      EXPECT_EQ(k->GetMaxDrawDenominator(), 1000000000) << i;
    }
  }
  // A record reset in Mercator mode keeps the Mercator limit.
  GsimapLayer* g = doc.GetGsimapRecord(3);
  // Switching the record on first gives Reset something to undo. It must clear enabled without
  // bringing back the 20000000 limit that the record had after set-up.
  g->enabled = 1;
  g->Reset();
  EXPECT_EQ(g->enabled, 0);
  EXPECT_EQ(g->GetMaxDrawDenominator(), 1000000000);
}

TEST(DocKinds, RangeTestsAtTheirBoundaries) {
  // The flags are declared in the order of the table's columns, which is also the order of the
  // checks in the loop.
  struct Case {
    int kind;
    bool gsimap, demTile, intra, etc, kjmap, reserved, tile;
  };
  // Each named range is tested at its first and last kind, so a bound that is off by one shows up.
  // Kinds 108 to 111 are elevation tiles and do not count as tile kinds, which leaves a gap inside
  // the run from 60 to 171. Kinds such as 60, 67 and 165 are tile kinds that belong to none of the
  // narrower ranges.
  const Case cases[] = {
      {59, false, false, false, false, false, false, false}, {60, false, false, false, false, false, false, true},
      {67, false, false, false, false, false, false, true},  {68, true, false, false, false, false, false, true},
      {107, true, false, false, false, false, false, true},  {108, false, true, false, false, false, false, false},
      {111, false, true, false, false, false, false, false}, {112, false, false, true, false, false, false, true},
      {131, false, false, true, false, false, false, true},  {132, false, false, false, true, false, false, true},
      {151, false, false, false, true, false, false, true},  {152, false, false, false, false, true, false, true},
      {161, false, false, false, false, true, false, true},  {165, false, false, false, false, false, false, true},
      {171, false, false, false, false, false, false, true}, {172, false, false, false, false, false, true, false},
      {191, false, false, false, false, false, true, false}, {192, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPuxDoc::IsGsimapKind(c.kind), c.gsimap) << c.kind;
    EXPECT_EQ(CPuxDoc::IsDemTileKind(c.kind), c.demTile) << c.kind;
    EXPECT_EQ(CPuxDoc::IsAutoIntraKind(c.kind), c.intra) << c.kind;
    EXPECT_EQ(CPuxDoc::IsAutoEtcKind(c.kind), c.etc) << c.kind;
    EXPECT_EQ(CPuxDoc::IsAutoKjmapKind(c.kind), c.kjmap) << c.kind;
    EXPECT_EQ(CPuxDoc::IsReservedKindRange(c.kind), c.reserved) << c.kind;
    EXPECT_EQ(CPuxDoc::IsTileKind(c.kind), c.tile) << c.kind;
  }
  // The loop runs past both ends of the group kinds, so each test must also reject the kinds of
  // the other groups and the neighbours 30, 31, 37 and 38.
  for (int kind = 30; kind <= 38; ++kind) {
    EXPECT_EQ(CPuxDoc::IsUserGroupKind(kind), kind == 32) << kind;
    EXPECT_EQ(CPuxDoc::IsVectorGroupKind(kind), kind == 33 || kind == 34) << kind;
    EXPECT_EQ(CPuxDoc::IsRasterGroupKind(kind), kind == 35 || kind == 36) << kind;
  }
  // The two fakes differ only in their kind, so it is the kind that decides the answer. A null
  // layer gives false.
  FakeLayer dbf, gen;
  dbf.SetKind(LK_GENEX);
  gen.SetKind(LK_GEN);
  EXPECT_TRUE(CPuxDoc::IsDbfBackedLayer(&dbf));
  EXPECT_FALSE(CPuxDoc::IsDbfBackedLayer(&gen));
  EXPECT_FALSE(CPuxDoc::IsDbfBackedLayer(nullptr));

  struct PathCase {
    const char* path;
    bool work;
  };
  // Only a final ".wrk" counts, in upper or lower case. The false cases have the extension
  // followed by more text, no dot before it, or the dot in a folder name.
  const PathCase paths[] = {{"/w/a.wrk", true}, {"/w/A.WRK", true},      {"b.Wrk", true},      {"/w/a.wrk.gen", false},
                            {"/w/wrk", false},  {"/w.wrk/a.gen", false}, {"/w/a.wrkx", false}, {"", false}};
  for (const PathCase& c : paths) EXPECT_EQ(CPuxDoc::IsWorkFileName(c.path), c.work) << c.path;
  EXPECT_FALSE(CPuxDoc::IsWorkFileName(nullptr));
}

TEST(DocKinds, DisplaySwitchOfEachKind) {
  struct Case {
    int kind, place;
  };
  // Places run in blocks, not in kind order. Kinds 68 to 107 take places 26 to 65, an offset of
  // -42, whereas kind 61 comes before kind 60, at 24 and 25. Kinds without a switch give -1, which
  // must not be used as an index into the display flags.
  const Case cases[] = {{19, 0},    {13, 1},    {15, 2},   {27, 3},   {29, 5},    {50, 6},   {51, 7},
                        {52, 8},    {58, 9},    {42, 10},  {46, 14},  {37, 15},   {41, 19},  {47, 20},
                        {49, 22},   {59, 23},   {61, 24},  {60, 25},  {68, 26},   {107, 65}, {152, 66},
                        {161, 75},  {112, 76},  {131, 95}, {132, 96}, {151, 115}, {66, 116}, {67, 117},
                        {108, 118}, {111, 121}, {53, -1},  {5, -1},   {162, -1},  {32, -1}};
  for (const Case& c : cases) EXPECT_EQ(CPuxDoc::DisplaySwitchIndex(c.kind), c.place) << c.kind;
}

TEST(DocQueries, EditLayerQueriesGiveTheirDefaultsWithoutUserLayers) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // A stale edit layer is never read while the list is empty.
  FakeLayer stray(2);
  // The selected feature and the LK_GENEX kind would both turn answers to true if the layer were
  // read, so the false results below show that the empty list is checked first.
  stray.status[1] = ST_SELECTED;
  stray.SetKind(LK_GENEX);
  doc.SetEditLayer(&stray);
  doc.UserLayers().clear();
  EXPECT_FALSE(doc.IsEditLayerDbfBacked());
  EXPECT_FALSE(doc.EditLayerHasSelection());
  EXPECT_FALSE(doc.IsEditLayerReadOnly());
  EXPECT_FALSE(doc.EditLayerHasCustomFields());
  // Queries worded as an absence give true here, so callers see an edit layer with nothing in it.
  EXPECT_TRUE(doc.EditLayerHasNoJoinedTable());
  EXPECT_TRUE(doc.IsEditLayerEmpty());
  EXPECT_FALSE(doc.CanEditLines());
  EXPECT_FALSE(doc.IsEditLayerChartShown());
  EXPECT_FALSE(doc.IsEditLayerClassified());
  MapRect r;
  EXPECT_FALSE(doc.GetEditLayerExtent(r));
  EXPECT_TRUE(doc.AreUserLayersEmpty());
  EXPECT_TRUE(doc.UserLayersHaveNoLines());
  EXPECT_EQ(doc.CountPlainUserLayers(), 0);
  // The stray layer is destroyed before the fixture, because locals go in reverse order. Clearing
  // the pointer keeps the document from holding a dead layer while it is torn down.
  doc.SetEditLayer(nullptr);
}

TEST(DocQueries, EditLayerQueries) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // One layer is used throughout and changed a fact at a time, so each pair of checks shows which
  // fact turns the answer.
  FakeLayer* line = f.AddUserLayer("/d/Road.gen", LK_GEN, GEOM_LINE);
  doc.SetEditLayer(line);
  EXPECT_TRUE(doc.IsEditLayerEmpty()) << "no features counted";
  EXPECT_FALSE(doc.CanEditLines());
  // One non-zero entry in counts is enough to make a layer non-empty. This line layer uses entry
  // 0, and the polygon layer further down uses entry 2.
  line->counts[0] = 4;
  EXPECT_FALSE(doc.IsEditLayerEmpty());
  EXPECT_TRUE(doc.CanEditLines());
  EXPECT_FALSE(doc.CanEditPolygons());
  EXPECT_FALSE(doc.UserLayersHaveNoLines());
  // Read-only blocks line editing even though the layer has data, and the flag is taken off again
  // so that it can't affect the later checks.
  line->SetReadOnly(true);
  EXPECT_TRUE(doc.IsEditLayerReadOnly());
  EXPECT_FALSE(doc.CanEditLines());
  line->SetReadOnly(false);

  EXPECT_FALSE(doc.EditLayerHasSelection());
  line->status[2] = ST_SELECTED;
  EXPECT_TRUE(doc.EditLayerHasSelection());
  EXPECT_TRUE(doc.AnyUserLayerHasSelection());
  EXPECT_FALSE(doc.AnyUserLayerHasLocked());
  // The lock goes on a different feature from the selection. The check before it shows that a
  // selected feature does not pass for a locked one.
  line->status[3] = ST_LOCKED;
  EXPECT_TRUE(doc.AnyUserLayerHasLocked());

  // Layouts 2 and 3 count as custom fields, while 0 and 1 do not.
  for (int layout : {0, 1, 2, 3}) {
    line->SetAttrLayout(layout);
    EXPECT_EQ(doc.EditLayerHasCustomFields(), layout >= 2) << layout;
  }
  EXPECT_TRUE(doc.EditLayerHasNoJoinedTable());
  // A single joined record is enough to change the answer.
  line->joinedRecords = 1;
  EXPECT_FALSE(doc.EditLayerHasNoJoinedTable());

  // Charts and classification come from the drawer's switches; a classification needs its record too.
  auto* draw = static_cast<FakeDraw*>(line->GetDrawer());
  draw->Disp().displayFlags = VDD_CHART;
  EXPECT_TRUE(doc.IsEditLayerChartShown());
  EXPECT_FALSE(doc.IsEditLayerClassified());
  // The assignment replaces the whole flag word, so the chart switch goes off as the
  // classification switch comes on.
  draw->Disp().displayFlags = VDD_RANK;
  EXPECT_FALSE(doc.IsEditLayerChartShown());
  EXPECT_FALSE(doc.IsEditLayerClassified()) << "the switch without a classification record";
  // The switch is still on from the step before, so creating the record is the only change that
  // makes the answer true.
  draw->CreateRankSettings();
  EXPECT_TRUE(doc.IsEditLayerClassified());

  EXPECT_FALSE(doc.IsEditLayerDbfBacked());
  line->SetKind(LK_GENEX);
  EXPECT_TRUE(doc.IsEditLayerDbfBacked());

  line->SetExtent(MapRect{139, 35, 140, 36});
  MapRect r;
  ASSERT_TRUE(doc.GetEditLayerExtent(r));
  EXPECT_EQ(r, (MapRect{139, 35, 140, 36}));

  // Polygon layers: a group of polygons does not count, a plain one with data does.
  EXPECT_FALSE(doc.AnyPolygonUserLayer());
  FakeLayer* polygons = f.AddUserLayer("/d/Area.gen", LK_GEN, GEOM_POLYGON);
  EXPECT_FALSE(doc.AnyPolygonUserLayer()) << "no data";
  // The line layer already has data, so only the polygon layer's count can change this answer.
  polygons->counts[2] = 1;
  EXPECT_TRUE(doc.AnyPolygonUserLayer());
  doc.SetEditLayer(polygons);
  EXPECT_TRUE(doc.CanEditPolygons());
}

TEST(DocQueries, UserLayerNamesAndCounts) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* road = f.AddUserLayer("/data/Road.gen");
  FakeLayer* kana = f.AddUserLayer(("/data/" + std::string("ア"_sj) + ".vnt").c_str());
  // A null first argument adds a new group: the list grows from two entries to three, while the
  // plain count stays at 2.
  doc.SetUserLayerGroup(nullptr, "G", {road, kana}, LK_GROUP_USER);
  EXPECT_EQ(doc.UserLayers().size(), 3u);
  EXPECT_EQ(doc.CountPlainUserLayers(), 2);
  struct Case {
    std::string name;
    bool found;
  };
  // The name is compared whole, without folder or extension. ASCII letters match in either case,
  // so "ROAD" finds Road.gen but "Roa" and "Road.gen" do not.
  const Case cases[] = {
      {"road", true}, {"ROAD", true},  {"Road.gen", false}, {"Roa", false},
      {"", false},    {"ア"_sj, true}, {"ャ"_sj, false},  // 0x83 0x61 against 0x83 0x41: a trail byte is no letter
  };
  // The names are held in Shift_JIS, so they are converted to make the failure message readable.
  for (const Case& c : cases) EXPECT_EQ(doc.HasUserLayerNamed(c.name.c_str()), c.found) << vn::SjisToUtf8(c.name);
  EXPECT_FALSE(doc.HasUserLayerNamed(nullptr));
  // Empty here means without features, not without layers, as the list already has three entries.
  EXPECT_TRUE(doc.AreUserLayersEmpty());
  kana->counts[3] = 1;
  EXPECT_FALSE(doc.AreUserLayersEmpty());
}

TEST(DocQueries, ImagesMovedAndMovable) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  EXPECT_FALSE(doc.HasMovableImageMap());
  // ImageLayers returns a pointer to the list for a kind, which is dereferenced so that the image
  // goes into that list.
  auto* registered = f.Add(std::make_unique<FakeImage>(MapRect{}, LK_IMG_MAP), *doc.ImageLayers(LK_IMG_MAP));
  EXPECT_TRUE(doc.HasMovableImageMap());
  registered->locked = true;
  EXPECT_FALSE(doc.HasMovableImageMap()) << "position locked";
  registered->locked = false;
  RasterDispSettings hidden;
  // With no flags set, the image is not shown. The lock was taken off first, so visibility alone
  // decides the next answer.
  hidden.flags = 0;
  registered->SetDisplaySettings(hidden);
  EXPECT_FALSE(doc.HasMovableImageMap()) << "hidden";

  auto* normalised = f.Add(std::make_unique<FakeImage>(MapRect{}, LK_IMG_NRM), *doc.ImageLayers(LK_IMG_NRM));
  auto* series = f.Add(std::make_unique<FakeImage>(MapRect{}, LK_IMG_GSI), *doc.ImageLayers(LK_IMG_GSI));
  EXPECT_EQ(doc.CountMovedImages(), 0);
  normalised->SetModifiedCount(2);
  registered->SetModifiedCount(1);
  series->SetModifiedCount(1);
  // The result counts images, not changes: the modified counts of 2 and 1 add up to 3, but only
  // two images qualify.
  EXPECT_EQ(doc.CountMovedImages(), 2) << "only normalised and registered images move";
}

// Each class of data gets its own fixture, since nothing is removed again and earlier data would
// hide what the new data changes.
TEST(DocQueries, BackgroundDataAndEmptiness) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // Before set-up every shared set counts as empty.
  EXPECT_TRUE(doc.IsDmEmpty());
  EXPECT_TRUE(doc.AreKbnSetsEmpty());
  EXPECT_TRUE(doc.AreDemHandlersEmpty());
  EXPECT_TRUE(doc.IsDocumentEmpty());
  doc.CreateDataManagers(nullptr, nullptr);
  EXPECT_TRUE(doc.IsDocumentEmpty());

  doc.GetKbnSet(28)->AddLayer(PlainLayer(MapRect{1, 1, 2, 2}));
  EXPECT_FALSE(doc.IsKbnEmpty(28));
  EXPECT_TRUE(doc.IsKbnEmpty(27));
  // Kind 30 has no set, and a missing set counts as empty.
  EXPECT_TRUE(doc.IsKbnEmpty(30));
  EXPECT_FALSE(doc.AreKbnSetsEmpty());
  EXPECT_FALSE(doc.HasNoBackgroundVectors());
  EXPECT_FALSE(doc.IsDocumentEmpty());

  DocFixture g;
  g.doc.CreateDataManagers(nullptr, nullptr);
  // Elevation meshes count as background data but not as background vectors, so the two queries
  // give different answers below.
  g.doc.GetDemHandler(47)->AddMesh(Mesh(MapRect{1, 1, 2, 2}));
  EXPECT_FALSE(g.doc.IsDemHandlerEmpty(47));
  EXPECT_TRUE(g.doc.IsDemHandlerEmpty(48));
  EXPECT_TRUE(g.doc.IsDemHandlerEmpty(50));
  EXPECT_FALSE(g.doc.AreDemHandlersEmpty());
  EXPECT_TRUE(g.doc.HasNoBackgroundVectors());
  EXPECT_FALSE(g.doc.HasNoBackgroundData());

  DocFixture h;
  // The image lists can be used without CreateDataManagers, which this fixture never calls.
  h.Add(std::make_unique<FakeImage>(), *h.doc.ImageLayers(LK_IMG_KML));
  EXPECT_FALSE(h.doc.AreImageListsEmpty());
  EXPECT_TRUE(h.doc.HasNoBackgroundVectors());
  EXPECT_FALSE(h.doc.HasNoBackgroundData());

  DocFixture d;
  d.doc.CreateDataManagers(nullptr, nullptr);
  d.doc.GetDmSet()->AddFile(PlainLayer(MapRect{1, 1, 2, 2}));
  EXPECT_FALSE(d.doc.IsDmEmpty());
  EXPECT_FALSE(d.doc.HasNoBackgroundVectors());

  // Tile sets are not background data.
  DocFixture t;
  t.doc.CreateDataManagers(nullptr, nullptr);
  t.doc.GetGsimapRecord(0)->enabled = 1;
  EXPECT_TRUE(t.doc.IsDocumentEmpty());
  EXPECT_FALSE(t.doc.NoTileSetShown());
  EXPECT_TRUE(t.doc.NoDemTileShown());
  t.doc.GetGsimapRecord(0)->enabled = 0;
  // Record 41 is one of the elevation records, 40 to 43. Record 0 is switched off first so that it
  // can't affect the result.
  t.doc.GetGsimapRecord(41)->enabled = 1;
  EXPECT_FALSE(t.doc.NoDemTileShown());
  t.doc.GetGsimapRecord(41)->enabled = 0;
  // The indexes stand for the vector tile manager, both an OSM and a local source, and a Kjmap
  // record. A getter that doesn't own the index gives null, so its step is skipped.
  for (int index : {44, 45, 60, 90}) {
    if (index == 44) t.doc.GetVecTileManager()->enabled = 1;
    if (OsmLayer* o = t.doc.GetOsmRecord(index)) o->enabled = 1;
    if (KjmapLayer* k = t.doc.GetKjmapRecord(index)) k->enabled = 1;
    EXPECT_FALSE(t.doc.NoTileSetShown()) << index;
    // Everything is switched off before the next pass, so each check depends on one tile set
    // alone.
    t.doc.GetVecTileManager()->enabled = 0;
    if (OsmLayer* o = t.doc.GetOsmRecord(index)) o->enabled = 0;
    if (KjmapLayer* k = t.doc.GetKjmapRecord(index)) k->enabled = 0;
  }
  EXPECT_TRUE(t.doc.NoTileSetShown());
}

TEST(DocQueries, VectorTilesAreQueryableAtLargeScalesWhenShown) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  f.hooks.scale = 25000;
  EXPECT_FALSE(doc.IsVectorTileQueryable()) << "not open";
  doc.GetVecTileManager()->enabled = 1;
  EXPECT_TRUE(doc.IsVectorTileQueryable());
  // The limit is inclusive: 1:500000 can still be queried and 1:500001 cannot.
  f.hooks.scale = 500000;
  EXPECT_TRUE(doc.IsVectorTileQueryable());
  f.hooks.scale = 500001;
  EXPECT_FALSE(doc.IsVectorTileQueryable());
  f.hooks.scale = 25000;
  // The tile set is still enabled and the scale fits, so the display switch alone blocks the
  // query.
  doc.DisplayFlags().place[BDF_VECTILE] = 0;
  EXPECT_FALSE(doc.IsVectorTileQueryable());
}

TEST(DocQueries, EscapeKeyState) {
  {
    // The key counts as held until this object is destroyed at the end of the block, so the check
    // after it must see the key released.
    vntest::HeldKey escape(vn::VK_ESCAPE);
    EXPECT_TRUE(IsEscapePressed());
  }
  EXPECT_FALSE(IsEscapePressed());
}

TEST(DocExtent, OnlyTilesGiveTheCoastline) {
  DocFixture f;
  f.doc.CreateDataManagers(nullptr, nullptr);
  // The tile record is both enabled and in the drawing order, yet it adds no rectangle, so the
  // fallback is used.
  f.doc.GetGsimapRecord(0)->enabled = 1;
  f.doc.RasterOrder().push_back(DrawOrderEntry::Kind(68));
  MapRect r;
  EXPECT_TRUE(f.doc.GetFullExtent(r));
  EXPECT_EQ(r, f.hooks.coastline);
  // Frames of candidate files stand in for the coastline.
  f.hooks.frames = MapRect{135, 34, 136, 35};
  f.doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{135, 34, 136, 35}));
}

// The data builds up in one document, so each expected rectangle also includes the earlier
// contributions that are still switched on.
TEST(DocExtent, UnionOfWhatIsShown) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  FakeLayer* shown = f.AddUserLayer("/d/a.gen");
  shown->SetExtent(MapRect{139, 35, 140, 36});
  FakeLayer* hidden = f.AddUserLayer("/d/b.gen");
  hidden->SetExtent(MapRect{100, 10, 101, 11});
  hidden->visible = 0;
  MapRect r;
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{139, 35, 140, 36})) << "a hidden user layer adds nothing";

  // A Digital Map 2500 layer counts whenever its switch is on, whatever its own visibility.
  auto* kkd = f.Add(PlainLayer(MapRect{138, 34, 139.5, 35.5}, LK_KKD), doc.KkdLayers());
  kkd->visible = 0;
  doc.GetFullExtent(r);
  // The union takes the outer edge on each side: xmin 138 and ymin 34 come from the new layer,
  // xmax 140 and ymax 36 from the user layer.
  EXPECT_EQ(r, (MapRect{138, 34, 140, 36}));
  doc.DisplayFlags().place[BDF_KKD] = 0;
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{139, 35, 140, 36}));
  doc.DisplayFlags().place[BDF_KKD] = 1;

  // Background lines count when visible at the view's scale.
  auto* bkl = f.Add(std::make_unique<Bkl>(), doc.BklLayers());
  bkl->SetExtent(MapRect{141, 37, 142, 38});
  BklLineStyle style;
  // With the limit on, the lines show from 1:1 to 1:10000. They therefore add nothing at 25000 and
  // extend the union to 142, 38 at 5000.
  style.scaleLimit = 1;
  style.minScaleDenom = 1;
  style.maxScaleDenom = 10000;
  bkl->SetLineStyle(style);
  f.hooks.scale = 25000;
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{138, 34, 140, 36}));
  f.hooks.scale = 5000;
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{138, 34, 142, 38}));

  // Elevation meshes, fundamental geodata and DM by their switches.
  doc.GetDemHandler(38)->AddMesh(Mesh(MapRect{130, 33, 131, 34}));
  // The switch goes off before the first query, because the mesh would otherwise pull xmin down
  // from 138 to 130.
  doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(38)] = 0;
  doc.GetFullExtent(r);
  EXPECT_EQ(r.xmin, 138);
  doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(38)] = 1;
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{130, 33, 142, 38}));
  doc.GetKbnSet(29)->AddLayer(PlainLayer(MapRect{143, 39, 144, 40}));
  doc.GetDmSet()->AddFile(PlainLayer(MapRect{129, 32, 130, 33}));
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{129, 32, 144, 40}));
  doc.DisplayFlags().place[BDF_DM] = 0;
  // The offset 2 picks the switch of kind 29, the third of the kinds 27 to 29. With DM off as
  // well, the union shrinks back to what it was before these two layers.
  doc.DisplayFlags().place[BDF_KBN + 2] = 0;
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{130, 33, 142, 38}));

  // Images: normalised ones by their own visibility, series by the switch of their kind.
  f.Add(std::make_unique<FakeImage>(MapRect{145, 41, 146, 42}), *doc.ImageLayers(LK_IMG_NRM));
  f.Add(std::make_unique<FakeImage>(MapRect{120, 20, 121, 21}, LK_IMG_JMC), *doc.ImageLayers(LK_IMG_JMC));
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{120, 20, 146, 42}));
  // Only the series image goes, so xmin and ymin return to 130 and 33 while the normalised image
  // keeps the far corner at 146, 42.
  doc.DisplayFlags().place[BDF_IMG_JMC] = 0;
  doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{130, 33, 146, 42}));
}

TEST(DocExtent, AnAllZeroExtentNeverCounts) {
  DocFixture f;
  FakeLayer* zero = f.AddUserLayer("/d/zero.gen");
  zero->SetExtent(MapRect{0, 0, 0, 0});
  MapRect r;
  f.doc.GetFullExtent(r);
  EXPECT_EQ(r, f.hooks.coastline) << "nothing was added";
  // The zero layer is still first in the list. If it had started the union, the result would be 0,
  // 0, 3, 4 and not 1, 2, 3, 4.
  FakeLayer* real = f.AddUserLayer("/d/real.gen");
  real->SetExtent(MapRect{1, 2, 3, 4});
  f.doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{1, 2, 3, 4})) << "not even as the first contribution";
  // A rectangle with one zero corner is a real one.
  FakeLayer* corner = f.AddUserLayer("/d/corner.gen");
  corner->SetExtent(MapRect{0, 0, 2, 2});
  f.doc.GetFullExtent(r);
  EXPECT_EQ(r, (MapRect{0, 0, 3, 4}));
}

TEST(DocExtent, WithoutAViewNothingIsAsked) {
  // The profile guard is declared before the document and so outlives it. No fixture is used,
  // which leaves the document without view hooks.
  DocProfileReset profile;
  CPuxDoc doc;
  // The starting nines show that the call overwrites the caller's rectangle with an empty one, and
  // it still returns true.
  MapRect r{9, 9, 9, 9};
  EXPECT_TRUE(doc.GetFullExtent(r));
  EXPECT_EQ(r, MapRect{});
}
