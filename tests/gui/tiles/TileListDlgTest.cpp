// The lists of the user-defined tile layers and the dialogs of one layer, driven through the modal hook:
// slots taken and freed, the checks of OK, the URL column, and the tile settings files.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "gui/tiles/AutoScaleDlg.h"
#include "gui/tiles/AutoTileItemDlg.h"
#include "gui/tiles/AutoTileListDlg.h"
#include "platform/DesktopOpener.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/TileHosts.h"

namespace tilelistdlg {

using List = CAutoTileListDlg;

// The temporary folder without its trailing separator, as a user types it.
std::string NoSlash(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// The records of one family; `used` of them (from the family's first) in use.
template <class Record>
struct Family {
  Family(int count, std::function<std::unique_ptr<Record>(int)> make) {
    for (int i = 0; i < count; ++i) {
      owned.push_back(make(i));
      records.push_back(owned.back().get());
    }
  }
  Record& At(int i) { return *owned[static_cast<std::size_t>(i)]; }
  std::vector<std::unique_ptr<Record>> owned;
  std::vector<Record*> records;
};

void DefineUrl(OsmLayer& o, const std::string& title, const std::string& url = "https://tiles.example.jp/base") {
  o.enabled = 1;
  o.GetManager()->SetTitle(title.c_str());
  o.GetManager()->SetImageType(TILE_IMAGE_PNG);
  o.GetManager()->SetZoomRange(2, 17);
  o.GetOsmManager()->SetUrlTemplate(url);
}

struct Urls : Family<OsmLayer> {
  explicit Urls(int used) : Family(20, [](int i) { return std::make_unique<OsmLayer>(i, OSM_SOURCE_URL); }) {
    for (int i = 0; i < used; ++i) DefineUrl(At(i), "url " + std::to_string(i));
  }
};

struct Folders : Family<OsmLayer> {
  Folders() : Family(20, [](int i) { return std::make_unique<OsmLayer>(i, OSM_SOURCE_LOCAL); }) {}
};

struct Gsis : Family<GsimapLayer> {
  explicit Gsis(int usedUser) : Family(40, [](int i) { return std::make_unique<GsimapLayer>(i); }) {
    for (int i = 12; i < 12 + usedUser; ++i) {
      At(i).enabled = 1;
      At(i).GetManager()->SetTitle(("gsi " + std::to_string(i)).c_str());
      At(i).GetGsimapManager()->SetLayerId("std");
      At(i).GetManager()->SetZoomRange(5, 15);
    }
  }
};

// Answers each dialog by its template id; a dialog without an answer is cancelled.
struct Script {
  std::map<int, std::function<void(vn::CDialog&)>> dialogs;
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) {
    auto it = dialogs.find(d.TemplateId());
    if (it != dialogs.end()) it->second(d);
  }};
};

void SelectRows(vn::CDialog& d, const std::vector<int>& rows) {
  vn::CListCtrl* list = static_cast<List&>(d).List();
  list->clearSelection();
  for (int row : rows) list->SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
}

// An item dialog filled with good entries.
void FillUrlItem(vn::CDialog& d, const std::string& name = "new", const std::string& url = "https://x.example.jp/t") {
  d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, name);
  d.SetDlgItemText(CAutoEtcItemDlg::IDC_URL, url);
  d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 0);
  d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 2);
  d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 16);
}


// An item dialog's entries changed from good ones, and the first problem OK tells (nullptr: stored).
struct ItemCase {
  const char* what;
  std::function<void(vn::CDialog&)> change;
  const char* message;
};

ItemCase OfflineWithAMissingFolder(const vntest::TempDir& dir) {
  return {"offline, missing folder",
          [&dir](vn::CDialog& d) {
            d.ClickButton(CAutoTileCacheItemDlg::IDC_OFFLINE);
            d.SetDlgItemText(CAutoTileCacheItemDlg::IDC_FOLDER, dir.Path() + "missing");
          },
          "保存先のフォルダーが存在しません。"};
}

TEST(TileLists, AddTakesTheLowestFreeSlotAndIsOffWhenAllAreUsed) {
  {
    Urls urls(20);
    Script s;
    bool addEnabled = true, importEnabled = true;
    s.dialogs[List::IDD] = [&](vn::CDialog& d) {
      addEnabled = d.IsDlgItemEnabled(List::IDC_ADD);
      importEnabled = d.IsDlgItemEnabled(List::IDC_IMPORT);
    };
    CAutoEtcDlg dlg("", urls.records, List::MODE_OPEN);
    dlg.DoModal();
    EXPECT_FALSE(addEnabled);
    EXPECT_FALSE(importEnabled);
  }
  Urls urls(20);
  urls.At(7).enabled = 0;
  Script s;
  s.dialogs[CAutoEtcItemDlg::IDD] = [](vn::CDialog& d) {
    FillUrlItem(d);
    d.PressOK();
  };
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgItemEnabled(List::IDC_ADD));
    EXPECT_FALSE(d.IsDlgItemEnabled(List::IDC_REMOVE)) << "no row selected";
    d.ClickButton(List::IDC_ADD);
    EXPECT_FALSE(d.IsDlgItemEnabled(List::IDC_ADD));
    // Rows 2 and 5 removed: their slots are free again and the next add takes the lower.
    SelectRows(d, {2, 5});
    EXPECT_TRUE(d.IsDlgItemEnabled(List::IDC_REMOVE));
    EXPECT_FALSE(d.IsDlgItemEnabled(List::IDC_CHANGE)) << "two rows";
    d.ClickButton(List::IDC_REMOVE);
    EXPECT_EQ(static_cast<List&>(d).List()->GetItemCount(), 18);
    d.ClickButton(List::IDC_ADD);
    d.PressOK();
  };
  CAutoEtcDlg dlg("", urls.records, List::MODE_OPEN);
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  std::vector<int> expected(20, 0);
  expected[7] = 1;      // added
  expected[2] = 1;      // removed, then added again
  expected[5] = 2;
  EXPECT_EQ(dlg.GetStates(), expected);
  EXPECT_EQ(urls.At(2).GetManager()->GetTitle(), "new");
  EXPECT_EQ(urls.At(5).enabled, 0);
}

TEST(TileLists, UrlColumnShowsTheTilePathWithoutTheLogin) {
  Urls urls(2);
  urls.At(0).GetOsmManager()->SetAxisOrder(1);
  urls.At(0).GetManager()->SetImageType(TILE_IMAGE_JPEG);
  urls.At(1).GetOsmManager()->SetUrlTemplate("https://me:secret@tiles.example.jp/base");
  Script s;
  std::vector<std::string> cells;
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    vn::CListCtrl* list = static_cast<List&>(d).List();
    for (int row = 0; row < list->GetItemCount(); ++row) {
      for (int col = 0; col < 3; ++col) cells.push_back(list->GetItemText(row, col));
    }
  };
  CAutoEtcDlg dlg("", urls.records, List::MODE_OPEN);
  dlg.DoModal();
  EXPECT_EQ(cells, (std::vector<std::string>{"url 0", "https://tiles.example.jp/base/{z}/{y}/{x}.jpg", "2 ～ 17"_sj,
                                             "url 1", "https://tiles.example.jp/base/{z}/{x}/{y}.png", "2 ～ 17"_sj}));
  EXPECT_EQ(urls.At(1).GetOsmManager()->GetUrlTemplate(), "https://me:secret@tiles.example.jp/base")
      << "the layer keeps its login";
}

// One tile URL entered in its dialog: the first check that fails, or none.
TEST(TileLists, UrlItemChecks) {
  vntest::TempDir dir;
  using Case = ItemCase;
  const Case cases[] = {
      {"good", [](vn::CDialog&) {}, nullptr},
      {"no name", [](vn::CDialog& d) { d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, ""); }, "レイヤ名を入力して下さい。"},
      {"name of 40 bytes", [](vn::CDialog& d) { d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, vntest::Sj("あいうえおかきくけこさしすせそたちつてと")); },
       nullptr},
      {"name of 41 bytes",
       [](vn::CDialog& d) { d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, vntest::Sj("あいうえおかきくけこさしすせそたちつてとa")); },
       "レイヤ名は半角40文字以下で指定して下さい。"},
      {"no URL", [](vn::CDialog& d) { d.SetDlgItemText(CAutoEtcItemDlg::IDC_URL, ""); }, "URLを入力して下さい。"},
      {"file URL", [](vn::CDialog& d) { d.SetDlgItemText(CAutoEtcItemDlg::IDC_URL, "file:///etc"); },
       "URLはhttp://またはhttps://で始めて下さい。"},
      {"ftp URL", [](vn::CDialog& d) { d.SetDlgItemText(CAutoEtcItemDlg::IDC_URL, "ftp://x.example.jp/t"); },
       "URLはhttp://またはhttps://で始めて下さい。"},
      {"plain http", [](vn::CDialog& d) { d.SetDlgItemText(CAutoEtcItemDlg::IDC_URL, "http://x.example.jp/t"); },
       nullptr},
      {"no extension", [](vn::CDialog& d) { d.SetCurSel(CAutoTileItemDlg::IDC_EXT, -1); },
       "ファイル拡張子を選択して下さい。"},
      {"no zoom", [](vn::CDialog& d) { d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, -1); },
       "ズームレベルは、0～19で指定して下さい。"},
      {"zoom 5-5",
       [](vn::CDialog& d) {
         d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 5);
         d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 5);
       },
       nullptr},
      {"zoom 6-5",
       [](vn::CDialog& d) {
         d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 6);
         d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 5);
       },
       "ズームレベルの大小が逆です。"},
      {"save without folder", [](vn::CDialog& d) { d.ClickButton(CAutoTileCacheItemDlg::IDC_SAVE); },
       "保存先のフォルダーを指定してください。"},
      OfflineWithAMissingFolder(dir),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OsmLayer record(0, OSM_SOURCE_URL);
    vntest::ScopedMessageBoxes boxes;
    Script s;
    s.dialogs[CAutoEtcItemDlg::IDD] = [&](vn::CDialog& d) {
      FillUrlItem(d);
      c.change(d);
      d.PressOK();
    };
    CAutoEtcItemDlg dlg("", record);
    const int result = dlg.DoModal();
    if (c.message) {
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), vn::Utf8ToSjis(c.message));
      EXPECT_EQ(record.enabled, 0);
      EXPECT_EQ(record.GetOsmManager()->GetUrlTemplate(), "") << "nothing stored";
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(record.enabled, 1);
    }
  }
}

TEST(TileLists, UrlItemStoresWhatWasChosen) {
  vntest::TempDir dir;
  OsmLayer record(0, OSM_SOURCE_URL);
  record.saveImages = 1;
  Script s;
  s.dialogs[CAutoEtcItemDlg::IDD] = [&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CAutoTileCacheItemDlg::IDC_SAVE));
    EXPECT_EQ(d.GetDlgItemText(CAutoTileCacheItemDlg::IDC_FOLDER), "/last/");
    FillUrlItem(d, "mine", "https://x.example.jp/t");
    d.SetCurSel(CAutoEtcItemDlg::IDC_AXIS, 1);
    d.SetCurSel(CAutoEtcItemDlg::IDC_ORIGIN, 1);
    d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 1);
    d.ClickButton(CAutoTileCacheItemDlg::IDC_OFFLINE);
    EXPECT_FALSE(d.IsDlgButtonChecked(CAutoTileCacheItemDlg::IDC_SAVE));
    EXPECT_FALSE(d.IsDlgItemEnabled(CAutoTileCacheItemDlg::IDC_SAVE));
    d.CheckDlgButton(CAutoTileCacheItemDlg::IDC_ABSOLUTE, true);
    d.SetDlgItemText(CAutoTileCacheItemDlg::IDC_FOLDER, NoSlash(dir.Path()));
    d.PressOK();
  };
  CAutoEtcItemDlg dlg("/last/", record);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  const OsmManager* m = record.GetOsmManager();
  EXPECT_EQ(record.saveImages, 0);
  EXPECT_EQ(record.offline, 1);
  EXPECT_EQ(record.absolutePath, 1);
  EXPECT_EQ(record.cacheFolder, dir.Path());
  EXPECT_EQ(m->GetTitle(), "mine");
  EXPECT_EQ(m->GetUrlTemplate(), "https://x.example.jp/t");
  EXPECT_EQ(m->GetAxisOrder(), 1);
  EXPECT_TRUE(m->IsOriginSouthWest());
  EXPECT_EQ(m->GetImageType(), TILE_IMAGE_JPEG);
  EXPECT_EQ(m->GetMinZoom(), 2);
  EXPECT_EQ(m->GetMaxZoom(), 16);
}

TEST(TileLists, LocalFolderItemIsAlwaysOffline) {
  Folders folders;
  Script s;
  std::vector<std::string> messages;
  s.dialogs[CAutoIntraItemDlg::IDD] = [&](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CAutoIntraItemDlg::IDC_FOLDER), "/last/");
    EXPECT_EQ(d.GetCount(CAutoTileItemDlg::IDC_MIN_ZOOM), 20);
    EXPECT_EQ(d.GetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM), -1) << "no zoom yet";
    d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, "local");
    d.SetDlgItemText(CAutoIntraItemDlg::IDC_FOLDER, "");
    d.PressOK();
    d.SetDlgItemText(CAutoIntraItemDlg::IDC_FOLDER, "/no/such/folder");
    d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 0);
    d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 0);
    d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 19);
    d.CheckDlgButton(CAutoIntraItemDlg::IDC_SHOW_ZOOM, true);
    d.PressOK();
  };
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    EXPECT_FALSE(d.GetDlgItem(List::IDC_IMPORT)->isVisibleTo(&d));
    EXPECT_FALSE(d.GetDlgItem(List::IDC_EXPORT)->isVisibleTo(&d));
    d.ClickButton(List::IDC_ADD);
  };
  vntest::ScopedMessageBoxes boxes;
  CAutoIntraDlg dlg("/last/", folders.records, List::MODE_OPEN);
  dlg.DoModal();
  EXPECT_EQ(boxes.OnlyText(), "画像フォルダを指定してください"_sj);
  EXPECT_EQ(dlg.GetStates()[0], 1);
  const OsmLayer& r = folders.At(0);
  EXPECT_EQ(r.enabled, 1);
  EXPECT_EQ(r.offline, 1);
  EXPECT_EQ(r.showZoom, 1);
  EXPECT_EQ(r.cacheFolder, "/no/such/folder/") << "a local folder is not checked";
  EXPECT_EQ(r.GetManager()->GetMaxZoom(), 19);
}

TEST(TileLists, LocalFolderChangeStartsAtItsOwnFolderAndCloseModeCloses) {
  Folders folders;
  folders.At(3).enabled = 1;
  folders.At(3).cacheFolder = "/own/";
  folders.At(3).GetManager()->SetTitle("three");
  Script s;
  std::string offered;
  s.dialogs[CAutoIntraItemDlg::IDD] = [&](vn::CDialog& d) { offered = d.GetDlgItemText(CAutoIntraItemDlg::IDC_FOLDER); };
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    static_cast<List&>(d).OnDoubleClick(0);
  };
  {
    CAutoIntraDlg dlg("/last/", folders.records, List::MODE_OPEN);
    dlg.DoModal();
    EXPECT_EQ(offered, "/own/");
    EXPECT_EQ(dlg.GetStates()[3], 0) << "cancelled";
  }
  offered.clear();
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    // Closing changes no layer: a double click opens nothing.
    static_cast<List&>(d).OnDoubleClick(0);
    EXPECT_EQ(d.GetDlgItemText(List::IDC_ADD), "閉じる"_sj);
    EXPECT_FALSE(d.GetDlgItem(List::IDC_REMOVE)->isVisibleTo(&d));
    EXPECT_FALSE(d.IsDlgItemEnabled(List::IDC_ADD)) << "nothing selected";
    SelectRows(d, {0});
    EXPECT_TRUE(d.IsDlgItemEnabled(List::IDC_ADD));
    d.ClickButton(List::IDC_ADD);
  };
  CAutoIntraDlg dlg("/last/", folders.records, List::MODE_CLOSE);
  dlg.DoModal();
  EXPECT_EQ(dlg.GetStates()[3], 2);
  EXPECT_EQ(folders.At(3).enabled, 0);
  EXPECT_TRUE(offered.empty());
}

TEST(TileLists, ExportThreeOfFiveThenImportTwoIntoEighteen) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "tiles.txt";
  Urls urls(5);
  vntest::ScopedFileDialogs files;
  files.Answer({path});
  vntest::ScopedMessageBoxes boxes;
  Script s;
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    SelectRows(d, {4, 0, 2});
    EXPECT_TRUE(d.IsDlgItemEnabled(List::IDC_EXPORT));
    d.ClickButton(List::IDC_EXPORT);
  };
  {
    CAutoEtcDlg dlg("", urls.records, List::MODE_OPEN);
    dlg.DoModal();
  }
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_EQ(files.Requests()[0].mode, vn::FileDialogRequest::kSave);
  EXPECT_EQ(files.Requests()[0].title, "「その他のタイル地図」設定ファイルの保存"_sj);
  EXPECT_EQ(files.Requests()[0].defaultExt, "txt");
  EXPECT_EQ(boxes.OnlyText(), "3 個のタイル設定を保存しました。"_sj);
  const std::string text = vntest::ReadFileBytes(path);
  EXPECT_LT(text.find("url 0"), text.find("url 2"));
  EXPECT_LT(text.find("url 2"), text.find("url 4"));
  EXPECT_EQ(text.find("url 1"), std::string::npos);

  Urls target(18);
  vntest::ScopedMessageBoxes reported;
  files.Answer({path});
  std::vector<int> rowsAfter;
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    d.ClickButton(List::IDC_IMPORT);
    rowsAfter.push_back(static_cast<List&>(d).List()->GetItemCount());
    rowsAfter.push_back(d.IsDlgItemEnabled(List::IDC_ADD) ? 1 : 0);
  };
  CAutoEtcDlg dlg("", target.records, List::MODE_OPEN);
  dlg.DoModal();
  EXPECT_EQ(files.Requests().back().title, "「その他のタイル地図」設定ファイルの選択"_sj);
  EXPECT_EQ(reported.OnlyText(), "「その他のタイル地図」に設定できる数は最大20です。\n 2個の設定を追加しました。"_sj);
  EXPECT_EQ(rowsAfter, (std::vector<int>{20, 0}));
  EXPECT_EQ(dlg.GetStates()[18], 1);
  EXPECT_EQ(dlg.GetStates()[19], 1);
  EXPECT_EQ(target.At(19).GetManager()->GetTitle(), "url 2");
}

TEST(TileLists, ImportOfAFileThatCannotBeOpenedChangesNothing) {
  vntest::TempDir dir;
  Urls urls(1);
  vntest::ScopedFileDialogs files;
  files.Answer({dir.Path() + "missing.txt"});
  vntest::ScopedMessageBoxes boxes;
  Script s;
  s.dialogs[List::IDD] = [&](vn::CDialog& d) { d.ClickButton(List::IDC_IMPORT); };
  CAutoEtcDlg dlg("", urls.records, List::MODE_OPEN);
  dlg.DoModal();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("missing.txt"), std::string::npos);
  EXPECT_EQ(dlg.GetStates(), std::vector<int>(20, 0));
}

TEST(TileLists, GsiListHoldsTwentyEightUserLayers) {
  Gsis full(28);
  Script s;
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    EXPECT_EQ(static_cast<List&>(d).List()->GetItemCount(), 28);
    EXPECT_FALSE(d.IsDlgItemEnabled(List::IDC_ADD));
    EXPECT_FALSE(d.IsDlgItemEnabled(List::IDC_IMPORT));
    EXPECT_EQ(static_cast<List&>(d).List()->GetItemText(0, 1), GsiTileBaseAddress() + "std/{z}/{x}/{y}.jpg");
  };
  {
    CAutoGsiEtcDlg dlg("", full.records, List::MODE_OPEN);
    dlg.DoModal();
  }
  s.dialogs[List::IDD] = [&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgItemEnabled(List::IDC_ADD)) << "閉じる stays on";
    d.ClickButton(List::IDC_ADD);
    SelectRows(d, {27});
    EXPECT_TRUE(d.IsDlgItemEnabled(List::IDC_ADD));
    d.ClickButton(List::IDC_ADD);
  };
  CAutoGsiEtcDlg dlg("", full.records, List::MODE_CLOSE);
  dlg.DoModal();
  std::vector<int> expected(40, 0);
  expected[39] = 2;
  EXPECT_EQ(dlg.GetStates(), expected);
}

TEST(TileLists, GsiItemChecks) {
  vntest::TempDir dir;
  using Case = ItemCase;
  const auto id = [](const char* text) {
    return [text](vn::CDialog& d) { d.SetDlgItemText(CAutoGsiItemDlg::IDC_LAYER_ID, text); };
  };
  const Case cases[] = {
      {"std", id("std"), nullptr},
      {"climbing out", id("../x"), "レイヤIDは半角英数字と「_」「.」「-」で指定して下さい（「..」は使えません）。"},
      {"a folder", id("a/b"), "レイヤIDは半角英数字と「_」「.」「-」で指定して下さい（「..」は使えません）。"},
      {"no id", id(""), "URLを入力して下さい。"},
      {"zoom never set", [](vn::CDialog& d) { d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, -1); },
       "ズームレベルは、1～18で指定して下さい。"},
      OfflineWithAMissingFolder(dir),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GsimapLayer record(20);
    vntest::ScopedMessageBoxes boxes;
    Script s;
    int offered = 0, selected = 0;
    s.dialogs[CAutoGsiItemDlg::IDD] = [&](vn::CDialog& d) {
      offered = d.GetCount(CAutoTileItemDlg::IDC_MIN_ZOOM);
      selected = d.GetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM);
      d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, "mine");
      d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 0);
      d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 4);
      d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 15);
      d.SetDlgItemText(CAutoGsiItemDlg::IDC_LAYER_ID, "std");
      c.change(d);
      d.PressOK();
    };
    CAutoGsiItemDlg dlg("", record);
    const int result = dlg.DoModal();
    EXPECT_EQ(offered, 18);
    EXPECT_EQ(selected, -1) << "minimum zoom 0 shows no selection";
    if (c.message) {
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), vn::Utf8ToSjis(c.message));
      EXPECT_EQ(record.GetLayerId(), "");
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_EQ(record.GetLayerId(), "std");
      EXPECT_EQ(record.GetManager()->GetMinZoom(), 5);
      EXPECT_EQ(record.GetManager()->GetMaxZoom(), 16);
      EXPECT_EQ(record.enabled, 1);
    }
  }
}

TEST(TileLists, GsiTileListPageOpensFromTheItemAndTheScaleDialogs) {
  vntest::ScopedOpenSink opened;
  GsimapLayer record(20);
  Script s;
  s.dialogs[CAutoGsiItemDlg::IDD] = [](vn::CDialog& d) { d.ClickButton(CAutoGsiItemDlg::IDC_TILE_LIST); };
  s.dialogs[CAutoGsiScaleDlg::IDD] = [](vn::CDialog& d) { d.ClickButton(CAutoGsiScaleDlg::IDC_TILE_LIST); };
  CAutoGsiItemDlg item("", record);
  item.DoModal();
  CAutoGsiScaleDlg scale(*record.GetManager());
  scale.DoModal();
  ASSERT_EQ(opened.requests.size(), 2u);
  EXPECT_EQ(opened.requests[0].target, "https://maps.gsi.go.jp/development/ichiran.html");
  EXPECT_EQ(opened.requests[1].target, opened.requests[0].target);
}

}  // namespace tilelistdlg
