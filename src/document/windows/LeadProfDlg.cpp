#include "document/windows/LeadProfDlg.h"

bool CLeadProfDlg::GetProfileMarker(MapPoint& out) const {
  const ProfileSample* sample = GetCurrentSample();
  if (!sample) return false;
  out = MapPoint{sample->x, sample->y};
  return true;
}
