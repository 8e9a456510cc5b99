// The document's part of the frame: the edit-layer selector and the three drop-down buttons of the
// standard toolbar.
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/files/FilesUi.h"
#include "document/windows/SearchWindow.h"
#include "layer/PuxData.h"
#include "platform/CommandRouter.h"
#include "platform/PopupMenu.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "styling/RankStyle.h"
#include "util/MenuLoad.h"
#include "view/PuxDraw.h"

namespace {

// An id the loaded popup lacks is skipped without a word, so a builder may name an entry that the
// resource does not hold. Passing false clears the check.
void CheckPopupItem(vn::PopupMenu& menu, int id, bool on) {
  if (vn::PopupItem* item = menu.Find(id)) item->checked = on;
}

// Works one way: nothing here enables an entry again. That is enough because each builder loads a
// fresh menu before it grays anything.
void GrayPopupItem(vn::PopupMenu& menu, int id) {
  if (vn::PopupItem* item = menu.Find(id)) item->grayed = true;
}

void RenamePopupItem(vn::PopupMenu& menu, int id, const char* sjis) {
  if (vn::PopupItem* item = menu.Find(id)) item->text = sjis;
}

}  // namespace

bool CPuxDoc::OnNewDocument() { return true; }

// One command with two effects: it takes over the layer picked in the selector, or puts the focus
// into the selector when the hooks report no selection from it.
void CPuxDoc::OnEditLayerCombo() {
  if (!m_pHooks) return;
  PuxData* chosen = nullptr;
  if (m_pHooks->GetFocusedLayerComboSelection(chosen)) {
    // The entry may still name a layer that was closed since the selector was filled.
    if (chosen && OwnsLayer(chosen) && !chosen->IsGroup()) SwitchEditLayer(chosen);
    // Once the hooks have reported a selection the command ends here, even if the entry was null,
    // gone or a group. Only a false answer goes on to move the focus.
    return;
  }
  m_pHooks->FocusLayerCombo();
}

// Without user layers the result is false and the menu is left empty, which makes OnSearchMenu
// show nothing. The other two builders keep the same rule.
bool CPuxDoc::BuildSearchMenu(vn::PopupMenu& menu) const {
  menu.items.clear();
  if (m_userLayers.empty()) return false;
  menu = LoadPopupMenu(res::IDR_POPUP_EDIT, res::kPopupSearch);
  // One menu entry stands for three windows, so it is checked as soon as one of them is shown.
  const bool stringSearchShown = IsWindowShown(m_windows.findAttr.get()) ||
                                 IsWindowShown(m_windows.findAttr2.get()) ||
                                 IsWindowShown(m_windows.findAttrTxt.get());
  CheckPopupItem(menu, res::ID_FIND_STRING, stringSearchShown);
  CheckPopupItem(menu, res::ID_FIND_NUMBER, IsWindowShown(m_windows.findAttrNum.get()));
  const PuxData* edit = EditLayerOrNull();
  // A DBF-backed layer is tested first and keeps both entries enabled under their DBF names,
  // whatever its joined record count. Another layer needs at least one joined record, and no edit
  // layer grays them too.
  if (IsDbfBackedLayer(edit)) {
    RenamePopupItem(menu, res::ID_FIND_CSV_STRING, "文字列検索（DBF）"_sj);
    RenamePopupItem(menu, res::ID_FIND_CSV_NUMBER, "数値検索（DBF）"_sj);
  } else if (!edit || edit->GetJoinedRecordCount() <= 0) {
    GrayPopupItem(menu, res::ID_FIND_CSV_STRING);
    GrayPopupItem(menu, res::ID_FIND_CSV_NUMBER);
  }
  CheckPopupItem(menu, res::ID_FIND_DATE, IsWindowShown(m_windows.findDate.get()));
  CheckPopupItem(menu, res::ID_FIND_RADIUS, m_pHooks && m_pHooks->IsFindAreaToolActive());
  return true;
}

bool CPuxDoc::BuildListMenu(vn::PopupMenu& menu) const {
  menu.items.clear();
  if (m_userLayers.empty()) return false;
  menu = LoadPopupMenu(res::IDR_POPUP_EDIT, res::kPopupList);
  const PuxData* edit = EditLayerOrNull();
  if (IsDbfBackedLayer(edit)) {
    RenamePopupItem(menu, res::ID_CSV_LIST, "DBFのリスト表示"_sj);
    RenamePopupItem(menu, res::ID_CSV_CARD, "DBFのカード表示"_sj);
  }
  // Unlike in BuildSearchMenu this test stands apart from the DBF test, so a DBF-backed layer with
  // a count of 0 gets the new names and is grayed as well.
  if (!edit || edit->GetJoinedRecordCount() <= 0) {
    GrayPopupItem(menu, res::ID_CSV_LIST);
    GrayPopupItem(menu, res::ID_CSV_CARD);
  }
  return true;
}

bool CPuxDoc::BuildClassifyMenu(vn::PopupMenu& menu) const {
  menu.items.clear();
  if (m_userLayers.empty()) return false;
  menu = LoadPopupMenu(res::IDR_POPUP_EDIT, res::kPopupClassify);
  // This test guards the pointer chain below, which has no null checks of its own. An unclassified
  // layer leaves both entries unchecked.
  if (IsEditLayerClassified()) {
    const RankStyle* rank = EditLayerOrNull()->GetDrawer()->GetRankSettings();
    // Every method other than class breaks counts as unique, so exactly one of the two entries
    // gets the check.
    const bool unique = rank->method != RANK_CLASS_BREAKS;
    CheckPopupItem(menu, unique ? res::ID_RANK_UNIQUE : res::ID_RANK_CLASS, true);
  }
  return true;
}

void CPuxDoc::OnSearchMenu() {
  vn::PopupMenu menu;
  // The menu is built anew for each call, so its checks and grayed entries show the state at that
  // moment.
  if (BuildSearchMenu(menu)) vn::TrackPopupMenu(menu, true);
}

void CPuxDoc::OnListMenu() {
  vn::PopupMenu menu;
  if (BuildListMenu(menu)) vn::TrackPopupMenu(menu, true);
}

void CPuxDoc::OnClassifyMenu() {
  vn::PopupMenu menu;
  if (BuildClassifyMenu(menu)) vn::TrackPopupMenu(menu, true);
}

// The handlers capture this, so the document must live as long as the router can still call them.
void CPuxDoc::RegisterFrameCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  RegisterLayerFileCommands(router);
  RegisterUndoCommands(router);
  RegisterClipboardCommands(router);
  RegisterSelectionCommands(router);
  RegisterWorkFileCommands(router);
  RegisterNumericInputCommands(router);
  RegisterBackgroundCommands(router);
  RegisterAttributeCommands(router);
  RegisterImageMapCommands(router);
  RegisterExportCommands(router);
  RegisterGeometryCommands(router);
  router.OnCommand(CmdTarget::Document, res::ID_EDITLAYER_COMBO, [this](int) { OnEditLayerCombo(); });
  router.OnCommand(CmdTarget::Document, res::ID_SEARCH_MENU, [this](int) { OnSearchMenu(); });
  router.OnCommand(CmdTarget::Document, res::ID_LIST_MENU, [this](int) { OnListMenu(); });
  router.OnCommand(CmdTarget::Document, res::ID_CLASSIFY_MENU, [this](int) { OnClassifyMenu(); });
  // Both conversions start in the folder they were last left in.
  router.OnCommand(CmdTarget::Document, res::ID_DATUM_CONVERT, [this](int) {
    // The conversion works on a local copy of the folder, and whatever that holds after the call
    // is stored back.
    std::string folder = GetDataFolder(DF_SOKUCHI);
    FilesUi::Get().RunDatumFileConversion(*this, folder, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
    SetDataFolder(DF_SOKUCHI, folder);
  });
  router.OnCommand(CmdTarget::Document, res::ID_CHARCODE_CONVERT, [this](int) {
    // This is the same folder slot as in the datum conversion, so the folder left by one is where
    // the other starts.
    std::string folder = GetDataFolder(DF_SOKUCHI);
    FilesUi::Get().RunCharCodeFileConversion(*this, folder, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
    SetDataFolder(DF_SOKUCHI, folder);
  });
  // Every command above is enabled and checked by the rules of the command map.
  RegisterCommandMap(router);
}
