// The leader lines of the callout windows: drawing, invalidation, recomputation, moving and printing; the
// terrain-profile markers under a point.
#include <cstdlib>

#include "document/BackgroundDisplayFlags.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/windows/CalloutWindow.h"
#include "platform/draw/Dc.h"
#include "view/LegendWindows.h"

namespace {

constexpr int kProfileMarkerReach = 8;

bool IsLeaderKindOn(const BackgroundDisplayFlags& flags, int kind) {
  return kind >= 0 && kind < LEAD_KIND_COUNT && flags.place[BDF_LEADER_INFO + kind] != 0;
}

// The visible callouts of `callouts` whose kind has leader lines and that show the layer's feature.
template <typename Action>
void ForEachLeaderOf(const std::vector<CalloutPtr>& callouts, const BackgroundDisplayFlags& flags,
                     const PuxData* layer, int id, Action&& action) {
  for (const CalloutPtr& callout : callouts) {
    if (!callout || !callout->IsVisibleWindow() || !IsLeaderKindOn(flags, callout->GetKind())) continue;
    if (callout->IsFor(layer, id)) action(*callout);
  }
}

ProfileCalloutRestorer& ProfileRestorerSlot() {
  static ProfileCalloutRestorer restorer;
  return restorer;
}

}  // namespace

ProfileCalloutRestorer InstallProfileCalloutRestorer(ProfileCalloutRestorer restorer) {
  ProfileCalloutRestorer previous = std::move(ProfileRestorerSlot());
  ProfileRestorerSlot() = std::move(restorer);
  return previous;
}

const ProfileCalloutRestorer& GetProfileCalloutRestorer() { return ProfileRestorerSlot(); }

bool CPuxDoc::AnyLeaderKindOn() const {
  for (int kind = 0; kind < LEAD_KIND_COUNT; ++kind) {
    if (IsLeaderKindOn(m_displayFlags, kind)) return true;
  }
  return false;
}

void CPuxDoc::DrawLeaderLines(CDC* dc) {
  if (!AnyLeaderKindOn()) return;
  for (const CalloutPtr& callout : m_windows.callouts) {
    if (!callout || !callout->IsVisibleWindow() || !IsLeaderKindOn(m_displayFlags, callout->GetKind())) continue;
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
  ForEachLeaderOf(m_windows.callouts, m_displayFlags, layer, id, [&](CalloutWindow& callout) {
    if (!dc) dc = m_pHooks->GetPreparedClientDC();
    if (dc) callout.DrawLeader(dc.get());
  });
}

void CPuxDoc::InvalidateLeaderLinesFor(PuxData* layer, int id) {
  if (!AnyLeaderKindOn()) return;
  ForEachLeaderOf(m_windows.callouts, m_displayFlags, layer, id, [](CalloutWindow& callout) { callout.InvalidateLeader(); });
}

void CPuxDoc::RecalcMeasureWindowsFor(PuxData* layer, int id) {
  for (const CalloutPtr& callout : m_windows.callouts) {
    if (!callout || (callout->GetKind() != LEAD_MEASURE && callout->GetKind() != LEAD_PROFILE)) continue;
    if (callout->IsFor(layer, id)) callout->Recalc(layer, id);
  }
}

void CPuxDoc::MoveCalloutsBy(int dx, int dy) {
  for (const CalloutPtr& callout : m_windows.callouts) {
    FloatingLegend* window = FloatingOf(callout.get());
    if (!window || !window->IsVisibleWindow()) continue;
    if (callout->GetKind() != LEAD_INFO && callout->GetKind() != LEAD_MEASURE) continue;
    const bool shown = callout->SetLeaderShown(false);
    RECT r = window->GetWindowRect();
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    window->MoveWindow(r);
    window->RepaintNow();
    callout->SetLeaderShown(shown);
  }
}

void CPuxDoc::PrintLeaderLines(CDC* dc, const VcTransform& t, const RECT& rect) {
  if (!AnyLeaderKindOn()) return;
  for (const CalloutPtr& callout : m_windows.callouts) {
    if (callout && IsLeaderKindOn(m_displayFlags, callout->GetKind())) callout->PrintLeader(dc, t, rect);
  }
}

// The first visible terrain-profile callout with a current sample whose marker, where it was last drawn,
// lies strictly within 8 units of the logical point in x and in y; null when none.
CalloutWindow* CPuxDoc::FindLeaderAnchorAt(const POINT& logical) const {
  for (const CalloutPtr& profile : m_windows.callouts) {
    if (!profile || profile->GetKind() != LEAD_PROFILE || !profile->IsVisibleWindow() || !profile->HasProfileSample()) {
      continue;
    }
    const POINT marker = profile->ProfileMarkerDevice();
    if (std::abs(marker.x - logical.x) < kProfileMarkerReach && std::abs(marker.y - logical.y) < kProfileMarkerReach) {
      return profile.get();
    }
  }
  return nullptr;
}
