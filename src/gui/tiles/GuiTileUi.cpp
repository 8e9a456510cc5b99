#include "gui/tiles/GuiTileUi.h"

#include "gui/tiles/AutoKjmapDlg.h"
#include "gui/tiles/AutoScaleDlg.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "gui/tiles/TileMenuDlg.h"
#include "platform/MessageBox.h"

int GuiTileUi::RunOpenMenu(QWidget* parent) {
  CAutoTileMenuOpenDlg menu(parent);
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
