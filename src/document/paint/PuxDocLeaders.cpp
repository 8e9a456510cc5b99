// The callouts of DocCallouts: the leader lines drawn, invalidated, recomputed, moved and printed; the
// terrain-profile markers under a point; the information windows opened and closed.
#include <algorithm>
#include <cstdlib>

#include "document/BackgroundDisplayFlags.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/windows/CalloutWindow.h"
#include "layer/PuxData.h"
#include "view/PuxDraw.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "view/LegendWindows.h"
#include "view/VcCoord.h"

namespace {

// Wider than the disc of radius 5 that DrawProfileAnchors paints, so a click just beside it still
// counts: an offset of 7 hits, 8 does not.
constexpr int kProfileMarkerReach = 8;

// Front to back, each entry null while its window goes.
template <class Ptr>
void DeleteWindows(std::vector<Ptr>& windows, bool* anyHadWindow = nullptr) {
  // The flag is only ever raised, so the caller must start it at false. The list is emptied after
  // the last window is gone, which is why the loops over callouts test for null entries.
  for (Ptr& w : windows) {
    if (w && anyHadWindow) *anyHadWindow = true;
    w.reset();
  }
  windows.clear();
}

// Calls `fn` for every callout window of one of the features; the ids need not be sorted.
template <class Fn>
void ForEachCalloutOfIds(std::vector<CalloutPtr>& callouts, const PuxData* layer, const std::vector<int>& ids,
                         Fn fn) {
  if (ids.empty()) return;
  // A sorted copy is needed because std::unique removes only neighbouring duplicates: {5, 0, 5, 3}
  // ends as {3, 5}.
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // Id 0 stands for a ring no polygon uses: it names no feature.
  sorted.erase(std::remove(sorted.begin(), sorted.end(), 0), sorted.end());
  for (const CalloutPtr& callout : callouts) {
    if (!callout) continue;
    for (int id : sorted) {
      if (callout->IsFor(layer, id)) {
        fn(*callout);
        // One match is enough, so `fn` runs at most once per callout.
        break;
      }
    }
  }
}


// The range test comes first because the kind is used as an index into the flags; a kind outside
// it counts as having no leader line.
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

// A static inside the function is built on first use, so a restorer can be installed even while
// other globals are still being initialised.
ProfileCalloutRestorer& ProfileRestorerSlot() {
  static ProfileCalloutRestorer restorer;
  return restorer;
}

}  // namespace

// Hands back the earlier restorer so that the caller can put it back later.
ProfileCalloutRestorer InstallProfileCalloutRestorer(ProfileCalloutRestorer restorer) {
  ProfileCalloutRestorer previous = std::move(ProfileRestorerSlot());
  ProfileRestorerSlot() = std::move(restorer);
  return previous;
}

// Refers to the slot itself, not a copy: a later install changes what the caller sees, and the
// restorer is empty until one is installed.
const ProfileCalloutRestorer& GetProfileCalloutRestorer() { return ProfileRestorerSlot(); }

template <class Doc>
bool DocCallouts<Doc>::AnyLeaderKindOn() const {
  for (int kind = 0; kind < LEAD_KIND_COUNT; ++kind) {
    if (IsLeaderKindOn(Self().m_displayFlags, kind)) return true;
  }
  return false;
}

// With a DC the lines go straight into it; with null each callout is told to redraw its own
// leader.
template <class Doc>
void DocCallouts<Doc>::DrawLeaderLines(CDC* dc) {
  if (!AnyLeaderKindOn()) return;
  for (const CalloutPtr& callout : Self().m_windows.callouts) {
    if (!callout || !callout->IsVisibleWindow()) continue;
    if (!IsLeaderKindOn(Self().m_displayFlags, callout->GetKind())) continue;
    if (dc) {
      callout->DrawLeader(dc);
    } else {
      callout->RedrawLeader();
    }
  }
}

template <class Doc>
void DocCallouts<Doc>::DrawLeaderLinesFor(PuxData* layer, int id) {
  Doc& doc = Self();
  if (!AnyLeaderKindOn() || !doc.m_pHooks) return;
  std::unique_ptr<CDC> dc;
  ForEachLeaderOf(doc.m_windows.callouts, doc.m_displayFlags, layer, id, [&](CalloutWindow& callout) {
    // The DC is fetched at the first matching callout and shared by the following ones, so nothing
    // is prepared when the feature has no leader to draw.
    if (!dc) dc = doc.m_pHooks->GetPreparedClientDC();
    if (dc) callout.DrawLeader(dc.get());
  });
}

template <class Doc>
void DocCallouts<Doc>::InvalidateLeaderLinesFor(PuxData* layer, int id) {
  if (!AnyLeaderKindOn()) return;
  ForEachLeaderOf(Self().m_windows.callouts, Self().m_displayFlags, layer, id,
                  [](CalloutWindow& callout) { callout.InvalidateLeader(); });
}

// Tests neither visibility nor the leader switches, so a hidden measure or profile window is
// recalculated as well.
template <class Doc>
void DocCallouts<Doc>::RecalcMeasureWindowsFor(PuxData* layer, int id) {
  for (const CalloutPtr& callout : Self().m_windows.callouts) {
    if (!callout || (callout->GetKind() != LEAD_MEASURE && callout->GetKind() != LEAD_PROFILE)) continue;
    if (callout->IsFor(layer, id)) callout->Recalc(layer, id);
  }
}

// Shifts the visible information and measure windows by the given distance; profile windows stay
// where they are. The leader switches play no part.
template <class Doc>
void DocCallouts<Doc>::MoveCalloutsBy(int dx, int dy) {
  for (const CalloutPtr& callout : Self().m_windows.callouts) {
    FloatingLegend* window = FloatingOf(callout.get());
    if (!window || !window->IsVisibleWindow()) continue;
    if (callout->GetKind() != LEAD_INFO && callout->GetKind() != LEAD_MEASURE) continue;
    // The leader is hidden while its window moves and then gets its earlier state back, so one
    // that was already hidden stays hidden.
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

// Unlike DrawLeaderLines this does not ask whether the window is visible; only the switch of its
// kind counts.
template <class Doc>
void DocCallouts<Doc>::PrintLeaderLines(CDC* dc, const VcTransform& t, const RECT& rect) {
  if (!AnyLeaderKindOn()) return;
  for (const CalloutPtr& callout : Self().m_windows.callouts) {
    if (callout && IsLeaderKindOn(Self().m_displayFlags, callout->GetKind())) callout->PrintLeader(dc, t, rect);
  }
}

// Draws a red disc at the current marker of each visible profile callout. The leader switches are
// not consulted, so the markers appear even with leader lines off.
template <class Doc>
void DocCallouts<Doc>::DrawProfileAnchors(CDC* dc, const VcTransform& t) {
  if (!dc) return;
  VcCoord transform;
  transform.SetTransform(t);
  CBrush red(RGB(255, 0, 0));
  for (const CalloutPtr& callout : Self().m_windows.callouts) {
    MapPoint marker;
    if (!callout || callout->GetKind() != LEAD_PROFILE || !callout->IsVisibleWindow() ||
        !callout->GetProfileMarker(marker)) {
      continue;
    }
    POINT p;
    if (!transform.MapToDevice(marker, p)) continue;
    // Kept for FindLeaderAnchorAt, which compares the pointer with this position instead of
    // transforming the marker again.
    callout->SetProfileMarkerDevice(p);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectObject(&red);
    // The right and bottom edges are exclusive, hence +6 against -5: around x = 100 the box runs
    // from 95 to 106 and covers 95 to 105, centred on the point.
    dc->Ellipse(p.x - 5, p.y - 5, p.x + 6, p.y + 6);
    // Takes the red brush out of the DC, since it is destroyed when the function returns and must
    // not still be selected then.
    dc->SelectStockObject(NULL_BRUSH);
  }
}


// The first visible terrain-profile callout with a current sample whose marker, where it was last drawn,
// lies strictly within 8 units of the logical point in x and in y; null when none.
template <class Doc>
CalloutWindow* DocCallouts<Doc>::FindLeaderAnchorAt(const POINT& logical) const {
  for (const CalloutPtr& profile : Self().m_windows.callouts) {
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

// The three functions for lists of ids filter by feature only. Visibility, kind and switches are
// not tested here as they are in the versions for a single id, so the callout method called has to
// cope with them.
template <class Doc>
void DocCallouts<Doc>::InvalidateLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids) {
  ForEachCalloutOfIds(Self().m_windows.callouts, layer, ids,
                      [](CalloutWindow& c) { c.InvalidateLeaderIfEnabled(); });
}

template <class Doc>
void DocCallouts<Doc>::RecalcMeasureWindowsForIds(const PuxData* layer, const std::vector<int>& ids) {
  ForEachCalloutOfIds(Self().m_windows.callouts, layer, ids, [](CalloutWindow& c) { c.RecalcMeasure(); });
}

template <class Doc>
void DocCallouts<Doc>::DrawLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids) {
  ForEachCalloutOfIds(Self().m_windows.callouts, layer, ids, [](CalloutWindow& c) { c.DrawLeaderLine(); });
}

// ---- Information windows --------------------------------------------------------------------------------------

template <class Doc>
void DocCallouts<Doc>::CloseAllCallouts() {
  Doc& doc = Self();
  bool any = false;
  DeleteWindows(doc.m_windows.callouts, &any);
  // The views are repainted only if a window really went; closing an empty list costs no redraw.
  if (any && doc.m_pHooks) doc.m_pHooks->UpdateAllViews();
}

template <class Doc>
bool DocCallouts<Doc>::OpenAllInfoWindows() { return Self().m_pHooks && Self().m_pHooks->OpenAllInfoWindows(); }

template <class Doc>
void DocCallouts<Doc>::ShowInfoWindowReplacing(PuxData* layer, int id) {
  if (Self().m_pHooks) Self().m_pHooks->ShowInfoWindowReplacing(layer, id);
}

// Closes the callouts of the document first, then hides the windows kept by the drawers of the
// user layers. Groups are passed over, and a layer may have no drawer.
template <class Doc>
void DocCallouts<Doc>::OnCloseAllInfoWindows() {
  CloseAllCallouts();
  for (PuxData* layer : Self().m_userLayers) {
    if (!layer->IsGroup() && layer->GetDrawer()) layer->GetDrawer()->HideLayerWindows();
  }
}

// The member bodies live in this source file, so this line makes the linker find them for CPuxDoc;
// another document type would need its own instantiation here.
template class DocCallouts<CPuxDoc>;
