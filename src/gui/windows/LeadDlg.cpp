/*
 * Keeps a callout window tied to a map feature by a leader line, on the view and on paper. For the
 * view, DrawLeader asks the layer's drawer for the anchor, picks a window corner and remembers
 * both points, from which InvalidateLeader later computes the area to repaint. For paper,
 * UpdateAnchor must run first, since PrintLeader uses the map anchor it stored. The kind selects
 * the on/off flag, style and colour in the document's settings. Closing hides the window at once,
 * while the document drops it in a later event.
 */
#include "gui/windows/LeadDlg.h"

#include <QCoreApplication>
#include <QPointer>

#include "document/BackgroundDisplayFlags.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/draw/Dc.h"
#include "userlayer/draw/GenDraw.h"
#include "view/LineStyle.h"
#include "view/PuxDraw.h"

namespace {

// Stored in both coordinates by UpdateAnchor to say there is no anchor; PrintLeader tests for
// exactly this value.
constexpr double kNoLeaderAnchor = -9999.0;

bool LeaderPointInRect(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

// Works from the window's centre. For a window from (100, 100) to (300, 200) and an anchor at (50,
// 400) the centre is (200, 150), so the tries are (100, 200), then (300, 200), then (100, 100).
// When the centre and the anchor have the same x, both x choices are the right side; the same y
// gives the bottom twice.
bool ChooseLeaderEdge(const RECT& window, const POINT& anchor, const RECT& output, POINT& edge) {
  const int cx = (window.left + window.right) / 2;
  const int cy = (window.top + window.bottom) / 2;
  const int x = cx > anchor.x ? window.left : window.right;
  const int y = cy > anchor.y ? window.top : window.bottom;
  const int otherX = cx < anchor.x ? window.left : window.right;
  const int otherY = cy < anchor.y ? window.top : window.bottom;
  const POINT tries[] = {{x, y}, {otherX, y}, {x, otherY}};
  for (const POINT& p : tries) {
    if (LeaderPointInRect(output, p.x, p.y)) {
      edge = p;
      return true;
    }
  }
  return false;
}

int LeaderBandHalfWidth(int styleCode) {
  // Codes 0 to 6 stand for widths 1 to 7, another code counts as width 2. Code 0 gives 0 + 2 = 2,
  // code 6 gives 3 + 2 = 5, and an unknown code 1 + 2 = 3.
  const int width = styleCode >= 0 && styleCode <= 6 ? styleCode + 1 : 2;
  return width / 2 + 2;
}

CLeadDlg::CLeadDlg(int templateId, CPuxDoc* doc, QWidget* parent) : CLegendBaseDlg(templateId, parent), m_pDoc(doc) {
  m_target.Clear();
}

CLeadDlg::~CLeadDlg() = default;

void CLeadDlg::Recalc(PuxData*, int) {}

bool CLeadDlg::GetProfileMarker(MapPoint&) const { return false; }

void CLeadDlg::SetTarget(const LeadTarget& target) {
  m_target = target;
  m_bLeaderShown = true;
  m_nKind = LEAD_INFO;
  m_anchorDevice = POINT{};
  m_edgeDevice = POINT{};
}

bool CLeadDlg::IsFor(const CLeadDlg* callout, const PuxData* layer, int id) {
  if (!callout) return false;
  return callout->m_target.layer == layer && (id == -1 || id == callout->m_target.id);
}

void CLeadDlg::RecalcMeasure() {
  if (m_nKind == LEAD_MEASURE || m_nKind == LEAD_PROFILE) Recalc(m_target.layer, m_target.id);
}

bool CLeadDlg::IsShownOnMap() const { return isVisible() && !isMinimized(); }

bool CLeadDlg::GetMapRect(MapRect& out) const {
  const MapRect& r = GetFreeMapRect();
  // Written as a negated comparison so that a NaN coordinate is refused too.
  if (!(r.xmax > r.xmin) || !(r.ymax > r.ymin)) return false;
  out = r;
  return true;
}

bool CLeadDlg::SetLeaderShown(bool shown) {
  const bool previous = m_bLeaderShown;
  m_bLeaderShown = shown;
  return previous;
}

void CLeadDlg::ToggleLeader() {
  m_bLeaderShown = !m_bLeaderShown;
  RedrawLeader();
  if (!m_bLeaderShown) {
    // The old line's band first, while its end points are known.
    InvalidateLeaderIfEnabled();
    m_anchorDevice = POINT{};
    m_edgeDevice = POINT{};
  }
}

void CLeadDlg::ReleaseFromDocument() {
  // Removing the callout from the list destroys the window, and the request may come from one of
  // its own event handlers, so the work is queued. The QPointer turns null if the window is
  // destroyed before the queued call runs.
  QPointer<CLeadDlg> self(this);
  CPuxDoc* doc = m_pDoc;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [self, doc] {
        if (!self || !doc) return;
        std::vector<CalloutPtr>& callouts = doc->Windows().callouts;
        for (auto it = callouts.begin(); it != callouts.end(); ++it) {
          if (it->get() == self.data()) {
            callouts.erase(it);
            return;
          }
        }
        // The document does not hold this window, so it deletes itself.
        self->deleteLater();
      },
      Qt::QueuedConnection);
}

bool CLeadDlg::IsLeaderEnabled() const {
  if (!m_pDoc || m_nKind < 0 || m_nKind >= LEAD_KIND_COUNT) return false;
  // The kind is added to the index of the first leader flag, so the entries for the kinds must
  // stay consecutive and in the order of the kind values. The style and colour lookups below rely
  // on the same layout.
  return m_pDoc->DisplayFlags().place[BDF_LEADER_INFO + m_nKind] != 0;
}

int CLeadDlg::LeaderStyleCode() const {
  if (!m_pDoc || m_nKind < 0 || m_nKind >= LEAD_KIND_COUNT) return 0;
  return m_pDoc->DisplayFlags().value[BDI_LEADER_STYLE + m_nKind];
}

COLORREF CLeadDlg::LeaderColour() const {
  if (!m_pDoc || m_nKind < 0 || m_nKind >= LEAD_KIND_COUNT) return 0;
  return static_cast<COLORREF>(m_pDoc->DisplayFlags().value[BDI_LEADER_COLOR + m_nKind]);
}

void CLeadDlg::UpdateAnchor(const VcTransform& t, const RECT& output) {
  // Set before the checks, so an early return cannot leave the anchor of an earlier print.
  m_mapAnchor = MapPoint{kNoLeaderAnchor, kNoLeaderAnchor};
  if (!m_bLeaderShown || !m_target.layer) return;
  auto* drawer = dynamic_cast<GenDraw*>(m_target.layer->GetDrawer());
  MapPoint p;
  if (drawer && drawer->GetFeatureAnchor(t, output, m_target.id, p)) m_mapAnchor = p;
}

void CLeadDlg::StrokeLeader(CDC* dc, const VcCoord& penMaker, const POINT& from, const POINT& to) const {
  CPen pen;
  if (penMaker.CreateStylePen(LeaderStyleCode(), LeaderColour(), pen) == PEN_KIND_DRAWN) return;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  dc->MoveTo(from.x, from.y);
  dc->LineTo(to.x, to.y);
  // `pen` is destroyed at the end of this method and must not stay selected in the DC.
  dc->SelectStockObject(BLACK_PEN);
  dc->SetBkMode(oldMode);
}

void CLeadDlg::DrawLeader(CDC* dc) {
  if (!dc || !m_bLeaderShown || !m_target.layer) return;
  PuxDraw* drawer = m_target.layer->GetDrawer();
  if (!drawer) return;
  // The anchor in the view's logical coordinates, not shifted to a paint rectangle.
  const int oldShift = drawer->SetNoShift(1);
  POINT anchor;
  const bool hasAnchor = drawer->GetLabelAnchor(m_target.id, anchor);
  drawer->SetNoShift(oldShift);
  if (!hasAnchor) return;
  m_anchorDevice = anchor;
  // The window's view position made logical: the prepared DC's viewport origin is minus the scroll position.
  RECT window = GetWindowRect();
  const POINT origin = dc->GetViewportOrg();
  // With a viewport origin of (-300, -200) a window side at x 50 becomes 50 + 300 = 350 in logical
  // coordinates.
  window.left -= origin.x;
  window.right -= origin.x;
  window.top -= origin.y;
  window.bottom -= origin.y;
  POINT edge;
  if (!ChooseLeaderEdge(window, anchor, drawer->GetClientRect(), edge)) return;
  m_edgeDevice = edge;
  StrokeLeader(dc, *drawer, anchor, edge);
}

void CLeadDlg::PrintLeader(CDC* dc, const VcTransform& t, const RECT& clip) {
  if (!dc || !m_bLeaderShown || !m_target.layer) return;
  if (m_mapAnchor.x == kNoLeaderAnchor && m_mapAnchor.y == kNoLeaderAnchor) return;
  PuxDraw* drawer = m_target.layer->GetDrawer();
  if (!drawer) return;
  VcCoord page;
  page.SetTransform(t);
  // On paper the window's place comes from its free map rectangle, not from its pixels on the
  // screen.
  const MapRect& r = GetFreeMapRect();
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, ax = 0, ay = 0;
  page.MapXYToDeviceXY(r.xmin, r.ymin, x1, y1);
  page.MapXYToDeviceXY(r.xmax, r.ymax, x2, y2);
  page.MapXYToDeviceXY(m_mapAnchor.x, m_mapAnchor.y, ax, ay);
  // X1 is the left side and Y2 (from ymax) the top side on the page.
  const RECT window{x1, y2, x2, y1};
  POINT edge;
  if (!ChooseLeaderEdge(window, POINT{ax, ay}, clip, edge)) return;
  StrokeLeader(dc, *drawer, POINT{ax, ay}, edge);
}

void CLeadDlg::InvalidateLeader() {
  if (m_nKind < 0 || m_nKind >= LEAD_KIND_COUNT || !m_pDoc) return;
  DocViewHooks* hooks = m_pDoc->GetViewHooks();
  if (!hooks) return;
  // Uses the points stored by the last DrawLeader, so it has to run before they are replaced or
  // cleared.
  hooks->InvalidateSegmentBand(m_anchorDevice, m_edgeDevice, LeaderBandHalfWidth(LeaderStyleCode()));
}

void CLeadDlg::InvalidateLeaderIfEnabled() {
  if (IsLeaderEnabled()) InvalidateLeader();
}

void CLeadDlg::RedrawLeader() {
  if (!isVisible() || !IsLeaderEnabled()) return;
  // The old line's band is invalidated first, because DrawLeader overwrites the points it is
  // computed from.
  InvalidateLeader();
  DocViewHooks* hooks = m_pDoc ? m_pDoc->GetViewHooks() : nullptr;
  if (!hooks) return;
  if (std::unique_ptr<CDC> dc = hooks->GetPreparedClientDC()) DrawLeader(dc.get());
}

void CLeadDlg::CloseCallout() {
  // Comes before the release, while the end points and the settings can still be reached.
  InvalidateLeaderIfEnabled();
  hide();
  ReleaseFromDocument();
}
