// The families of user-defined tile sets through the tile-map menus: the list opens in open mode, a layer
// added there is opened, shown and drawn; the close menu offers the family and its list closes the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/tiles/AutoTileItemDlg.h"
#include "gui/tiles/AutoTileListDlg.h"
#include "gui/tiles/GuiTileUi.h"
#include "gui/tiles/TileMenuDlg.h"
#include "platform/windows/ListCtrl.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"

namespace tilelistcommands {

struct ListDoc : DocFixture {
  ListDoc() { doc.CreateDataManagers(nullptr, nullptr); }
  int Count(int kind) {
    // Counts the entries instead of just looking for one, so a kind entered twice in the draw
    // order fails as 2.
    return static_cast<int>(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(kind)));
  }
  int Switch(int kind) { return doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(kind)]; }
  ScopedGuiTileUi ui;
};

TEST(TileListCommands, EachFamilyOpensAndClosesThroughItsList) {
  vntest::TempDir dir;
  struct Case {
    int choice;
    int item;
    int kind;
    int folderKind;
    std::function<void(vn::CDialog&)> fill;
  };
  // The item dialogs of the three families share these controls by the ids of their common base,
  // so only the family's own fields are left to each row.
  const auto common = [](vn::CDialog& d) {
    d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, "mine");
    d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 0);
    d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 3);
    d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 14);
  };
  // The rows keep a reference to this string, so it has to live as long as the table.
  const std::string folder = dir.Path();
  const Case cases[] = {
      {17, CAutoGsiItemDlg::IDD, LK_GSIMAP_FIRST + 12, DF_GSIMAP,
       [&](vn::CDialog& d) {
         common(d);
         d.SetDlgItemText(CAutoGsiItemDlg::IDC_LAYER_ID, "relief");
         d.ClickButton(CAutoTileCacheItemDlg::IDC_OFFLINE);
         d.SetDlgItemText(CAutoTileCacheItemDlg::IDC_FOLDER, folder);
       }},
      {21, CAutoIntraItemDlg::IDD, LK_INTRA_FIRST, DF_INTRATILE,
       [&](vn::CDialog& d) {
         common(d);
         d.SetDlgItemText(CAutoIntraItemDlg::IDC_FOLDER, folder);
       }},
      {22, CAutoEtcItemDlg::IDD, LK_AUTOETC_FIRST, DF_AUTOETC,
       [&](vn::CDialog& d) {
         common(d);
         d.SetDlgItemText(CAutoEtcItemDlg::IDC_URL, "https://127.0.0.1:9/tiles");
         d.ClickButton(CAutoTileCacheItemDlg::IDC_OFFLINE);
         d.SetDlgItemText(CAutoTileCacheItemDlg::IDC_FOLDER, folder);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    ListDoc f;
    // Starts from table 0, so that the kind 1 expected after opening can only come from the
    // command itself.
    f.doc.GetTileRecord(c.kind)->GetManager()->UseStandardScaleTable(0);
    std::vector<int> seen;
    // The hook reads this flag by reference; setting it later switches the same hook from the
    // opening pass to the closing one.
    bool closing = false;
    std::vector<int> closeMenuEnabled;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      seen.push_back(d.TemplateId());
      if (d.TemplateId() == CAutoTileMenuDlg::IDD) {
        for (int i = 0; closing && i < CAutoTileMenuDlg::CHOICES; ++i) {
          if (d.IsDlgItemEnabled(CAutoTileMenuDlg::IDC_FIRST + i)) closeMenuEnabled.push_back(i);
        }
        d.ClickButton(CAutoTileMenuDlg::IDC_FIRST + c.choice);
      } else if (d.TemplateId() == CAutoTileListDlg::IDD) {
        auto& list = static_cast<CAutoTileListDlg&>(d);
        // The same button adds a layer in open mode and closes the selected one in close mode, so
        // the closing pass has to select the row first.
        if (closing) list.List()->SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
        d.ClickButton(CAutoTileListDlg::IDC_ADD);
        d.PressOK();
      } else if (d.TemplateId() == c.item) {
        c.fill(d);
        d.PressOK();
      }
    });
    f.doc.OnOpenTileMap();
    // The menu, the list and the item dialog come up nested in this order. In the closing pass
    // below the item dialog must be absent.
    EXPECT_EQ(seen, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoTileListDlg::IDD, c.item}));
    TileSetRecord* record = f.doc.GetTileRecord(c.kind);
    EXPECT_EQ(record->enabled, 1);
    EXPECT_EQ(record->offline, 1);
    EXPECT_EQ(f.Count(c.kind), 1);
    EXPECT_EQ(f.Switch(c.kind), 1);
    EXPECT_EQ(f.doc.GetDataFolder(c.folderKind), folder);
    EXPECT_EQ(record->GetManager()->GetScaleTableKind(), 1);
    EXPECT_EQ(record->GetManager()->GetCacheFolder(), folder);
    // The open flags have the same index as the menu's choices, which is how the close menu knows
    // what to offer.
    EXPECT_EQ(f.doc.GetOpenTileFlags()[static_cast<std::size_t>(c.choice)], 1);
    EXPECT_EQ(f.hooks.updates, 1);

    closing = true;
    seen.clear();
    f.doc.OnCloseTileMap();
    EXPECT_EQ(seen, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoTileListDlg::IDD}));
    // Only the family just opened and choice 23 may be enabled, so no other family is offered for
    // closing.
    EXPECT_EQ(closeMenuEnabled, (std::vector<int>{c.choice, 23}));
    EXPECT_EQ(record->enabled, 0);
    EXPECT_EQ(f.Count(c.kind), 0);
    EXPECT_EQ(f.Switch(c.kind), 0);
    // The count runs on from the opening, so 2 means exactly one redraw for each command.
    EXPECT_EQ(f.hooks.updates, 2);
  }
}

TEST(TileListCommands, AListLeftWithoutChangesRedrawsNothing) {
  ListDoc f;
  // Only the menu is answered; the list is left without a button, so nothing has been added and
  // the set must stay closed.
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    if (d.TemplateId() == CAutoTileMenuDlg::IDD) d.ClickButton(CAutoTileMenuDlg::IDC_FIRST + 22);
  });
  f.doc.OnOpenTileMap();
  EXPECT_EQ(f.hooks.updates, 0);
  EXPECT_EQ(f.doc.GetOpenTileFlags()[22], 0);
}

}  // namespace tilelistcommands
