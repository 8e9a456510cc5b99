// The tile-map menus and the settings dialogs of OpenStreetMap, the 1:500,000 map images, the aerial-photo
// shooting periods and the historical maps, driven through the modal hook.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "gui/tiles/AutoKjmapDlg.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "gui/tiles/TileMenuDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/RasManager.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"

namespace {

// The temporary folder without its trailing separator, as a user types it.
std::string NoSlash(std::string path) {
  // The emptiness test comes first because back() on an empty string is undefined. One separator
  // at most is removed, so the tests can tell that the dialog added its own.
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Choices are offsets from IDC_FIRST, so the same number indexes the open flags, finds the button
// and comes back from GetChoice.
constexpr int kOsmChoice = 19;

}  // namespace

// The close menu enables a button only where the open flag is set; the open menu takes no flags
// and enables 24. In both, the button pressed ends the dialog with OK and its offset is the
// choice.
TEST(TileMenus, CloseMenuEnablesOnlyOpenSourcesAndBothHideGeospace) {
  std::array<int, CAutoTileMenuDlg::CHOICES> open{};
  open[kOsmChoice] = 1;
  open[CAutoTileMenuDlg::CHOICES - 1] = 1;  // a flag for GEOSPACE still leaves it hidden
  std::vector<int> enabled;
  // Starts as true, so the check below fails if the hook never runs.
  bool geospaceShown = true;
  {
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Stops before the last choice, GEOSPACE, which is judged by visibility instead.
      for (int i = 0; i < CAutoTileMenuDlg::CHOICES - 1; ++i) {
        if (d.IsDlgItemEnabled(CAutoTileMenuDlg::IDC_FIRST + i)) enabled.push_back(i);
      }
      geospaceShown = d.GetDlgItem(CAutoTileMenuDlg::IDC_GEOSPACE)->isVisibleTo(&d);
      static_cast<CAutoTileMenuDlg&>(d).OnTileButton(CAutoTileMenuDlg::IDC_FIRST + kOsmChoice);
    });
    CAutoTileMenuCloseDlg menu(open);
    EXPECT_EQ(menu.DoModal(), vn::IDOK);
    EXPECT_EQ(menu.GetChoice(), kOsmChoice);
  }
  // Comparing the whole list shows that the open source is enabled and that no other button in the
  // loop is.
  EXPECT_EQ(enabled, std::vector<int>{kOsmChoice});
  EXPECT_FALSE(geospaceShown);

  std::vector<int> openEnabled;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    for (int i = 0; i < CAutoTileMenuDlg::CHOICES; ++i) {
      if (d.IsDlgItemEnabled(CAutoTileMenuDlg::IDC_FIRST + i)) openEnabled.push_back(i);
    }
    geospaceShown = d.GetDlgItem(CAutoTileMenuDlg::IDC_GEOSPACE)->isVisibleTo(&d);
    d.ClickButton(CAutoTileMenuDlg::IDC_FIRST + 22);
  });
  CAutoTileMenuOpenDlg menu;
  EXPECT_EQ(menu.DoModal(), vn::IDOK);
  EXPECT_EQ(menu.GetChoice(), 22);
  EXPECT_EQ(openEnabled.size(), 24u);
  EXPECT_FALSE(geospaceShown);
  // The labels are read after DoModal, which works because the menu object is still alive.
  EXPECT_EQ(menu.GetDlgItemText(CAutoTileMenuDlg::IDC_FIRST + 1), "　標準地図"_sj);
  EXPECT_EQ(menu.GetDlgItemText(CAutoTileMenuDlg::IDC_FIRST + 12), "DEM10B");
}

// A folder is needed as soon as images are saved or used offline, and an offline folder must
// exist. With both switches off an empty folder is accepted. Each case types the folder without a
// trailing separator and expects one in the record.
TEST(TileSourceDialogs, OsmFolderChecks) {
  vntest::TempDir dir;
  const std::string base = NoSlash(dir.Path());
  struct Case {
    bool save, offline;
    std::string folder;
    const char* message;  // nullptr: accepted
  };
  // The accepted cases leave saving off, so the record goes from 1 to 0; the refused ones must
  // leave it at 1. The missing folder is a name under the temporary folder that was not created.
  const Case cases[] = {
      {false, true, base, nullptr},
      {false, true, "", "保存先のフォルダーを指定してください。"},
      {true, false, "", "保存先のフォルダーを指定してください。"},
      {false, true, base + "/missing", "保存先のフォルダーが存在しません。"},
      {false, false, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    OsmLayer record(0, OSM_SOURCE_OSM);
    record.saveImages = 1;  // unchecked by offline
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.CheckDlgButton(CAutoTileFolderDlg::IDC_SAVE, c.save);
      d.CheckDlgButton(CAutoTileFolderDlg::IDC_OFFLINE, c.offline);
      // Checking a box from code does not by itself bring the dependent controls up to date, so
      // the update is called before the folder is typed.
      static_cast<CAutoTileFolderDlg&>(d).UpdateFolderControls();
      d.SetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER, c.folder);
      d.PressOK();
    });
    CAutoOsmDlg dlg("/last", record, 0);
    const int result = dlg.DoModal();
    if (c.message) {
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), vn::Utf8ToSjis(c.message));
      EXPECT_EQ(record.saveImages, 1) << "nothing stored";
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(record.saveImages, 0);
      EXPECT_EQ(record.offline, c.offline ? 1 : 0);
      // The case without a folder has no path to compare, so only the switches are checked for it.
      if (!c.folder.empty()) {
        EXPECT_EQ(record.cacheFolder, c.folder + "/");
      }
    }
  }
}

// Follows the controls step by step. The folder is disabled while neither switch is on, saving
// enables the browse button, and offline then clears and disables saving. The hook returns without
// closing the dialog, so it ends as a cancel and the record keeps its values.
TEST(TileSourceDialogs, OsmStartsFromTheLastFolderAndOffersOneStyle) {
  OsmLayer record(0, OSM_SOURCE_OSM);
  bool folderEnabled = true;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER), "/last/");
    EXPECT_EQ(d.GetCount(CAutoOsmDlg::IDC_STYLE), 1);
    EXPECT_EQ(d.GetCurSel(CAutoOsmDlg::IDC_STYLE), 0);
    // Read before any click, as the clicks below change what is enabled.
    folderEnabled = d.IsDlgItemEnabled(CAutoTileFolderDlg::IDC_FOLDER);
    d.ClickButton(CAutoTileFolderDlg::IDC_SAVE);
    EXPECT_TRUE(d.IsDlgItemEnabled(CAutoTileFolderDlg::IDC_BROWSE));
    d.ClickButton(CAutoTileFolderDlg::IDC_OFFLINE);
    EXPECT_FALSE(d.IsDlgButtonChecked(CAutoTileFolderDlg::IDC_SAVE));
    EXPECT_FALSE(d.IsDlgItemEnabled(CAutoTileFolderDlg::IDC_SAVE));
  });
  CAutoOsmDlg dlg("/last/", record, 0);
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_FALSE(folderEnabled) << "neither save nor offline";
  EXPECT_EQ(record.offline, 0) << "cancel stores nothing";
}

// The type buttons follow on from type A in index order: index 2 must open as A + 2, and choosing
// A + 3 must store index 3.
TEST(TileSourceDialogs, Lumo50StoresTheChosenType) {
  OsmLayer record(0, OSM_SOURCE_LUMO50);
  record.SetLayerIndex(2);
  bool presetC = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    presetC = d.IsDlgButtonChecked(CAutoLumo50Dlg::IDC_TYPE_A + 2);
    d.CheckDlgButton(CAutoLumo50Dlg::IDC_TYPE_A + 3, true);
    d.CheckDlgButton(CAutoTileFolderDlg::IDC_SHOW_ZOOM, true);
    d.PressOK();
  });
  CAutoLumo50Dlg dlg("", record);
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_TRUE(presetC);
  EXPECT_EQ(record.GetLayerIndex(), 3);
  EXPECT_EQ(record.showZoom, 1);
}

// The folder goes into the manager, while the offline and absolute switches are read from the
// dialog after OK. The absolute switch is disabled until offline is on, so the order of the clicks
// matters.
TEST(TileSourceDialogs, VectorTilesTakeTheFolderAndOptions) {
  vntest::TempDir dir;
  const std::string base = NoSlash(dir.Path());
  VecTileManager manager;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CAutoTileFolderDlg::IDC_NO_DATA));
    EXPECT_FALSE(d.IsDlgItemEnabled(CAutoTileFolderDlg::IDC_ABSOLUTE));
    d.ClickButton(CAutoTileFolderDlg::IDC_OFFLINE);
    EXPECT_TRUE(d.IsDlgItemEnabled(CAutoTileFolderDlg::IDC_ABSOLUTE));
    d.CheckDlgButton(CAutoTileFolderDlg::IDC_ABSOLUTE, true);
    d.SetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER, base);
    d.PressOK();
  });
  CAutoVecDlg dlg("", manager);
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(manager.cacheFolder, base + "/");
  EXPECT_EQ(dlg.GetOffline(), 1);
  EXPECT_EQ(dlg.GetAbsolute(), 1);
}

namespace {

// Ten layers, one per slot. The owned list keeps them alive, and the dialog is given the plain
// pointers, so this object must outlive the dialog.
struct KjmapRecords {
  KjmapRecords() {
    for (int i = 0; i < 10; ++i) owned.emplace_back(std::make_unique<KjmapLayer>(i));
    for (auto& r : owned) records.push_back(r.get());
  }
  std::vector<std::unique_ptr<KjmapLayer>> owned;
  std::vector<KjmapLayer*> records;
};

// Returns the offsets of the checked periods in rising order, so a test can compare them with a
// literal list.
std::vector<int> CheckedPeriods(vn::CDialog& d) {
  std::vector<int> checked;
  for (int i = 0; i < CAutoKjmapDlg::PERIODS; ++i) {
    if (d.IsDlgButtonChecked(CAutoKjmapDlg::IDC_PERIOD_FIRST + i)) checked.push_back(i);
  }
  return checked;
}

}  // namespace

// Periods belong to an area, so a change of area clears them, and going back to the first area
// does not bring them back. OK with no period chosen is refused, and the dialog ends by cancel
// with the records unchanged.
TEST(TileSourceDialogs, KjmapAreaSwitchClearsPeriodsAndOkWantsOne) {
  KjmapRecords k;
  for (KjmapLayer* r : k.records) r->SetArea(0);
  k.records[0]->enabled = 1;
  k.records[2]->enabled = 1;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& dlg = static_cast<CAutoKjmapDlg&>(d);
    EXPECT_TRUE(d.IsDlgButtonChecked(CAutoKjmapDlg::IDC_AREA_FIRST));
    EXPECT_EQ(CheckedPeriods(d), (std::vector<int>{0, 2}));
    dlg.OnArea(1);
    EXPECT_TRUE(CheckedPeriods(d).empty());
    EXPECT_FALSE(d.IsDlgButtonChecked(CAutoKjmapDlg::IDC_AREA_FIRST));
    dlg.OnArea(0);
    EXPECT_TRUE(CheckedPeriods(d).empty());
    d.PressOK();
    EXPECT_FALSE(d.IsEnded());
  });
  CAutoKjmapDlg dlg(k.records);
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(boxes.OnlyText(), "表示する時期を選択してください。"_sj);
  EXPECT_EQ(k.records[0]->enabled, 1) << "nothing stored";
}

// Each slot reports 0 for no change, 1 for show and 2 for remove. The first part keeps the area
// and turns one period off; the second chooses an area where there was none, and then no slot
// reports 0.
TEST(TileSourceDialogs, KjmapStatesPerSlot) {
  {
    KjmapRecords k;
    for (KjmapLayer* r : k.records) r->SetArea(0);
    k.records[0]->enabled = 1;
    k.records[2]->enabled = 1;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.CheckDlgButton(CAutoKjmapDlg::IDC_PERIOD_FIRST + 2, false);
      d.PressOK();
    });
    CAutoKjmapDlg dlg(k.records);
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    // Slot 2 was on and is now off, so it gives 2. Slot 0 stays on and the others stay off, so
    // they give 0.
    EXPECT_EQ(dlg.GetStates(), (std::vector<int>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(k.records[2]->enabled, 0);
    EXPECT_EQ(k.records[0]->enabled, 1);
  }
  KjmapRecords k;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& dlg = static_cast<CAutoKjmapDlg&>(d);
    EXPECT_FALSE(d.GetDlgItem(CAutoKjmapDlg::IDC_ALL_ON)->isVisibleTo(&d)) << "no area yet";
    dlg.OnArea(3);
    // The area comes first: the button is hidden until one is chosen, and choosing an area clears
    // the periods.
    d.ClickButton(CAutoKjmapDlg::IDC_ALL_ON);
    d.CheckDlgButton(CAutoKjmapDlg::IDC_PERIOD_FIRST + 1, false);
    d.PressOK();
  });
  CAutoKjmapDlg dlg(k.records);
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  const KjmapArea* area = GetKjmapTbl(3);
  ASSERT_NE(area, nullptr);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const int state = dlg.GetStates()[static_cast<std::size_t>(i)];
    EXPECT_TRUE(state == 1 || state == 2);
    // The condition covers both tests before the choice: a slot gives 1 if the area has that
    // period and it is not the unchecked slot 1. With an area of four periods, slots 0, 2 and 3
    // would give 1 and the other seven 2.
    EXPECT_EQ(state, i < area->count && i != 1 ? 1 : 2);
    // The new area goes to all ten records, including those whose period is not shown.
    EXPECT_EQ(k.records[static_cast<std::size_t>(i)]->GetArea(), 3);
  }
}

// Sets each option to the opposite of its starting value, so an option that is not stored shows
// up. The no-data switch therefore starts at 1 and is cleared, and the folder comes back with its
// separator added.
TEST(TileSourceDialogs, GsiLayerTakesItsFiveOptions) {
  vntest::TempDir dir;
  const std::string base = NoSlash(dir.Path());
  GsimapLayer record(1);
  record.showNoData = 1;
  std::string caption;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    caption = vn::FromQString(d.windowTitle());
    EXPECT_TRUE(d.IsDlgButtonChecked(CAutoTileFolderDlg::IDC_NO_DATA));
    // A real click is used for saving, so that the controls depending on it follow before the
    // folder is typed.
    d.ClickButton(CAutoTileFolderDlg::IDC_SAVE);
    d.CheckDlgButton(CAutoTileFolderDlg::IDC_SHOW_ZOOM, true);
    d.CheckDlgButton(CAutoTileFolderDlg::IDC_NO_DATA, false);
    d.CheckDlgButton(CAutoTileFolderDlg::IDC_ABSOLUTE, true);
    d.SetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER, base);
    d.PressOK();
  });
  CAutoGsiDlg dlg("", record);
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(caption, record.GetManager()->GetTitle() + "の設定"_sj);
  EXPECT_EQ(record.saveImages, 1);
  EXPECT_EQ(record.showZoom, 1);
  EXPECT_EQ(record.showNoData, 0);
  EXPECT_EQ(record.absolutePath, 1);
  EXPECT_EQ(record.cacheFolder, base + "/");
}
