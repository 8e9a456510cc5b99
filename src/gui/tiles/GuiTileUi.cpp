/*
 * Runs the tile dialogs modally on behalf of code that knows only the TileUi interface. Each call
 * builds one dialog, blocks until it closes and turns the outcome into a plain return value: a
 * choice or -1 from the menus, true after IDOK from the editors. Most editors hand the caller's
 * record or manager to the dialog by reference, while the two that report states copy them out
 * before the dialog is destroyed.
 */
#include "gui/tiles/GuiTileUi.h"

#include <memory>

#include "gui/tiles/AutoKjmapDlg.h"
#include "gui/tiles/AutoScaleDlg.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "gui/tiles/AutoTileListDlg.h"
#include "gui/tiles/TileMenuDlg.h"
#include "platform/MessageBox.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"

int GuiTileUi::RunOpenMenu(QWidget* parent) {
  CAutoTileMenuOpenDlg menu(parent);
  // A menu choice starts at 0, so -1 cannot be mistaken for the first button.
  return menu.DoModal() == vn::IDOK ? menu.GetChoice() : -1;
}

int GuiTileUi::RunCloseMenu(const std::array<int, MENU_CHOICES>& open, QWidget* parent) {
  CAutoTileMenuCloseDlg menu(open, parent);
  return menu.DoModal() == vn::IDOK ? menu.GetChoice() : -1;
}

bool GuiTileUi::EditOsm(const std::string& folder, OsmLayer& record, QWidget* parent) {
  CAutoOsmDlg dlg(folder, record, 0, parent);
  return dlg.DoModal() == vn::IDOK;
}

bool GuiTileUi::EditLumo50(const std::string& folder, OsmLayer& record, QWidget* parent) {
  CAutoLumo50Dlg dlg(folder, record, parent);
  return dlg.DoModal() == vn::IDOK;
}

bool GuiTileUi::EditVecTiles(const std::string& folder, VecTileManager& manager, QWidget* parent) {
  CAutoVecDlg dlg(folder, manager, parent);
  return dlg.DoModal() == vn::IDOK;
}

bool GuiTileUi::EditKjmap(const std::vector<KjmapLayer*>& records, std::vector<int>& states, QWidget* parent) {
  CAutoKjmapDlg dlg(records, parent);
  // On cancel the caller's states stay untouched; they are overwritten only after IDOK.
  if (dlg.DoModal() != vn::IDOK) return false;
  states = dlg.GetStates();
  return true;
}

bool GuiTileUi::EditScaleTable(RasManager& manager, bool gsi, QWidget* parent) {
  if (gsi) {
    CAutoGsiScaleDlg dlg(manager, parent);
    return dlg.DoModal() == vn::IDOK;
  }
  CAutoOsmScaleDlg dlg(manager, parent);
  return dlg.DoModal() == vn::IDOK;
}

bool GuiTileUi::EditGsi(const std::string& folder, GsimapLayer& record, QWidget* parent) {
  CAutoGsiDlg dlg(folder, record, parent);
  return dlg.DoModal() == vn::IDOK;
}

namespace {
// A record of another type becomes a null pointer instead of being dropped, so typed[i] still
// belongs to records[i].
template <class Record>
std::vector<Record*> RecordsOf(const std::vector<TileSetRecord*>& records) {
  std::vector<Record*> typed;
  for (TileSetRecord* r : records) typed.push_back(dynamic_cast<Record*>(r));
  return typed;
}
}  // namespace

void GuiTileUi::EditTileList(int choice, const std::string& folder, const std::vector<TileSetRecord*>& records,
                             bool closing, std::vector<int>& states, QWidget* parent) {
  const int mode = closing ? CAutoTileListDlg::MODE_CLOSE : CAutoTileListDlg::MODE_OPEN;
  std::unique_ptr<CAutoTileListDlg> dlg;
  if (choice == CHOICE_OTHER_GSI) {
    dlg = std::make_unique<CAutoGsiEtcDlg>(folder, RecordsOf<GsimapLayer>(records), mode, parent);
  } else if (choice == CHOICE_INTRA) {
    dlg = std::make_unique<CAutoIntraDlg>(folder, RecordsOf<OsmLayer>(records), mode, parent);
  } else if (choice == CHOICE_AUTOETC) {
    dlg = std::make_unique<CAutoEtcDlg>(folder, RecordsOf<OsmLayer>(records), mode, parent);
  } else {
    // Any other choice has no list dialog: nothing is shown and states keeps its old content.
    return;
  }
  // Unlike EditKjmap, the result of DoModal is ignored: the states are taken over however the
  // dialog was closed.
  dlg->DoModal();
  states = dlg->GetStates();
}
