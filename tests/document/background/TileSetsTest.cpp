// Tile sets opened and closed after the tile-map menus: records, display switches, the raster drawing
// order, the zoom-to-scale table of added sources and the layer window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "gui/windows/LayerTrees.h"
#include "controls/trees/MultiSelTriCheckTreeCtrl.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/RasManager.h"
#include "tiles/VecTileManager.h"

namespace {

// A layer window whose raster tree is filled from the document each time the document refreshes it.
class TreeLayerWindow : public ToolDialog<LayerWindow> {
 public:
  // The tree is initialised here because RefreshLists may fill it as soon as the document opens or
  // closes a set.
  explicit TreeLayerWindow(CPuxDoc& doc) : ToolDialog(0), m_doc(doc) { tree.Init(); }
  void RefreshLists() override { FillLayerTree(m_doc, LayerTree::Raster, &tree); }
  // Walks the top-level items only, in display order. The item data holds the layer kind as a
  // pointer-sized integer, hence the cast through intptr_t. An empty tree gives an empty list.
  std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (vn::HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
      kinds.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(tree.GetItemData(i))));
    }
    return kinds;
  }
  CMultiSelTriCheckTreeCtrl tree;

 private:
  CPuxDoc& m_doc;
};

// The tests here call OpenTileSet, CloseTileSet and ApplyTileRowStates directly, so this fixture
// needs no dialog support.
struct TileDoc : DocFixture {
  TileDoc() { doc.CreateDataManagers(nullptr, nullptr); }
  int Count(int kind) {
    return static_cast<int>(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(kind)));
  }
  int Switch(int kind) { return doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(kind)]; }
};

}  // namespace

// Opening the same set twice applies it twice, which gives two updates, but must not add a second
// entry to the drawing order.
TEST(TileSets, ReopeningABuiltInGsiMapReappliesItAndListsItsKindOnce) {
  TileDoc f;
  GsimapLayer* pale = f.doc.GetGsimapRecord(1);
  pale->cacheFolder = "/tiles/gsi";
  f.doc.OpenTileSet(1);
  f.doc.OpenTileSet(1);
  EXPECT_EQ(pale->enabled, 1);
  EXPECT_EQ(f.Count(LK_GSIMAP_FIRST + 1), 1);
  EXPECT_EQ(f.Switch(LK_GSIMAP_FIRST + 1), 1);
  // The tile source gets the folder with a closing slash, while the document remembers it as it
  // was entered, without one.
  EXPECT_EQ(pale->GetManager()->GetCacheFolder(), "/tiles/gsi/") << "pushed into its tile source";
  EXPECT_EQ(f.doc.GetDataFolder(DF_GSIMAP), "/tiles/gsi");
  EXPECT_TRUE(f.doc.m_bBackgroundImageDirty);
  EXPECT_EQ(f.hooks.updates, 2);
}

// The table pairs each menu choice with the kind, the remembered folder and the scale table it
// should end with. Only choice 19 changes the scale table.
TEST(TileSets, SingleSetsOpenUnderTheirKindSwitchAndFolder) {
  struct Case {
    int choice;
    int kind;
    int folder;
    int scaleTable;  // -1: left as it was
  };
  const Case cases[] = {
      {0, LK_GSIMAP_FIRST, DF_GSIMAP, -1},      {11, LK_GSIMAP_FIRST + 11, DF_GSIMAP, -1},
      {12, LK_DEMTILE_FIRST, DF_GSIMAP, -1},    {15, LK_DEMTILE_LAST, DF_GSIMAP, -1},
      {16, LK_VECTILE, DF_GSIMAP, -1},          {18, LK_TILE_LUMO50, DF_LUMO50, -1},
      {19, LK_TILE_OSM, DF_OSM, 1},
  };
  for (const Case& c : cases) {
    TileDoc f;
    const int record = CPuxDoc::TileRecordIndex(c.kind);
    // Records below kVecTileRecord are GSI maps and the others are looked up as OSM records. The
    // casts give both arms their common base type. A null result is taken as the vector tiles,
    // whose folder and enabled flag sit in VecTileManager.
    TileSetRecord* set = record < kVecTileRecord ? static_cast<TileSetRecord*>(f.doc.GetGsimapRecord(record))
                                                 : static_cast<TileSetRecord*>(f.doc.GetOsmRecord(record));
    if (set) {
      set->cacheFolder = "/t/" + std::to_string(c.choice);
      // Starting from table 0 makes both outcomes visible: a case with -1 must still read 0, and
      // choice 19 must read 1.
      set->GetManager()->UseStandardScaleTable(0);
    } else {
      f.doc.GetVecTileManager()->cacheFolder = "/t/" + std::to_string(c.choice);
    }
    f.doc.OpenTileSet(c.choice);
    EXPECT_EQ(set ? set->enabled : f.doc.GetVecTileManager()->enabled, 1) << c.choice;
    EXPECT_EQ(f.Count(c.kind), 1) << c.choice;
    EXPECT_EQ(f.Switch(c.kind), 1) << c.choice;
    EXPECT_EQ(f.doc.GetDataFolder(c.folder), "/t/" + std::to_string(c.choice)) << c.choice;
    if (set) {
      EXPECT_EQ(set->GetManager()->GetScaleTableKind(), c.scaleTable < 0 ? 0 : c.scaleTable) << c.choice;
    }
    EXPECT_EQ(f.doc.GetOpenTileFlags()[static_cast<std::size_t>(c.choice)], 1) << c.choice;
  }
}

// The row states are 1 for opened, 2 for closed, 3 for changed and 0 for untouched. Rows 12, 20
// and 30 try the first three on records that all start enabled with scale table 0, so only the
// newly opened one should move to table 1.
TEST(TileSets, AUserAddedGsiMapStartsWithScaleTableOne) {
  TileDoc f;
  GsimapLayer* added = f.doc.GetGsimapRecord(12);
  GsimapLayer* changed = f.doc.GetGsimapRecord(20);
  GsimapLayer* closed = f.doc.GetGsimapRecord(30);
  for (GsimapLayer* r : {added, changed, closed}) {
    r->enabled = 1;
    r->GetManager()->UseStandardScaleTable(0);
  }
  added->cacheFolder = "/tiles/user";
  // Record 30 is put into the drawing order by hand; otherwise its count of 0 after closing would
  // prove nothing.
  f.doc.AddRasterKindToDrawOrder(LK_GSIMAP_FIRST + 30);
  // The vector is indexed by GSI record number, so states[12] speaks for GetGsimapRecord(12).
  std::vector<int> states(40, 0);
  states[12] = 1;
  states[20] = 3;
  states[30] = 2;
  states[5] = 2;  // a built-in set: not the dialog's to close
  EXPECT_TRUE(f.doc.ApplyTileRowStates(17, states, false));
  EXPECT_EQ(added->GetManager()->GetScaleTableKind(), 1);
  EXPECT_EQ(f.Switch(LK_GSIMAP_FIRST + 12), 1);
  EXPECT_EQ(f.Count(LK_GSIMAP_FIRST + 12), 1);
  EXPECT_EQ(f.doc.GetDataFolder(DF_GSIMAP), "/tiles/user");
  EXPECT_EQ(changed->GetManager()->GetScaleTableKind(), 0) << "changed settings keep their table";
  EXPECT_EQ(f.Count(LK_GSIMAP_FIRST + 20), 1);
  EXPECT_EQ(closed->enabled, 0);
  EXPECT_EQ(f.Count(LK_GSIMAP_FIRST + 30), 0);
  EXPECT_EQ(f.doc.GetOpenTileFlags()[17], 1);
  // Several rows changed in one call still give a single update.
  EXPECT_EQ(f.hooks.updates, 1);

  // Nothing changed: no redraw.
  EXPECT_FALSE(f.doc.ApplyTileRowStates(17, std::vector<int>(40, 0), false));
  EXPECT_EQ(f.hooks.updates, 1);
}

// Choices 21 and 22 follow the same rules, with row i standing for firstRecord + i and firstKind +
// i.
TEST(TileSets, ListsInCloseModeActOnClosedRowsOnly) {
  for (int choice : {21, 22}) {
    TileDoc f;
    const int firstRecord = choice == 21 ? kIntraFirstRecord : kAutoEtcFirstRecord;
    const int firstKind = choice == 21 ? LK_INTRA_FIRST : LK_AUTOETC_FIRST;
    OsmLayer* keep = f.doc.GetOsmRecord(firstRecord);
    OsmLayer* drop = f.doc.GetOsmRecord(firstRecord + 4);
    // The last argument is the close mode. With false, the rows marked 1 are opened, here rows 0
    // and 4.
    EXPECT_TRUE(f.doc.ApplyTileRowStates(choice, {1, 0, 0, 0, 1}, false));
    EXPECT_EQ(keep->GetManager()->GetScaleTableKind(), 1);
    EXPECT_EQ(f.doc.GetOpenTileFlags()[static_cast<std::size_t>(choice)], 1);
    // In close mode only the 2 counts: row 4 is closed, while the 3 on row 0 is passed over and
    // that source stays open.
    EXPECT_TRUE(f.doc.ApplyTileRowStates(choice, {3, 0, 0, 0, 2}, true));
    EXPECT_EQ(keep->enabled, 1);
    EXPECT_EQ(drop->enabled, 0);
    EXPECT_EQ(f.Count(firstKind), 1);
    EXPECT_EQ(f.Count(firstKind + 4), 0);
    EXPECT_EQ(f.Switch(firstKind + 4), 0);
    // The list may be shorter than the number of rows. States 1 and 3 do nothing in close mode, so
    // the updates stay at the two from the calls above.
    EXPECT_FALSE(f.doc.ApplyTileRowStates(choice, {1, 3}, true)) << "nothing closed: no redraw";
    EXPECT_EQ(f.hooks.updates, 2);
  }
}

// Rows 0, 3 and 5 are opened as separate records, yet CloseTileSet(20) closes the whole group with
// one update.
TEST(TileSets, HistoricalMapsCloseAllAtOnce) {
  TileDoc f;
  EXPECT_TRUE(f.doc.ApplyTileRowStates(20, {1, 0, 0, 1, 0, 1}, false));
  for (int i : {0, 3, 5}) {
    EXPECT_EQ(f.doc.GetKjmapRecord(kKjmapFirstRecord + i)->enabled, 1);
    EXPECT_EQ(f.Count(LK_KJMAP_FIRST + i), 1);
  }
  EXPECT_EQ(f.doc.GetOpenTileFlags()[20], 1);
  const int updates = f.hooks.updates;
  EXPECT_TRUE(f.doc.CloseTileSet(20));
  // The loop covers every record, including those that were never opened, so none may be left
  // enabled or listed.
  for (int i = 0; i < f.doc.KjmapCount(); ++i) {
    EXPECT_EQ(f.doc.GetKjmapRecord(kKjmapFirstRecord + i)->enabled, 0) << i;
    EXPECT_EQ(f.Count(LK_KJMAP_FIRST + i), 0) << i;
  }
  for (int i : {0, 3, 5}) EXPECT_EQ(f.Switch(LK_KJMAP_FIRST + i), 0) << i;
  EXPECT_EQ(f.hooks.updates, updates + 1);
  EXPECT_EQ(f.doc.GetOpenTileFlags()[20], 0);
  EXPECT_FALSE(f.doc.CloseTileSet(20)) << "none open: no redraw";
  EXPECT_EQ(f.hooks.updates, updates + 1);
}

// Sets are closed from both ends of the list, so the remaining one must keep its place in the
// drawing order and in the tree.
TEST(TileSets, AClosedTileSetLeavesTheRasterOrderAndTheLayerWindow) {
  TileDoc f;
  // layerDisp takes ownership, so the raw pointer is good only while the document keeps this
  // window. The window in turn holds a reference to the document.
  auto* window = new TreeLayerWindow(f.doc);
  f.doc.Windows().layerDisp.reset(window);
  f.doc.OpenTileSet(0);
  f.doc.OpenTileSet(19);
  f.doc.OpenTileSet(16);
  // The tree shows the sets in the reverse of the order in which they were opened: 16 was opened
  // last and stands on top.
  EXPECT_EQ(window->Kinds(), (std::vector<int>{LK_VECTILE, LK_TILE_OSM, LK_GSIMAP_FIRST}));
  // Opening a set raises this flag as well, so it is cleared here to let the later check speak for
  // the closings alone.
  f.doc.m_bBackgroundImageDirty = false;
  EXPECT_TRUE(f.doc.CloseTileSet(0));
  EXPECT_TRUE(f.doc.CloseTileSet(16));
  EXPECT_EQ(window->Kinds(), std::vector<int>{LK_TILE_OSM});
  EXPECT_EQ(f.Count(LK_GSIMAP_FIRST), 0);
  EXPECT_EQ(f.Switch(LK_GSIMAP_FIRST), 0);
  EXPECT_EQ(f.doc.GetGsimapRecord(0)->enabled, 0);
  EXPECT_EQ(f.doc.GetVecTileManager()->enabled, 0);
  EXPECT_TRUE(f.doc.m_bBackgroundImageDirty);
  const auto flags = f.doc.GetOpenTileFlags();
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 1) << "OpenStreetMap alone";
  EXPECT_EQ(flags[19], 1);
}
