/*
 * Runs the dialogs modally for the document code and hands back their outcome as a result code, a
 * bool or updated arguments. Each dialog is a local object, so whatever the caller needs is copied
 * out before the function returns.
 */
#include "gui/background/GuiBackgroundUi.h"

#include "gui/background/BakAdminDlg.h"
#include "gui/background/BakMenuDlg.h"
#include "gui/background/FileDxfDlg.h"
#include "gui/background/GsimapDlg.h"
#include "platform/MessageBox.h"

// AskDxfChoice returns the dialog's code unconverted, so both enums must agree; a difference stops
// the build here.
static_assert(int{CFileDxfDlg::BY_NAME} == int{BackgroundUi::DXF_BY_NAME} &&
              int{CFileDxfDlg::ON_MAP} == int{BackgroundUi::DXF_ON_MAP});

int GuiBackgroundUi::RunChooser(Chooser chooser, CPuxDoc& doc, QWidget* parent) {
  switch (chooser) {
    case Chooser::kVectorOpen: return CBakVecOpenMenuDlg(parent).DoModal();
    case Chooser::kVectorClose: return CBakVecCloseMenuDlg(&doc, parent).DoModal();
    case Chooser::kRasterOpen: return CBakRasOpenMenuDlg(parent).DoModal();
    case Chooser::kRasterClose: return CBakRasCloseMenuDlg(&doc, parent).DoModal();
    case Chooser::kDemOpen: return CBakDemOpenMenuDlg(parent).DoModal();
    case Chooser::kDemClose: return CBakDemCloseMenuDlg(&doc, parent).DoModal();
    case Chooser::kSave: return CBakSaveMenuDlg(&doc, parent).DoModal();
  }
  // Reached only for a value outside the enumerators, which then counts as a cancel.
  return vn::IDCANCEL;
}

int GuiBackgroundUi::AskDxfChoice(QWidget* parent) { return CFileDxfDlg(parent).DoModal(); }

void GuiBackgroundUi::RunCloseList(CPuxDoc& doc, int kind, QWidget* parent) {
  CBakAdminDlg list(&doc, kind, parent);
  list.DoModal();
}

// The arguments are the starting values as well as the results; a cancel leaves all three
// untouched.
bool GuiBackgroundUi::AskGsiDownload(std::string& folder, int& kind, int& zoom) {
  CGsimapDlg dlg(folder, kind, zoom);
  if (dlg.DoModal() != vn::IDOK) return false;
  folder = dlg.GetFolder();
  kind = dlg.GetKind();
  zoom = dlg.GetZoom();
  return true;
}
