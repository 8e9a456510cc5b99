// The background map menu: what each chooser's answer starts (file dialog, folder prompt, close list, map
// area tool), the DXF choice between names and the map, and the last elevation kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/background/BakAdminDlg.h"
#include "gui/background/BakMenuDlg.h"
#include "gui/background/FileDxfDlg.h"
#include "gui/background/GuiBackgroundUi.h"
#include "elevation/GsiDem.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/windows/PuxFolderNameDlg.h"

namespace {

// Answers the chooser with a button and the DXF choice as scripted (0: closed without a button); records
// every dialog and the rows of a close list.
struct BakScript {
  // The control id is a plain number because each menu has its own numbering: 1081 opens DXF files
  // in the open menu, while 1080 closes them in the close menu.
  int button = 0;
  int dxfButton = 0;
  std::vector<int> templates;
  std::vector<std::string> adminRows;
  // Runs once for each modal dialog. The tests call it through a lambda that holds the script by
  // reference, so templates and adminRows are still there to check after the command returns.
  void operator()(vn::CDialog& d) {
    templates.push_back(d.TemplateId());
    // The cast to the common base catches the open, close and save menus alike. The template ids
    // recorded above tell which of them was really shown.
    if (dynamic_cast<CBakMenuDlg*>(&d)) {
      // A choice that is greyed out could not be made by a user, so the click only counts as a
      // fair test if the button is enabled at that moment.
      EXPECT_TRUE(d.IsDlgItemEnabled(button)) << button;
      d.ClickButton(button);
    } else if (d.TemplateId() == CFileDxfDlg::IDD) {
      // Without a button the hook simply returns, which the command sees as a closed dialog.
      if (dxfButton) d.ClickButton(dxfButton);
    } else if (auto* admin = dynamic_cast<CBakAdminDlg*>(&d)) {
      // The rows are copied while the dialog still exists. No button is pressed here, so a close
      // list is left without closing anything.
      adminRows = admin->RowTexts();
    }
  }
};

// The document with the background map menu's dialogs installed.
struct BakDoc : DocFixture {
  // As a member of the derived struct it is set up after the document of the base and taken down
  // before it, so the dialogs are never installed without a document.
  ScopedGuiBackgroundUi ui;
};

// The layer belongs to the fixture's DXF list after the call; the pointer returned is only for
// looking at it.
FakeLayer* AddDxf(DocFixture& f, const char* path, const char* name) {
  auto layer = std::make_unique<FakeLayer>(0);
  layer->SetKind(LK_DXF);
  layer->SetPathName(path);
  layer->SetName(name);
  return f.Add(std::move(layer), f.doc.DxfLayers());
}

}  // namespace

// Without the dialogs of the menu (no window system) every chooser counts as closed: nothing is asked,
// opened or closed.
TEST(BakCommands, WithoutItsDialogsTheMenuDoesNothing) {
  DocFixture f;
  AddDxf(f, "/d/a.dxf", "a");
  vntest::ScopedFileDialogs files;
  int dialogs = 0;
  // Counting in the hook shows that no dialog was even opened, which is stronger than finding that
  // a dialog had no effect.
  vntest::ScopedModalHook hook([&](vn::CDialog&) { ++dialogs; });
  f.doc.OnOpenBackgroundVector();
  f.doc.OnCloseBackgroundVector();
  f.doc.OnOpenBackgroundRaster();
  f.doc.OnCloseBackgroundRaster();
  f.doc.OnOpenElevationMeshes();
  f.doc.OnCloseElevationMeshes();
  f.doc.OnSaveBackgroundAs();
  f.doc.StartGsiDownload();
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(files.Requests().empty());
  // The one open file makes the close command meaningful: with an empty list this check would hold
  // even if the command closed everything.
  EXPECT_EQ(f.doc.DxfLayers().size(), 1u);
  EXPECT_EQ(f.doc.LastDemKind(), 0);
}

TEST(BakCommands, VectorOpenChoicesReachTheirFileDialogOrFolderPrompt) {
  struct Case {
    int button;
    const char* fileDialogTitle;  // null: the folder prompt
  };
  // The rows without a title expect CPuxFolderNameDlg after the menu. For example, 1073 gives two
  // template ids and no file request, while 1074 gives one template id and one request.
  const Case cases[] = {
      {1071, nullptr},
      {1073, nullptr},
      {1074, "VeldeNoka用 基盤地図情報ファイルの選択"},
      {1075, nullptr},
      {1076, nullptr},
      {1077, "シェープファイル（経緯度座標系）の選択"},
      {1078, "シェープファイル（平面直角座標系）の選択"},
      {1079, "シェープファイル（UTM座標系）の選択"},
      {1080, "DM（デジタルマッピング）の選択"},
      {1082, "VeldeNoka用 背景ラインファイルの選択"},
  };
  for (const Case& c : cases) {
    // A new document for each row keeps the recorded requests and area starts from adding up, so
    // the expected count stays 1 for every button.
    BakDoc f;
    BakScript script;
    script.button = c.button;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    vntest::ScopedFileDialogs files;
    f.doc.OnOpenBackgroundVector();
    if (c.fileDialogTitle) {
      ASSERT_EQ(files.Requests().size(), 1u) << c.button;
      // The dialog titles are held in Shift_JIS while the table is written in UTF-8, so the
      // expected text is converted before the comparison.
      EXPECT_EQ(files.Requests()[0].title, vn::Utf8ToSjis(c.fileDialogTitle)) << c.button;
      EXPECT_EQ(script.templates, std::vector<int>{CBakVecOpenMenuDlg::IDD}) << c.button;
    } else {
      EXPECT_TRUE(files.Requests().empty()) << c.button;
      // The folder prompt is an ordinary modal dialog and so passes through the hook. The script
      // has no branch for it and leaves it unanswered.
      EXPECT_EQ(script.templates, (std::vector<int>{CBakVecOpenMenuDlg::IDD, CPuxFolderNameDlg::IDD})) << c.button;
    }
    EXPECT_TRUE(f.hooks.areaStarts.empty());
  }
}

TEST(BakCommands, DxfOpenByNameOrOnTheMapAndAClosedChoiceMeansTheMap) {
  struct Case {
    int dxfButton;  // 0: the choice dialog closed
    bool areaTool;
  };
  // Closing the choice (0) must give the same result as IDC_ON_MAP. Only IDC_BY_NAME leads to the
  // file dialog.
  for (const Case& c : {Case{0, true}, Case{CFileDxfDlg::IDC_ON_MAP, true}, Case{CFileDxfDlg::IDC_BY_NAME, false}}) {
    BakDoc f;
    f.doc.SetDataFolder(DF_DXF, "/data/dxf/");
    // The two folders differ on purpose. The first is what the tool must be started with, the
    // second is what the fake tool hands back, so a mix-up of input and result would show.
    f.hooks.chosenFolder = "/data/sheets/";
    BakScript script;
    script.button = 1081;
    script.dxfButton = c.dxfButton;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    vntest::ScopedFileDialogs files;
    f.doc.OnOpenBackgroundVector();
    EXPECT_EQ(script.templates, (std::vector<int>{CBakVecOpenMenuDlg::IDD, CFileDxfDlg::IDD})) << c.dxfButton;
    if (c.areaTool) {
      EXPECT_EQ(f.hooks.areaStarts, std::vector<std::string>{"dxf"}) << c.dxfButton;
      EXPECT_EQ(f.hooks.areaFolders, std::vector<std::string>{"/data/dxf/"});
      EXPECT_EQ(f.doc.GetDataFolder(DF_DXF), "/data/sheets/") << "the folder chosen is kept";
      EXPECT_TRUE(files.Requests().empty());
    } else {
      EXPECT_TRUE(f.hooks.areaStarts.empty());
      ASSERT_EQ(files.Requests().size(), 1u);
      EXPECT_EQ(files.Requests()[0].title, "DXFファイルの選択"_sj);
      // The by-name way never starts the area tool, so the folder scripted in the hooks must not
      // reach the document's setting.
      EXPECT_EQ(f.doc.GetDataFolder(DF_DXF), "/data/dxf/");
    }
  }
}

TEST(BakCommands, DxfCloseOnTheMapFramesTheOpenFilesAndByNameShowsTheList) {
  // The cast gives both entries the type int; a braced list of an int and an enumerator would not
  // let the loop deduce its type.
  for (int dxfButton : {0, static_cast<int>(CFileDxfDlg::IDC_BY_NAME)}) {
    BakDoc f;
    AddDxf(f, "/d/09LD1.dxf", "09LD1");
    AddDxf(f, "/d/09LD2.dxf", "09LD2");
    BakScript script;
    script.button = 1080;
    script.dxfButton = dxfButton;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    f.doc.OnCloseBackgroundVector();
    if (dxfButton == 0) {
      EXPECT_EQ(f.hooks.areaStarts, std::vector<std::string>{"dxf-close"});
      // The area tool gets the paths in the order they were added, while the list dialog below
      // shows the same two files last added first. Both orders are checked, so a change to one
      // must not be carried over to the other.
      EXPECT_EQ(f.hooks.closeAreaPaths, (std::vector<std::string>{"/d/09LD1.dxf", "/d/09LD2.dxf"})) << "list order";
      EXPECT_EQ(script.templates, (std::vector<int>{CBakVecCloseMenuDlg::IDD, CFileDxfDlg::IDD}));
    } else {
      EXPECT_TRUE(f.hooks.areaStarts.empty());
      EXPECT_EQ(script.templates, (std::vector<int>{CBakVecCloseMenuDlg::IDD, CFileDxfDlg::IDD, CBakAdminDlg::IDD}));
      EXPECT_EQ(script.adminRows, (std::vector<std::string>{"09LD2", "09LD1"}));
    }
    // Both ways only prepare the closing: the fake tool frames no area and the list is left
    // without a button, so both layers must remain.
    EXPECT_EQ(f.doc.DxfLayers().size(), 2u) << "nothing closed yet";
  }
}

TEST(BakCommands, OtherVectorKindsGoStraightToTheirCloseList) {
  BakDoc f;
  auto layer = std::make_unique<FakeLayer>(0);
  layer->SetKind(LK_SHP_UTM);
  layer->SetPathName("/s/roads.shp");
  layer->SetName("roads");
  f.Add(std::move(layer), *f.doc.ShpLayers(LK_SHP_UTM));
  BakScript script;
  // In this close menu 1078 stands for the UTM shapefiles, whereas the open menu uses 1079 for
  // them and 1078 for the plane coordinate ones. Ids must not be copied from one menu's table to
  // the other's.
  script.button = 1078;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
  f.doc.OnCloseBackgroundVector();
  EXPECT_EQ(script.templates, (std::vector<int>{CBakVecCloseMenuDlg::IDD, CBakAdminDlg::IDD}));
  EXPECT_EQ(script.adminRows, std::vector<std::string>{"roads"});
}

TEST(BakCommands, RasterOpenChoices) {
  struct Case {
    int button;
    const char* fileDialogTitle;  // null: an area tool
    const char* area;
    int folder;
  };
  // Only the two area tool rows use a real folder kind. The 0 in the other rows is a filler: the
  // loop still sets that folder but never checks it.
  const Case cases[] = {
      {1071, nullptr, "gsimap", DF_IMG_GSI2},
      {1072, nullptr, "watchizu", DF_IMG_GSI},
      {1073, "25000段彩・陰影画像（日本地図センター）ファイルの選択", nullptr, 0},
      {1074, "Google Earth KMLファイルの選択", nullptr, 0},
      {1075, "画像（正規化処理済）ファイルの選択", nullptr, 0},
      {1076, "画像（平面直角座標系）ファイルの選択", nullptr, 0},
      {1077, "画像（画像位置合せ済）ファイルの選択", nullptr, 0},
      {1078, "画像（画像位置合せが必要）ファイルの選択", nullptr, 0},
  };
  for (const Case& c : cases) {
    BakDoc f;
    f.doc.SetDataFolder(c.folder, "/img/");
    f.hooks.chosenFolder = "/img/new/";
    BakScript script;
    script.button = c.button;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    vntest::ScopedFileDialogs files;
    f.doc.OnOpenBackgroundRaster();
    if (c.fileDialogTitle) {
      ASSERT_EQ(files.Requests().size(), 1u) << c.button;
      EXPECT_EQ(files.Requests()[0].title, vn::Utf8ToSjis(c.fileDialogTitle)) << c.button;
      EXPECT_TRUE(f.hooks.areaStarts.empty());
    } else {
      EXPECT_TRUE(files.Requests().empty()) << c.button;
      // The area name may only be read in this branch, since building a std::string from the null
      // pointer of the file dialog rows is undefined.
      EXPECT_EQ(f.hooks.areaStarts, std::vector<std::string>{c.area});
      EXPECT_EQ(f.hooks.areaFolders, std::vector<std::string>{"/img/"});
      EXPECT_EQ(f.doc.GetDataFolder(c.folder), "/img/new/");
    }
  }
}

TEST(BakCommands, HandLoadedGsiMapsCloseAfterTheQuestionOthersThroughTheList) {
  // Both answers run on a new document with two images, so the Yes pass does not depend on what
  // the No pass left behind.
  for (int answer : {vn::IDNO, vn::IDYES}) {
    BakDoc f;
    for (const char* n : {"a", "b"}) {
      auto image = std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, LK_IMG_GSI2);
      image->SetName(n);
      f.Add(std::move(image), *f.doc.ImageLayers(LK_IMG_GSI2));
    }
    f.doc.AddRasterKindToDrawOrder(LK_IMG_GSI2);
    BakScript script;
    script.button = 1071;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    vntest::ScopedMessageBoxes boxes;
    // The answer has to be queued before the command runs, because the question comes up inside
    // it.
    boxes.Answer(answer);
    f.doc.OnCloseBackgroundRaster();
    EXPECT_EQ(boxes.OnlyText(), "地理院地図（手動で読み込み）を閉じますか？"_sj);
    // The low four bits of a message box type hold the button set. Masking them leaves the icon
    // and default button free to change without breaking the test.
    EXPECT_EQ(boxes.Boxes()[0].type & 0xF, static_cast<unsigned>(vn::MB_YESNO));
    EXPECT_EQ(script.templates, std::vector<int>{CBakRasCloseMenuDlg::IDD}) << "no list";
    // One Yes closes the whole kind, from 2 images to 0, and No keeps both; there is no way to
    // close just one of them here.
    EXPECT_EQ(f.doc.ImageLayers(LK_IMG_GSI2)->size(), answer == vn::IDYES ? 0u : 2u);
  }

  // The second half is the counterpart: another image kind goes to the list without any question,
  // and its row is the layer's name.
  BakDoc f;
  auto image = std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, LK_IMG_NRM);
  image->SetName("photo.png");
  f.Add(std::move(image), *f.doc.ImageLayers(LK_IMG_NRM));
  BakScript script;
  script.button = 1075;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
  vntest::ScopedMessageBoxes boxes;
  f.doc.OnCloseBackgroundRaster();
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(script.templates, (std::vector<int>{CBakRasCloseMenuDlg::IDD, CBakAdminDlg::IDD}));
  EXPECT_EQ(script.adminRows, std::vector<std::string>{"photo.png"});
}

TEST(BakCommands, ElevationOpenRemembersTheKindAndStartsItsAreaWithItsFolder) {
  struct Case {
    int button;
    int kind;
    int folder;
    const char* fileDialogTitle;  // null: the area tool
  };
  const Case cases[] = {
      {1071, LK_DEM_GML1, DF_DEMGML1, nullptr},   {1075, LK_DEM_GML250, DF_DEMGML250, nullptr},
      {1076, LK_DEM_NUM2, DF_DEM2, nullptr},      {1078, LK_DEM_NUM50, DF_DEM50, nullptr},
      {1080, LK_DEM_NUM1KM, DF_DEM1KM, nullptr},  {1081, LK_DEM_LASER, DF_DEM50CM, nullptr},
      {1084, LK_CHOOSE_VNE, DF_VNE, "VeldeNoka用 標高メッシュファイルの選択"},
      {1082, LK_DEM_TIFF, DF_DEMTIFF, "GeoTIFF（標高）ファイルの選択"},
      {1083, LK_DEM_ASTER, DF_DEMASTER, "ASTER GDEMファイルの選択"},
  };
  for (const Case& c : cases) {
    BakDoc f;
    // Each kind has its own folder, and only the one of this row is set. An area tool started with
    // another kind's folder would therefore not receive "/dem/".
    f.doc.SetDataFolder(c.folder, "/dem/");
    BakScript script;
    script.button = c.button;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    vntest::ScopedFileDialogs files;
    f.doc.OnOpenElevationMeshes();
    // The kind is checked before the two ways part, since it has to be remembered for the file
    // dialog kinds as well as for the area kinds.
    EXPECT_EQ(f.doc.LastDemKind(), c.kind) << c.button;
    if (c.fileDialogTitle) {
      ASSERT_EQ(files.Requests().size(), 1u) << c.button;
      EXPECT_EQ(files.Requests()[0].title, vn::Utf8ToSjis(c.fileDialogTitle));
      EXPECT_TRUE(f.hooks.areaStarts.empty());
    } else {
      // The fake hook's record carries the kind's number after "dem", so this also proves that the
      // tool was started for the right kind and not just for some elevation kind.
      EXPECT_EQ(f.hooks.areaStarts, std::vector<std::string>{"dem" + std::to_string(c.kind)});
      EXPECT_EQ(f.hooks.areaFolders, std::vector<std::string>{"/dem/"});
    }
  }
}

TEST(BakCommands, ACancelledElevationChooserKeepsTheLastKind) {
  BakDoc f;
  // LastDemKind returns a reference, so the test can set a value other than the initial 0. A
  // cancelled chooser that reset the kind would otherwise go unnoticed.
  f.doc.LastDemKind() = LK_DEM_NUM50;
  // A hook that does nothing leaves each dialog without a button, as if the user had closed it.
  vntest::ScopedModalHook hook([](vn::CDialog&) {});
  f.doc.OnOpenElevationMeshes();
  EXPECT_EQ(f.doc.LastDemKind(), LK_DEM_NUM50);
  f.doc.OnCloseElevationMeshes();
  EXPECT_EQ(f.doc.LastDemKind(), LK_DEM_NUM50);
}

TEST(BakCommands, ElevationCloseStartsTheAreaWithTheKindsHandlerOrShowsTheList) {
  BakDoc f;
  f.doc.CreateDataManagers(nullptr, nullptr);
  GsiDem* laser = f.doc.GetDemHandler(LK_DEM_LASER);
  // The empty mesh gives the laser set something to close; its contents do not matter here.
  laser->AddMesh(std::make_unique<GsiDemMesh>());
  {
    // The inner block ends the first script and its hook before the second hook is installed, so
    // each half records its own dialogs.
    BakScript script;
    script.button = 1081;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    f.doc.OnCloseElevationMeshes();
    EXPECT_EQ(f.doc.LastDemKind(), LK_DEM_LASER);
    EXPECT_EQ(f.hooks.areaStarts, std::vector<std::string>{"dem-close"});
    // This compares addresses: the tool must work on the document's own handler, since closing
    // meshes in any other object would leave the map unchanged.
    EXPECT_EQ(f.hooks.closeAreaHandler, laser);
    EXPECT_EQ(script.templates, std::vector<int>{CBakDemCloseMenuDlg::IDD});
  }
  f.doc.GetDemHandler(LK_DEM_TIFF)->AddMesh(std::make_unique<GsiDemMesh>());
  BakScript script;
  script.button = 1082;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
  f.doc.OnCloseElevationMeshes();
  EXPECT_EQ(f.doc.LastDemKind(), LK_DEM_TIFF);
  // The document is the same as in the first half, so the one start recorded there is still
  // counted. A second one would mean that the TIFF kind had gone to the area tool too.
  EXPECT_EQ(f.hooks.areaStarts.size(), 1u);
  EXPECT_EQ(script.templates, (std::vector<int>{CBakDemCloseMenuDlg::IDD, CBakAdminDlg::IDD}));
  // The laser mesh is still loaded, so a single row also shows that the list is limited to the
  // chosen kind.
  EXPECT_EQ(script.adminRows.size(), 1u);
}

namespace {

// A small 0.5 m mesh of the document's laser set, its heights following their index.
void AddLaserMesh(CPuxDoc& doc, const std::string& path) {
  DemGrid g;
  g.kind = 10;
  g.path = path;
  g.name = "09LD1234";
  g.extent = {139.0, 35.0, 139.002, 35.0015};
  g.columns = 4;
  g.rows = 3;
  // One height for each cell, 4 x 3 = 12; change this list together with columns and rows.
  g.heights = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  g.zone = 9;
  g.planeExtent = {-8000, -36000, -7998, -35998.5};
  // A null result means the grid was not taken. In a helper ASSERT_NE leaves only the helper, so
  // the calling test would go on after the failure.
  ASSERT_NE(doc.GetDemHandler(LK_DEM_LASER)->AddGrid(std::move(g)), nullptr);
}

}  // namespace

TEST(BakCommands, SaveAsWritesTheChosenElevationKindAsOneCache) {
  struct Case {
    const char* name;
    bool cancel;
    bool creatable;  // the chosen folder exists
  };
  // The three rows are the three ways a save can end. Only the first may change anything, and only
  // the last may show a message.
  for (const Case& c : {Case{"written", false, true}, Case{"cancelled", true, true},
                        Case{"cannot be made", false, false}}) {
    vntest::TempDir dir;
    BakDoc f;
    f.doc.CreateDataManagers(nullptr, nullptr);
    AddLaserMesh(f.doc, dir.Path() + "09LD1234.txt");
    f.doc.SetDataFolder(DF_VNE, "/caches/");
    BakScript script;
    script.button = 1091;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { script(d); });
    vntest::ScopedFileDialogs files;
    vntest::ScopedMessageBoxes boxes;
    // The folder "missing/" is never created in the temporary directory, so the third row gets a
    // path at which no file can be written.
    const std::string target = dir.Path() + (c.creatable ? "" : "missing/") + "laser.vne";
    if (c.cancel) {
      files.Cancel();
    } else {
      files.Answer({target});
    }
    f.doc.OnSaveBackgroundAs();
    EXPECT_EQ(script.templates, std::vector<int>{CBakSaveMenuDlg::IDD}) << c.name;
    ASSERT_EQ(files.Requests().size(), 1u) << c.name;
    const vn::FileDialogRequest& r = files.Requests()[0];
    EXPECT_EQ(r.mode, vn::FileDialogRequest::kSave);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(r.defaultExt, "vne");
    EXPECT_EQ(r.filter, "VeldeNoka用 標高メッシュ (*.vne)|*.vne||"_sj);
    EXPECT_EQ(r.initialFolder, "/caches/");
    // Success needs both a confirmed dialog and an existing folder. The file, the remembered
    // folder and the mesh path below all hang on this one value, so they change together or not at
    // all.
    const bool written = !c.cancel && c.creatable;
    int kind = 0;
    // The file is read back by the program's own probe, so a file that merely exists with unusable
    // contents would not pass. The kind it reports is not checked.
    EXPECT_EQ(ProbeVneFile(target.c_str(), kind) == FR_SUCCESS, written) << c.name;
    EXPECT_EQ(f.doc.GetDataFolder(DF_VNE), written ? dir.Path() : "/caches/") << c.name;
    // The meshes now come from the cache, so the work file names it.
    EXPECT_EQ(f.doc.GetDemHandler(LK_DEM_LASER)->GetMeshes().front()->GetPath(),
              written ? target : dir.Path() + "09LD1234.txt")
        << c.name;
    // Cancelling is the user's own choice and stays silent; only the write that fails gives a box.
    EXPECT_EQ(boxes.Boxes().size(), !c.cancel && !c.creatable ? 1u : 0u) << c.name << ": the failure is shown";
  }
}
