// Reading and closing files by a dragged area: the starts with their folders, listings, frames, modes,
// prompts and refusals; the regional mesh shown while picking and given back afterwards; the tile dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/background/WatchizuReadDlg.h"
#include "formats/dxf/DxfOpen.h"
#include "geodesy/TileMath.h"
#include "layer/FakeLayer.h"
#include "layer/LayerKind.h"
#include "mapview/GsimapReadDlg.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/MeshDraw.h"
#include "mapview/overlays/WtzDraw.h"
#include "mapview/settings/DispMeshDlg.h"
#include "picture/Dib.h"
#include "picture/PngCodec.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "view/AppSettings.h"
#include "view/track/EditCommandMode.h"
#include "view/track/ToolIds.h"

namespace {

using vntest::Sj;

// A view with the browse tool chosen and a known mesh record, against which the tests compare
// tool, mode, frames and mesh after each start. The view's prompt callback captures this fixture,
// so a fixture has to stay where it was built.
struct AreaViewFixture {
  AreaViewFixture() {
    // The installed settings live in this fixture, so the earlier pointer is kept and put back
    // before they are destroyed.
    previousSettings = InstallAppSettings(&settings);
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    // Prompts are appended in the order they are shown; the tests read the last one as the text of
    // the start just made.
    links.showPrompt = [this](const std::string& text) { prompts.push_back(text); };
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
    view->SelectBrowseTool();
    // The user's own mesh settings: first-level lines in the Tokyo datum, nothing second-level.
    user = view->Mesh().GetSettings();
    // These values differ from the picking record in the datum and the second level, so a record
    // that was not given back shows up in a comparison.
    user.tokyoDatum = 1;
    user.lines1 = 1;
    user.lines2 = 0;
    user.codes2 = 0;
    view->Mesh().SetSettings(user);
  }
  ~AreaViewFixture() {
    // The document lets go of the view before the view is destroyed, and the view goes while its
    // settings are still installed.
    doc.SetViewHooks(nullptr);
    view.reset();
    InstallAppSettings(previousSettings);
  }
  int Tool() const { return view->GetTrack()->GetToolId(); }
  int Mode() const { return view->GetCommandMode(); }
  // Sorted, because a folder listing has no order to rely on; expected lists must be written in
  // sorted order too.
  std::vector<std::string> FramePaths() const {
    std::vector<std::string> paths;
    for (const WtzDraw::Frame& f : view->FileFrames().GetFrames()) paths.push_back(f.path);
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  // The record expected while picking with the mesh: the user's own with the datum switched from 1
  // to 0 and second-level lines and codes turned on. The first-level lines keep the user's value,
  // 1.
  MeshDispSettings AreaMesh() const {
    MeshDispSettings s = user;
    s.tokyoDatum = 0;
    s.lines2 = 1;
    s.codes2 = 1;
    return s;
  }

  AppSettings settings;
  AppSettings* previousSettings = nullptr;
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  // Declared after view, so it would be destroyed before it; the explicit reset in the destructor
  // keeps the callback from outliving this list.
  std::vector<std::string> prompts;
  MeshDispSettings user;
};

// Chooses a tile kind and zoom in the tile dialog and presses OK.
vntest::ScopedModalHook::Hook ChooseTiles(const std::string& folder, int kind, int zoom) {
  // Captured by value, since the hook runs after this function has returned and the folder
  // argument may be gone by then.
  return [=](vn::CDialog& d) {
    d.SetDlgItemText(CGsimapReadDlg::IDC_FOLDER, folder);
    // The kind is added to the first button's id, so the kind buttons need consecutive ids in the
    // order of the kind numbers.
    d.CheckDlgButton(CGsimapReadDlg::IDC_KIND_STD + kind, true);
    d.SetCurSel(CGsimapReadDlg::IDC_ZOOM, zoom - CGsimapReadDlg::kMinZoom);
    d.PressOK();
  };
}

// A drawing of one point in plane metres.
class AreaViewDxfLayer : public FakeLayer {
 public:
  AreaViewDxfLayer() : FakeLayer(1) {}
  bool HasConvertibleCoordinates() const override { return true; }
  // Hands out references to the members, so a coordinate conversion can write its result back into
  // the layer.
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override { fn(x, y); }
  double x = 0.0, y = 0.0;
};

// Stands in for the DXF parser: it notes each path and unit code and returns a one-point layer
// without opening the file, so tests can tell which files were asked for and how.
class AreaViewDxfReader : public DxfReader {
 public:
  std::unique_ptr<PuxData> ReadDxf(const char* path, int unitCode) override {
    read.push_back(path);
    units.push_back(unitCode);
    auto layer = std::make_unique<AreaViewDxfLayer>();
    // The layer carries its file's path, as one read from disk would.
    layer->SetPathName(path);
    return layer;
  }
  std::vector<std::string> read;
  std::vector<int> units;
};

// A grey 24-bit PNG.
void AreaWritePng(const std::string& path) {
  CDib dib;
  // A fatal assertion in a helper leaves just the helper; the calling test goes on and would then
  // fail on its frames.
  ASSERT_TRUE(vntest::AllocDib(dib, 8, 8, 24));
  // Stride times the 8 rows fills the row padding along with the pixels.
  std::memset(dib.Bits(), 0x60, static_cast<std::size_t>(dib.Stride()) * 8);
  ASSERT_EQ(WritePngFile(dib, path.c_str(), 6), FR_SUCCESS) << path;
}

MapPoint AreaFrameCentre(const WtzDraw::Frame& f) {
  return MapPoint{(f.extent.xmin + f.extent.xmax) / 2, (f.extent.ymin + f.extent.ymax) / 2};
}

}  // namespace

TEST(PuxViewArea, GsiTilesOfTheChosenKindAndZoomAreFramed) {
  vntest::TempDir dir;
  // For kind 0 at zoom 16 the first two files fit; the others there differ in zoom or have the
  // wrong extension. The photo kind takes .jpg in either case and leaves out its .png and its zoom
  // 17 tile. The pale tile lies one folder deeper than a tile normally does.
  for (const char* f : {"std/16/100/200.png", "std/16/100/201.png", "std/15/100/200.png", "std/16/100/202.jpg",
                        "seamlessphoto/16/100/200.jpg", "seamlessphoto/16/101/200.JPG",
                        "seamlessphoto/16/100/201.png", "seamlessphoto/17/100/200.jpg", "pale/16/a/100/200.png"}) {
    dir.Write(f, "x");
  }
  const std::string& top = dir.Path();
  struct Case {
    int kind;
    std::vector<std::string> framed;  // empty: refused with the message
  };
  const std::vector<Case> cases = {
      {0, {top + "std/16/100/200.png", top + "std/16/100/201.png"}},
      {2, {top + "seamlessphoto/16/100/200.jpg", top + "seamlessphoto/16/101/200.JPG"}},
      {1, {}},  // the dialog finds the tiles at any depth; the listing goes one folder down only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AreaViewFixture f;
    vntest::ScopedMessageBoxes boxes;
    // The folder is typed without its closing separator, so that the written-back value proves it
    // was added.
    vntest::ScopedModalHook hook(ChooseTiles(top.substr(0, top.size() - 1), c.kind, 16));
    std::string folder = "/old/";
    f.view->StartGsimapReadArea(folder);
    EXPECT_EQ(folder, top) << "the chosen folder is written back with its separator";
    EXPECT_EQ(f.view->GetGsimapReadKind(), c.kind);
    EXPECT_EQ(f.view->GetGsimapReadZoom(), 16);
    EXPECT_EQ(f.view->Mesh().GetSettings(), f.user) << "tiles are picked without the mesh";
    // The refusal comes after the dialog was accepted: folder, kind and zoom are already
    // remembered, but no frames are made and the tool stays as it was.
    if (c.framed.empty()) {
      EXPECT_EQ(boxes.OnlyText(), Sj("地理院地図ファイルがありません。"));
      EXPECT_EQ(f.Tool(), TOOL_BROWSE);
      EXPECT_TRUE(f.view->FileFrames().GetFrames().empty());
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(f.FramePaths(), c.framed);
    EXPECT_EQ(f.Mode(), CM_FRAMED_IMAGES_52);
    EXPECT_EQ(f.Tool(), TOOL_AREA_RECT);
    EXPECT_EQ(f.prompts.back(), Sj("マウスドラッグで、地理院地図を読み込む範囲を指定します。"));
  }
}

TEST(PuxViewArea, GsiTileDialogNeedsAKindAndTilesAtTheZoom) {
  vntest::TempDir dir;
  dir.Write("std/16/100/200.png", "x");
  const std::string folder = dir.Path().substr(0, dir.Path().size() - 1);
  struct Case {
    int kind;  // -1 none chosen
    int zoom;
    const char* message;  // null: accepted
  };
  const std::vector<Case> cases = {
      {0, 16, nullptr},
      {-1, 16, "地理院地図の種類を指定してください"},
      {0, 15, " に地理院地図がありません"},
      {1, 16, " に地理院地図がありません"},
  };
  for (const Case& c : cases) {
    // Puts kind and zoom into one number: kind 1 at zoom 16 reads 116.
    SCOPED_TRACE(c.kind * 100 + c.zoom);
    vntest::ScopedMessageBoxes boxes;
    bool ended = false;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // The list holds the zooms 2 to 18, 17 entries, so an index is the zoom less 2: 15 sits at
      // 13 and 16 at 14.
      EXPECT_EQ(d.GetCount(CGsimapReadDlg::IDC_ZOOM), 17);
      EXPECT_EQ(d.GetCurSel(CGsimapReadDlg::IDC_ZOOM), 13) << "the remembered zoom 15";
      EXPECT_EQ(d.IsDlgButtonChecked(CGsimapReadDlg::IDC_KIND_PALE), c.kind >= 0) << "the remembered kind";
      if (c.kind >= 0) d.CheckDlgButton(CGsimapReadDlg::IDC_KIND_STD + c.kind, true);
      d.SetCurSel(CGsimapReadDlg::IDC_ZOOM, c.zoom - 2);
      d.SetDlgItemText(CGsimapReadDlg::IDC_FOLDER, folder);
      d.PressOK();
      // Read straight after OK, so it tells a refused OK, which leaves the dialog open, from an
      // accepted one.
      ended = d.IsEnded();
    });
    // The remembered kind 1 and zoom 15 differ from the accepted case, kind 0 at zoom 16, so the
    // getters must return what was chosen in the dialog. With -1 no kind is ticked at the start.
    CGsimapReadDlg dlg("/start/", c.kind < 0 ? -1 : 1, 15);
    dlg.DoModal();
    EXPECT_EQ(ended, c.message == nullptr);
    if (!c.message) {
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(dlg.GetFolder(), dir.Path());
      EXPECT_EQ(dlg.GetKind(), 0);
      EXPECT_EQ(dlg.GetZoom(), 16);
    } else if (c.kind < 0) {
      EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
    } else {
      // Missing tiles are reported with the folder as typed in front, still without a separator;
      // the message about the missing kind stands alone.
      EXPECT_EQ(boxes.OnlyText(), folder + Sj(c.message));
    }
  }
}

// Watchizu images are framed from their names alone; a picture without such a name gets no frame.
TEST(PuxViewArea, WatchizuImagesAreFramedByTheirNames) {
  vntest::TempDir dir;
  AreaWritePng(dir.Path() + "50220000_12780000.png");
  AreaWritePng(dir.Path() + "photo.png");
  AreaViewFixture f;
  vntest::ScopedMessageBoxes boxes;
  // Ends the dialog with OK directly instead of pressing its button, so the dialog's own checks on
  // OK play no part here.
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.EndDialog(vn::IDOK); });
  std::string folder = dir.Path();
  f.view->StartWatchizuReadArea(folder);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(f.FramePaths(), std::vector<std::string>{dir.Path() + "50220000_12780000.png"});
  ASSERT_EQ(f.view->FileFrames().GetFrames().size(), 1u);
  const MapRect& e = f.view->FileFrames().GetFrames()[0].extent;
  // The name gives the lower left corner in hundredths of a second of arc, longitude first: 139.5
  // degrees x 3600 x 100 = 50220000, and 35.5 x 360000 = 12780000.
  EXPECT_NEAR(e.xmin, 139.5, 1e-9);
  EXPECT_NEAR(e.ymin, 35.5, 1e-9);
  EXPECT_EQ(f.Mode(), CM_FRAMED_IMAGES_51);
  EXPECT_EQ(f.Tool(), TOOL_AREA_RECT);
}

TEST(PuxViewArea, StartsWithoutFilesOrFramesKeepTheTool) {
  vntest::TempDir empty;
  vntest::TempDir lemOnly;
  // A .lem file without a .mem, so the folder is not empty and the refusal must come from the
  // missing .mem.
  lemOnly.Write("sub/x.lem", "x");
  vntest::TempDir unnamed;
  // A real .dxf by extension, but with no sheet in its name: it passes the listing and then yields
  // no frame, which has a message of its own.
  unnamed.Write("drawing.dxf", "x");
  struct Case {
    const char* what;
    std::function<void(CPuxView&)> start;
    const char* message;
  };
  // The read starts take the folder by reference and write to it, so each call gets a local copy
  // and the shared folders stay unchanged for the next case.
  const std::vector<Case> cases = {
      {"DXF", [&](CPuxView& v) { std::string d = empty.Path(); v.StartDxfReadArea(d); },
       "DXFファイル(*.dxf)がありません。"},
      {"Watchizu", [&](CPuxView& v) { std::string d = empty.Path(); v.StartWatchizuReadArea(d); },
       "ウォッちず画像ファイルがありません。"},
      {"50 m mesh", [&](CPuxView& v) { std::string d = lemOnly.Path(); v.StartDemReadArea(d, LK_DEM_NUM50); },
       "標高メッシュ(*.mem)がありません。"},
      {"DXF without sheet names", [&](CPuxView& v) { std::string d = unnamed.Path(); v.StartDxfReadArea(d); },
       "図上で選択できるファイルがありませんでした。"},
      {"DXF close without sheet names", [&](CPuxView& v) { v.StartDxfCloseArea({unnamed.Path() + "drawing.dxf"}); },
       "図上で選択できるファイルがありませんでした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AreaViewFixture f;
    vntest::ScopedMessageBoxes boxes;
    // The folder step ends with OK as it stood when the files were still there.
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.EndDialog(vn::IDOK); });
    c.start(*f.view);
    EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
    EXPECT_EQ(f.Tool(), TOOL_BROWSE);
    EXPECT_EQ(f.Mode(), CM_NONE);
    EXPECT_TRUE(f.view->FileFrames().GetFrames().empty());
    // A start that fails must not leave the picking mesh behind, since no later tool change would
    // be tied to it.
    EXPECT_EQ(f.view->Mesh().GetSettings(), f.user);
  }
  AreaViewFixture f;
  vntest::ScopedModalHook cancel([](vn::CDialog& d) { d.PressCancel(); });
  std::string folder = "/old/";
  f.view->StartDxfReadArea(folder);
  EXPECT_EQ(folder, "/old/") << "Cancel keeps the folder";
  // Without a layer to close, the start sets neither mode nor tool.
  f.view->StartDemCloseArea(nullptr);
  EXPECT_EQ(f.Mode(), CM_NONE);
  EXPECT_EQ(f.Tool(), TOOL_BROWSE);
}

TEST(PuxViewArea, DxfFilesOfADraggedAreaOpenInTheZoneOfTheirName) {
  vntest::TempDir dir;
  const char bytes[] = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
  const std::string upperLeft = dir.Write("09ld3511.dxf", bytes);
  const std::string upperRight = dir.Write("09ld3512.dxf", bytes);
  dir.Write("09ld3514.dxf", bytes);  // below the upper right quarter
  dir.Write("sub/09ld3513.dxf", bytes);  // DXF files are taken from the folder itself only
  AreaViewFixture f;
  AreaViewDxfReader reader;
  // Set before the start, so the files picked later go to the recording reader; their contents do
  // not matter to it.
  f.doc.SetDxfReader(&reader);
  std::string folder = dir.Path().substr(0, dir.Path().size() - 1);
  {
    // Limited to this block, so the hook answers the folder dialog and is gone before the area is
    // dragged.
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
    f.view->StartDxfReadArea(folder);
  }
  EXPECT_EQ(folder, dir.Path());
  // Three of the four files are framed; the one in the subfolder is missing.
  ASSERT_EQ(f.FramePaths().size(), 3u);
  EXPECT_TRUE(f.view->FileFrames().HasCorners());
  EXPECT_EQ(f.Mode(), CM_OPEN_DXF_IN_RECT);
  EXPECT_EQ(f.Tool(), TOOL_AREA_RECT);
  EXPECT_EQ(f.prompts.back(), Sj("マウスドラッグで、DXFファイルを読み込む範囲を指定します。"));
  EXPECT_EQ(f.view->Mesh().GetSettings(), f.AreaMesh());

  // A flat rectangle from the middle of the upper left quarter to the middle of the upper right one.
  MapPoint left, right;
  // The frames come in no promised order, so the two wanted ones are found by path.
  for (const WtzDraw::Frame& frame : f.view->FileFrames().GetFrames()) {
    if (frame.path == upperLeft) left = AreaFrameCentre(frame);
    if (frame.path == upperRight) right = AreaFrameCentre(frame);
  }
  vntest::ScopedMessageBoxes boxes;
  // The answer is set before the rectangle is passed on, because the question about reading is
  // asked during that call.
  boxes.Answer(vn::IDYES);
  // The rectangle is handed to the document directly, without mouse events. It is 0.000001 degrees
  // high and lies at mid-height of the upper quarters, so it crosses both and misses 3514 below
  // them.
  f.doc.OnAreaRectangle(left, MapPoint{right.x, left.y + 1e-6});
  EXPECT_EQ(boxes.OnlyText(), Sj("2 ファイルが選択されました。\n\n読み込みますか？"));
  std::vector<std::string> read = reader.read;
  // Sorted for the comparison, as files may be read in either order.
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, (std::vector<std::string>{upperLeft, upperRight}));
  EXPECT_EQ(reader.units, (std::vector<int>{0, 0}));
  ASSERT_EQ(f.doc.DxfLayers().size(), 2u);
  for (PuxData* layer : f.doc.DxfLayers()) {
    // The zone comes from the two digits that open the name: 09 gives 9.
    EXPECT_EQ(layer->GetPlaneZone(), 9);
    EXPECT_EQ(layer->GetDatum(), DATUM_JGD2011);
  }
}

TEST(PuxViewArea, FramesAndTheUsersMeshComeBackAtTheNextTool) {
  vntest::TempDir dir;
  // The names carry the mesh codes 5339-45 and 5339-46, which are enough for frames; the content
  // "x" is no elevation data.
  dir.Write("a/FG-GML-5339-45-DEM10B-20161001.xml", "x");
  dir.Write("FG-GML-5339-46-DEM10B-20161001.xml", "x");
  AreaViewFixture f;
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
  std::string folder = dir.Path();
  f.view->StartDemReadArea(folder, LK_DEM_GML10);
  EXPECT_EQ(f.FramePaths().size(), 2u) << "elevation files one folder down too";
  EXPECT_EQ(f.Mode(), CM_FRAMED_DEM);
  EXPECT_EQ(f.prompts.back(), Sj("マウスドラッグで、標高メッシュを読み込む範囲を指定します。"));
  EXPECT_EQ(f.view->Mesh().GetSettings(), f.AreaMesh());
  // Started again before any other tool: the user's record is still the one given back.
  f.view->StartDemReadArea(folder, LK_DEM_GML10);
  // Choosing the area tool again is still a tool change, so this checks that frames are dropped on
  // leaving the mode and not on each change.
  f.view->GetTrack()->SetTool(TOOL_AREA_RECT);
  EXPECT_EQ(f.FramePaths().size(), 2u) << "a tool change inside the mode keeps the frames";
  f.view->SelectBrowseTool();
  EXPECT_TRUE(f.view->FileFrames().GetFrames().empty());
  EXPECT_EQ(f.view->Mesh().GetSettings(), f.user);

  // The download keeps the area mesh while its mode is set, and closing by area leaves the mesh alone.
  f.view->StartGsimapDownloadArea();
  // The download shows the area mesh like a read does, and the same pair of tool changes checks
  // that it stays within the mode and goes with it.
  EXPECT_EQ(f.Mode(), CM_DOWNLOAD_TILES);
  EXPECT_EQ(f.prompts.back(), Sj("マウスドラッグで、地理院地図をダウンロードする範囲を指定します。"));
  f.view->GetTrack()->SetTool(TOOL_AREA_RECT);
  EXPECT_EQ(f.view->Mesh().GetSettings(), f.AreaMesh());
  f.view->SelectBrowseTool();
  EXPECT_EQ(f.view->Mesh().GetSettings(), f.user);
  // Neither file exists: frames for closing come from the names of the paths passed in, and
  // readme.dxf, which names no sheet, is left out.
  f.view->StartDxfCloseArea({"/d/09ld3511.dxf", "/d/readme.dxf"});
  EXPECT_EQ(f.FramePaths(), std::vector<std::string>{"/d/09ld3511.dxf"});
  EXPECT_EQ(f.Mode(), CM_CLOSE_FILES_IN_RECT);
  EXPECT_EQ(f.prompts.back(), Sj("マウスドラッグで、DXFファイルを閉じる範囲を指定します。"));
  EXPECT_EQ(f.view->Mesh().GetSettings(), f.user);
  // The print area is also dragged as a rectangle, so the frames must go because the mode changes,
  // even without a return to the browse tool.
  f.view->SelectPrintAreaRectTool();
  EXPECT_TRUE(f.view->FileFrames().GetFrames().empty()) << "the print area picks no files";
}

TEST(PuxViewArea, GsiTilePathsGiveTheirTile) {
  struct Case {
    const char* path;
    bool ok;
    int z, x, y;
  };
  // At zoom 2 there are 4 columns, 0 to 3, so column 3 is accepted and 4 refused. Both kinds of
  // separator work. Refused as well are a path without an extension, a column with a letter in it,
  // a path with no zoom folder and zoom 31.
  const Case cases[] = {
      {"/t/std/16/58210/25806.png", true, 16, 58210, 25806},
      {"C:\\t\\seamlessphoto\\2\\3\\0.jpg", true, 2, 3, 0},
      {"/t/std/2/4/0.png", false, 0, 0, 0},  // column beyond the zoom's tiles
      {"/t/std/16/58210/25806", false, 0, 0, 0},
      {"/t/std/16/5821a/25806.png", false, 0, 0, 0},
      {"58210/25806.png", false, 0, 0, 0},
      {"/t/std/31/0/0.png", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MapRect e{1, 2, 3, 4};
    EXPECT_EQ(GsiTileFileExtent(c.path, e), c.ok) << c.path;
    // For a refused path just the return value is checked; the extent is left open.
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(e.xmin, TileXToLon(c.x, c.z)) << c.path;
    EXPECT_DOUBLE_EQ(e.xmax, TileXToLon(c.x + 1, c.z)) << c.path;
    // Tile rows count from north to south, so the row itself gives the upper edge and the next row
    // the lower one. Columns count eastwards: at zoom 2, column 3 spans 90 to 180 degrees.
    EXPECT_DOUBLE_EQ(e.ymax, TileYToLat(c.y, c.z)) << c.path;
    EXPECT_DOUBLE_EQ(e.ymin, TileYToLat(c.y + 1, c.z)) << c.path;
  }
}

TEST(PuxViewArea, TheWorkFileSeesTheUsersMeshWhileFilesArePicked) {
  vntest::TempDir dir;
  dir.Write("09ld3511.dxf", "x");
  AreaViewFixture f;
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
  std::string folder = dir.Path();
  f.view->StartDxfReadArea(folder);
  ASSERT_EQ(f.Mode(), CM_OPEN_DXF_IN_RECT);
  ASSERT_EQ(f.view->Mesh().GetSettings(), f.AreaMesh());
  // Two records exist while picking: the one drawn and the user's, held back. What is saved must
  // be the second, or a work file would bring the picking mesh back as the user's choice.
  DecorationSettings saved;
  ASSERT_TRUE(f.view->GetDecorationSettings(saved));
  EXPECT_EQ(saved.mesh, f.user) << "the picking record is not written as the user's";

  // A work file read in the mode: its defaults, then the browse tool, which gives back nothing older.
  f.view->ResetGridSettings();
  f.view->SelectBrowseTool();
  MeshDispSettings defaults;
  MeshDraw::SetDefaults(defaults);
  EXPECT_EQ(f.view->Mesh().GetSettings(), defaults);

  // A work file's own mesh line, read in the mode, stays.
  f.view->StartDxfReadArea(folder);
  ASSERT_EQ(f.Mode(), CM_OPEN_DXF_IN_RECT);
  saved.mesh = f.user;
  // The third-level lines set this record apart from the fixture's user record, so the last check
  // can tell the work file's mesh from the one held back at the start.
  saved.mesh.lines3 = 1;
  // Settings put in from outside replace the held record too; the browse tool then has nothing
  // older to restore.
  f.view->SetDecorationSettings(saved);
  f.view->SelectBrowseTool();
  EXPECT_EQ(f.view->Mesh().GetSettings(), saved.mesh);
}

TEST(PuxViewArea, MeshSettingsChosenWhilePickingAreKept) {
  vntest::TempDir dir;
  dir.Write("09ld3511.dxf", "x");
  // The dialog applies each click at once; a dialog closed without a change gives nothing of its own.
  for (const bool changed : {true, false}) {
    SCOPED_TRACE(changed);
    AreaViewFixture f;
    std::string folder = dir.Path();
    {
      // This hook presses OK in the folder dialog and ends with its block, so the mesh dialog
      // below meets just its own hook.
      vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
      f.view->StartDxfReadArea(folder);
    }
    ASSERT_EQ(f.Mode(), CM_OPEN_DXF_IN_RECT);
    {
      vntest::ScopedModalHook hook([&](vn::CDialog& d) {
        // The click changes the mesh at once, before OK; in the other round OK is pressed with
        // nothing touched.
        if (changed) d.ClickButton(CDispMeshDlg::IDC_LINES3);
        d.PressOK();
      });
      f.view->OnMeshSettings();
    }
    f.view->SelectBrowseTool();
    // The dialog edits the record on view, so a change keeps the picking mesh with the third-level
    // lines added: datum 0 and second level on. Without a change the user's own record returns.
    MeshDispSettings chosen = f.AreaMesh();
    chosen.lines3 = 1;
    EXPECT_EQ(f.view->Mesh().GetSettings(), changed ? chosen : f.user);
  }
}
