// The map view's tool commands: each picks one of the tracker's tools with a command mode and a prompt, or
// goes back to the browse tool when it is invoked again; their update handlers enable and check the menu
// items and buttons for the edit layer. Also the tool selectors the tools and dialogs call.
#include <cstdio>
#include <iterator>
#include <string>

#include "attributes/AttrSelDlg.h"
#include "view/track/EditCommandMode.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "gui/raster/ImageScaleChoiceDlg.h"
#include "resources/ResourceIds.h"
#include "gui/tiles/WebMapDlg.h"
#include "view/AppSettings.h"
#include "view/track/ToolIds.h"

namespace {

// Command ids of the tool commands.
enum : int {
  // The value comes from ResourceIds.h, while the ids below are plain numbers local to this
  // source.
  ID_ADD = res::ID_ADD_FEATURE,
  ID_ADD_SQUARE = 32782,
  ID_ADD_CIRCLE = 32783,
  ID_ADD_RECT = 32784,
  ID_DELETE = 32786,
  ID_MOVE_OR_COPY = 32787,
  ID_MOVE = 32788,
  ID_COPY = 32789,
  ID_RESHAPE = 32790,
  ID_SCALE = 32791,
  ID_ROTATE = 32792,
  ID_ALIGN_ONE = 32793,
  ID_ALIGN_TWO = 32794,
  ID_EDIT_ATTRIBUTES = 32795,
  ID_SELECT = 32796,
  ID_SELECT_MULTI = 32797,
  ID_SELECT_AREA = 32798,
  ID_SPLIT_LINE = 32811,
  ID_JOIN_LINES = 32812,
  ID_REVERSE_LINES = 32813,
  ID_EXTEND_TRIM = 32814,
  ID_JOIN_BY_KIND = 32815,   // Y: join lines or merge polygons
  ID_SPLIT_BY_KIND = 32816,  // T: split lines or reshape polygons
  ID_RESHAPE_POLYGON = 32821,
  ID_SPLIT_POLYGON = 32822,
  ID_MERGE_POLYGONS = 32823,
  ID_MAKE_MULTIPART = 32824,
  ID_MAKE_HOLES = 32825,
  ID_RELEASE_HOLES = 32826,
  ID_ZOOM_IN = 32831,
  ID_ZOOM_OUT = 32832,
  ID_INFO_WINDOW = 32921,
  ID_MEASURE_WINDOW = 32922,
  ID_PROFILE_WINDOW = 32923,
  ID_LINK_FILES = 32924,
  ID_LASSO = 32928,
  ID_MEASURE_DISTANCE = 33006,
  ID_MEASURE_AREA = 33007,
  ID_IMAGE_MOVE = 33043,
  ID_IMAGE_SCALE = 33044,
  ID_IMAGE_ROTATE = 33045,
  ID_IMAGE_ALIGN_ONE = 33046,
  ID_IMAGE_ALIGN_TWO = 33047,
  ID_FIND_RADIUS = 33051,
  ID_WEB_MAP = 33096,
};

// When a command is enabled.
enum class ToolCmdEnable {
  Always,
  Editable,                 // a user layer is open, the edit layer shows no charts and is writable
  // This rule is also used outside the table, by the update of ID_ADD_SQUARE, which has no row of
  // its own.
  EditableArea,             // editable, the edit layer neither point nor annotation
  EditableFeatures,         // editable and the edit layer has features
  EditableFeaturesNoText,   // the same, the edit layer not annotation
  LinesOrPolygonsNoCharts,  // lines or polygons can be edited, no charts
  AlignLayer,               // the edit layer has features and is writable
  LinesNoCharts,
  Lines,
  PolygonsNoCharts,
  EditLayerFeatures,        // the edit layer is not empty
  UserFeatures,             // some user layer holds a feature
  InfoWindows,              // ... and the edit layer has the standard attribute layout
  Profile,                  // some user layer holds a line and elevation is available
  HasInfoWindow,
  UserLayerOpen,
  MovableImage,
};

// Which condition sends a second invocation back to the browse tool.
enum class ToolCmdBrowse {
  Checked,   // the command shows as checked
  // For commands with two stages. ID_MOVE goes back to browsing from TOOL_SELECT with CM_MOVE, but
  // from TOOL_MOVE_OBJECT it starts TOOL_SELECT again, so that another feature can be picked,
  // although it shows as checked in both stages.
  MainTool,  // its own tool (and mode) is current
  // The reverse of MainTool: ID_IMAGE_SCALE invoked during TOOL_IMAGE_SELECT starts the picking
  // again, and it takes TOOL_IMAGE_SCALE to get back to browsing. RestartImageTool relies on this
  // for the first of its two calls.
  AltTool,   // the alternative tool is current, in any mode
};

// One row carries a command through registration, enabling, checking and execution, since
// RegisterToolCommands, OnUpdateToolCommand and OnToolCommand all work from the table. A command
// that fits this pattern needs a row and no code. Its id has to be unique, because
// FindToolCommandEntry stops at the first match.
struct ToolCommandEntry {
  int id;
  int tool;
  int mode;     // -1: the command sets mode 0 and its state does not look at the mode
  int altTool;  // another tool that shows the command checked; -1 none
  ToolCmdBrowse browse;
  ToolCmdEnable enable;
  // The order matters: cancelling the question selects the browse tool, and a tool started after
  // the question would override that.
  bool askTarget;  // the selection target is asked after the tool was selected
  const char* prompt;  // UTF-8
};

using E = ToolCmdEnable;
using B = ToolCmdBrowse;

// The commands of one tool and mode; 32781, 32782, 32815, 32816 and 33096 have their own handlers.
constexpr ToolCommandEntry kToolCommands[] = {
    {ID_ZOOM_IN, TOOL_ZOOM_IN, -1, -1, B::Checked, E::Always, false, "拡大：左ボタンクリック、範囲指定：左ボタンドラッグ"},
    {ID_ZOOM_OUT, TOOL_ZOOM_OUT, -1, -1, B::Checked, E::Always, false, "縮小：左ボタンクリック"},
    {ID_ADD_RECT, TOOL_ADD_RECT, -1, -1, B::Checked, E::EditableArea, false, "矩形データを作成します。"},
    {ID_ADD_CIRCLE, TOOL_CIRCLE, -1, -1, B::Checked, E::EditableArea, false, "等距離円データを作成します。"},
    {ID_DELETE, TOOL_SELECT, CM_DELETE, -1, B::Checked, E::EditableFeatures, false, "図形データを削除します。"},
    {ID_MOVE_OR_COPY, TOOL_SELECT, CM_MOVE_OR_COPY, TOOL_MOVE_OBJECT, B::MainTool, E::EditableFeatures, false,
     "図形データを移動またはコピーします。"},
    {ID_MOVE, TOOL_SELECT, CM_MOVE, TOOL_MOVE_OBJECT, B::MainTool, E::EditableFeatures, false, "図形データを移動します。"},
    {ID_COPY, TOOL_SELECT, CM_COPY, TOOL_MOVE_OBJECT, B::MainTool, E::EditableFeatures, false,
     "図形データを移動先へコピーします。"},
    {ID_RESHAPE, TOOL_RESHAPE, -1, -1, B::Checked, E::LinesOrPolygonsNoCharts, false, "線・面の形状を変更します。"},
    {ID_SCALE, TOOL_SELECT, CM_SCALE, TOOL_SCALE_OBJECT, B::MainTool, E::EditableFeaturesNoText, false,
     "点・線・面を拡大・縮小します。"},
    {ID_ROTATE, TOOL_SELECT, CM_ROTATE, TOOL_ROTATE_OBJECT, B::MainTool, E::EditableFeatures, false,
     "図形データを回転します。"},
    {ID_ALIGN_ONE, TOOL_LAYER_ALIGN, CM_ALIGN_ONE_POINT, -1, B::Checked, E::AlignLayer, false, "１点で位置合せ"},
    {ID_ALIGN_TWO, TOOL_LAYER_ALIGN, CM_ALIGN_TWO_POINTS, -1, B::Checked, E::AlignLayer, false, "２点で位置合せ"},
    {ID_SPLIT_LINE, TOOL_STANDARD, CM_SPLIT_LINE, -1, B::Checked, E::LinesNoCharts, false, "線を分割します。"},
    {ID_JOIN_LINES, TOOL_JOIN_LINES, CM_JOIN_LINES, -1, B::Checked, E::LinesNoCharts, false, "線を結合します。"},
    {ID_REVERSE_LINES, TOOL_SELECT, CM_REVERSE_LINES, -1, B::Checked, E::Lines, false, "線の方向を反転します。"},
    {ID_EXTEND_TRIM, TOOL_EXTEND_TRIM, -1, -1, B::Checked, E::LinesNoCharts, false,
     "線を指定した線まで延長します。または指定した線で切り取ります。"},
    {ID_RESHAPE_POLYGON, TOOL_RESHAPE_POLYGON, -1, -1, B::Checked, E::PolygonsNoCharts, false, "面の形状を変更します。"},
    {ID_SPLIT_POLYGON, TOOL_SPLIT_POLYGON, -1, -1, B::Checked, E::PolygonsNoCharts, false, "面を２つに分割します。"},
    {ID_MERGE_POLYGONS, TOOL_SELECT, CM_MERGE_POLYGONS, -1, B::Checked, E::PolygonsNoCharts, false,
     "複数の面データを１つの面データにします。"},
    {ID_MAKE_MULTIPART, TOOL_SELECT, CM_MAKE_MULTIPART, -1, B::Checked, E::PolygonsNoCharts, false,
     "複数の面を１つの面として認識できるようにします。"},
    {ID_MAKE_HOLES, TOOL_SELECT, CM_MAKE_HOLES, -1, B::Checked, E::PolygonsNoCharts, false, "面を中抜きします。"},
    {ID_RELEASE_HOLES, TOOL_SELECT, CM_RELEASE_HOLES, -1, B::Checked, E::PolygonsNoCharts, false,
     "面の中抜けやマルチパートを解除します。"},
    {ID_SELECT, TOOL_SELECT, CM_SELECT, -1, B::Checked, E::EditLayerFeatures, true, "図形データを選択します。"},
    {ID_SELECT_MULTI, TOOL_SELECT, CM_SELECT_MULTI, -1, B::Checked, E::EditLayerFeatures, true, "図形データを選択します。"},
    {ID_SELECT_AREA, TOOL_ADD_POLYGON, CM_SELECT_IN_AREA, -1, B::Checked, E::EditLayerFeatures, true,
     "エリアで図形データを選択します。"},
    {ID_EDIT_ATTRIBUTES, TOOL_STANDARD, CM_EDIT_ATTRIBUTES, -1, B::Checked, E::UserFeatures, true,
     "属性情報の確認や変更を行います。"},
    {ID_INFO_WINDOW, TOOL_STANDARD, CM_INFO_WINDOW, -1, B::Checked, E::InfoWindows, true, "属性情報を表示します。"},
    {ID_MEASURE_WINDOW, TOOL_STANDARD, CM_MEASURE_WINDOW, -1, B::Checked, E::UserFeatures, false,
     "距離・面積・座標を表示します。"},
    {ID_PROFILE_WINDOW, TOOL_STANDARD, CM_PROFILE_WINDOW, -1, B::Checked, E::Profile, false, "地形断面図を表示します。"},
    {ID_LINK_FILES, TOOL_STANDARD, CM_LINK_FILES, -1, B::Checked, E::UserFeatures, false, "リンクファイルを開きます。"},
    {ID_LASSO, TOOL_LASSO, -1, -1, B::Checked, E::HasInfoWindow, false, "情報ウィンドウの選択でデータを選択します。"},
    {ID_MEASURE_DISTANCE, TOOL_MEASURE_DISTANCE, -1, -1, B::Checked, E::Always, false,
     "距離を計測します。右ボタンクリックで終了。"},
    {ID_MEASURE_AREA, TOOL_MEASURE_AREA, -1, -1, B::Checked, E::Always, false, "面積を計測します。右ボタンクリックで終了。"},
    {ID_FIND_RADIUS, TOOL_FIND_RADIUS, -1, -1, B::Checked, E::UserLayerOpen, false,
     "中心からの距離で検索します。右ボタンクリックで終了。"},
    {ID_IMAGE_MOVE, TOOL_IMAGE_MOVE, -1, -1, B::Checked, E::MovableImage, false, "画像を移動・変形します。"},
    {ID_IMAGE_SCALE, TOOL_IMAGE_SELECT, CM_IMAGE_SCALE, TOOL_IMAGE_SCALE, B::AltTool, E::MovableImage, false,
     "画像を拡大・縮小します。左ボタンクリックで画像を選択"},
    {ID_IMAGE_ROTATE, TOOL_IMAGE_SELECT, CM_IMAGE_ROTATE, TOOL_IMAGE_ROTATE, B::AltTool, E::MovableImage, false,
     "画像を回転します。左ボタンクリックで画像を選択"},
    {ID_IMAGE_ALIGN_ONE, TOOL_IMAGE_SELECT, CM_IMAGE_ALIGN_ONE, TOOL_IMAGE_ALIGN, B::Checked, E::MovableImage, false,
     "画像を１点で位置合せ"},
    {ID_IMAGE_ALIGN_TWO, TOOL_IMAGE_SELECT, CM_IMAGE_ALIGN_TWO, TOOL_IMAGE_ALIGN, B::Checked, E::MovableImage, false,
     "画像を２点で位置合せ"},
};

// The commands with handlers of their own.
constexpr int kSpecialToolCommands[] = {ID_ADD, ID_ADD_SQUARE, ID_JOIN_BY_KIND, ID_SPLIT_BY_KIND, ID_WEB_MAP};

// The result points into the constant table, so it stays valid for the whole run. Null is the
// normal answer for the ids in kSpecialToolCommands, and it is what sends both handlers on to
// their switch statements. An id listed in both places would be handled by its row.
const ToolCommandEntry* FindToolCommandEntry(int id) {
  for (const ToolCommandEntry& e : kToolCommands) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// The add tool and mode of each edit-layer kind, with its prompt.
struct AddToolOfKind {
  int geomType;
  int tool;
  int mode;
  const char* prompt;  // UTF-8
};

// ID_ADD looks the edit layer's kind up here. A kind without a row ends in TOOL_NONE with no
// command mode.
constexpr AddToolOfKind kAddTools[] = {
    {GEOM_POINT, TOOL_ADD_POINT, CM_ADD_POINT, "点（ポイント）データを作成します。"},
    {GEOM_LINE, TOOL_ADD_LINE, CM_ADD_LINE, "線（ライン）データを作成します。"},
    {GEOM_POLYGON, TOOL_ADD_POLYGON, CM_ADD_POLYGON, "面（ポリゴン）データを作成します。"},
    {GEOM_TEXT, TOOL_ADD_TEXT, CM_ADD_TEXT, "注記データを作成します。"},
};

// The web-map services of the choices 0 to 3: the command mode and the name the prompt shows.
struct WebMapService {
  int mode;
  const char* name;  // UTF-8
};

// The row order is a contract with CWebMapDlg, whose m_nChoice is used as the index. The mode of
// an added service also has to lie between CM_WEB_MAP_FIRST and CM_WEB_MAP_LAST, because the check
// mark of ID_WEB_MAP is decided by that range.
constexpr WebMapService kWebMapServices[] = {
    {CM_WEB_MAP_GOOGLE, "Googleマップ"},
    {CM_WEB_MAP_OSM, "OpenStreetMap"},
    {CM_WEB_MAP_GSI, "地理院地図（標準地図）"},
    {CM_WEB_MAP_FULLSCREEN, "全画面地図"},
};

// Sets the mode, then switches the tool (whose edit marks read the mode), then shows the prompt. Nothing
// happens before the tracker exists.
void StartViewTool(CPuxView& view, int tool, int mode, const char* promptUtf8) {
  if (!view.GetTrack()) return;
  view.SetCommandMode(mode);
  view.GetTrack()->SetTool(tool);
  // Prompts are UTF-8 in the tables and Shift-JIS from here on. A caller must therefore pass
  // UTF-8, or the text would be converted twice.
  view.ShowPrompt(vn::Utf8ToSjis(promptUtf8));
}

}  // namespace

// ---- Registration --------------------------------------------------------------------------------------------

bool CPuxView::IsToolCommand(int id) {
  // Covers both groups, the table rows and the commands with their own handlers. OnToolCommand
  // uses the answer to turn away foreign ids.
  if (FindToolCommandEntry(id)) return true;
  for (int special : kSpecialToolCommands) {
    if (special == id) return true;
  }
  return false;
}

// One pair of handlers serves all tool commands, and the id passed by the router tells them apart.
// The handlers hold this view's pointer, so the view has to live as long as the router may call
// them.
void CPuxView::RegisterToolCommands(vn::CommandRouter& router) {
  auto command = [this](int id) { OnToolCommand(id); };
  auto update = [this](vn::CCmdUI& ui) { OnUpdateToolCommand(ui); };
  for (const ToolCommandEntry& e : kToolCommands) {
    router.OnCommand(vn::CmdTarget::View, e.id, command);
    router.OnUpdate(vn::CmdTarget::View, e.id, update);
  }
  for (int id : kSpecialToolCommands) {
    router.OnCommand(vn::CmdTarget::View, id, command);
    router.OnUpdate(vn::CmdTarget::View, id, update);
  }
  // RegisterDisplayCommands sets the same flag, so it tells that one of the two registrations ran,
  // not which.
  m_bToolCommandsRegistered = true;
}

void CPuxView::ShowPrompt(const std::string& text) {
  // The text is stored before the link is tried, so m_prompt is current even while nothing is
  // connected to show it.
  m_prompt = text;
  if (m_links.showPrompt) m_links.showPrompt(text);
}

// ---- States ----------------------------------------------------------------------------------------------

namespace {

// The facts several rules share are gathered first, then the rule picks its combination. Without a
// user layer the edit layer is not asked for, its kind stays GEOM_NONE and editable is false.
bool IsToolCommandEnabled(CPuxDoc& doc, ToolCmdEnable rule) {
  const bool open = !doc.UserLayers().empty();
  const PuxData* edit = open ? doc.GetEditLayer() : nullptr;
  const int kind = edit ? edit->GetGeomType() : GEOM_NONE;
  const bool editable = open && !doc.IsEditLayerChartShown() && !doc.IsEditLayerReadOnly();
  const bool hasFeatures = !doc.IsEditLayerEmpty();
  const bool userFeatures = !doc.AreUserLayersEmpty();
  switch (rule) {
    case E::Always:
      return true;
    case E::Editable:
      return editable;
    case E::EditableArea:
      return editable && kind != GEOM_POINT && kind != GEOM_TEXT;
    case E::EditableFeatures:
      return editable && hasFeatures;
    case E::EditableFeaturesNoText:
      return editable && hasFeatures && kind != GEOM_TEXT;
    case E::LinesOrPolygonsNoCharts:
      return (doc.CanEditLines() || doc.CanEditPolygons()) && !doc.IsEditLayerChartShown();
    case E::AlignLayer:
      // Unlike the editable rules, this one does not look at charts, so aligning stays enabled
      // while the edit layer shows them.
      return hasFeatures && !doc.IsEditLayerReadOnly();
    case E::LinesNoCharts:
      return doc.CanEditLines() && !doc.IsEditLayerChartShown();
    case E::Lines:
      // Also without the chart test: ID_REVERSE_LINES can run with charts shown, while splitting,
      // joining and extending lines cannot.
      return doc.CanEditLines();
    case E::PolygonsNoCharts:
      return doc.CanEditPolygons() && !doc.IsEditLayerChartShown();
    case E::EditLayerFeatures:
      return hasFeatures;
    case E::UserFeatures:
      return userFeatures;
    case E::InfoWindows:
      return userFeatures && !doc.EditLayerHasCustomFields();
    case E::Profile:
      // Read without the double negatives: some user layer holds a line, and at least one
      // elevation source exists, which may be a DEM handler, a shown DEM tile or an open SAL. One
      // of the three is enough.
      return !doc.UserLayersHaveNoLines() &&
             (!doc.AreDemHandlersEmpty() || !doc.NoDemTileShown() || doc.IsSalOpen());
    case E::HasInfoWindow:
      return doc.HasInfoWindow();
    case E::UserLayerOpen:
      return open;
    case E::MovableImage:
      return doc.HasMovableImageMap();
  }
  // Reached for a value outside the enum, which leaves the command disabled.
  return false;
}

bool IsEntryChecked(const ToolCommandEntry& e, int tool, int mode) {
  // Many rows share a tool and differ by mode alone. With TOOL_SELECT current, CM_DELETE checks
  // ID_DELETE and not ID_SELECT. Rows with mode -1 skip the comparison.
  if (e.mode >= 0 && mode != e.mode) return false;
  // The test for altTool >= 0 is needed because the update handler passes tool -1 when there is no
  // tracker. Without it, that -1 would equal the altTool of rows that have none and check them.
  return tool == e.tool || (e.altTool >= 0 && tool == e.altTool);
}

// Answers whether invoking the command again means leaving it. This can differ from the check
// mark, as the two-stage commands stay checked in stages from which they start again.
bool DoesEntryReturnToBrowse(const ToolCommandEntry& e, int tool, int mode) {
  switch (e.browse) {
    case B::Checked:
      return IsEntryChecked(e, tool, mode);
    case B::MainTool:
      return tool == e.tool && (e.mode < 0 || mode == e.mode);
    case B::AltTool:
      // The mode is ignored, and a row using this condition has to name an altTool.
      return tool == e.altTool;
  }
  return false;
}

}  // namespace

void CPuxView::OnUpdateToolCommand(vn::CCmdUI& ui) const {
  // -1 stands for a missing tracker. The items are still enabled or disabled then, as that depends
  // on the document and not on the tool.
  const int tool = m_pTrack ? m_pTrack->GetToolId() : -1;
  const int mode = m_nCommandMode;
  if (const ToolCommandEntry* e = FindToolCommandEntry(ui.m_nID)) {
    ui.Enable(IsToolCommandEnabled(m_doc, e->enable));
    ui.SetCheck(IsEntryChecked(*e, tool, mode) ? 1 : 0);
    return;
  }
  switch (ui.m_nID) {
    case ID_ADD:
      ui.Enable(IsToolCommandEnabled(m_doc, E::Editable));
      // The tracker is asked because the add tool changes with the kind of the edit layer, so no
      // single tool id could be compared.
      ui.SetCheck(m_pTrack && m_pTrack->IsAddToolOfLayerKind() ? 1 : 0);
      break;
    case ID_ADD_SQUARE:
      ui.Enable(IsToolCommandEnabled(m_doc, E::EditableArea));
      // Two tools stand behind this one command, chosen by layer kind when it starts.
      ui.SetCheck(tool == TOOL_SQUARE_LINE || tool == TOOL_SQUARE_POLYGON ? 1 : 0);
      break;
    case ID_JOIN_BY_KIND:
    case ID_SPLIT_BY_KIND:
      ui.Enable(IsToolCommandEnabled(m_doc, E::LinesOrPolygonsNoCharts));
      // These two only forward to other commands, and the check mark appears on the command they
      // forward to.
      ui.SetCheck(0);
      break;
    case ID_WEB_MAP:
      ui.Enable(true);
      // TOOL_STANDARD also serves splitting lines, attributes and the windows, so the mode range
      // has to single out the web maps. It covers all the services, whichever was chosen.
      ui.SetCheck(tool == TOOL_STANDARD && mode >= CM_WEB_MAP_FIRST && mode <= CM_WEB_MAP_LAST ? 1 : 0);
      break;
    default:
      break;
  }
}

// ---- Commands --------------------------------------------------------------------------------------------

bool CPuxView::OnToolCommand(int id) {
  // False means the id is not a tool command. From here on the result is true, even when nothing
  // could be done, as without a tracker.
  if (!IsToolCommand(id)) return false;
  if (!m_pTrack) return true;
  // Tool and mode are read once, before anything below changes them, so the decisions rest on the
  // state at the time of the call.
  const int tool = m_pTrack->GetToolId();
  const int mode = m_nCommandMode;

  if (const ToolCommandEntry* e = FindToolCommandEntry(id)) {
    // Placed before the browse test, so the edit layer is refreshed both when these tools start
    // and when they are left.
    if (id == ID_JOIN_LINES || id == ID_EXTEND_TRIM) m_doc.RefreshEditLayerDisplay();
    if (DoesEntryReturnToBrowse(*e, tool, mode)) {
      SelectBrowseTool();
      return true;
    }
    // Comes after the browse test, so a command invoked again in its selecting stage still ends.
    // Otherwise, with continuousExec set and a selection present, the selecting stage is skipped.
    if ((id == ID_SCALE || id == ID_ROTATE) && GetAppSettings().continuousExec && m_doc.EditLayerHasSelection()) {
      // Repeated scaling or rotating goes straight to the origin of the kept selection.
      m_nCommandMode = e->mode;
      // SelectOriginTool passes m_nCommandMode on, so the mode has to be set first. Otherwise the
      // origin would be entered under the previous command's mode.
      SelectOriginTool();
      return true;
    }
    // The table's -1 is a marker for the comparisons and must not become the view's mode, so it is
    // replaced by CM_NONE.
    StartViewTool(*this, e->tool, e->mode < 0 ? CM_NONE : e->mode, e->prompt);
    // The answer can be ignored here, since AskSelectTarget itself goes back to browsing when it
    // is cancelled.
    if (e->askTarget) AskSelectTarget();
    return true;
  }

  switch (id) {
    case ID_ADD: {
      // The same test as in the update handler, so the command goes back to browsing exactly when
      // it shows as checked.
      if (m_pTrack->IsAddToolOfLayerKind()) {
        SelectBrowseTool();
        return true;
      }
      const int kind = GetEditLayerKind();
      for (const AddToolOfKind& add : kAddTools) {
        if (add.geomType == kind) {
          StartViewTool(*this, add.tool, add.mode, add.prompt);
          return true;
        }
      }
      // An edit layer of another kind has no add tool: only gestures.
      m_nCommandMode = CM_NONE;
      m_pTrack->SetTool(TOOL_NONE);
      return true;
    }
    case ID_ADD_SQUARE:
      if (tool == TOOL_SQUARE_LINE || tool == TOOL_SQUARE_POLYGON) {
        SelectBrowseTool();
      } else {
        // A line layer gets the line form and other kinds the polygon form. The update handler
        // keeps the command disabled for points and annotations.
        StartViewTool(*this, GetEditLayerKind() == GEOM_LINE ? TOOL_SQUARE_LINE : TOOL_SQUARE_POLYGON, CM_NONE,
                      "直角データを作成します。");
      }
      return true;
    case ID_JOIN_BY_KIND:
      // Lines are tried first and win if both can be edited. Forwarding through OnToolCommand
      // brings the target's own behaviour along, so a second call while ID_JOIN_LINES is active
      // goes back to browsing. With neither kind editable nothing happens.
      if (m_doc.CanEditLines()) {
        OnToolCommand(ID_JOIN_LINES);
      } else if (m_doc.CanEditPolygons()) {
        OnToolCommand(ID_MERGE_POLYGONS);
      }
      return true;
    case ID_SPLIT_BY_KIND:
      if (m_doc.CanEditLines()) {
        OnToolCommand(ID_SPLIT_LINE);
      } else if (m_doc.CanEditPolygons()) {
        // For polygons this key reshapes; cutting a polygon in two is the separate
        // ID_SPLIT_POLYGON.
        OnToolCommand(ID_RESHAPE_POLYGON);
      }
      return true;
    case ID_WEB_MAP: {
      CWebMapDlg dlg(m_nWebMapChoice, this);
      if (dlg.DoModal() != vn::IDOK) {
        // Cancelling switches an active web map command off, while another tool that was in use
        // stays selected.
        if (tool == TOOL_STANDARD && mode >= CM_WEB_MAP_FIRST && mode <= CM_WEB_MAP_LAST) SelectBrowseTool();
        return true;
      }
      // Stored before the range test, so the next dialog opens with the choice confirmed last.
      m_nWebMapChoice = dlg.m_nChoice;
      // The choice is about to index the table. With four services 0 to 3 pass, while -1 or 4
      // leaves the current tool in place.
      if (m_nWebMapChoice < 0 || m_nWebMapChoice >= static_cast<int>(std::size(kWebMapServices))) return true;
      const WebMapService& service = kWebMapServices[m_nWebMapChoice];
      char prompt[256];
      std::snprintf(prompt, sizeof prompt, "クリックした位置の %s を開きます。", service.name);
      // The buffer is local, which is enough because StartViewTool converts it to a string of its
      // own before returning.
      StartViewTool(*this, TOOL_STANDARD, service.mode, prompt);
      return true;
    }
    default:
      return true;
  }
}

// ---- Tool selectors ----------------------------------------------------------------------------------------

void CPuxView::SelectBrowseTool() {
  // Clears the mode together with the tool, so the former command's mode is not carried into a
  // selector that passes m_nCommandMode on.
  StartViewTool(*this, TOOL_BROWSE, CM_NONE, "左ボタンドラッグで画面を移動します。");
}

void CPuxView::SelectPrintAreaRectTool() {
  // The rectangle tool gets a mode of its own here, whereas moving the finished print area runs
  // with CM_NONE.
  StartViewTool(*this, TOOL_AREA_RECT, CM_PRINT_AREA, "マウスドラッグで、印刷する範囲を指定します。");
}

void CPuxView::SelectPrintAreaMoveTool() {
  StartViewTool(*this, TOOL_PRINT_AREA_MOVE, CM_NONE, "印刷範囲を移動・変更します。");
}

void CPuxView::SelectMoveObjectTool() {
  // The mode is handed back unchanged because this is the second stage of a command. ID_MOVE,
  // ID_COPY and ID_MOVE_OR_COPY all lead to this tool, and the mode is what still tells them apart
  // and keeps the right one checked.
  StartViewTool(*this, TOOL_MOVE_OBJECT, m_nCommandMode,
                "図形データを移動またはコピーします。コピーは［Ctrl］キーを押しながらドラッグします。");
}

void CPuxView::SelectOriginTool() {
  // The mode passes through, so CM_SCALE or CM_ROTATE is still known once the origin has been
  // entered.
  StartViewTool(*this, TOOL_ORIGIN, m_nCommandMode, "原点を入力します。");
}

void CPuxView::SelectScaleObjectTool() {
  // With CM_SCALE kept, ID_SCALE stays checked through its altTool; rotating works the same way.
  StartViewTool(*this, TOOL_SCALE_OBJECT, m_nCommandMode, "線・面データを拡大・縮小します。");
}

void CPuxView::SelectRotateObjectTool() {
  StartViewTool(*this, TOOL_ROTATE_OBJECT, m_nCommandMode, "図形データを回転します。");
}

void CPuxView::SelectRotateTextTool() {
  StartViewTool(*this, TOOL_ROTATE_TEXT, m_nCommandMode, "注記データを回転します。");
}

void CPuxView::SelectCircleTool() {
  StartViewTool(*this, TOOL_CIRCLE_RADIUS, m_nCommandMode, "等距離円データを作成します。");
}

void CPuxView::ContinueImageTool() {
  if (!m_pTrack) return;
  // The second stage of the image commands. The mode set when TOOL_IMAGE_SELECT was started
  // decides which tool follows.
  switch (m_nCommandMode) {
    case CM_IMAGE_ROTATE:
      StartViewTool(*this, TOOL_IMAGE_ROTATE, m_nCommandMode, "左ボタンドラッグで回転、右ボタンクリックで終了");
      break;
    case CM_IMAGE_SCALE: {
      CImageAspectDlg dlg(m_nImageAspectMode, this);
      if (dlg.DoModal() == vn::IDOK) {
        // The scale tool reads the constraint when it starts.
        m_nImageAspectMode = dlg.m_nChoice;
        StartViewTool(*this, TOOL_IMAGE_SCALE, m_nCommandMode, "左ドラッグで拡大・縮小、右クリックで終了");
      } else if (PuxData* image = m_doc.GetCurrentImage()) {
        // The two calls end in TOOL_IMAGE_SELECT with CM_IMAGE_SCALE from whichever tool was
        // current. From TOOL_IMAGE_SCALE the first goes to browsing and the second starts picking;
        // from another tool both start picking.
        OnToolCommand(ID_IMAGE_SCALE);
        OnToolCommand(ID_IMAGE_SCALE);
        InvalidateBackgroundInRect(image->GetExtent());
      }
      break;
    }
    case CM_IMAGE_ALIGN_ONE:
    case CM_IMAGE_ALIGN_TWO:
      // Set directly, because the mode is already one of the two align modes and the prompt from
      // the table row still applies.
      m_pTrack->SetTool(TOOL_IMAGE_ALIGN);
      break;
    default:
      break;
  }
}

void CPuxView::RestartImageTool() {
  if (!m_pTrack) return;
  int id = 0;
  if (m_pTrack->GetToolId() == TOOL_IMAGE_SCALE) {
    id = ID_IMAGE_SCALE;
  } else if (m_pTrack->GetToolId() == TOOL_IMAGE_ROTATE) {
    id = ID_IMAGE_ROTATE;
  } else {
    // Other tools are left alone, including TOOL_IMAGE_SELECT, where picking is already under way.
    return;
  }
  // The first returns to the browse tool, the second starts picking an image again.
  OnToolCommand(id);
  OnToolCommand(id);
}

bool CPuxView::AskSelectTarget() {
  // The question is skipped when the setting is off or when there is exactly one plain user layer.
  // The target is then reset to 0, so an earlier choice does not linger.
  if (!GetAppSettings().setSelectLayer || m_doc.CountPlainUserLayers() == 1) {
    m_nSelectTarget = 0;
    return true;
  }
  CAttrSelDlg dlg(m_nSelectTarget, this);
  if (dlg.DoModal() != vn::IDOK) {
    // The command's tool is already running at this point, so cancelling has to replace it.
    SelectBrowseTool();
    return false;
  }
  // Also the choice the dialog is opened with next time.
  m_nSelectTarget = dlg.m_nChoice;
  return true;
}
