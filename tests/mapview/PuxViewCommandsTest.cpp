// The map view's tool commands: their enable and check states for each kind of edit layer, the tools and
// modes they select, their return to the browse tool, the selection-target question, the web-map choice,
// the image tools and the edit marks switched with the tool.
#include <QCursor>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/AttrSelDlg.h"
#include "document/DocFakes.h"
#include "view/track/EditCommandMode.h"
#include "geodesy/WebMercator.h"
#include "layer/FakeLayer.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "platform/DesktopOpener.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"
#include "gui/raster/ImageScaleChoiceDlg.h"
#include "styling/VectorDispInfo.h"
#include "gui/tiles/WebMapDlg.h"
#include "view/AppSettings.h"
#include "view/track/ToolIds.h"

namespace {

using vntest::ScopedModalHook;

// Edit-layer setups of the state table.
enum LayerSetup { kPoint, kLine, kPolygon, kText, kReadOnlyLine, kChartedLine, kSetupCount };

// Each fixture is a complete view on an empty document, with its own settings and a list of the
// prompts sent to the status bar. Tests that loop over rows build a new one per row, because tool,
// mode and layers carry over from command to command.
struct CommandViewFixture {
  CommandViewFixture() {
    // The installed settings are shared by the whole process, so the previous pointer is kept for
    // the destructor to put back.
    previousSettings = InstallAppSettings(&settings);
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    links.showPrompt = [this](const std::string& text) { shownPrompts.push_back(text); };
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    // The tracker exists only after this call. Without it GetTrack() returns null and Tool() would
    // dereference that null pointer.
    view->OnInitialUpdate();
  }
  // The order matters: the document first lets go of its pointer to the view, then the view is
  // destroyed while document and settings still exist, and last the old settings return so that no
  // pointer to this fixture's member stays installed.
  ~CommandViewFixture() {
    doc.SetViewHooks(nullptr);
    view.reset();
    InstallAppSettings(previousSettings);
  }

  // A user layer of a geometry kind holding three features of that kind.
  FakeLayer* AddLayer(int geom, const char* path) {
    // The document takes ownership of the layer further down. The pointer handed back to the test
    // is borrowed and valid only as long as the document keeps the layer.
    auto layer = std::make_unique<FakeLayer>(3);
    draws.push_back(layer->AttachDrawer());
    layer->SetPathName(path);
    layer->SetKind(LK_GEN);
    layer->SetGeomType(geom);
    layer->SetExtent(MapRect{135.0, 35.0, 135.1, 35.1});
    // Each geometry kind keeps its feature count in its own slot: lines in 0, polygons in 2,
    // points in 3 and anything else, here annotations, in 4. A point layer therefore ends with
    // counts[3] = 3 and a polygon layer with 3 in both slot 2 and slot 0.
    const int countIndex = geom == GEOM_LINE ? 0 : geom == GEOM_POLYGON ? 2 : geom == GEOM_POINT ? 3 : 4;
    layer->counts[countIndex] = 3;
    if (geom == GEOM_POLYGON) layer->counts[0] = 3;  // the rings
    return static_cast<FakeLayer*>(doc.AddLayer(std::move(layer), doc.UserLayers()));
  }
  // Every call adds another layer and makes it the edit layer. Tests with several layers add the
  // others through AddLayer, which leaves the edit layer alone.
  FakeLayer* AddEditLayer(int geom, const char* path = "edit.gen") {
    FakeLayer* layer = AddLayer(geom, path);
    doc.SetEditLayer(layer);
    return layer;
  }
  FakeLayer* Setup(LayerSetup setup) {
    // Indexed by LayerSetup, so the entries must stay in the order of that enum. The last two
    // setups are line layers too and differ from kLine only by the flag set below.
    static constexpr int kGeom[] = {GEOM_POINT, GEOM_LINE, GEOM_POLYGON, GEOM_TEXT, GEOM_LINE, GEOM_LINE};
    FakeLayer* layer = AddEditLayer(kGeom[setup]);
    if (setup == kReadOnlyLine) layer->SetReadOnly(true);
    // The cast holds because AddLayer attached a FakeDraw to the layer.
    if (setup == kChartedLine) static_cast<FakeDraw*>(layer->GetDrawer())->Disp().displayFlags |= VDD_CHART;
    return layer;
  }

  int Tool() const { return view->GetTrack()->GetToolId(); }
  int Mode() const { return view->GetCommandMode(); }
  // Asks the view for the enable and check state through a new CCmdUI without running the command,
  // so one fixture can be asked about many commands in a row.
  vn::CCmdUI State(int id) const {
    vn::CCmdUI ui(id);
    view->OnUpdateToolCommand(ui);
    return ui;
  }
  static const VectorDispInfo& Disp(const PuxData* layer) { return layer->GetDisplaySettings(); }

  AppSettings settings;
  AppSettings* previousSettings = nullptr;
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::vector<FakeDraw*> draws;
  std::vector<std::string> shownPrompts;
  std::unique_ptr<CPuxView> view;
};

// Kept in Shift-JIS like the view's own prompts. The tables below hold UTF-8 text, which the tests
// convert before comparing.
const std::string kBrowsePrompt = "左ボタンドラッグで画面を移動します。"_sj;

// Which commands are enabled for the edit layers point, line, polygon, annotation, read-only line and line
// with charts ('1' enabled).
struct EnableRow {
  int id;
  // One character per LayerSetup, in enum order. For 32793, "111101" has '0' at index 4, the
  // read-only line, and '1' at index 5, the line with charts.
  const char* enabled;
};

// A new LayerSetup value needs one more character in every row, since the test reads
// enabled[setup] without checking the length.
constexpr EnableRow kEnableRows[] = {
    {32831, "111111"},  // 拡大／範囲指定
    {32781, "111100"},  // 追加
    {32782, "011000"},  // 追加（直角）
    {32784, "011000"},  // 追加（矩形）
    {32783, "011000"},  // 追加（等距離円）
    {32786, "111100"},  // 削除
    {32787, "111100"},  // 移動・コピー
    {32788, "111100"},
    {32789, "111100"},
    {32790, "011000"},  // 形状変更
    {32791, "111000"},  // 拡大・縮小: not on annotations
    {32792, "111100"},  // 回転
    {32793, "111101"},  // １点で位置合せ: read-only refused, charts allowed
    {32794, "111101"},
    {32811, "010000"},  // 線の分割
    {32812, "010000"},  // 線の結合
    {32813, "010001"},  // 線の反転: charts allowed
    {32814, "010000"},  // 線の延長・トリム
    {32815, "011000"},  // Y
    {32816, "011000"},  // T
    {32821, "001000"},  // 面の形状変更
    {32822, "001000"},
    {32823, "001000"},
    {32824, "001000"},
    {32825, "001000"},
    {32826, "001000"},
    {32796, "111111"},  // 選択
    {32797, "111111"},
    {32798, "111111"},
    {32795, "111111"},  // 属性情報の確認・変更
    {32921, "111111"},  // 情報ウィンドウの表示
    {32922, "111111"},
    {32923, "000000"},  // 地形断面図の表示: no elevation open
    {32924, "111111"},
    {32928, "000000"},  // 情報ウィンドウでデータを選択: no information window
    {33006, "111111"},
    {33007, "111111"},
    {33051, "111111"},
    {33043, "000000"},  // image alignment: no registered image
    {33044, "000000"},
    {33096, "111111"},
};

TEST(PuxViewCommands, EnableStatesFollowTheEditLayer) {
  for (int setup = 0; setup < kSetupCount; ++setup) {
    CommandViewFixture f;
    f.Setup(static_cast<LayerSetup>(setup));
    for (const EnableRow& row : kEnableRows) {
      EXPECT_EQ(f.State(row.id).IsEnabled(), row.enabled[setup] == '1') << "command " << row.id << " setup " << setup;
    }
  }
}

// 32796, 32795 and 33051 are enabled for every setup in kEnableRows, even the read-only line. What
// disables them here is that there is no layer at all, not that a layer cannot be edited.
TEST(PuxViewCommands, NoUserLayerLeavesOnlyTheViewingCommands) {
  CommandViewFixture f;
  for (int id : {32781, 32786, 32790, 32796, 32795, 33051}) EXPECT_FALSE(f.State(id).IsEnabled()) << id;
  for (int id : {32831, 32832, 33006, 33007, 33096}) EXPECT_TRUE(f.State(id).IsEnabled()) << id;
}

// A command's tool, mode and prompt on an edit layer; invoked again it returns to the browse tool.
struct StartRow {
  // Tool and mode together identify a running command: 32786 and 32787 both use TOOL_SELECT and
  // differ only in mode, while rows with CM_NONE are told apart by their tool.
  int id;
  int geom;
  int tool;
  int mode;
  const char* prompt;  // UTF-8
};

// 32781 has four rows because the kind of the edit layer picks its tool. 32923 starts here
// although kEnableRows shows it disabled without elevation data: OnToolCommand does not look at
// the enable state, which is left to the router.
constexpr StartRow kStartRows[] = {
    {32831, GEOM_LINE, TOOL_ZOOM_IN, CM_NONE, "拡大：左ボタンクリック、範囲指定：左ボタンドラッグ"},
    {32781, GEOM_POINT, TOOL_ADD_POINT, CM_ADD_POINT, "点（ポイント）データを作成します。"},
    {32781, GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE, "線（ライン）データを作成します。"},
    {32781, GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON, "面（ポリゴン）データを作成します。"},
    {32781, GEOM_TEXT, TOOL_ADD_TEXT, CM_ADD_TEXT, "注記データを作成します。"},
    {32782, GEOM_LINE, TOOL_SQUARE_LINE, CM_NONE, "直角データを作成します。"},
    {32782, GEOM_POLYGON, TOOL_SQUARE_POLYGON, CM_NONE, "直角データを作成します。"},
    {32786, GEOM_POINT, TOOL_SELECT, CM_DELETE, "図形データを削除します。"},
    {32787, GEOM_LINE, TOOL_SELECT, CM_MOVE_OR_COPY, "図形データを移動またはコピーします。"},
    {32789, GEOM_LINE, TOOL_SELECT, CM_COPY, "図形データを移動先へコピーします。"},
    {32790, GEOM_POLYGON, TOOL_RESHAPE, CM_NONE, "線・面の形状を変更します。"},
    {32792, GEOM_LINE, TOOL_SELECT, CM_ROTATE, "図形データを回転します。"},
    {32794, GEOM_LINE, TOOL_LAYER_ALIGN, CM_ALIGN_TWO_POINTS, "２点で位置合せ"},
    {32811, GEOM_LINE, TOOL_STANDARD, CM_SPLIT_LINE, "線を分割します。"},
    {32812, GEOM_LINE, TOOL_JOIN_LINES, CM_JOIN_LINES, "線を結合します。"},
    {32813, GEOM_LINE, TOOL_SELECT, CM_REVERSE_LINES, "線の方向を反転します。"},
    {32814, GEOM_LINE, TOOL_EXTEND_TRIM, CM_NONE, "線を指定した線まで延長します。または指定した線で切り取ります。"},
    {32822, GEOM_POLYGON, TOOL_SPLIT_POLYGON, CM_NONE, "面を２つに分割します。"},
    {32825, GEOM_POLYGON, TOOL_SELECT, CM_MAKE_HOLES, "面を中抜きします。"},
    {32798, GEOM_POLYGON, TOOL_ADD_POLYGON, CM_SELECT_IN_AREA, "エリアで図形データを選択します。"},
    {32923, GEOM_LINE, TOOL_STANDARD, CM_PROFILE_WINDOW, "地形断面図を表示します。"},
    {33006, GEOM_LINE, TOOL_MEASURE_DISTANCE, CM_NONE, "距離を計測します。右ボタンクリックで終了。"},
    {33051, GEOM_LINE, TOOL_FIND_RADIUS, CM_NONE, "中心からの距離で検索します。右ボタンクリックで終了。"},
    {33046, GEOM_LINE, TOOL_IMAGE_SELECT, CM_IMAGE_ALIGN_ONE, "画像を１点で位置合せ"},
};

TEST(PuxViewCommands, CommandSelectsItsToolAndTheSecondReturnsToBrowse) {
  for (const StartRow& row : kStartRows) {
    CommandViewFixture f;
    f.AddEditLayer(row.geom);
    // Called directly on the view, not through the router, so commands whose enable state is off
    // can be started too.
    ASSERT_TRUE(f.view->OnToolCommand(row.id)) << row.id;
    EXPECT_EQ(f.Tool(), row.tool) << row.id;
    EXPECT_EQ(f.Mode(), row.mode) << row.id;
    EXPECT_EQ(f.view->GetPrompt(), vn::Utf8ToSjis(row.prompt)) << row.id;
    // Has to stop the test, because back() on an empty list is undefined.
    ASSERT_FALSE(f.shownPrompts.empty());
    EXPECT_EQ(f.shownPrompts.back(), f.view->GetPrompt()) << "the prompt reaches the status bar";
    EXPECT_EQ(f.State(row.id).GetCheck(), 1) << row.id;

    // The same command while its own tool and mode are active acts as a switch: tool, mode, prompt
    // and check mark must all go back together.
    f.view->OnToolCommand(row.id);
    EXPECT_EQ(f.Tool(), TOOL_BROWSE) << row.id;
    EXPECT_EQ(f.Mode(), CM_NONE) << row.id;
    EXPECT_EQ(f.view->GetPrompt(), kBrowsePrompt) << row.id;
    EXPECT_EQ(f.State(row.id).GetCheck(), 0) << row.id;
  }
}

// Both commands run on TOOL_SELECT, so the view must compare the mode as well as the tool before
// it treats a command as repeated. With the tool alone, the move command would end in browse.
TEST(PuxViewCommands, DeleteThenMoveSwitchesDirectly) {
  CommandViewFixture f;
  f.AddEditLayer(GEOM_LINE);
  f.view->OnToolCommand(32786);
  f.view->OnToolCommand(32787);
  EXPECT_EQ(f.Tool(), TOOL_SELECT);
  EXPECT_EQ(f.Mode(), CM_MOVE_OR_COPY);
  EXPECT_EQ(f.State(32787).GetCheck(), 1);
  EXPECT_EQ(f.State(32786).GetCheck(), 0);
}

TEST(PuxViewCommands, MoveStaysCheckedWhileTheMoveToolDrags) {
  CommandViewFixture f;
  f.AddEditLayer(GEOM_LINE);
  f.view->OnToolCommand(32787);
  // Changes the tool without a command, as happens when the select tool hands over to dragging.
  // The check mark must survive although the tool is no longer TOOL_SELECT.
  f.view->SelectMoveObjectTool();
  EXPECT_EQ(f.Tool(), TOOL_MOVE_OBJECT);
  EXPECT_EQ(f.State(32787).GetCheck(), 1);
  // Only the select tool itself sends the command back to browse: from the move tool it starts again.
  f.view->OnToolCommand(32787);
  EXPECT_EQ(f.Tool(), TOOL_SELECT);
  EXPECT_EQ(f.Mode(), CM_MOVE_OR_COPY);
}

// One key serves two kinds of layer: 32815 joins lines or merges polygons, and 32816 splits a line
// or reshapes a polygon. On a kind without such an operation the command leaves the browse tool in
// place.
TEST(PuxViewCommands, JoinAndSplitKeysFollowTheEditLayerKind) {
  struct Row {
    int id;
    int geom;
    int tool;
    int mode;
  };
  const Row rows[] = {
      {32815, GEOM_LINE, TOOL_JOIN_LINES, CM_JOIN_LINES},        {32815, GEOM_POLYGON, TOOL_SELECT, CM_MERGE_POLYGONS},
      {32815, GEOM_POINT, TOOL_BROWSE, CM_NONE},                 {32816, GEOM_LINE, TOOL_STANDARD, CM_SPLIT_LINE},
      {32816, GEOM_POLYGON, TOOL_RESHAPE_POLYGON, CM_NONE},       {32816, GEOM_TEXT, TOOL_BROWSE, CM_NONE},
  };
  for (const Row& row : rows) {
    CommandViewFixture f;
    f.AddEditLayer(row.geom);
    f.view->OnToolCommand(row.id);
    EXPECT_EQ(f.Tool(), row.tool) << row.id << " on kind " << row.geom;
    EXPECT_EQ(f.Mode(), row.mode) << row.id << " on kind " << row.geom;
    // 32812 reaches the same tool and mode as 32815 on a line layer and does show a check, so the
    // check state depends on the command asked about, not only on what is active.
    EXPECT_EQ(f.State(row.id).GetCheck(), 0) << "never checked";
  }
}

TEST(PuxViewCommands, JoinLinesAppliesThePendingDisplayChangeFirst) {
  CommandViewFixture f;
  FakeLayer* edit = f.AddEditLayer(GEOM_LINE);
  // The selection is written straight into the layer, so only the command that follows can have
  // cleared it.
  edit->status[1] = ST_SELECTED;
  f.view->OnToolCommand(32815);
  EXPECT_FALSE(edit->HasSelection());
  EXPECT_EQ(f.Tool(), TOOL_JOIN_LINES);
}

// With continuousExec on and something already selected, picking objects again would be pointless,
// so rotate goes straight to entering the origin. The mode is CM_ROTATE on both paths; only the
// tool and the prompt differ.
TEST(PuxViewCommands, ContinuousRotateGoesToTheOriginOnlyWithASelection) {
  for (bool selected : {false, true}) {
    CommandViewFixture f;
    f.settings.continuousExec = 1;
    FakeLayer* edit = f.AddEditLayer(GEOM_LINE);
    if (selected) edit->status[2] = ST_SELECTED;
    f.view->OnToolCommand(32792);
    EXPECT_EQ(f.Tool(), selected ? TOOL_ORIGIN : TOOL_SELECT) << selected;
    EXPECT_EQ(f.Mode(), CM_ROTATE) << selected;
    EXPECT_EQ(f.view->GetPrompt(), selected ? "原点を入力します。"_sj : "図形データを回転します。"_sj);
  }
  // Off, a selection does not skip the select tool.
  CommandViewFixture f;
  FakeLayer* edit = f.AddEditLayer(GEOM_POLYGON);
  edit->status[1] = ST_SELECTED;
  // Scale is checked here instead of rotate, with the default settings and a selection present,
  // and it still begins with the select tool.
  f.view->OnToolCommand(32791);
  EXPECT_EQ(f.Tool(), TOOL_SELECT);
  EXPECT_EQ(f.Mode(), CM_SCALE);
}

TEST(PuxViewCommands, SelectAsksForTheTargetOnlyWithoutExactlyOnePlainLayer) {
  {
    CommandViewFixture f;
    f.AddEditLayer(GEOM_LINE);
    // Starts from the other value, so that the 0 expected below proves the command set the target
    // and did not just find it there.
    f.view->SetSelectTarget(1);
    int asked = 0;
    ScopedModalHook hook([&](vn::CDialog&) { ++asked; });
    f.view->OnToolCommand(32796);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.view->GetSelectTarget(), 0) << "one layer: the edit layer";
    EXPECT_EQ(f.Tool(), TOOL_SELECT);
  }
  {
    CommandViewFixture f;
    f.AddEditLayer(GEOM_LINE);
    f.AddLayer(GEOM_POLYGON, "other.gen");
    QPoint opened;
    QPoint cursor;
    ScopedModalHook hook([&](vn::CDialog& dlg) {
      ASSERT_EQ(dlg.TemplateId(), CAttrSelDlg::IDD);
      // Read inside the hook, while the dialog is open, because the dialog is placed relative to
      // the cursor at that moment.
      cursor = QCursor::pos();
      opened = dlg.pos();
      EXPECT_TRUE(dlg.IsDlgButtonChecked(CAttrSelDlg::IDC_EDIT_LAYER));
      dlg.PressCancel();
    });
    f.view->OnToolCommand(32796);
    EXPECT_EQ(f.Tool(), TOOL_BROWSE) << "Cancel returns to browse";
    EXPECT_EQ(f.view->GetPrompt(), kBrowsePrompt);
    // The dialog opens 10 pixels left of the cursor and 16 below it: with the cursor at (500, 300)
    // its corner is at (490, 316).
    EXPECT_EQ(opened, cursor + QPoint(-10, 16));
  }
  {
    CommandViewFixture f;
    f.AddEditLayer(GEOM_LINE);
    f.AddLayer(GEOM_POLYGON, "other.gen");
    ScopedModalHook hook([](vn::CDialog& dlg) {
      // Choosing all layers and pressing OK stores target 1, and the command then goes on to its
      // own tool. On Cancel, as in the block before, no tool is started.
      dlg.CheckDlgButton(CAttrSelDlg::IDC_ALL_LAYERS, true);
      dlg.PressOK();
    });
    f.view->OnToolCommand(32795);
    EXPECT_EQ(f.view->GetSelectTarget(), 1);
    EXPECT_EQ(f.Tool(), TOOL_STANDARD);
    EXPECT_EQ(f.Mode(), CM_EDIT_ATTRIBUTES);
  }
  {
    // With the question switched off the target is the edit layer.
    CommandViewFixture f;
    // Two layers would normally raise the question. With the setting at 0 no dialog opens, and the
    // target left at 1 from before is put back to 0.
    f.settings.setSelectLayer = 0;
    f.AddEditLayer(GEOM_LINE);
    f.AddLayer(GEOM_POLYGON, "other.gen");
    f.view->SetSelectTarget(1);
    int asked = 0;
    ScopedModalHook hook([&](vn::CDialog&) { ++asked; });
    f.view->OnToolCommand(32798);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.view->GetSelectTarget(), 0);
  }
}

// The steps build on each other in one view: Cancel during measuring, choose OSM, choose GSI, then
// Cancel in a web-map mode. The stored choice is 0 for Google, 1 for OSM and 2 for GSI.
TEST(PuxViewCommands, WebMapChoiceSetsTheModeAndCancelLeavesOtherTools) {
  CommandViewFixture f;
  f.AddEditLayer(GEOM_LINE);
  // Puts a tool that has nothing to do with web maps in place, to show that Cancel does not
  // disturb it.
  f.view->OnToolCommand(33006);
  {
    ScopedModalHook hook([](vn::CDialog& dlg) { dlg.PressCancel(); });
    f.view->OnToolCommand(33096);
  }
  EXPECT_EQ(f.Tool(), TOOL_MEASURE_DISTANCE) << "Cancel outside a web-map mode changes nothing";

  {
    ScopedModalHook hook([](vn::CDialog& dlg) {
      ASSERT_EQ(dlg.TemplateId(), CWebMapDlg::IDD);
      EXPECT_TRUE(dlg.IsDlgButtonChecked(CWebMapDlg::IDC_GOOGLE)) << "the stored choice, 0 at first";
      dlg.CheckDlgButton(CWebMapDlg::IDC_OSM, true);
      dlg.PressOK();
    });
    f.view->OnToolCommand(33096);
  }
  EXPECT_EQ(f.Tool(), TOOL_STANDARD);
  EXPECT_EQ(f.Mode(), CM_WEB_MAP_OSM);
  EXPECT_EQ(f.view->GetWebMapChoice(), 1);
  EXPECT_EQ(f.view->GetPrompt(), "クリックした位置の OpenStreetMap を開きます。"_sj);
  EXPECT_EQ(f.State(33096).GetCheck(), 1);

  {
    ScopedModalHook hook([](vn::CDialog& dlg) {
      EXPECT_TRUE(dlg.IsDlgButtonChecked(CWebMapDlg::IDC_OSM)) << "preset with the stored choice";
      dlg.CheckDlgButton(CWebMapDlg::IDC_GSI, true);
      dlg.PressOK();
    });
    // Unlike the commands in kStartRows, a second call does not go back to browse but asks again,
    // so that the user can change the service.
    f.view->OnToolCommand(33096);
  }
  EXPECT_EQ(f.Mode(), CM_WEB_MAP_GSI);
  EXPECT_EQ(f.view->GetPrompt(), "クリックした位置の 地理院地図（標準地図） を開きます。"_sj);

  {
    ScopedModalHook hook([](vn::CDialog& dlg) { dlg.PressCancel(); });
    f.view->OnToolCommand(33096);
  }
  EXPECT_EQ(f.Tool(), TOOL_BROWSE) << "Cancel in a web-map mode returns to browse";
  // Cancel ends the mode but keeps the last confirmed choice, the 2 set by GSI.
  EXPECT_EQ(f.view->GetWebMapChoice(), 2);
}

// The links carry degrees with latitude first, whereas a map point has longitude in x and latitude
// in y. The GSI link has six decimals, the other two have eight.
TEST(PuxViewCommands, WebMapOpensTheClickedPositionInTheChosenService) {
  struct Row {
    bool mercator;
    int mode;
    const char* url;  // empty: nothing opened
  };
  const Row rows[] = {
      {false, CM_WEB_MAP_GSI, "https://maps.gsi.go.jp/?ll=35.250000,139.500000&z=17&base=std&ls=std"},
      {false, CM_WEB_MAP_GOOGLE, "https://www.google.com/maps?q=35.25000000,139.50000000&hl=ja"},
      {true, CM_WEB_MAP_OSM, "https://www.openstreetmap.org/?lat=35.25000000&lon=139.50000000&zoom=16"},
      {false, CM_WEB_MAP_FULLSCREEN, ""},
  };
  for (const Row& row : rows) {
    CommandViewFixture f;
    f.doc.Settings().mercator = row.mercator;
    MapPoint p{139.5, 35.25};
    // In a Mercator document the click arrives in projected coordinates. The expected link still
    // shows 35.25 and 139.5, so the view has to convert back to degrees first.
    if (row.mercator) LonLatToMercatorXY(139.5, 35.25, p.x, p.y);
    // Records open requests so that the test can read their kind and target.
    vntest::ScopedOpenSink sink;
    f.view->OpenWebMapAt(row.mode, p);
    // The full-screen mode has no web address, so the right result is no request at all.
    if (!*row.url) {
      EXPECT_TRUE(sink.requests.empty()) << row.mode;
      continue;
    }
    ASSERT_EQ(sink.requests.size(), 1u) << row.mode;
    EXPECT_EQ(sink.requests[0].kind, vn::OpenRequest::Url);
    EXPECT_EQ(sink.requests[0].target, row.url);
  }
}

TEST(PuxViewCommands, WebMapHostsAreSettings) {
  CommandViewFixture f;
  // Only the host is replaced; the query part stays the same.
  vn::WriteProfileString("WebLinks", "GsiMaps", "maps.example.test");
  vntest::ScopedOpenSink sink;
  f.view->OpenWebMapAt(CM_WEB_MAP_GSI, MapPoint{139.5, 35.25});
  // The second call on the same view must be back at the built-in host, which shows that the
  // setting is read at each opening and not kept from the first.
  vn::DeleteProfileSection("WebLinks");
  f.view->OpenWebMapAt(CM_WEB_MAP_GSI, MapPoint{139.5, 35.25});
  ASSERT_EQ(sink.requests.size(), 2u);
  EXPECT_EQ(sink.requests[0].target, "https://maps.example.test/?ll=35.250000,139.500000&z=17&base=std&ls=std");
  EXPECT_EQ(sink.requests[1].target, "https://maps.gsi.go.jp/?ll=35.250000,139.500000&z=17&base=std&ls=std");
}

TEST(PuxViewCommands, ImageToolsContinueAndRestart) {
  CommandViewFixture f;
  // Mode and tool are set by hand to the state of an image rotation that is waiting for an image.
  // ContinueImageTool picks the next tool from the mode, and RestartImageTool goes back to picking
  // with the mode unchanged.
  f.view->SetCommandMode(CM_IMAGE_ROTATE);
  f.view->GetTrack()->SetTool(TOOL_IMAGE_SELECT);
  f.view->ContinueImageTool();
  EXPECT_EQ(f.Tool(), TOOL_IMAGE_ROTATE);
  EXPECT_EQ(f.view->GetPrompt(), "左ボタンドラッグで回転、右ボタンクリックで終了"_sj);
  EXPECT_EQ(f.State(33045).GetCheck(), 1) << "rotating the picked image";
  EXPECT_EQ(f.State(33044).GetCheck(), 0);
  f.view->RestartImageTool();
  EXPECT_EQ(f.Tool(), TOOL_IMAGE_SELECT);
  EXPECT_EQ(f.Mode(), CM_IMAGE_ROTATE);

  // The select tool is still active from the restart above, so changing the mode is enough to
  // begin the scaling sequence.
  f.view->SetCommandMode(CM_IMAGE_SCALE);
  {
    ScopedModalHook hook([](vn::CDialog& dlg) {
      ASSERT_EQ(dlg.TemplateId(), CImageAspectDlg::IDD);
      EXPECT_TRUE(dlg.IsDlgButtonChecked(CImageAspectDlg::IDC_KEEP_ASPECT));
      // Scaling asks for the aspect handling before its tool starts, with keeping the aspect
      // preset. The choice of keeping the height is stored as 2.
      dlg.CheckDlgButton(CImageAspectDlg::IDC_KEEP_HEIGHT, true);
      dlg.PressOK();
    });
    f.view->ContinueImageTool();
  }
  EXPECT_EQ(f.Tool(), TOOL_IMAGE_SCALE);
  EXPECT_EQ(f.view->GetImageAspectMode(), 2);
  EXPECT_EQ(f.view->GetPrompt(), "左ドラッグで拡大・縮小、右クリックで終了"_sj);
  f.view->RestartImageTool();
  EXPECT_EQ(f.Tool(), TOOL_IMAGE_SELECT);
  EXPECT_EQ(f.Mode(), CM_IMAGE_SCALE);

  // Two-point alignment needs no dialog. After the restart its tool is still active, unlike scale
  // and rotate, which go back to TOOL_IMAGE_SELECT.
  f.view->SetCommandMode(CM_IMAGE_ALIGN_TWO);
  f.view->ContinueImageTool();
  EXPECT_EQ(f.Tool(), TOOL_IMAGE_ALIGN);
  f.view->RestartImageTool();
  EXPECT_EQ(f.Tool(), TOOL_IMAGE_ALIGN) << "only the scale and rotate tools restart";
}

TEST(PuxViewCommands, RouterRunsEnabledCommandsAndReportsTheirChecks) {
  CommandViewFixture f;
  f.AddEditLayer(GEOM_POLYGON);
  vn::CommandRouter router;
  f.view->RegisterToolCommands(router);
  // The router asks for the state first and does not run a disabled command, so the view stays in
  // browse. Calling OnToolCommand directly would skip this check.
  EXPECT_FALSE(router.Execute(32811)) << "線の分割 is disabled on a polygon layer";
  EXPECT_EQ(f.Tool(), TOOL_BROWSE);
  EXPECT_TRUE(router.Execute(32822));
  EXPECT_EQ(f.Tool(), TOOL_SPLIT_POLYGON);
  vn::CCmdUI ui(32822);
  // Goes through the registered update handler, which must give the same enable and check state as
  // the view itself.
  router.Update(ui);
  EXPECT_TRUE(ui.IsEnabled());
  EXPECT_EQ(ui.GetCheck(), 1);
}

// Builds the view by hand because the fixture would call OnInitialUpdate. Until then the selectors
// must cope with a null tracker and leave the prompt empty.
TEST(PuxViewCommands, SelectorsDoNothingBeforeTheTracker) {
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  PuxViewLinks links;
  links.frameHooks = &frameHooks;
  CPuxView view(doc, nullptr, std::move(links));
  view.SelectBrowseTool();
  view.SelectOriginTool();
  // The result only says that the id belongs to a tool command. It is true here although no tool
  // can be selected yet, and false for 57600 below.
  EXPECT_TRUE(view.OnToolCommand(32831));
  EXPECT_EQ(view.GetTrack(), nullptr);
  EXPECT_TRUE(view.GetPrompt().empty());
  EXPECT_FALSE(view.OnToolCommand(57600)) << "not a tool command";
}

// ---- Edit marks ----------------------------------------------------------------------------------------------

int LineWord(const PuxData* layer) { return layer->GetDisplaySettings().elementFlags[VDI_LINE]; }
// The marks are single bits in a word per element kind, which also holds display bits chosen by
// the user. The tests therefore mask out the mark bits or compare the whole word, depending on
// whether the other bits matter.
int NodeWord(const PuxData* layer) { return layer->GetDisplaySettings().elementFlags[VDI_NODE]; }
int TextWord(const PuxData* layer) { return layer->GetDisplaySettings().elementFlags[VDI_TEXT]; }

// Three layers play three parts: the edit layer, a layer with a snap flag and one without. The
// first two get vertex and end-point marks, and the plain polygon layer gets none even though it
// has the same kind as the edit layer.
TEST(PuxViewEditMarks, AddOnAPolygonLayerMarksTheEditAndSnappingLayers) {
  CommandViewFixture f;
  FakeLayer* snapping = f.AddLayer(GEOM_LINE, "snap.gen");
  snapping->SetSnapFlags(SNAP_VERTEX);
  FakeLayer* plain = f.AddLayer(GEOM_POLYGON, "plain.gen");
  FakeLayer* edit = f.AddEditLayer(GEOM_POLYGON);
  // The user's own bits of the words are kept.
  static_cast<FakeDraw*>(edit->GetDrawer())->Disp().elementFlags[VDI_LINE] = VDF_SHAPE | VDF_LABEL;
  static_cast<FakeDraw*>(edit->GetDrawer())->Disp().elementFlags[VDI_NODE] = 4 | 8;

  f.view->OnToolCommand(32781);
  EXPECT_EQ(f.Tool(), TOOL_ADD_POLYGON);
  EXPECT_EQ(f.Mode(), CM_ADD_POLYGON);
  // Compares the whole word, so a lost user bit fails as well as a missing mark. The snapping
  // layer below is masked because its other bits were not set here.
  EXPECT_EQ(LineWord(edit), VDF_SHAPE | VDF_LABEL | VDF_VERTEX_MARKS);
  EXPECT_EQ(NodeWord(edit), 4 | 8 | VDF_END_POINT_MARKS);
  EXPECT_EQ(LineWord(snapping) & (VDF_VERTEX_MARKS | VDF_DIRECTION_ARROWS), VDF_VERTEX_MARKS);
  EXPECT_EQ(NodeWord(snapping) & VDF_END_POINT_MARKS, VDF_END_POINT_MARKS);
  EXPECT_EQ(LineWord(plain) & (VDF_VERTEX_MARKS | VDF_DIRECTION_ARROWS), 0);
  EXPECT_EQ(NodeWord(plain) & VDF_END_POINT_MARKS, 0);

  // The repeated command goes back to browse, which must remove exactly the bits that were added:
  // the node word returns to 4 | 8, not to 0.
  f.view->OnToolCommand(32781);
  EXPECT_EQ(LineWord(edit), VDF_SHAPE | VDF_LABEL) << "browse clears the marks and keeps the rest";
  EXPECT_EQ(NodeWord(edit), 4 | 8);
  EXPECT_EQ(LineWord(snapping) & VDF_VERTEX_MARKS, 0);
}

TEST(PuxViewEditMarks, MarksFollowTheTool) {
  struct Row {
    int id;
    // Either vertex marks or direction arrows, since both bits are in the same word. Reversing
    // lines shows arrows, because the direction is what it changes, while splitting and reshaping
    // show vertices.
    int editLine;  // edit layer's line-word marks
    int editNode;
    // Nonzero only for the attribute command. The other layer has no snap flag, so the remaining
    // tools have no reason to mark it.
    int otherNode;  // another line layer's end points
  };
  const Row rows[] = {
      {32811, VDF_VERTEX_MARKS, VDF_END_POINT_MARKS, 0},          // 線の分割
      {32813, VDF_DIRECTION_ARROWS, VDF_END_POINT_MARKS, 0},      // 線の反転
      {32786, 0, VDF_END_POINT_MARKS, 0},                         // 削除
      {32787, 0, VDF_END_POINT_MARKS, 0},                         // 移動・コピー
      {32812, 0, VDF_END_POINT_MARKS, 0},                         // 線の結合
      {32814, 0, VDF_END_POINT_MARKS, 0},                         // 線の延長・トリム
      {32795, 0, VDF_END_POINT_MARKS, VDF_END_POINT_MARKS},       // 属性情報の確認・変更: every layer
      {32790, VDF_VERTEX_MARKS, VDF_END_POINT_MARKS, 0},          // 形状変更: vertex display
      {32796, 0, 0, 0},                                           // 選択: nothing
  };
  for (const Row& row : rows) {
    CommandViewFixture f;
    // With two layers the select and attribute commands would otherwise open the target question,
    // and no hook is installed here to answer it.
    f.settings.setSelectLayer = 0;
    FakeLayer* other = f.AddLayer(GEOM_LINE, "other.gen");
    FakeLayer* edit = f.AddEditLayer(GEOM_LINE);
    f.view->OnToolCommand(row.id);
    EXPECT_EQ(LineWord(edit) & (VDF_VERTEX_MARKS | VDF_DIRECTION_ARROWS), row.editLine) << row.id;
    EXPECT_EQ(NodeWord(edit) & VDF_END_POINT_MARKS, row.editNode) << row.id;
    EXPECT_EQ(NodeWord(other) & VDF_END_POINT_MARKS, row.otherNode) << row.id;
    EXPECT_EQ(LineWord(other) & VDF_VERTEX_MARKS, 0) << row.id;

    // Called directly instead of repeating the command, so the clearing is tested on the selector
    // itself, for the other layer too.
    f.view->SelectBrowseTool();
    EXPECT_EQ(LineWord(edit) & (VDF_VERTEX_MARKS | VDF_DIRECTION_ARROWS), 0) << row.id;
    EXPECT_EQ(NodeWord(edit) & VDF_END_POINT_MARKS, 0) << row.id;
    EXPECT_EQ(NodeWord(other) & VDF_END_POINT_MARKS, 0) << row.id;
  }
}

TEST(PuxViewEditMarks, MovingPointsShowsTheVerticesOfTheSnappingLayers) {
  CommandViewFixture f;
  FakeLayer* snapping = f.AddLayer(GEOM_POLYGON, "snap.gen");
  // A segment flag is enough here, as a vertex flag was in the polygon test above: marking is not
  // tied to one kind of snapping.
  snapping->SetSnapFlags(SNAP_SEGMENT);
  FakeLayer* plain = f.AddLayer(GEOM_LINE, "plain.gen");
  f.AddEditLayer(GEOM_POINT);
  // On a point edit layer the move command marks the vertices of the snapping layer, which show
  // the positions a moved point can be placed against. The plain layer has no snap flag and stays
  // unmarked.
  f.view->OnToolCommand(32787);
  EXPECT_EQ(LineWord(snapping) & VDF_VERTEX_MARKS, VDF_VERTEX_MARKS);
  EXPECT_EQ(NodeWord(snapping) & VDF_END_POINT_MARKS, VDF_END_POINT_MARKS);
  EXPECT_EQ(LineWord(plain) & VDF_VERTEX_MARKS, 0);
  // The drag tool the select tool hands over to keeps them.
  f.view->SelectMoveObjectTool();
  EXPECT_EQ(LineWord(snapping) & VDF_VERTEX_MARKS, VDF_VERTEX_MARKS);
  f.view->SelectBrowseTool();
  EXPECT_EQ(LineWord(snapping) & VDF_VERTEX_MARKS, 0);
  EXPECT_EQ(NodeWord(snapping) & VDF_END_POINT_MARKS, 0);
}

// Select, delete, move, rotate, add and the attribute command all show anchors, but only on the
// edit layer; the second annotation layer stays without them even for the attribute command.
TEST(PuxViewEditMarks, AnchorsShowOnTheAnnotationEditLayerForItsTools) {
  CommandViewFixture f;
  f.settings.setSelectLayer = 0;
  FakeLayer* otherText = f.AddLayer(GEOM_TEXT, "other.gen");
  FakeLayer* edit = f.AddEditLayer(GEOM_TEXT);
  // Bit 3 of the word (the annotation texts) is the user's; bit 0 the anchors.
  static_cast<FakeDraw*>(edit->GetDrawer())->Disp().elementFlags[VDI_TEXT] = VDF_LABEL;
  for (int id : {32796, 32786, 32787, 32792, 32781, 32795}) {
    f.view->OnToolCommand(id);
    // Compares the whole word, so the user's label bit must still be there beside the anchor bit.
    // After browse only the label bit may remain.
    EXPECT_EQ(TextWord(edit), int{VDF_LABEL} | int{VDF_ANCHOR_MARKS}) << id;
    EXPECT_EQ(TextWord(otherText) & VDF_ANCHOR_MARKS, 0) << id;
    f.view->SelectBrowseTool();
    EXPECT_EQ(TextWord(edit), VDF_LABEL) << id;
  }
  // Measuring does not work on annotations, so it must leave the anchors off even though an
  // annotation layer is being edited.
  f.view->OnToolCommand(33006);
  EXPECT_EQ(TextWord(edit) & VDF_ANCHOR_MARKS, 0);
}

}  // namespace
