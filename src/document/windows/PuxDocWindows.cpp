// Which callout windows the document holds.
#include "document/windows/LeadDlg.h"
#include "document/PuxDoc.h"

bool CPuxDoc::HasInfoWindow() const {
  for (vn::CDialog* window : m_windows.callouts) {
    const auto* callout = dynamic_cast<const CLeadDlg*>(window);
    if (callout && callout->GetKind() == LEAD_INFO) return true;
  }
  return false;
}
