// The document's command map: the enable, check and text rules of every row of the map, read while the
// program is idle, and the handlers of the Edit and Tools commands that live nowhere else.
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/files/FilesUi.h"
#include "geodesy/MeasureSettings.h"
#include "document/windows/ToolWindow.h"
#include "document/windows/LayerWindow.h"
#include "document/windows/LayerListWindows.h"
#include "document/windows/SearchWindow.h"
#include "layer/PuxData.h"
#include "layer/PuxUndo.h"
#include "platform/Clipboard.h"
#include "platform/Sjis.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "resources/DocCommandTable.h"
#include "resources/ResourceIds.h"
#include "styling/RankStyle.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/draw/GenDraw.h"
#include "util/PathUtil.h"
#include "view/PuxDraw.h"
#include "view/track/GeomKind.h"

namespace {

// Empty slots in the list are passed over, and a callout that exists but is hidden does not count.
bool AnyCalloutVisible(const std::vector<CalloutPtr>& callouts) {
  for (const CalloutPtr& c : callouts) {
    if (c && c->IsVisibleWindow()) return true;
  }
  return false;
}

}  // namespace

// The enable and check state (and for undo and redo the text) of a row of the command map, read from the
// document's state only.
void CPuxDoc::EvaluateCommandRow(const res::DocCommand& row, vn::CCmdUI& ui) const {
  using res::EnableRule;
  // The facts that several rules need are worked out once here. With no edit layer, `writable`,
  // `selection` and `standard` are false and the geometry is GEOM_NONE, so rules built on them
  // need no null test of their own.
  const PuxData* edit = EditLayerOrNull();
  const bool open = edit != nullptr;
  const bool writable = open && !edit->IsReadOnly();
  const bool selection = open && edit->HasSelection();
  const bool custom = EditLayerHasCustomFields();
  const bool standard = open && edit->GetAttrLayout() == 0;
  const int geometry = open ? edit->GetGeomType() : GEOM_NONE;
  const bool annotation = geometry == GEOM_TEXT;
  const bool joined = !EditLayerHasNoJoinedTable();
  const bool dbf = IsEditLayerDbfBacked();
  bool on = true;
  // The rules that read `edit` directly do so only behind `open`, `writable` or `selection`, which
  // are true only when a layer exists. Keep that order in the conditions when adding a rule.
  switch (row.enable) {
    case EnableRule::NoRule:
    case EnableRule::Always: on = true; break;
    case EnableRule::UserLayer: on = open; break;
    case EnableRule::UserLayerWritable: on = writable; break;
    case EnableRule::ExportableLayer: on = open && edit->GetKind() != LK_VNT_V3 && !annotation; break;
    case EnableRule::Undo:
    case EnableRule::Redo: {
      // Undo and redo differ only in the log they read. The menu text is set even when the log is
      // null or has no groups, so an old step name does not stay in a greyed entry.
      const bool redo = row.enable == EnableRule::Redo;
      const PuxUndo* log = open ? (redo ? edit->GetRedoLog() : edit->GetUndoLog()) : nullptr;
      ui.SetText(UndoMenuText(log, redo));
      on = log && log->GetGroupCount() > 0;
      break;
    }
    case EnableRule::SelectionNoCustom: on = selection && !custom; break;
    case EnableRule::SelectionCopyable: on = selection && edit->GetKind() != LK_VNT_V3 && !custom; break;
    case EnableRule::Paste: {
      // A format of 0 stands for a layer that cannot take a paste: none open, read-only or with
      // custom fields. The clipboard is then not asked at all.
      const unsigned format = writable && !custom ? edit->GetClipboardFormat() : 0;
      on = format != 0 && vn::IsClipboardFormatAvailable(format);
      break;
    }
    case EnableRule::WritableNotAnnotation: on = writable && !annotation; break;
    case EnableRule::SelectionWritableNoCustom: on = selection && writable && !custom; break;
    case EnableRule::WritableLineOrPolygon: on = writable && (geometry == GEOM_LINE || geometry == GEOM_POLYGON); break;
    case EnableRule::UserLayerNoCustom: on = open && !custom; break;
    case EnableRule::NotEmpty: on = !IsEditLayerEmpty(); break;
    case EnableRule::AnySelection: on = AnyUserLayerHasSelection(); break;
    case EnableRule::Selection: on = selection; break;
    case EnableRule::AnyLocked: on = AnyUserLayerHasLocked(); break;
    case EnableRule::NoCustomNotAnnotation: on = open && !custom && !annotation; break;
    case EnableRule::StandardNotAnnotation: on = standard && !annotation; break;
    case EnableRule::NotAnnotationLayer: on = open && !annotation; break;
    case EnableRule::Groupable:
      // One loaded layer of any of these kinds is enough, with or without an edit layer.
      on = !m_userLayers.empty() || !m_dxfLayers.empty() || !m_shpLayers[0].empty() || !m_shpLayers[1].empty() ||
           !m_shpLayers[2].empty() || !m_imgNrm.empty() || !m_imgMap.empty();
      break;
    case EnableRule::SelectionStandard: on = selection && standard; break;
    case EnableRule::AnyPolygonLayer: on = AnyPolygonUserLayer(); break;
    case EnableRule::JoinedTable: on = joined; break;
    case EnableRule::JoinedWritableSelection: on = joined && writable && selection; break;
    // Annotation layers take no copies into their attributes.
    case EnableRule::JoinedWritableStandard: on = joined && writable && standard && !annotation; break;
    case EnableRule::JoinedWritable: on = joined && writable; break;
    case EnableRule::DbfWritable: on = dbf && writable; break;
    case EnableRule::DbfSelection: on = dbf && selection; break;
    case EnableRule::DbfCsvJoined: {
      // The cast is tried only for a DBF-backed layer, and a null result simply disables the row.
      const auto* ex = dbf ? dynamic_cast<const GenEx*>(edit) : nullptr;
      on = ex && ex->Table().HasJoinedFields();
      break;
    }
    case EnableRule::ChartsShown: on = IsEditLayerChartShown(); break;
    case EnableRule::ClassificationShown: on = IsEditLayerClassified(); break;
    case EnableRule::BackgroundVectors: on = !HasNoBackgroundVectors(); break;
    case EnableRule::BackgroundImages: on = !AreImageListsEmpty(); break;
    case EnableRule::ElevationMeshes: on = !AreDemHandlersEmpty(); break;
    case EnableRule::SavableBackground: on = !AreKbnSetsEmpty() || !AreDemHandlersEmpty(); break;
    case EnableRule::MovedImages: on = CountMovedImages() > 0; break;
    // Also on when no layer is open, which is what separates it from PlainPoints below; that one
    // needs an existing point layer without custom fields.
    case EnableRule::NoLayerOrPlainPoints: on = !open || (geometry == GEOM_POINT && !custom); break;
    case EnableRule::PlainPoints: on = geometry == GEOM_POINT && !custom; break;
    case EnableRule::NotEmptyNoCustom: on = !IsEditLayerEmpty() && !custom; break;
    case EnableRule::AnyCalloutOrAttributeWindow: {
      // Callouts are looked at first, then the layers until one shows a window. Groups and layers
      // without a drawer are skipped, so the drawer is never read through a null pointer.
      on = AnyCalloutVisible(m_windows.callouts);
      for (const PuxData* layer : m_userLayers) {
        if (on) break;
        on = !layer->IsGroup() && layer->GetDrawer() && layer->GetDrawer()->IsAnyLayerWindowVisible();
      }
      break;
    }
    case EnableRule::UserLayerList: on = !m_userLayers.empty(); break;
    case EnableRule::TwoUserLayers: on = m_userLayers.size() >= 2; break;
    case EnableRule::TileSetShown: on = !NoTileSetShown(); break;
  }
  // Has to come before the check rules, since each of those returns from the method directly.
  ui.Enable(on);

  using res::CheckRule;
  // Null unless the edit layer is classified, and reading the drawer relies on that answer
  // implying both a layer and its drawer. The two classification rules below test the pointer
  // before they read the method.
  const RankStyle* rank = IsEditLayerClassified() ? edit->GetDrawer()->GetRankSettings() : nullptr;
  switch (row.check) {
    // Rows without a check rule return without calling SetCheck, so no check state is forced on
    // them.
    case CheckRule::None: return;
    case CheckRule::LayerDisplayWindow: ui.SetCheck(IsWindowShown(m_windows.layerDisp.get())); return;
    case CheckRule::SnapWindow: ui.SetCheck(IsWindowShown(m_windows.layerSnap.get())); return;
    case CheckRule::ReadOnlyWindow: ui.SetCheck(IsWindowShown(m_windows.layerSet.get())); return;
    case CheckRule::StringSearch:
      // One menu command stands for three windows, because SearchDialogFor picks among them by the
      // edit layer. The check is set if any is shown, even one opened for an earlier layer.
      ui.SetCheck(IsWindowShown(m_windows.findAttr.get()) || IsWindowShown(m_windows.findAttr2.get()) ||
                  IsWindowShown(m_windows.findAttrTxt.get()));
      return;
    case CheckRule::NumericSearch: ui.SetCheck(IsWindowShown(m_windows.findAttrNum.get())); return;
    case CheckRule::CalendarSearch: ui.SetCheck(IsWindowShown(m_windows.findDate.get())); return;
    case CheckRule::ChartsShown: ui.SetCheck(IsEditLayerChartShown()); return;
    // While a classification is shown exactly one of these two is checked: class breaks for that
    // method, unique values for any other. Without a classification neither is.
    case CheckRule::ClassBreaks: ui.SetCheck(rank && rank->method == RANK_CLASS_BREAKS); return;
    case CheckRule::UniqueValues: ui.SetCheck(rank && rank->method != RANK_CLASS_BREAKS); return;
    case CheckRule::TitleList: ui.SetCheck(m_windows.titleList && m_windows.titleList->IsVisible()); return;
    case CheckRule::LegendList: ui.SetCheck(m_windows.legendList && m_windows.legendList->IsVisible()); return;
    case CheckRule::LinkMenuList: ui.SetCheck(m_windows.linkMenuList && m_windows.linkMenuList->IsVisible()); return;
    case CheckRule::DownloadWindow: ui.SetCheck(IsWindowShown(m_windows.webDownload.get())); return;
    case CheckRule::JoinedStringSearch:
    case CheckRule::JoinedNumericSearch: {
      // Reads the drawer's slot without filling it, so asking for the check state never creates a
      // window.
      auto* draw = edit ? dynamic_cast<GenDraw*>(edit->GetDrawer()) : nullptr;
      const bool numeric = row.check == CheckRule::JoinedNumericSearch;
      const GenTableSearch* search = draw ? draw->TableSearchWindow(numeric).get() : nullptr;
      ui.SetCheck(search && search->IsVisible());
      return;
    }
    case CheckRule::AttributeList:
    case CheckRule::ResultList: {
      const auto window =
          row.check == CheckRule::AttributeList ? LayerListWindows::ATTRIBUTE_LIST : LayerListWindows::RESULT_LIST;
      // Asked for the edit layer in particular, so the check follows when another layer becomes
      // the edit layer. The card windows below work the same way.
      ui.SetCheck(edit && m_pListWindows && m_pListWindows->IsShown(*edit, window));
      return;
    }
    case CheckRule::AttributeCard:
    case CheckRule::JoinedCard: {
      const auto window =
          row.check == CheckRule::AttributeCard ? LayerListWindows::ATTRIBUTE_CARD : LayerListWindows::TABLE_CARD;
      ui.SetCheck(edit && m_pListWindows && m_pListWindows->IsShown(*edit, window));
      return;
    }
    // The layer's other windows (joined tables, coordinates) are not told to the document yet: no check
    // until they are.
    case CheckRule::CoordinateList:
    case CheckRule::JoinedList:
      ui.SetCheck(false);
      return;
  }
}

void CPuxDoc::RegisterCommandMap(vn::CommandRouter& router) {
  using vn::CmdTarget;
  // These handlers are entered without an availability test, unlike the attribute commands; each
  // handler checks its own conditions when called.
  router.OnCommand(CmdTarget::Document, res::ID_COPY_TO_NEW_LAYER, [this](int) { OnCopyToNewLayer(); });
  router.OnCommand(CmdTarget::Document, res::ID_CLOSE_ALL_INFO, [this](int) { OnCloseAllInfoWindows(); });
  router.OnCommand(CmdTarget::Document, res::ID_DIVIDE_LAYER, [this](int) { OnDivideLayerByAttribute(); });
  router.OnCommand(CmdTarget::Document, res::ID_MOVE_TO_LAYER, [this](int) { OnMoveSelectionToLayer(); });
  router.OnCommand(CmdTarget::Document, res::ID_LINK_APP_PATH, [this](int) { OnPescoriaPathSetting(); });
  router.OnCommand(CmdTarget::Document, res::ID_WEB_DOWNLOAD, [this](int) { OnWebDownload(); });
  RegisterDecorationListCommands(router);
  RegisterDecorationCommands(router);
  std::size_t count = 0;
  const res::DocCommand* rows = res::DocCommands(count);
  // Every row of the table gets its update rule here, including rows whose handlers are registered
  // elsewhere, such as the attribute commands.
  for (std::size_t i = 0; i < count; ++i) RegisterCommandUpdate(router, rows[i].id);
}

void CPuxDoc::RegisterCommandUpdate(vn::CommandRouter& router, int id) {
  const res::DocCommand* row = res::FindDocCommand(id);
  // An id that is not in the table, or a row marked NoRule, gets no update handler, so this class
  // does not set its state.
  if (!row || row->enable == res::EnableRule::NoRule) return;
  // The row is captured by pointer and read at each update, so the table entry has to stay in
  // place as long as the router holds the handler.
  router.OnUpdate(vn::CmdTarget::Document, id, [this, row](vn::CCmdUI& ui) {
    // The rule is applied first and the handler test after it, so a missing handler wins over an
    // enabled state. The test runs at each update, so handlers may be registered before or after
    // this call. An attribute command without its dialog is greyed this way even when its rule
    // allows it.
    EvaluateCommandRow(*row, ui);
    // A command whose handler is not there yet stays visible and greyed.
    if (ui.m_pRouter && !ui.m_pRouter->HasHandler(row->id)) ui.Enable(false);
  });
}

void CPuxDoc::OnCopyToNewLayer() {
  PuxData* edit = EditLayerOrNull();
  // Repeats the conditions of the menu rule, so a call that does not come through an enabled menu
  // entry ends quietly too.
  if (!edit || EditLayerHasCustomFields() || !edit->HasSelection()) return;
  std::string name;
  // Fills in `name` and returns false on Cancel, in which case no layer is made. Without view
  // hooks the dialog gets a null parent.
  if (!FilesUi::Get().AskCopyLayerName(*this, *edit, name, m_pHooks ? m_pHooks->GetMainWindow() : nullptr)) return;
  CopyToNewUserLayer(edit, name.c_str());
}

void CPuxDoc::OnDivideLayerByAttribute() {
  // An empty layer has nothing to divide, so the dialog is not opened. The division itself is
  // carried out by the dialog, which gets the whole document.
  if (IsEditLayerEmpty()) return;
  FilesUi::Get().RunLayerDivision(*this, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
}

void CPuxDoc::OnMoveSelectionToLayer() {
  // Asks the document and not the layer, so there is no pointer to test here. The move is then
  // left to the dialog, as the division is.
  if (!EditLayerHasSelection()) return;
  FilesUi::Get().RunLayerMove(*this, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
}

