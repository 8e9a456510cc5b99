// The selectors through which one tool hands over to the next.
#include "mapview/PuxView.h"

void CPuxView::SelectScaleObjectTool() {
  if (m_pTrack) m_pTrack->SetTool(VcTrack::kScaleObjectTool);
}

void CPuxView::SelectRotateObjectTool() {
  if (m_pTrack) m_pTrack->SetTool(VcTrack::kRotateObjectTool);
}
