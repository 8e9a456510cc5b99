#include "gui/files/GuiFilesUi.h"

#include "gui/files/CnvFileDlg.h"
#include "gui/files/CnvSokuchiDlg.h"
#include "gui/files/LayerDivisionDlg.h"
#include "gui/files/LayerMoveDlg.h"
#include "gui/files/LayerNewDlg.h"
#include "gui/files/PolToArcDlg.h"
#include "platform/MessageBox.h"

bool GuiFilesUi::AskNewLayer(CPuxDoc& doc, std::string& name, int& geometry, QWidget* parent) {
  CLayerNewDlg dlg(&doc, parent);
  if (dlg.DoModal() != vn::IDOK) return false;
  name = dlg.m_name;
  geometry = GeometryOfLayerChoice(dlg.m_geometryChoice);
  return true;
}

bool GuiFilesUi::AskCopyLayerName(CPuxDoc& doc, const PuxData& source, std::string& name, QWidget* parent) {
  CLayerNewDlg dlg(&doc, parent);
  if (!dlg.SetPreset(source) || dlg.DoModal() != vn::IDOK) return false;
  name = dlg.m_name;
  return true;
}

void GuiFilesUi::RunLayerDivision(CPuxDoc& doc, QWidget* parent) {
  CLayerDivisionDlg dlg(&doc, parent);
  dlg.DoModal();
}

void GuiFilesUi::RunLayerMove(CPuxDoc& doc, QWidget* parent) {
  CLayerMoveDlg dlg(&doc, parent);
  dlg.DoModal();
}

bool GuiFilesUi::AskPolygonConversion(CPuxDoc& doc, const std::string& caption, PuxData*& input, std::string& name,
                                      QWidget* parent) {
  CPolToArcDlg dlg(&doc, caption, parent);
  if (dlg.DoModal() != vn::IDOK) return false;
  input = dlg.m_pInputLayer;
  name = dlg.m_name;
  return true;
}

void GuiFilesUi::RunDatumFileConversion(CPuxDoc& doc, std::string& folder, QWidget* parent) {
  CCnvSokuchiDlg dlg(&doc, folder, parent);
  dlg.DoModal();
}

void GuiFilesUi::RunCharCodeFileConversion(CPuxDoc& doc, std::string& folder, QWidget* parent) {
  CCnvFileDlg dlg(&doc, folder, CCnvFileDlg::MODE_DBF_TO_SJIS, parent);
  dlg.DoModal();
}
