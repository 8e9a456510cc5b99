/*
 * Asks for rectangle sides and for typed coordinates by running a modal dialog on the stack and
 * copying its public members into the caller's references. Any result but OK returns false before
 * the copies, so the caller's values stay as they were.
 */
#include "tools/numeric/NumericInputDialogSet.h"

#include "platform/windows/MessageBox.h"
#include "tools/numeric/AddCoordDlg.h"
#include "tools/numeric/AddCoordListDlg.h"
#include "tools/numeric/AddRectDlg.h"

bool NumericInputDialogSet::AskRectangleSides(std::string& length, std::string& width) {
  CAddRectDlg dlg(length, width, m_owner);
  if (dlg.DoModal() != vn::IDOK) return false;
  length = dlg.m_length;
  width = dlg.m_width;
  return true;
}

bool NumericInputDialogSet::AskCoordinateCount(bool line, bool& plane, int& zone, std::string& countText) {
  CAddCoordDlg dlg(line, plane, zone, m_owner);
  if (dlg.DoModal() != vn::IDOK) return false;
  plane = dlg.m_plane;
  zone = dlg.m_zone;
  countText = dlg.m_countText;
  return true;
}

bool NumericInputDialogSet::AskCoordinateList(bool line, bool plane, int count, std::vector<MapPoint>& points) {
  CAddCoordListDlg dlg(line, plane, count, m_owner);
  if (dlg.DoModal() != vn::IDOK) return false;
  points = dlg.m_points;
  return true;
}
