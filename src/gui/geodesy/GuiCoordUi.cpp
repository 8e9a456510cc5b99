/*
 * Runs the coordinate dialogs modally and turns their outcome into plain return values. The file
 * questions pass the addresses of the caller's variables to the dialog, while the position, form
 * and zone questions copy the results out themselves after OK. A bool result is true only for
 * IDOK; AskFileZone returns a zone number instead.
 */
#include "gui/geodesy/GuiCoordUi.h"

#include "platform/MessageBox.h"

#include "gui/shapefile/FileBlDlg.h"
#include "gui/shapefile/FileXyDlg.h"
#include "gui/geodesy/CoordDlg.h"
#include "gui/geodesy/CoordFormDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/windows/Dialog.h"

bool GuiCoordUi::AskShpLatLon(const char* fileName, int& datum, int& same, bool hideSame, QWidget* parent) {
  // The dialog works on the caller's datum and same through their addresses, so nothing is copied
  // back here.
  return CFileBlDlg(fileName, &datum, &same, hideSame, parent).DoModal() == vn::IDOK;
}

bool GuiCoordUi::AskShpPlane(const char* fileName, int& datum, int& zone, int& zoneFromName, int& same,
                             bool hideSame, QWidget* parent) {
  return CFileXyShpDlg(fileName, &datum, &zone, &zoneFromName, &same, hideSame, parent).DoModal() == vn::IDOK;
}

bool GuiCoordUi::AskCsvLatLon(const char* fileName, int& kind, int& datum, int& same, bool hideSame,
                              QWidget* parent) {
  return CFileBlCsvDlg(fileName, &kind, &datum, &same, hideSame, parent).DoModal() == vn::IDOK;
}

bool GuiCoordUi::AskCsvPlane(const char* fileName, int& kind, int& datum, int& zone, int& zoneFromName, int& same,
                             bool hideSame, QWidget* parent) {
  return CFileXyCsvDlg(fileName, &kind, &datum, &zone, &zoneFromName, &same, hideSame, parent).DoModal() ==
         vn::IDOK;
}

bool GuiCoordUi::AskDmPlane(int& datum, int& zone, int& zoneFromName, QWidget* parent) {
  return CFileXyDmDlg(&datum, &zone, &zoneFromName, parent).DoModal() == vn::IDOK;
}

bool GuiCoordUi::AskDxfPlane(int& unit, int& datum, int& zone, int& zoneFromName, QWidget* parent) {
  return CFileXyDxfDlg(&unit, &datum, &zone, &zoneFromName, parent).DoModal() == vn::IDOK;
}

int GuiCoordUi::AskFileZone(const char* caption, bool showFollowing, bool& following, QWidget* parent) {
  CZahyokeiDlg dlg(caption, showFollowing, parent);
  // OK without a chosen zone is treated like a cancel: the result is 0 and following keeps its
  // value.
  if (dlg.DoModal() != vn::IDOK || dlg.m_zoneIndex < 0) return 0;
  following = dlg.m_useForFollowing;
  // The dialog counts zones from 0 and the caller from 1, which leaves 0 free for no choice: index
  // 8 is returned as 9.
  return dlg.m_zoneIndex + 1;
}

bool GuiCoordUi::AskPosition(const char* caption, double& lon, double& lat, bool& decimalInput, QWidget* parent) {
  // 2: no marker box.
  CCoordDlg dlg(caption, lon, lat, decimalInput, 2, parent);
  // The dialog changes its own copy of the position during editing. Returning here leaves the
  // caller's lon, lat and decimalInput as they were.
  if (dlg.DoModal() != vn::IDOK) return false;
  decimalInput = dlg.m_decimalInput;
  lon = dlg.m_lon;
  lat = dlg.m_lat;
  return true;
}

bool GuiCoordUi::AskCoordForm(int& format, QWidget* parent) {
  CCoordFormDlg dlg(format, parent);
  if (dlg.DoModal() != vn::IDOK) return false;
  // This can be -1, when the dialog opened with no form chosen and OK was pressed without picking
  // one.
  format = dlg.m_format;
  return true;
}
