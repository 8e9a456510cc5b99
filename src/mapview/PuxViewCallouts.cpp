// The callouts the standard tool opens on the map: information windows, distance, area and position windows,
// terrain profiles.
#include <QCursor>

#include <memory>

#include "document/BackgroundDisplayFlags.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "gui/windows/LeadProfDlg.h"
#include "mapview/LeadCalcDlg.h"
#include "mapview/LeadInfoDlg.h"
#include "mapview/ProfDistDlg.h"
#include "view/PuxDraw.h"
#include "mapview/PuxView.h"

namespace {

// The size a new callout takes until its content sizes it.
constexpr int kNewCalloutWidth = 100;
constexpr int kNewCalloutHeight = 50;

// Returns 0 for a geometry type that has no measurement. OpenMeasureWindowAt skips such layers,
// and CreateMeasureCallout uses the same mapping to check that the requested content suits the
// layer.
int CalloutContentKind(int geomType) {
  switch (geomType) {
    case GEOM_POINT: return CALC_POINT;
    case GEOM_LINE: return CALC_LINE;
    case GEOM_POLYGON: return CALC_POLYGON;
    default: return 0;
  }
}

// Information windows cascade this far apart when their places coincide, and a click's windows this far.
constexpr int kCascadeDx = 4;
constexpr int kCascadeDy = 6;
constexpr int kClickDx = 5;
constexpr int kClickDy = 16;
// New windows keep this far from the view's right and bottom edges.
constexpr int kEdgeReserve = 100;

// The callouts of the document that have a window shown, newest last.
std::vector<CLeadDlg*> VisibleCallouts(CPuxDoc& doc) {
  std::vector<CLeadDlg*> out;
  for (const CalloutPtr& window : doc.Windows().callouts) {
    // The cast gives null for an empty entry or for a window of another class, so both drop out.
    // The pointers collected are borrowed from the document's list and dangle once their entry is
    // erased.
    auto* callout = dynamic_cast<CLeadDlg*>(window.get());
    if (callout && callout->isVisible()) out.push_back(callout);
  }
  return out;
}

}  // namespace

// Opens one window per feature found, across all the layers the search returns. The result is
// false when nothing was found or when no found feature could be given a window.
bool CPuxView::OpenMeasureWindowAt(const MapPoint& p) {
  std::vector<CPuxDoc::NearestFeatures> found;
  if (m_doc.FindFeaturesAtPoint(p, found) == 0) {
    m_doc.ReportNothingFound(0);
    return false;
  }
  const QPoint cursor = mapFromGlobal(QCursor::pos());
  bool opened = false;
  for (const CPuxDoc::NearestFeatures& record : found) {
    const int kind = CalloutContentKind(record.layer->GetGeomType());
    if (kind == 0) continue;
    for (int id : record.ids) {
      // The form chosen in the display flags applies to polygons alone; points and lines take the
      // fixed form.
      const int mode = kind == CALC_POLYGON ? m_doc.DisplayFlags().value[BDI_AREA_FORM] : CALC_AREA_AND_PERIMETER;
      CLeadDlg* callout = CreateMeasureCallout(record.layer, id, kind, mode);
      if (!callout) continue;
      callout->MoveWindow(
          RECT{cursor.x(), cursor.y(), cursor.x() + kNewCalloutWidth, cursor.y() + kNewCalloutHeight});
      static_cast<CLeadCalcDlg*>(callout)->Recalc();
      callout->show();
      callout->RedrawLeader();
      opened = true;
    }
  }
  return opened;
}

// The callout is calculated here but not shown; the caller places and shows it. The returned
// pointer is borrowed, because the document's callout list owns the window. Null means no layer,
// or a content kind that does not match the layer's geometry.
CLeadDlg* CPuxView::CreateMeasureCallout(PuxData* layer, int id, int content, int form) {
  if (!layer || content != CalloutContentKind(layer->GetGeomType())) return nullptr;
  auto callout = std::make_unique<CLeadCalcDlg>(&m_doc, this);
  LeadTarget target;
  target.Set(layer, id);
  callout->SetTarget(target, content, content == CALC_POLYGON ? form : CALC_AREA_AND_PERIMETER);
  callout->Recalc();
  CLeadCalcDlg* made = callout.get();
  m_doc.Windows().callouts.push_back(CalloutPtr(callout.release()));
  return made;
}

bool CPuxView::OpenProfileWindowAt(const MapPoint& p) {
  std::vector<CPuxDoc::NearestFeatures> found;
  if (m_doc.FindNearestFeatures(GEOM_LINE, p, found) == 0) {
    m_doc.ReportNothingFound(0);
    return false;
  }
  const QPoint cursor = mapFromGlobal(QCursor::pos());
  // Any stored value other than 1 counts as 0.
  const int mode = m_doc.DisplayFlags().value[BDI_PROFILE_FORM] == 1 ? 1 : 0;
  bool opened = false;
  for (const CPuxDoc::NearestFeatures& record : found) {
    for (int id : record.ids) {
      auto window = std::make_unique<CLeadProfDlg>(&m_doc, this);
      LeadTarget target;
      target.Set(record.layer, id);
      // The interval is asked for each line; Cancel or no data goes on to the next one.
      if (!window->InitProfile(target, mode, 0.0, true)) continue;
      window->CreateProfileWindow(POINT{cursor.x(), cursor.y()});
      CLeadProfDlg* made = window.get();
      // Ownership passes to the document only after InitProfile has succeeded. A window skipped by
      // the continue above is still held by the unique_ptr and is destroyed there.
      m_doc.Windows().callouts.push_back(CalloutPtr(window.release()));
      made->show();
      made->RedrawLeader();
      made->RedrawMapMarker();
      opened = true;
    }
  }
  return opened;
}

bool CPuxView::AskProfileInterval(double proposed, double& interval, bool& vertices) {
  // The leading :: selects the free function; without it the member would call itself without end.
  return ::AskProfileInterval(proposed, interval, vertices);
}

CLeadInfoDlg* CPuxView::OpenInfoWindow(const LeadTarget& target) {
  auto window = std::make_unique<CLeadInfoDlg>(&m_doc, nullptr);
  window->SetTarget(target, m_doc.DisplayFlags().value[BDI_INFO_FORM], m_doc.DisplayFlags().value[BDI_INFO_SIZE]);
  window->Create();
  CLeadInfoDlg* made = window.get();
  m_doc.Windows().callouts.push_back(CalloutPtr(window.release()));
  made->show();
  made->raise();
  if (made->IsLeaderEnabled()) made->RedrawLeader();
  return made;
}

bool CPuxView::OpenInfoWindowsAt(const MapPoint& p) {
  if (m_doc.UserLayers().empty()) return false;
  std::vector<CPuxDoc::NearestFeatures> found;
  // With a selection target set, the document searches at the point; with 0, only the edit layer
  // is searched, and it must be visible. Both branches fill the same list, so the loop below
  // serves either.
  if (GetSelectionTarget() != 0) {
    if (m_doc.FindFeaturesAtPoint(p, found) == 0) {
      m_doc.ReportNothingFound(0);
      return false;
    }
  } else {
    PuxData* edit = m_doc.GetEditLayer();
    if (!edit || !edit->IsVisible()) return false;
    double best = edit->SetPickRect(p, 16.0);
    CPuxDoc::NearestFeatures record;
    record.layer = edit;
    edit->SelectByType(edit->GetGeomType(), p, best, record.ids);
    if (record.ids.empty()) {
      m_doc.ReportNothingFound(0);
      return false;
    }
    found.push_back(std::move(record));
  }
  POINT at{};
  if (!MapToScreen(FPOINT{p.x, p.y}, at)) return false;
  const int maxX = width() - kEdgeReserve, maxY = height() - kEdgeReserve;
  int k = 0;
  for (const CPuxDoc::NearestFeatures& record : found) {
    for (int id : record.ids) {
      LeadTarget target;
      target.Set(record.layer, id);
      // Each further window steps right and down so that the ones beneath stay reachable. From a
      // click at (200, 300), the third window (k = 2) goes to (210, 332), unless the edge limits
      // hold it back.
      const int x = std::min(at.x + kClickDx * k, maxX), y = std::min(at.y + kClickDy * k, maxY);
      target.anchor = RECT{x, y, x, y};
      OpenInfoWindow(target);
      ++k;
    }
  }
  return true;
}

bool CPuxView::OpenAllInfoWindows() {
  PuxData* edit = m_doc.UserLayers().empty() ? nullptr : m_doc.GetEditLayer();
  if (!edit || edit->IsGroup() || !edit->IsVisible()) return false;
  MapRect view;
  if (!GetVisibleMapRect(view)) return false;
  std::vector<int> ids;
  if (edit->SelectInRectByType(edit->GetGeomType(), view, ids) == 0 || ids.empty()) return false;
  PuxDraw* drawer = edit->GetDrawer();
  if (!drawer) return false;
  const int maxX = width() - kEdgeReserve, maxY = height() - kEdgeReserve;
  // The previous setting is kept and put back after the loop. Nothing between here and there may
  // return early, or the drawer would be left with the changed setting.
  const int oldShift = drawer->SetNoShift(1);
  bool opened = false;
  for (int id : ids) {
    // Collected again for each object, so that windows opened earlier in this loop also count as
    // taken places.
    std::vector<CLeadDlg*> shown = VisibleCallouts(m_doc);
    const bool exists = std::any_of(shown.begin(), shown.end(), [edit, id](const CLeadDlg* c) {
      return c->GetKind() == LEAD_INFO && CLeadDlg::IsFor(c, edit, id);
    });
    if (exists) continue;
    POINT at;
    if (!drawer->GetLabelAnchor(id, at)) continue;
    LogicalToScreen(at);
    // Windows whose places coincide step aside.
    for (bool moved = true; moved && !(at.x >= maxX && at.y >= maxY);) {
      moved = false;
      for (const CLeadDlg* c : shown) {
        if (c->GetKind() != LEAD_INFO) continue;
        const POINT corner = c->TopLeft();
        // A place counts as taken when a window's corner lies 2 to the right of it at the same
        // height. With a corner at (102, 50), the place (100, 50) moves to (104, 56).
        if (corner.x == at.x + 2 && corner.y == at.y) {
          at.x += kCascadeDx;
          at.y += kCascadeDy;
          moved = true;
          // The scan starts over after a step, since the new place may coincide with a window
          // already passed.
          break;
        }
      }
    }
    // The loop stops for the edges only when both limits are reached, so one coordinate can still
    // be beyond its own.
    at.x = std::min<int>(at.x, maxX);
    at.y = std::min<int>(at.y, maxY);
    LeadTarget target;
    target.Set(edit, id);
    target.anchor = RECT{at.x, at.y, at.x, at.y};
    if (OpenInfoWindow(target)) opened = true;
  }
  drawer->SetNoShift(oldShift);
  return opened;
}

void CPuxView::ShowInfoWindowReplacing(PuxData* layer, int id) {
  std::vector<CLeadDlg*> shown = VisibleCallouts(m_doc);
  // Nothing is replaced when the newest visible callout already belongs to this object.
  if (!shown.empty() && CLeadDlg::IsFor(shown.back(), layer, id)) return;
  LeadTarget target;
  target.Set(layer, id);
  target.mode = 1;
  // Goes from the newest callout back, skips those with an empty rectangle and replaces just the
  // first usable one.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    CLeadDlg* old = *it;
    const RECT r = old->GetWindowRect();
    if (r.right - r.left == 0 || r.bottom - r.top == 0) continue;
    // The new window takes over the old rectangle only if the old one was not minimized; otherwise
    // mode stays 1 and no anchor is passed on.
    if (!old->isMinimized()) {
      target.mode = 2;
      target.anchor = r;
    }
    // This must come before the erase, which drops the list's hold on the window and leaves old
    // unusable.
    old->InvalidateLeaderIfEnabled();
    std::vector<CalloutPtr>& callouts = m_doc.Windows().callouts;
    for (auto c = callouts.begin(); c != callouts.end(); ++c) {
      if (c->get() == old) {
        // Erasing invalidates the iterator, so the loop has to end at once.
        callouts.erase(c);
        break;
      }
    }
    break;
  }
  OpenInfoWindow(target);
}

CLeadDlg* CPuxView::RestoreInfoWindow(PuxData* layer, int id, const std::vector<std::string>& fields) {
  if (!layer) return nullptr;
  auto window = std::make_unique<CLeadInfoDlg>(&m_doc, nullptr);
  LeadTarget target;
  target.Set(layer, id);
  // Uses fixed values here, where OpenInfoWindow reads the display flags; the saved fields are
  // applied afterwards.
  window->SetTarget(target, 1, 0);
  window->RestoreFromFields(fields);
  CLeadInfoDlg* made = window.get();
  m_doc.Windows().callouts.push_back(CalloutPtr(window.release()));
  made->show();
  // A pinned window is first moved with the map, so that the leader is drawn from its final place.
  if (made->IsPinned()) made->FollowMap();
  if (made->IsLeaderEnabled()) made->RedrawLeader();
  return made;
}
