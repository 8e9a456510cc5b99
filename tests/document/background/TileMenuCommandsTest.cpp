// The tile-map commands over the real menus and source dialogs: the choice runs the source's dialog, OK
// opens the source, the close menu offers only what is open and closes the choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/tiles/AutoKjmapDlg.h"
#include "gui/tiles/AutoScaleDlg.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "gui/tiles/GuiTileUi.h"
#include "gui/tiles/TileMenuDlg.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"

namespace {

// The temporary folder without its trailing separator, as a user types it.
std::string NoSlash(std::string path) {
  // Only one trailing slash goes, and an empty path is returned as it is, since back() on an empty
  // string is undefined.
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// The ui member is built after the base that holds doc and before the constructor body, so
// CreateDataManagers already runs with it in place. On the way out it is destroyed before doc.
struct MenuDoc : DocFixture {
  MenuDoc() { doc.CreateDataManagers(nullptr, nullptr); }
  // Counts entries instead of looking for one, so a kind listed twice gives 2 and fails the checks
  // for 1.
  int Count(int kind) {
    return static_cast<int>(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(kind)));
  }
  // The place array is indexed by switch slot, not by layer kind, so each kind has to go through
  // DisplaySwitchIndex first.
  int Switch(int kind) { return doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(kind)]; }
  ScopedGuiTileUi ui;
};

// Answers the menu with a choice and each source dialog by its template id; records the templates seen.
struct Script {
  // A negative choice leaves the menu without a click.
  int choice = -1;
  std::map<int, std::function<void(vn::CDialog&)>> dialogs;
  std::vector<int> seen;
  // The hook comes last because its lambda uses the three members above through this: they exist
  // before it is installed and until after it is removed. A copied Script would still record into
  // the original.
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) {
    seen.push_back(d.TemplateId());
    if (d.TemplateId() == CAutoTileMenuDlg::IDD) {
      if (choice >= 0) d.ClickButton(CAutoTileMenuDlg::IDC_FIRST + choice);
      return;
    }
    // A template without an entry is still recorded in seen but gets no answer, and the cancel
    // test relies on exactly that.
    auto it = dialogs.find(d.TemplateId());
    if (it != dialogs.end()) it->second(d);
  }};
};

}  // namespace

// Each case gets a new document, so the single list entry and the single update belong to that
// choice alone.
TEST(TileMenuCommands, EachSingleSourceOpensThroughItsDialog) {
  struct Case {
    int choice;
    int dialog;
    int kind;
  };
  // Menu choices and layer kinds do not run in parallel: choice 11 is LK_GSIMAP_FIRST + 11, but
  // choice 12 starts again at LK_DEMTILE_FIRST. Both go through CAutoGsiDlg.
  const Case cases[] = {
      {19, CAutoOsmDlg::IDD, LK_TILE_OSM},
      {18, CAutoLumo50Dlg::IDD, LK_TILE_LUMO50},
      {16, CAutoVecDlg::IDD, LK_VECTILE},
      {1, CAutoGsiDlg::IDD, LK_GSIMAP_FIRST + 1},
      {11, CAutoGsiDlg::IDD, LK_GSIMAP_FIRST + 11},
      {12, CAutoGsiDlg::IDD, LK_DEMTILE_FIRST},
      {15, CAutoGsiDlg::IDD, LK_DEMTILE_LAST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    MenuDoc f;
    Script s;
    s.choice = c.choice;
    s.dialogs[c.dialog] = [](vn::CDialog& d) { d.PressOK(); };
    f.doc.OnOpenTileMap();
    // Comparing the whole list checks the order too: the menu first, then one source dialog and
    // nothing after it.
    EXPECT_EQ(s.seen, (std::vector<int>{CAutoTileMenuDlg::IDD, c.dialog}));
    EXPECT_EQ(f.Count(c.kind), 1);
    EXPECT_EQ(f.Switch(c.kind), 1);
    // The open flags are indexed by menu choice, unlike the switch and the drawing order, which go
    // by kind.
    EXPECT_EQ(f.doc.GetOpenTileFlags()[static_cast<std::size_t>(c.choice)], 1);
    EXPECT_EQ(f.hooks.updates, 1);
  }
}

// The script has no entry for the OSM dialog, so nobody presses OK in it. Two templates seen prove
// that the dialog did come up before the source was left closed.
TEST(TileMenuCommands, CancelledDialogOpensNothing) {
  MenuDoc f;
  Script s;
  s.choice = 19;
  f.doc.OnOpenTileMap();
  EXPECT_EQ(s.seen.size(), 2u);
  EXPECT_EQ(f.Count(LK_TILE_OSM), 0);
  EXPECT_EQ(f.doc.GetOsmRecord(kOsmRecord)->enabled, 0);
  EXPECT_EQ(f.hooks.updates, 0);
}

// The scale table is set to 0 beforehand, so the 1 found at the end can only come from opening the
// source.
TEST(TileMenuCommands, OsmOpensWithItsLastFolderAndScaleTableOne) {
  MenuDoc f;
  vntest::TempDir dir;
  const std::string base = NoSlash(dir.Path());
  f.doc.SetDataFolder(DF_OSM, base + "/");
  f.doc.GetOsmRecord(kOsmRecord)->GetManager()->UseStandardScaleTable(0);
  Script s;
  s.choice = 19;
  std::string offered;
  s.dialogs[CAutoOsmDlg::IDD] = [&](vn::CDialog& d) {
    // The folder is read before OK, while the field still shows what the document proposed.
    offered = d.GetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER);
    d.ClickButton(CAutoTileFolderDlg::IDC_SAVE);
    d.PressOK();
  };
  f.doc.OnOpenTileMap();
  OsmLayer* osm = f.doc.GetOsmRecord(kOsmRecord);
  EXPECT_EQ(offered, base + "/");
  EXPECT_EQ(osm->saveImages, 1);
  EXPECT_EQ(osm->enabled, 1);
  EXPECT_EQ(osm->GetManager()->GetScaleTableKind(), 1);
  EXPECT_EQ(f.doc.GetDataFolder(DF_OSM), base + "/");
}

// Period button 1 stands for record kKjmapFirstRecord + 1 and kind LK_KJMAP_FIRST + 1. The check
// on slot 0 shows that an unticked neighbour is not opened along with it.
TEST(TileMenuCommands, HistoricalMapsOpenPerSlot) {
  MenuDoc f;
  Script s;
  s.choice = 20;
  s.dialogs[CAutoKjmapDlg::IDD] = [](vn::CDialog& d) {
    // The area is chosen before the period is ticked. The cast holds because this entry runs only
    // for the template id of CAutoKjmapDlg.
    static_cast<CAutoKjmapDlg&>(d).OnArea(0);
    d.CheckDlgButton(CAutoKjmapDlg::IDC_PERIOD_FIRST + 1, true);
    d.PressOK();
  };
  f.doc.OnOpenTileMap();
  EXPECT_EQ(f.doc.GetKjmapRecord(kKjmapFirstRecord + 1)->enabled, 1);
  EXPECT_EQ(f.Count(LK_KJMAP_FIRST + 1), 1);
  EXPECT_EQ(f.Switch(LK_KJMAP_FIRST + 1), 1);
  EXPECT_EQ(f.Count(LK_KJMAP_FIRST), 0);
  EXPECT_EQ(f.doc.GetOpenTileFlags()[20], 1);
}

// The source is opened directly through OpenTileSet, before the hook exists, so the only dialog
// the hook answers is the close menu.
TEST(TileMenuCommands, CloseMenuOffersOnlyWhatIsOpenAndClosesIt) {
  MenuDoc f;
  f.doc.OpenTileSet(19);
  std::vector<int> enabled;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The button states are collected before the click below, so they show the menu as it was
    // offered.
    for (int i = 0; i < CAutoTileMenuDlg::CHOICES; ++i) {
      if (d.IsDlgItemEnabled(CAutoTileMenuDlg::IDC_FIRST + i)) enabled.push_back(i);
    }
    d.ClickButton(CAutoTileMenuDlg::IDC_FIRST + 19);
  });
  f.doc.OnCloseTileMap();
  // Choice 23 appears beside the open 19 because a hidden button still reports itself as enabled.
  EXPECT_EQ(enabled, (std::vector<int>{19, 23})) << "GEOSPACE is hidden, not disabled";
  EXPECT_EQ(f.doc.GetOsmRecord(kOsmRecord)->enabled, 0);
  EXPECT_EQ(f.Count(LK_TILE_OSM), 0);
  EXPECT_EQ(f.Switch(LK_TILE_OSM), 0);
}

// A kind without a scale dialog is expected to return false, show nothing and cause no update. In
// the table a dialog id of 0 stands for that outcome.
TEST(TileMenuCommands, EditTileScaleTableOpensTheDialogOfTheKind) {
  struct Case {
    int kind;
    int dialog;  // 0: none
  };
  const Case cases[] = {
      {LK_TILE_OSM, CAutoOsmScaleDlg::IDD},   {LK_TILE_LUMO50, CAutoOsmScaleDlg::IDD},
      {LK_GSIMAP_FIRST, CAutoGsiScaleDlg::IDD}, {LK_DEMTILE_FIRST, CAutoGsiScaleDlg::IDD},
      {LK_INTRA_FIRST, CAutoOsmScaleDlg::IDD},  {LK_AUTOETC_FIRST, CAutoOsmScaleDlg::IDD},
      {LK_KJMAP_FIRST, 0},                      {LK_VECTILE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    MenuDoc f;
    std::vector<int> seen;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      seen.push_back(d.TemplateId());
      // IDC_SPEED followed by OK is expected to leave table kind 0, which is checked below for the
      // kinds that have a dialog.
      d.ClickButton(CAutoScaleDlg::IDC_SPEED);
      d.PressOK();
    });
    EXPECT_EQ(f.doc.EditTileScaleTable(c.kind), c.dialog != 0);
    EXPECT_EQ(seen, c.dialog ? std::vector<int>{c.dialog} : std::vector<int>{});
    EXPECT_EQ(f.hooks.updates, c.dialog ? 1 : 0);
    if (c.dialog) {
      EXPECT_EQ(f.doc.GetTileScaleTableKind(c.kind), 0);
    }
  }
  // Cancel is tried on a kind that does have a dialog, so the false result comes from the cancel
  // and not from the kind.
  MenuDoc f;
  vntest::ScopedModalHook cancel([](vn::CDialog& d) { d.PressCancel(); });
  EXPECT_FALSE(f.doc.EditTileScaleTable(LK_TILE_OSM));
  EXPECT_EQ(f.hooks.updates, 0);
}
