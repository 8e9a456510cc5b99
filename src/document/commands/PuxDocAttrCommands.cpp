// The attribute commands of the edit layer: the joined CSV table, the bulk change, charts and
// classification, the search windows and the geotagged photos of point layers. The dialogs they open live
// above the document (AttributeDialogs); a command whose dialog is not installed stays disabled.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/windows/LayerListWindows.h"
#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/imports/DataImporter.h"
#include "document/commands/AttributeDialogs.h"
#include "userlayer/draw/GenTableSearch.h"
#include "document/windows/SearchWindow.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/CommandRouter.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/draw/GenDraw.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/PuxDraw.h"
#include "view/track/GeomKind.h"

namespace {

// The ids under which RegisterAttributeCommands enters its handlers in the router.
// IsAttributeCommandAvailable and SearchDialogFor switch over the same values, so a new command
// that needs a dialog wants a case in the former as well, or it counts as available.
enum AttrCommand : int {
  CMD_JOIN_CSV = 32861,
  CMD_RELEASE_CSV = 32862,
  CMD_CSV_BULK_CHANGE = 32865,
  CMD_CSV_TO_ATTRIBUTES = 32866,
  CMD_SAVE_CSV_SELECTED = 32867,
  CMD_SAVE_CSV_ALL = 32868,
  CMD_DBF_CALC_NUMBER = 32873,
  CMD_DBF_CALC_TEXT = 32874,
  CMD_DBF_BULK_CHANGE = 32875,
  CMD_DBF_TO_ATTRIBUTES = 32876,
  CMD_ATTRIBUTES_TO_DBF = 32877,
  CMD_DBF_FIELD_DEFINITION = 32878,
  CMD_DBF_EXPORT_CSV = 32879,
  CMD_DBF_JOIN_CSV = 32880,
  CMD_DBF_RELEASE_CSV = 32881,
  CMD_CHART = 32891,
  CMD_CHART_CLEAR = 32892,
  CMD_RANK_CLASS = 32893,
  CMD_RANK_UNIQUE = 32894,
  CMD_RANK_CLEAR = 32895,
  CMD_RANK_TO_ATTRIBUTES = 32896,
  CMD_PHOTO_OPEN = 33011,
  CMD_PHOTO_SAVE_MOVED = 33012,
  CMD_PHOTO_EDIT = 33013,
  CMD_PHOTO_NEW = 33014,
  CMD_FIND_STRING = 33052,
  CMD_FIND_NUMBER = 33053,
  CMD_FIND_TABLE_STRING = 33054,
  CMD_FIND_TABLE_NUMBER = 33055,
  CMD_FIND_DATE = 33056,
  CMD_SAVE_SELECTED_ATTRIBUTES = 33058,
  CMD_BULK_CHANGE = 33073,
};

// The two filters of the join: their order is the join key.
constexpr const char* kJoinCsvFilterUtf8 =
    "UserID に関連付け（*.csv, *.txt）|*.csv;*.txt|キーワード に関連付け(*.csv, *.txt)|*.csv;*.txt||";
// Pairs of description and pattern separated by bars, closed by a double bar. The text is held in
// UTF-8 and has to pass through Utf8ToSjis before it goes into a dialog request.
constexpr const char* kAttrCsvFilterUtf8 = "カンマ区切りテキストファイル (*.csv, *.txt)|*.csv;*.txt||";

std::string LayerDisplayName(const PuxData& layer) { return GetFileNameExt(layer.GetPathName().c_str()); }

// The search window a string, numeric or calendar search command shows for the edit layer.
AttributeDialogs::Dialog SearchDialogFor(int command, const PuxData* edit) {
  // Number and date searches have one window whatever the layer is. Only the string search falls
  // through to the choice by layer below.
  switch (command) {
    case CMD_FIND_NUMBER: return AttributeDialogs::SEARCH_NUMBER;
    case CMD_FIND_DATE: return AttributeDialogs::SEARCH_DATE;
    default: break;
  }
  // Geometry is tested before the attribute layout, so an annotation layer gets the text search
  // even if its layout is not 0. With no edit layer both tests fail and the standard string search
  // is the answer.
  if (edit && edit->GetGeomType() == GEOM_TEXT) return AttributeDialogs::SEARCH_TEXT;
  if (edit && edit->GetAttrLayout() != 0) return AttributeDialogs::SEARCH_STRING_ROAD;
  return AttributeDialogs::SEARCH_STRING;
}

}  // namespace

// ---- Registration and availability --------------------------------------------------------------------------

void CPuxDoc::RegisterAttributeCommands(vn::CommandRouter& router) {
  // A command whose dialog is not installed gets no handler, so that the command map greys it.
  auto on = [&](int id, auto handler) {
    // Availability is asked once, at registration. The dialogs and the importer therefore have to
    // be set before this method runs; setting them later adds no handler by itself.
    if (!IsAttributeCommandAvailable(id)) return;
    // The handler is copied into the stored function because the local one ends with this call.
    // The document is captured by pointer, so it must outlive the router's use of these entries.
    router.OnCommand(vn::CmdTarget::Document, id, [this, handler](int command) { handler(*this, command); });
  };
  // Adapts a member function without arguments to the handler signature by dropping the command
  // id. Handlers that need a flag or the id itself are written as lambdas instead.
  auto plain = [](void (CPuxDoc::*f)()) { return [f](CPuxDoc& doc, int) { (doc.*f)(); }; };
  on(CMD_JOIN_CSV, plain(&CPuxDoc::OnJoinCsv));
  on(CMD_RELEASE_CSV, plain(&CPuxDoc::OnReleaseJoinedCsv));
  on(CMD_SAVE_CSV_SELECTED, [](CPuxDoc& doc, int) { doc.OnSaveJoinedCsv(false); });
  on(CMD_SAVE_CSV_ALL, [](CPuxDoc& doc, int) { doc.OnSaveJoinedCsv(true); });
  // The CSV and DBF variants of the bulk change share one handler, as do the two transfers to
  // attributes below; the dialog works on whichever table the edit layer has.
  on(CMD_CSV_BULK_CHANGE, plain(&CPuxDoc::OnJoinedBulkChange));
  on(CMD_DBF_BULK_CHANGE, plain(&CPuxDoc::OnJoinedBulkChange));
  on(CMD_CSV_TO_ATTRIBUTES, plain(&CPuxDoc::OnJoinedToAttributes));
  on(CMD_DBF_TO_ATTRIBUTES, plain(&CPuxDoc::OnJoinedToAttributes));
  on(CMD_DBF_EXPORT_CSV, plain(&CPuxDoc::OnExportSelectedDbfCsv));
  on(CMD_DBF_CALC_NUMBER, [](CPuxDoc& doc, int) { doc.OnDbfFieldCalc(false); });
  on(CMD_DBF_CALC_TEXT, [](CPuxDoc& doc, int) { doc.OnDbfFieldCalc(true); });
  on(CMD_ATTRIBUTES_TO_DBF, plain(&CPuxDoc::OnAttributesToDbf));
  on(CMD_DBF_FIELD_DEFINITION, plain(&CPuxDoc::OnDbfFieldDefinition));
  on(CMD_DBF_JOIN_CSV, plain(&CPuxDoc::OnDbfJoinCsv));
  on(CMD_DBF_RELEASE_CSV, plain(&CPuxDoc::OnDbfReleaseCsv));
  on(CMD_SAVE_SELECTED_ATTRIBUTES, plain(&CPuxDoc::OnSaveSelectedAttributes));
  on(CMD_BULK_CHANGE, plain(&CPuxDoc::OnBulkChange));
  on(CMD_CHART, plain(&CPuxDoc::OnShowChart));
  on(CMD_CHART_CLEAR, plain(&CPuxDoc::OnClearChart));
  on(CMD_RANK_CLASS, [](CPuxDoc& doc, int) { doc.OnClassify(false); });
  on(CMD_RANK_UNIQUE, [](CPuxDoc& doc, int) { doc.OnClassify(true); });
  on(CMD_RANK_CLEAR, plain(&CPuxDoc::OnClearClassification));
  // Copies class styles into the features only while the classification is displayed, which the
  // VDD_RANK flag tells. The layer is looked up again at each call, since the edit layer may have
  // changed since registration.
  on(CMD_RANK_TO_ATTRIBUTES, [](CPuxDoc& doc, int) {
    auto* gen = dynamic_cast<Gen*>(doc.EditLayerOrNull());
    const PuxDraw* draw = gen ? gen->GetDrawer() : nullptr;
    if (!draw || !(draw->GetDisplaySettings().displayFlags & VDD_RANK) || !doc.m_pAttrDialogs) return;
    const int mask = doc.m_pAttrDialogs->RunRankToAttributes(*gen);
    // A mask of 0 is Cancel, and the test order then skips the copy. When the copy itself returns
    // 0, the title, the attribute windows and the map are left as they are.
    if (mask == 0 || gen->CopyRankToAttributes(mask) == 0) return;
    doc.UpdateFrameTitle();
    gen->RefreshAttributeWindows(nullptr);
    doc.RepaintAll();
  });
  on(CMD_PHOTO_OPEN, plain(&CPuxDoc::OnOpenPhotoPoints));
  on(CMD_PHOTO_NEW, [](CPuxDoc& doc, int) { doc.OnPhotoCommand(Gen::PHOTO_WITHOUT_POSITION); });
  on(CMD_PHOTO_SAVE_MOVED, [](CPuxDoc& doc, int) { doc.OnPhotoCommand(Gen::PHOTO_MOVED); });
  on(CMD_PHOTO_EDIT, [](CPuxDoc& doc, int) { doc.OnPhotoCommand(Gen::PHOTO_WITH_POSITION); });
  // One handler serves the three ids and passes the id on, because OnSearchWindow picks the window
  // from it.
  for (int id : {CMD_FIND_STRING, CMD_FIND_NUMBER, CMD_FIND_DATE}) {
    on(id, [](CPuxDoc& doc, int command) { doc.OnSearchWindow(command); });
  }
  // The table searches belong to the edit layer's drawer: one of each per layer.
  for (int id : {CMD_FIND_TABLE_STRING, CMD_FIND_TABLE_NUMBER}) {
    on(id, [](CPuxDoc& doc, int command) {
      PuxData* edit = doc.EditLayerOrNull();
      auto* draw = edit ? dynamic_cast<GenDraw*>(edit->GetDrawer()) : nullptr;
      if (!draw || !doc.m_pAttrDialogs) return;
      const bool numeric = command == CMD_FIND_TABLE_NUMBER;
      // A reference to the drawer's own slot, so the assignment below stores the window there and
      // the next command for this layer finds it again.
      std::unique_ptr<GenTableSearch>& search = draw->TableSearchWindow(numeric);
      // A creation that fails leaves the slot empty, so the command does nothing this time and
      // tries again on its next call.
      if (!search) {
        search = doc.m_pAttrDialogs->CreateTableSearchWindow(
            *edit, numeric ? AttributeDialogs::SEARCH_TABLE_NUMBER : AttributeDialogs::SEARCH_TABLE_STRING);
      }
      if (search) search->Activate();
    });
  }
}

// Maps each command to the dialog it cannot do without. Commands that share a handler share a
// dialog too, and without installed dialogs every one of these answers is false.
bool CPuxDoc::IsAttributeCommandAvailable(int command) const {
  auto offers = [this](AttributeDialogs::Dialog d) { return m_pAttrDialogs && m_pAttrDialogs->Offers(d); };
  switch (command) {
    case CMD_CSV_BULK_CHANGE:
    case CMD_DBF_BULK_CHANGE: return offers(AttributeDialogs::JOINED_BULK_CHANGE);
    case CMD_CSV_TO_ATTRIBUTES:
    case CMD_DBF_TO_ATTRIBUTES: return offers(AttributeDialogs::JOINED_TO_ATTRIBUTES);
    case CMD_DBF_CALC_NUMBER:
    case CMD_DBF_CALC_TEXT: return offers(AttributeDialogs::DBF_FIELD_CALC);
    case CMD_BULK_CHANGE: return offers(AttributeDialogs::BULK_CHANGE);
    case CMD_DBF_FIELD_DEFINITION: return offers(AttributeDialogs::DBF_FIELD_DEFINITION);
    // Joining and releasing are offered together under the one join dialog, so an implementation
    // that offers DBF_JOIN_CSV has to provide RunDbfReleaseCsv as well.
    case CMD_DBF_JOIN_CSV:
    case CMD_DBF_RELEASE_CSV: return offers(AttributeDialogs::DBF_JOIN_CSV);
    case CMD_ATTRIBUTES_TO_DBF: return offers(AttributeDialogs::ATTRIBUTES_TO_DBF);
    case CMD_CHART: return offers(AttributeDialogs::CHART);
    case CMD_RANK_CLASS: return offers(AttributeDialogs::RANK_CLASS);
    case CMD_RANK_UNIQUE: return offers(AttributeDialogs::RANK_UNIQUE);
    case CMD_RANK_TO_ATTRIBUTES: return offers(AttributeDialogs::RANK_TO_ATTRIBUTES);
    // Opening photos needs the importer and a file dialog but none of the attribute dialogs.
    case CMD_PHOTO_OPEN: return m_pImporter != nullptr;
    case CMD_PHOTO_NEW:
    case CMD_PHOTO_SAVE_MOVED: return offers(AttributeDialogs::PHOTO_LIST);
    case CMD_PHOTO_EDIT: return offers(AttributeDialogs::PHOTO_EDIT);
    // The string search shows the window that suits the edit layer; it is there once the standard one
    // is, and a layer whose own window is not installed opens nothing.
    case CMD_FIND_STRING: return offers(AttributeDialogs::SEARCH_STRING);
    case CMD_FIND_NUMBER: return offers(AttributeDialogs::SEARCH_NUMBER);
    case CMD_FIND_DATE: return offers(AttributeDialogs::SEARCH_DATE);
    case CMD_FIND_TABLE_STRING: return offers(AttributeDialogs::SEARCH_TABLE_STRING);
    case CMD_FIND_TABLE_NUMBER: return offers(AttributeDialogs::SEARCH_TABLE_NUMBER);
    // What is left needs no installed dialog, such as joining or saving a CSV file and clearing a
    // chart. An unknown id also ends up here and counts as available.
    default: return true;
  }
}

// ---- Joined CSV table ---------------------------------------------------------------------------------------

// After the joined table was replaced or released: its windows closed, the chart and classification
// reset and switched off, the map redrawn when one of them was shown.
void CPuxDoc::ResetDrawerForJoinedTable(PuxData* layer) {
  // A layer without a drawer has no windows, chart or classes to reset, so there is nothing to do.
  PuxDraw* draw = layer->GetDrawer();
  if (!draw) return;
  draw->CloseJoinedWindows();
  if (m_pListWindows) m_pListWindows->JoinedTableReleased(*layer);
  draw->SetChartSettings(GraphStyle{});
  draw->ResetRankSettings();
  // Both results are taken before they are combined. Written as one condition, a chart that was
  // shown would short-circuit the test and leave the classification switched on.
  const bool chartWasShown = draw->ClearChart();
  const bool classesWereShown = draw->ClearRank();
  if (chartWasShown || classesWereShown) RepaintAll();
}

// "結合": asks, offers to save the old table, then joins the chosen CSV file by UserID or keyword; a file
// that matches no feature is reported and released again.
void CPuxDoc::OnJoinCsv() {
  // Each step that can be cancelled comes before the old table is touched: the question, the offer
  // to save and the file dialog. Leaving at any of them keeps the present join intact.
  auto* gen = dynamic_cast<Gen*>(EditLayerOrNull());
  if (!gen) return;
  const std::string question =
      FormatMessageText("結合するレイヤは ［ %s ］です。\n\n続行しますか？"_sj, LayerDisplayName(*gen).c_str());
  if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONWARNING) != vn::IDYES) return;
  if (!QuerySaveJoinedCsv(gen)) return;

  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = "表データの選択（UserID（整数）／キーワード（文字列） ←→ CSV１列目）"_sj;
  request.filter = vn::Utf8ToSjis(kJoinCsvFilterUtf8);
  request.initialFolder = GetDataFolder(DF_CSV);
  // Filter indexes count from 1 in the order of kJoinCsvFilterUtf8, so 1 is UserID and 2 is
  // keyword. The dialog opens on the key the layer used last, and the index that comes back
  // decides the new key.
  request.filterIndex = gen->GetJoinedKey() == JOIN_BY_KEYWORD ? 2 : 1;
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  const std::string& path = chosen.paths.front();

  // The old table goes first, then the key is set, and only then is the file loaded, since the key
  // says what the first CSV column is matched against.
  gen->ReleaseJoinedTable();
  gen->SetJoinedKey(chosen.filterIndex == 2 ? JOIN_BY_KEYWORD : JOIN_BY_USERID);
  {
    // The block ends the wait cursor before the warning below can open a message box.
    DocWaitCursor wait(m_pHooks);
    gen->LoadJoinedCsv(path.c_str());
  }
  // Runs whether or not the new table matches, because the windows, chart and classes built on the
  // old table are stale in both cases.
  ResetDrawerForJoinedTable(gen);
  if (gen->HasJoinedMatch()) {
    // The settings were just reset against the new table; anything the drawer still holds for
    // classes and charts has to be worked out again.
    if (PuxDraw* draw = gen->GetDrawer()) draw->InvalidateRankAndChart();
  } else {
    ShowWarning("表データ［ %s ］には、\nレイヤ［ %s ］と結合するデータがありませんでした。"_sj, path.c_str(),
                LayerDisplayName(*gen).c_str());
    gen->ReleaseJoinedTable();
  }
  // The folder is remembered even when the file matched nothing, so the next attempt starts where
  // the user was looking.
  SetDataFolder(DF_CSV, GetFileFolder(path.c_str()));
}

void CPuxDoc::OnReleaseJoinedCsv() {
  auto* gen = dynamic_cast<Gen*>(EditLayerOrNull());
  // A count of 0 or less means that no table is joined, and the command ends without asking
  // anything.
  if (!gen || gen->GetJoinedRecordCount() <= 0) return;
  // False stops the release with the table still joined, so unsaved rows are not dropped against
  // the user's answer.
  if (!QuerySaveJoinedCsv(gen)) return;
  gen->ReleaseJoinedTable();
  ResetDrawerForJoinedTable(gen);
}

// `wholeTable` is false for the command that saves the selected rows and true for the one that
// saves all of them. A read-only layer gets a warning instead of a silent return, as the menu
// state is not the only way to learn why nothing was saved.
void CPuxDoc::OnSaveJoinedCsv(bool wholeTable) {
  PuxData* edit = EditLayerOrNull();
  if (!edit || edit->GetJoinedRecordCount() <= 0) return;
  if (edit->IsReadOnly()) {
    ShowWarning("%s", "読み取り専用レイヤは保存できません。"_sj);
    return;
  }
  SaveJoinedCsvAs(edit, wholeTable);
}

// Serves both the CSV and the DBF command. The dialog changes the rows itself under its own undo
// group, so what remains here after OK is to refresh the title, the selected features and the open
// attribute windows.
void CPuxDoc::OnJoinedBulkChange() {
  PuxData* edit = EditLayerOrNull();
  if (!edit || edit->GetJoinedRecordCount() <= 0 || !m_pAttrDialogs) return;
  if (!m_pAttrDialogs->RunJoinedBulkChange(*edit)) return;
  UpdateFrameTitle();
  edit->RedrawSelection(nullptr);
  edit->RefreshAttributeWindows(nullptr);
}

void CPuxDoc::OnJoinedToAttributes() {
  PuxData* edit = EditLayerOrNull();
  if (!edit || edit->GetJoinedRecordCount() <= 0 || !m_pAttrDialogs) return;
  if (!m_pAttrDialogs->RunJoinedToAttributes(*edit)) return;
  UpdateFrameTitle();
  // The features' own attributes have changed, and they can affect how the layer is drawn, so its
  // whole extent is invalidated and not just the selection.
  if (m_pHooks) m_pHooks->InvalidateLayerExtent(edit);
}

void CPuxDoc::OnExportSelectedDbfCsv() {
  // Only a GenEx layer can take part; for any other kind of layer the cast gives null and the
  // command ends.
  auto* ex = dynamic_cast<GenEx*>(EditLayerOrNull());
  if (!ex || !ex->HasSelection()) return;
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.overwritePrompt = true;
  request.title = "CSVファイル書き出し"_sj;
  // The suffix keeps the suggestion apart from the layer's own base name: a base name of roads
  // gives roads_1.csv.
  request.defaultName = GetFileBaseName(ex->GetPathName().c_str()) + "_1.csv";
  request.defaultExt = "csv";
  request.filter = vn::Utf8ToSjis(kAttrCsvFilterUtf8);
  request.initialFolder = GetDataFolder(DF_GEN);
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  const std::string& path = chosen.paths.front();
  const FileResult result = ex->ExportSelectedDbfCsv(path.c_str());
  // The export reports through its result code and shows nothing itself here, so a failure has to
  // be passed on to the user at this point.
  if (result != FR_SUCCESS) ShowFileError(result, path.c_str());
}

// `stringMode` selects the text form of the calculation, false the numeric one. The values are
// already computed when the dialog returns true, so only display work follows, and Cancel leaves
// title, map and windows alone.
void CPuxDoc::OnDbfFieldCalc(bool stringMode) {
  PuxData* edit = EditLayerOrNull();
  if (!edit || !m_pAttrDialogs) return;
  if (!m_pAttrDialogs->RunDbfFieldCalc(*edit, stringMode)) return;
  UpdateFrameTitle();
  if (m_pHooks) m_pHooks->InvalidateLayerExtent(edit);
  edit->RefreshAttributeWindows(nullptr);
}

// The DBF's record layout changes with these three: undo groups recorded under the old layout would write
// rows of the wrong shape, so each refuses while the layer has any.
bool CPuxDoc::RefuseLayoutChangeWhileEdited(const PuxData& layer, const char* action) {
  // Returns true when the caller has to stop. The warning is shown here, with `action` filled into
  // its text, so callers just return.
  if (layer.GetUndoCount() <= 0) return false;
  ShowWarning("このレイヤは編集されています。\nファイルを保存してから、%sを行ってください。\n"_sj, action);
  return true;
}

void CPuxDoc::OnDbfFieldDefinition() {
  auto* ex = dynamic_cast<GenEx*>(EditLayerOrNull());
  if (!ex || ex->IsReadOnly() || !m_pAttrDialogs) return;
  if (RefuseLayoutChangeWhileEdited(*ex, "DBFのフィールド定義"_sj)) return;
  // Gets one entry per new field, naming the field it came from. For example {2, 0, -1} says that
  // new field 0 was field 2, new field 1 was field 0 and the last one was added; former field 1
  // appears nowhere and is gone.
  std::vector<int> sources;
  if (!m_pAttrDialogs->RunDbfFieldDefinition(*ex, sources)) return;
  // The change is counted by hand before the title is refreshed, so that the title is built from
  // the raised count.
  ex->SetModifiedCount(ex->GetModifiedCount() + 1);
  UpdateFrameTitle();
  // The mapping lets the list windows carry their columns over to the new order. The CSV join and
  // release below have no mapping and pass null.
  if (m_pListWindows) m_pListWindows->FieldsChanged(*ex, &sources);
  ex->RefreshAttributeWindows(nullptr);
}

void CPuxDoc::OnDbfJoinCsv() {
  auto* ex = dynamic_cast<GenEx*>(EditLayerOrNull());
  if (!ex || ex->IsReadOnly() || !m_pAttrDialogs) return;
  if (RefuseLayoutChangeWhileEdited(*ex, "CSVファイルの結合"_sj)) return;
  if (!m_pAttrDialogs->RunDbfJoinCsv(*ex)) return;
  // The fields have changed by now, so the list windows are told before the attribute windows are
  // refreshed from the new layout.
  if (m_pListWindows) m_pListWindows->FieldsChanged(*ex, nullptr);
  ex->RefreshAttributeWindows(nullptr);
}

void CPuxDoc::OnDbfReleaseCsv() {
  auto* ex = dynamic_cast<GenEx*>(EditLayerOrNull());
  // Without joined fields there is no file to offer, so the dialog is not opened.
  if (!ex || !ex->Table().HasJoinedFields() || !m_pAttrDialogs) return;
  if (RefuseLayoutChangeWhileEdited(*ex, "CSVファイルの結合解除"_sj)) return;
  // The dialog answers with indexes into this list, so it must not be reordered or shortened until
  // the loop below is done.
  std::vector<std::string> paths;
  ex->Table().GetJoinedFileNames(paths);
  std::vector<int> chosen;
  if (!m_pAttrDialogs->RunDbfReleaseCsv(paths, chosen)) return;
  bool removed = false;
  for (int k : chosen) {
    // The removal stands to the left of the `||` so that it runs for each chosen file; with
    // `removed` first, files after the first success would be skipped. For paths of size 3, chosen
    // values 0 and 2 are handled and a 3 or -1 is ignored.
    if (k >= 0 && k < static_cast<int>(paths.size())) removed = ex->Table().RemoveJoinedFields(paths[static_cast<std::size_t>(k)].c_str()) || removed;
  }
  // If no file gave up any fields the layout is unchanged, and the windows need no notice.
  if (!removed) return;
  if (m_pListWindows) m_pListWindows->FieldsChanged(*ex, nullptr);
  ex->RefreshAttributeWindows(nullptr);
}

// Unlike the three layout commands above, this one does not refuse while undo groups exist, as it
// copies values into DBF fields.
void CPuxDoc::OnAttributesToDbf() {
  auto* ex = dynamic_cast<GenEx*>(EditLayerOrNull());
  if (!ex || ex->IsReadOnly() || !m_pAttrDialogs) return;
  if (!m_pAttrDialogs->RunAttributesToDbf(*ex)) return;
  UpdateFrameTitle();
  if (m_pHooks) m_pHooks->InvalidateLayerExtent(ex);
}

// ---- Attribute list, bulk change ----------------------------------------------------------------------------

void CPuxDoc::OnSaveSelectedAttributes() {
  // Needs a selection, since the command is about selected or found features. It proposes neither
  // a folder nor a file name, only the csv extension.
  auto* gen = dynamic_cast<Gen*>(EditLayerOrNull());
  if (!gen || !gen->HasSelection()) return;
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.overwritePrompt = true;
  request.title = "選択・検索した属性情報を保存"_sj;
  request.defaultExt = "csv";
  request.filter = vn::Utf8ToSjis(kAttrCsvFilterUtf8);
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  gen->WriteAttributeCsv(chosen.paths.front().c_str(), 0, true);
}

// Changes the selected features and then drops the selection. The reset comes before the attribute
// windows are refreshed, so that these show the state without it.
void CPuxDoc::OnBulkChange() {
  PuxData* edit = EditLayerOrNull();
  if (!edit || !edit->HasSelection() || !m_pAttrDialogs) return;
  using Form = AttributeDialogs::BulkForm;
  const int geometry = edit->GetGeomType();
  // Polygon and annotation layers have forms of their own; every other geometry, points and lines
  // included, takes the common form.
  const Form form = geometry == GEOM_POLYGON ? Form::Polygon : geometry == GEOM_TEXT ? Form::Annotation : Form::PointOrLine;
  if (!m_pAttrDialogs->RunBulkChange(*edit, form)) return;
  UpdateFrameTitle();
  edit->ResetSelection();
  edit->RefreshAttributeWindows(nullptr);
  RepaintAll();
}

// ---- Charts and classification ------------------------------------------------------------------------------

void CPuxDoc::OnShowChart() {
  // Opening the dialog gives no result, so nothing is refreshed here; the dialog has to see to the
  // effects of its settings itself.
  PuxData* edit = EditLayerOrNull();
  if (!edit || !m_pAttrDialogs) return;
  m_pAttrDialogs->OpenChartDialog(*edit);
}

void CPuxDoc::OnClearChart() {
  PuxData* edit = EditLayerOrNull();
  PuxDraw* draw = edit ? edit->GetDrawer() : nullptr;
  // ClearChart tells whether a chart was shown, so the map is redrawn only when something
  // disappears from it. OnClearClassification works the same way with ClearRank.
  if (draw && draw->ClearChart()) RepaintAll();
}

void CPuxDoc::OnClassify(bool unique) {
  PuxData* edit = EditLayerOrNull();
  PuxDraw* draw = edit ? edit->GetDrawer() : nullptr;
  if (!draw || !m_pAttrDialogs) return;
  // The record must exist before the dialog opens, because OpenRankDialog counts on it. It is made
  // here for both forms, class breaks and unique values.
  draw->CreateRankSettings();
  m_pAttrDialogs->OpenRankDialog(*edit, unique);
}

void CPuxDoc::OnClearClassification() {
  PuxData* edit = EditLayerOrNull();
  PuxDraw* draw = edit ? edit->GetDrawer() : nullptr;
  if (draw && draw->ClearRank()) RepaintAll();
}

// ---- Search windows -----------------------------------------------------------------------------------------

void CPuxDoc::OnSearchWindow(int command) {
  if (!EditLayerOrNull() || !m_pAttrDialogs) return;
  const AttributeDialogs::Dialog which = SearchDialogFor(command, EditLayerOrNull());
  // Asked again for the window actually chosen. The string command was registered on the strength
  // of the standard search alone, so the road or annotation window may still be missing.
  if (!m_pAttrDialogs->Offers(which)) return;
  ToolWindow* window = nullptr;
  // Fills an empty slot or reuses the window in it, and leaves the result in `window`. It is
  // generic because each slot holds its own window type, which is read from the slot and used for
  // the checked cast.
  auto ensure = [&](auto& slot) {
    using Window = typename std::remove_reference_t<decltype(slot)>::element_type;
    if (!slot) {
      std::unique_ptr<ToolWindow> made = m_pAttrDialogs->CreateSearchWindow(which);
      auto* typed = dynamic_cast<Window*>(made.get());
      // A window of another type is no window of this slot: it is dropped, as a failed creation is.
      if (!typed) return;
      // Ownership moves from the base pointer to the typed slot. Without the release both pointers
      // would delete the same window.
      made.release();
      slot.reset(typed);
    }
    window = slot.get();
  };
  switch (which) {
    case AttributeDialogs::SEARCH_STRING: ensure(m_windows.findAttr); break;
    case AttributeDialogs::SEARCH_STRING_ROAD: ensure(m_windows.findAttr2); break;
    case AttributeDialogs::SEARCH_TEXT: ensure(m_windows.findAttrTxt); break;
    case AttributeDialogs::SEARCH_NUMBER: ensure(m_windows.findAttrNum); break;
    case AttributeDialogs::SEARCH_DATE: ensure(m_windows.findDate); break;
    default: break;
  }
  // Still null when the creation failed or gave a window of another type; the slot then stays
  // empty for the next try.
  if (!window) return;
  // The window lives on in its slot while the edit layer changes, so the title is brought up to
  // date each time it is shown.
  if (auto* search = dynamic_cast<SearchWindow*>(window)) search->RefreshTitle();
  window->ActivateOrShow();
}

// ---- Geotagged photos ---------------------------------------------------------------------------------------

void CPuxDoc::OnOpenPhotoPoints() {
  if (!m_pImporter) return;
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  // Several photos can be chosen at once, and all the paths go to the importer in one call.
  request.multiSelect = true;
  request.title = "Exifファイルの選択"_sj;
  request.filter = "Exifファイル (*.jpg)|*.jpg;*.jpeg||"_sj;
  request.initialFolder = GetDataFolder(DF_CAMERA);
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  m_pImporter->ImportPhotoPoints(chosen.paths);
}

void CPuxDoc::OnPhotoCommand(int mode) {
  auto* gen = dynamic_cast<Gen*>(EditLayerOrNull());
  if (!gen || gen->GetGeomType() != GEOM_POINT || !m_pAttrDialogs) return;
  // Stays empty when there is no importer. FindPhotoPoint gets it either way and has to cope with
  // a reader that cannot be called.
  Gen::PhotoPositionReader read;
  if (m_pImporter) {
    read = [this](const std::string& path, MapPoint& lonLat) { return m_pImporter->ReadPhotoLonLat(path.c_str(), lonLat); };
  }
  // Looks for at least one matching photo first, so that the user gets a message fitting the mode
  // instead of an empty list.
  if (!gen->FindPhotoPoint(mode, read)) {
    const char* text = mode == Gen::PHOTO_WITHOUT_POSITION ? "新規作成の対象となるJPEGファイルはありません。"_sj
                       : mode == Gen::PHOTO_MOVED         ? "位置を変更した位置情報付きJPEGファイルはありません。"_sj
                                                           : "編集の対象となる位置情報付きJPEGファイルはありません。"_sj;
    ShowWarning("%s", text);
    return;
  }
  // Photos that already have a position go to the edit list. The other two modes share the photo
  // list, which tells them apart by the mode value.
  if (mode == Gen::PHOTO_WITH_POSITION) {
    m_pAttrDialogs->RunPhotoEdit(*gen);
  } else {
    m_pAttrDialogs->RunPhotoList(*gen, mode);
  }
}
