// The leader lines of the callout windows: drawing, invalidation, recomputation, moving and printing; the
// terrain-profile markers under a point.
#include <cstdlib>

#include "document/BackgroundDisplayFlags.h"
#include "document/DocViewHooks.h"
#include "document/windows/LeadDlg.h"
#include "document/windows/LeadProfDlg.h"
#include "document/PuxDoc.h"
#include "platform/draw/Dc.h"

namespace {

constexpr int kProfileMarkerReach = 8;

bool IsLeaderKindOn(const BackgroundDisplayFlags& flags, int kind) {
  return kind >= 0 && kind < LEAD_KIND_COUNT && flags.place[BDF_LEADER_INFO + kind] != 0;
}

// The visible callouts of `callouts` whose kind has leader lines and that show the layer's feature.
template <typename Action>
void ForEachLeaderOf(const std::vector<DialogPtr>& callouts, const BackgroundDisplayFlags& flags,
                     const PuxData* layer, int id, Action&& action) {
  for (const DialogPtr& window : callouts) {
    auto* callout = dynamic_cast<CLeadDlg*>(window.get());
    if (!callout || !callout->isVisible() || !IsLeaderKindOn(flags, callout->GetKind())) continue;
    if (CLeadDlg::IsFor(callout, layer, id)) action(*callout);
  }
}

}  // namespace

bool CPuxDoc::AnyLeaderKindOn() const {
  for (int kind = 0; kind < LEAD_KIND_COUNT; ++kind) {
    if (IsLeaderKindOn(m_displayFlags, kind)) return true;
  }
  return false;
}

void CPuxDoc::DrawLeaderLines(CDC* dc) {
  if (!AnyLeaderKindOn()) return;
  for (const DialogPtr& window : m_windows.callouts) {
    auto* callout = dynamic_cast<CLeadDlg*>(window.get());
    if (!callout || !callout->isVisible() || !IsLeaderKindOn(m_displayFlags, callout->GetKind())) continue;
    if (dc) {
      callout->DrawLeader(dc);
    } else {
      callout->RedrawLeader();
    }
  }
}

void CPuxDoc::DrawLeaderLinesFor(PuxData* layer, int id) {
  if (!AnyLeaderKindOn() || !m_pHooks) return;
  std::unique_ptr<CDC> dc;
  ForEachLeaderOf(m_windows.callouts, m_displayFlags, layer, id, [&](CLeadDlg& callout) {
    if (!dc) dc = m_pHooks->GetPreparedClientDC();
    if (dc) callout.DrawLeader(dc.get());
  });
}

void CPuxDoc::InvalidateLeaderLinesFor(PuxData* layer, int id) {
  if (!AnyLeaderKindOn()) return;
  ForEachLeaderOf(m_windows.callouts, m_displayFlags, layer, id, [](CLeadDlg& callout) { callout.InvalidateLeader(); });
}

void CPuxDoc::RecalcMeasureWindowsFor(PuxData* layer, int id) {
  for (const DialogPtr& window : m_windows.callouts) {
    auto* callout = dynamic_cast<CLeadDlg*>(window.get());
    if (!callout || (callout->GetKind() != LEAD_MEASURE && callout->GetKind() != LEAD_PROFILE)) continue;
    if (CLeadDlg::IsFor(callout, layer, id)) callout->Recalc(layer, id);
  }
}

void CPuxDoc::MoveCalloutsBy(int dx, int dy) {
  for (const DialogPtr& window : m_windows.callouts) {
    auto* callout = dynamic_cast<CLeadDlg*>(window.get());
    if (!callout || !callout->isVisible()) continue;
    if (callout->GetKind() != LEAD_INFO && callout->GetKind() != LEAD_MEASURE) continue;
    const bool shown = callout->SetLeaderShown(false);
    RECT r = callout->GetWindowRect();
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    callout->MoveWindow(r);
    callout->repaint();
    callout->SetLeaderShown(shown);
  }
}

void CPuxDoc::PrintLeaderLines(CDC* dc, const VcTransform& t, const RECT& rect) {
  if (!AnyLeaderKindOn()) return;
  for (const DialogPtr& window : m_windows.callouts) {
    auto* callout = dynamic_cast<CLeadDlg*>(window.get());
    if (callout && IsLeaderKindOn(m_displayFlags, callout->GetKind())) callout->PrintLeader(dc, t, rect);
  }
}

// The first visible terrain-profile callout with a current sample whose marker, where it was last drawn,
// lies strictly within 8 units of the logical point in x and in y; null when none.
CLeadProfDlg* CPuxDoc::FindLeaderAnchorAt(const POINT& logical) const {
  for (const DialogPtr& window : m_windows.callouts) {
    auto* profile = dynamic_cast<CLeadProfDlg*>(window.get());
    if (!profile || profile->GetKind() != LEAD_PROFILE || !profile->isVisible() || !profile->GetCurrentSample()) {
      continue;
    }
    const POINT& marker = profile->GetProfileMarkerDevice();
    if (std::abs(marker.x - logical.x) < kProfileMarkerReach && std::abs(marker.y - logical.y) < kProfileMarkerReach) {
      return profile;
    }
  }
  return nullptr;
}
