/*
 * Shows the terrain profile along a line feature and keeps a marker in step on the graph and the
 * map. InitProfile fixes the interval, and ComputeProfile samples the line, looks up heights and
 * builds the CProfile. An unpinned window draws the graph into its own bitmap, a pinned one uses
 * the base class's rendered bitmap; after either, SyncMarker must fetch the plotted points again.
 * Dragging the marker picks the nearest plotted sample and updates graph, tip and map. If a
 * recalculation fails, the callout closes.
 */
#include "gui/windows/LeadProfDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "document/workfile/WorkFileLines.h"
#include "layer/PuxData.h"
#include "layer/SampledPoint.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/FileDialog.h"
#include "userlayer/GenRecords.h"
#include "util/Messages.h"
#include "util/MenuLoad.h"
#include "view/OverlayViewHost.h"

namespace {

// The pop-up of menu 143 that belongs to the profile window.
constexpr int kProfilePopup = 2;
constexpr int kDesignDpi = 109;
// Half-size in pixels of the map square repainted around the marker.
constexpr int kMapMarkerReach = 8;
constexpr COLORREF kCaptionColour = RGB(191, 205, 219);
constexpr COLORREF kFrameColour = RGB(160, 160, 160);

// The text cut at a character boundary and ended with "..." so that it fits `width` in the DC's font.
std::string FitWithEllipsis(CDC* dc, const std::string& text, int width) {
  if (dc->GetTextExtent(text).cx <= width) return text;
  // Holds the end of each character in CP932, where a lead byte and its follower form one
  // character; cutting between them would leave a broken one. A lead byte at the very end counts
  // as a single byte.
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < text.size();) {
    i += vn::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    ends.push_back(i);
  }
  // Tries the longest cut first, so the first that fits keeps the most text. If none fits, "..."
  // is returned even when it is wider than `width`.
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    std::string cut = text.substr(0, *it) + "...";
    if (dc->GetTextExtent(cut).cx <= width) return cut;
  }
  return "...";
}

}  // namespace

CLeadProfDlg::CLeadProfDlg(CPuxDoc* doc, QWidget* parent) : CLeadProfDlg(IDD, doc, parent) {}

CLeadProfDlg::CLeadProfDlg(int templateId, CPuxDoc* doc, QWidget* parent) : CLeadDlg(templateId, doc, parent) {
  EnableMoveResize(true);
  // Without tracking, Qt reports moves only while a button is down, and the tip could not appear
  // on hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  ApplyMinimumSize();
}

CLeadProfDlg::~CLeadProfDlg() = default;

// ---- Profile --------------------------------------------------------------------------------------------------

bool CLeadProfDlg::InitProfile(const LeadTarget& target, int mode, double interval, bool vertices) {
  SetTarget(target);
  // Comes after SetTarget, which resets the kind; with the wrong kind RecalcMeasure would skip
  // this window and the leader would use another kind's settings.
  SetKind(LEAD_PROFILE);
  m_mode = mode;
  // An interval of 0 means it is still to be chosen: the user is asked, starting from the
  // elevation data's resolution under the feature. Any other value, such as one restored from a
  // work file, is used without a question.
  if (interval == 0.0) {
    MapRect bounds;
    double resolution = 0.0;
    if (m_pDoc && m_target.layer && m_target.layer->GetFeatureRect(bounds, m_target.id)) {
      resolution = m_pDoc->GetDemResolutionAt(bounds);
    }
    // Also catches the resolution left at 0 because the document, the layer or the feature's
    // rectangle was not available.
    if (!(resolution > 0.0)) {
      ShowWarning("%s", "標高データがありません。"_sj);
      return false;
    }
    if (!m_pView || !m_pView->AskProfileInterval(resolution, interval, vertices)) return false;
  }
  SetInterval(interval, vertices);
  if (!ComputeProfile()) return false;
  m_tip = std::make_unique<CTipWnd2>();
  m_tip->Create(this);
  SetTitleFromAttributes();
  return true;
}

void CLeadProfDlg::SetTitleFromAttributes() {
  const GENATR* attributes = m_target.GetAttributes();
  // Field 0 of the attributes supplies the name in front of the fixed title. Missing attributes or
  // an empty field leave the fixed title alone.
  const char* name = attributes ? attributes->GetField(0) : nullptr;
  m_title = name && *name ? std::string(name) + "_地形断面図"_sj : std::string("地形断面図"_sj);
  setWindowTitle(vn::ToQString(m_title));
}

bool CLeadProfDlg::ComputeProfile() {
  PuxData* layer = m_target.layer;
  std::vector<SampledPoint> points;
  if (layer && m_pDoc && m_interval > 0.0) {
    // The line's length (and, keeping vertices, their number) first, so a tiny interval cannot ask for
    // millions of samples.
    std::vector<SampledPoint> probe;
    // A step of 1e12 is meant to exceed the line's length, so this pass yields little more than
    // the ends, plus the vertices when they are kept.
    const int kept = layer->SampleLine(m_target.id, probe, 1e12, m_vertices);
    if (kept >= 2) {
      // Sample distances are in tenths of the interval's unit: a last distance of 25000 is a
      // length of 2500.
      const double length = probe.back().distance / 10.0;
      const double interval = CapProfileInterval(length, m_interval, m_vertices ? kept : 0);
      if (interval != m_interval) {
        ShowWarning("標本点が多すぎるため、水平間隔を %g m にしました。"_sj, interval);
        // The raised interval replaces the requested one, so GetProfileState reports what was
        // really used and a later recalculation starts from it.
        m_interval = interval;
      }
      layer->SampleLine(m_target.id, points, m_interval, m_vertices);
    }
  }
  // A missing layer or document or an interval that is not positive also ends here, as `points` is
  // then still empty. The code below can therefore use both pointers without testing them.
  if (points.size() < 2) {
    ShowWarning("%s", "標高データがありません。"_sj);
    return false;
  }
  std::vector<ProfileSample> samples(points.size());
  int heights = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    ProfileSample& s = samples[i];
    s.x = points[i].x;
    s.y = points[i].y;
    s.distance = points[i].distance;
    double metres = 0.0;
    bool decimal = false;
    if (m_pDoc->GetElevationAt(MapPoint{s.x, s.y}, metres, decimal, false) < 1) {
      // The sample stays in the list without a height, so its position and distance are kept.
      s.height = kProfileNoHeight;
    } else {
      // Heights are kept as whole tenths of a metre: 123.46 m becomes 1235.
      s.height = static_cast<int>(std::lround(metres * 10.0));
      ++heights;
    }
  }
  // At least two samples with heights are needed, or there would be no line to draw.
  if (heights < 2) {
    ShowWarning("%s", "標高データがありません。"_sj);
    return false;
  }
  AccumulateProfileClimb(samples);
  // The old profile is replaced only here, after every check has passed. m_current is a copy of a
  // sample and not a pointer into the profile, so it outlives the replacement.
  m_profile = std::make_unique<CProfile>(samples, m_mode, layer->GetCoordSystem() == COORD_MERCATOR);
  return true;
}

const ProfileSample* CLeadProfDlg::GetCurrentSample() const { return m_hasCurrent ? &m_current : nullptr; }

bool CLeadProfDlg::GetProfileState(ProfileCalloutState& out) const {
  out.mode = m_mode;
  out.interval = m_interval;
  out.vertices = m_vertices;
  out.designSize = FormatDesignSize();
  return true;
}

bool CLeadProfDlg::GetProfileMarker(MapPoint& out) const {
  const ProfileSample* sample = GetCurrentSample();
  // Methods that move or drop the marker clear m_bMarkerShown around their redraw request, so a
  // caller asking in between is told there is none.
  if (!sample || !m_bMarkerShown) return false;
  out = MapPoint{sample->x, sample->y};
  return true;
}

const ProfileSample* CLeadProfDlg::FindProfilePoint(const MapPoint& p) {
  return m_profile ? m_profile->FindNearestSample(p) : nullptr;
}

// ---- Window ---------------------------------------------------------------------------------------------------

void CLeadProfDlg::CreateProfileWindow(const POINT& topLeft) {
  setWindowTitle(vn::ToQString(m_title));
  setGeometry(topLeft.x, topLeft.y, kInitialWidth, kInitialHeight);
  // A hidden window hears of its size only when shown.
  const RECT c = GetClientArea();
  // The size recorded here is the reference against which RenderForPrint scales a pinned window.
  SetDesignSize(c.right - c.left, c.bottom - c.top);
  RenderOwnBitmap();
}

void CLeadProfDlg::ApplyMinimumSize() {
  // A pinned window follows the map's zoom to any size; it renders at least at the smallest size.
  if (IsPinned()) {
    setMinimumSize(1, 1);
  } else {
    setMinimumSize(kMinTrackWidth, kMinTrackHeight);
  }
}

// Pinned, the whole window is content; otherwise the frame and the caption band are taken off. The
// std::max calls keep a very small window from giving a rectangle with negative size.
RECT CLeadProfDlg::GetClientArea() const {
  if (IsPinned()) return RECT{0, 0, width(), height()};
  return RECT{kFrameWidth, kFrameWidth + kCaptionHeight, std::max(kFrameWidth, width() - kFrameWidth),
              std::max(kFrameWidth + kCaptionHeight, height() - kFrameWidth)};
}

// The marker and mouse positions are kept relative to the content area, while painting uses window
// coordinates. For a pinned window the two are the same.
POINT CLeadProfDlg::ClientToWindow(const POINT& p) const {
  const RECT c = GetClientArea();
  return POINT{p.x + c.left, p.y + c.top};
}

void CLeadProfDlg::RenderOwnBitmap() {
  const RECT c = GetClientArea();
  // A bitmap needs at least one pixel each way, even when the content area is empty.
  const int cw = std::max(1, static_cast<int>(c.right - c.left));
  const int ch = std::max(1, static_cast<int>(c.bottom - c.top));
  InvalidateRendered();
  m_content.DeleteObject();
  if (!m_content.CreateColor(cw, ch, ScreenPixelRatio())) return;
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&m_content);
  dc.FillSolidRect(RECT{0, 0, cw, ch}, 0xFFFFFF);
  m_bGraphValid = false;
  if (m_profile) {
    // A print may have left another scale in the shared profile object.
    m_profile->SetOutputScale(1.0);
    m_bGraphValid = m_profile->Draw(&dc, RECT{0, 0, cw, ch}, false, true);
  }
  // The bitmap must leave this DC before the DC goes away, because the bitmap lives on and OnPaint
  // selects it into another one.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  m_bContentReady = true;
  // Has to follow Draw, which determines where the samples are plotted.
  SyncMarker();
  update();
}

void CLeadProfDlg::Refresh() {
  if (IsPinned()) {
    RenderToBitmap(width(), height());
    SyncMarker();
    update();
    return;
  }
  InvalidateRendered();
  RenderOwnBitmap();
}

void CLeadProfDlg::EnterPinnedLayout(int cx, int cy) {
  // Lowers the minimum size first, since a pinned window may be smaller than an unpinned one is
  // allowed to be.
  ApplyMinimumSize();
  RenderToBitmap(cx, cy);
  SyncMarker();
  m_bContentReady = true;
  update();
}

void CLeadProfDlg::RestoreLayout(const RECT& r) { EnterPinnedLayout(r.right - r.left, r.bottom - r.top); }

void CLeadProfDlg::Render(CDC* dc, const RECT& target, int dpi, double scale) {
  if (!dc) return;
  // The unit of the border lines, by integer division: 1 at 109 dpi, 2 at 218 and 5 at 600.
  const int c = dpi / kDesignDpi;
  // Height of the title band, rounded to the nearest pixel: 16 at scale 1.0 and 24 at 1.5.
  const int m = static_cast<int>(std::floor(16.0 * scale + 0.5));
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading. The cast cuts toward
  // zero, so scale 1.0 gives -12.5 and thus -12, and scale 2.0 gives -25.5 and thus -25.
  lf.lfHeight = static_cast<int>(0.5 - 13.0 * scale);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "ＭＳ Ｐゴシック"_sj);
  CFont font;
  font.CreateFontIndirect(lf);

  RECT r = target;
  dc->FillSolidRect(r, RGB(210, 210, 210));
  // Raised border: dark outer bottom and right, white inner left and top, grey inner bottom and right.
  dc->FillSolidRect(RECT{r.left, r.bottom - c, r.right, r.bottom}, RGB(64, 64, 64));
  dc->FillSolidRect(RECT{r.right - c, r.top, r.right, r.bottom}, RGB(64, 64, 64));
  dc->FillSolidRect(RECT{r.left + c, r.top + c, r.left + 2 * c, r.bottom - c}, 0xFFFFFF);
  dc->FillSolidRect(RECT{r.left + c, r.top + c, r.right - c, r.top + 2 * c}, 0xFFFFFF);
  dc->FillSolidRect(RECT{r.left + c, r.bottom - 2 * c, r.right - c, r.bottom - c}, RGB(160, 160, 160));
  dc->FillSolidRect(RECT{r.right - 2 * c, r.top + c, r.right - c, r.bottom - c}, RGB(160, 160, 160));

  r = RECT{r.left + 3 * c, r.top + 3 * c, r.right - 3 * c, r.bottom - 3 * c};
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(0x000000);
  const RECT titleBox{r.left + 4 * c, r.top + 2 * c, r.right - 4 * c, r.top + m - 2 * c};
  const std::string title = FitWithEllipsis(dc, m_title, titleBox.right - titleBox.left);
  const SIZE extent = dc->GetTextExtent(title);
  dc->TextOut(titleBox.left, titleBox.top + (titleBox.bottom - titleBox.top - extent.cy) / 2, title);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  // Puts the old font back before the local `font` is destroyed at the end of the method.
  dc->SelectObject(oldFont);

  r.top += m;
  r = RECT{r.left + c, r.top + c, r.right - c, r.bottom - c};
  dc->FillSolidRect(r, 0xFFFFFF);
  r.top += 2 * c;
  if (!m_profile) return;
  m_profile->SetOutputScale(scale);
  const bool drawn = m_profile->Draw(dc, r, true, m_bKeepLayout);
  // A print run leaves the flag alone, because it describes the graph on the screen, which the
  // marker and the mouse work with.
  if (m_bKeepLayout) m_bGraphValid = drawn;
}

void CLeadProfDlg::RenderForPrint(CDC* dc, const RECT& target, int dpi, double scale) {
  if (IsRenderedValid() && m_designWidth > 0 && m_designHeight > 0) {
    // The printed scale follows the pinned window's present size, by the tighter side. A design of
    // 400 by 300 shown at 200 by 180 gives ratios of 0.5 and 0.6, so the scale is halved. The test
    // above also prevents a division by zero.
    scale *= std::min(static_cast<double>(height()) / m_designHeight, static_cast<double>(width()) / m_designWidth);
  }
  // Tells Render not to keep the paper layout, so the screen's plotted points and marker stay
  // valid; it must be set again afterwards.
  m_bKeepLayout = false;
  Render(dc, target, dpi, scale);
  m_bKeepLayout = true;
}

// ---- Marker and tip -------------------------------------------------------------------------------------------

void CLeadProfDlg::SyncMarker() {
  if (!m_profile) return;
  m_plotted = m_profile->PlottedPoints();
  if (m_plotted.empty()) return;
  const std::vector<ProfileSample>& samples = m_profile->Samples();
  // After a new drawing the current sample is kept and only its place on the graph is looked up
  // again: the first plotted point at or beyond its distance, else the last. With points at 0, 500
  // and 1000 and a current distance of 600, the marker goes to the one at 1000. The search relies
  // on the points being in order of distance.
  if (m_hasCurrent) {
    const CProfile::Plotted* at = &m_plotted.back();
    for (const CProfile::Plotted& p : m_plotted) {
      if (samples[static_cast<std::size_t>(p.sample)].distance >= m_current.distance) {
        at = &p;
        break;
      }
    }
    m_graphMarker = at->at;
    return;
  }
  // With no current sample yet, the first plotted one is taken, so the marker starts at the left
  // of the data.
  m_current = samples[static_cast<std::size_t>(m_plotted.front().sample)];
  m_hasCurrent = true;
  m_graphMarker = m_plotted.front().at;
}

void CLeadProfDlg::DrawMarker() {
  const POINT p = ClientToWindow(m_graphMarker);
  // repaint() draws at once instead of queueing. The 15-pixel square covers the 11-pixel circle
  // with a margin.
  repaint(p.x - 7, p.y - 7, 15, 15);
}

void CLeadProfDlg::HideMarkerBox() {
  // The flag is down only while the old place is repainted, so OnPaint leaves the circle out;
  // m_graphMarker and m_current must still hold the old position here.
  m_bMarkerShown = false;
  DrawMarker();
  if (m_hasCurrent) RedrawMapAround(m_current);
  m_bMarkerShown = true;
}

bool CLeadProfDlg::NearMarker(const POINT& client) const {
  return std::abs(client.x - m_graphMarker.x) < kMarkerReach && std::abs(client.y - m_graphMarker.y) < kMarkerReach;
}

void CLeadProfDlg::ShowTip() {
  if (!m_tip || !m_hasCurrent) return;
  const POINT p = ClientToWindow(m_graphMarker);
  const QPoint screen = mapToGlobal(QPoint(p.x, p.y));
  m_tip->ShowText(POINT{screen.x(), screen.y()}, nullptr, FormatProfileTip(m_current));
}

void CLeadProfDlg::HideTip() { CTipWnd::Hide(m_tip.get()); }

void CLeadProfDlg::RedrawMapAround(const ProfileSample& sample) {
  if (m_pView) m_pView->RedrawAroundMapPoint(FPOINT{sample.x, sample.y}, kMapMarkerReach);
}

void CLeadProfDlg::RedrawMapMarker() {
  if (m_hasCurrent) RedrawMapAround(m_current);
}

void CLeadProfDlg::ShowCursorAt(const ProfileSample& sample) {
  // The sample may live in the profile; it is copied before the old marker goes.
  const ProfileSample next = sample;
  const POINT old = ClientToWindow(m_graphMarker);
  m_bMarkerShown = false;
  repaint(old.x - 7, old.y - 7, 15, 15);
  if (m_hasCurrent) RedrawMapAround(m_current);
  m_bMarkerShown = true;
  POINT at;
  const bool plotted = m_profile && m_profile->SampleToDevice(next, at);
  // A sample that has no place on the graph leaves the graph marker's position unchanged, while
  // the current sample and the map marker still move to it.
  if (plotted) m_graphMarker = at;
  m_current = next;
  m_hasCurrent = true;
  if (plotted) DrawMarker();
  RedrawMapAround(m_current);
}

// ---- Painting and sizing --------------------------------------------------------------------------------------

void CLeadProfDlg::OnPaint(CDC* dc) {
  const RECT c = GetClientArea();
  if (!IsPinned()) {
    // The caption band with the title and the sizing frame.
    dc->FillSolidRect(RECT{0, 0, width(), height()}, kFrameColour);
    dc->FillSolidRect(RECT{kFrameWidth, kFrameWidth, width() - kFrameWidth, kFrameWidth + kCaptionHeight},
                      kCaptionColour);
    CFont font;
    font.CreateFont(-12, FW_NORMAL, "ＭＳ Ｐゴシック"_sj);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const std::string title = FitWithEllipsis(dc, m_title, std::max(0, width() - 4 * kFrameWidth - 8));
    const SIZE extent = dc->GetTextExtent(title);
    dc->TextOut(kFrameWidth + 4, kFrameWidth + (kCaptionHeight - extent.cy) / 2, title);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
  }
  // Nothing has been rendered yet, so the content area is painted plain white.
  if (!m_bContentReady) {
    dc->FillSolidRect(c, 0xFFFFFF);
    return;
  }
  if (IsPinned()) {
    PaintCached(dc);
  } else if (m_content.IsCreated()) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    memory.SelectObject(&m_content);
    const int cw = c.right - c.left, ch = c.bottom - c.top;
    if (cw == m_content.Width() && ch == m_content.Height()) {
      dc->BitBlt(c.left, c.top, cw, ch, &memory, 0, 0, SRCCOPY);
    } else {
      // The bitmap's size differs from the content area, so it is stretched to fit; HALFTONE
      // averages pixels and keeps thin lines better when shrinking.
      const int old = dc->SetStretchBltMode(HALFTONE);
      dc->StretchBlt(c.left, c.top, cw, ch, &memory, 0, 0, m_content.Width(), m_content.Height(), SRCCOPY);
      dc->SetStretchBltMode(old);
    }
    memory.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  // The circle is painted over the bitmap and is not part of it, so moving it needs no new
  // rendering of the graph.
  if (m_bMarkerShown && m_bGraphValid && m_hasCurrent) {
    const POINT p = ClientToWindow(m_graphMarker);
    CBrush red(RGB(255, 0, 0));
    dc->SelectStockObject(BLACK_PEN);
    CBrush* oldBrush = dc->SelectObject(&red);
    // The right and bottom bounds are exclusive, so -5 and +6 give 11 pixels centred on the point.
    dc->Ellipse(p.x - 5, p.y - 5, p.x + 6, p.y + 6);
    dc->SelectObject(oldBrush);
  }
}

void CLeadProfDlg::resizeEvent(QResizeEvent* event) {
  CLeadDlg::resizeEvent(event);
  if (!IsPinned()) {
    const RECT c = GetClientArea();
    // Only an unpinned window changes the design size; a pinned one keeps it as the reference for
    // its scale.
    SetDesignSize(c.right - c.left, c.bottom - c.top);
    // False until the first rendering, which CreateProfileWindow does itself.
    if (m_bContentReady) {
      InvalidateRendered();
      RenderOwnBitmap();
    }
  } else if (m_bContentReady && width() > 0 && height() > 0) {
    // Rendered at least at the smallest size, the proportions kept.
    double w = width(), h = height();
    // Too small a side is raised to its minimum and the other grows in proportion: with a minimum
    // width of 200, a window of 100 by 80 would be rendered at 200 by 160. The height is then
    // checked in the same way.
    if (w < kMinTrackWidth) {
      h = std::round(h * kMinTrackWidth / w);
      w = kMinTrackWidth;
    }
    if (h < kMinTrackHeight) {
      w = std::round(w * kMinTrackHeight / h);
      h = kMinTrackHeight;
    }
    const int cx = static_cast<int>(w), cy = static_cast<int>(h);
    RenderToBitmap(cx, cy);
    // At the smallest size the marker is neither painted nor draggable. This stands after the
    // rendering because Render also assigns the flag.
    if (cx <= kMinTrackWidth || cy <= kMinTrackHeight) m_bGraphValid = false;
    SyncMarker();
    update();
  }
  // The line ends at a corner of the window, so a new size moves its end.
  if (m_bLeaderShown) RedrawLeader();
}

void CLeadProfDlg::moveEvent(QMoveEvent* event) {
  CLeadDlg::moveEvent(event);
  if (m_bLeaderShown) RedrawLeader();
}

// ---- Mouse and keys -------------------------------------------------------------------------------------------

void CLeadProfDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    // The caption's right click is not delivered on every desktop: the whole window opens the menu.
    OnContextMenu();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const RECT c = GetClientArea();
  if (at.x() >= c.left && at.x() < c.right && at.y() >= c.top && at.y() < c.bottom) {
    const POINT client{at.x() - c.left, at.y() - c.top};
    if (m_bGraphValid && m_hasCurrent && NearMarker(client)) {
      m_bDragging = true;
      m_lastMouse = client;
      if (m_pView) m_pView->RequestFullMapRedraw();
    }
    // A press on the content away from the marker ends here, so it does not start moving the
    // window.
    return;
  }
  // The caption band and the frame move and size the window.
  CLeadDlg::mousePressEvent(event);
}

void CLeadProfDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const RECT c = GetClientArea();
  const POINT client{at.x() - c.left, at.y() - c.top};
  if (!m_bDragging) {
    // A drag that did not start on the marker belongs to the base class, which moves and sizes the
    // window.
    if (event->buttons() & Qt::LeftButton) {
      CLeadDlg::mouseMoveEvent(event);
      return;
    }
    const bool shown = m_tip && m_tip->Window() && m_tip->Window()->isVisible();
    if (m_bGraphValid && m_hasCurrent && NearMarker(client)) {
      if (!shown) ShowTip();
    } else if (shown) {
      HideTip();
    }
    return;
  }
  // Mouse events without a change of position would only make the marker flicker.
  if (client.x == m_lastMouse.x && client.y == m_lastMouse.y) return;
  // Erases both markers before the current sample and the graph position are replaced.
  HideMarkerBox();
  m_lastMouse = client;
  HideTip();
  if (!m_profile || m_plotted.empty()) return;
  const CProfile::Plotted* nearest = &m_plotted.front();
  for (const CProfile::Plotted& p : m_plotted) {
    // Only the horizontal distance counts, so the marker follows the mouse at any height. With
    // points at x 10, 20 and 30 and the mouse at 24, the one at 20 wins; on a tie the earlier
    // point stays.
    if (std::abs(p.at.x - client.x) < std::abs(nearest->at.x - client.x)) nearest = &p;
  }
  m_current = m_profile->Samples()[static_cast<std::size_t>(nearest->sample)];
  m_hasCurrent = true;
  m_graphMarker = nearest->at;
  DrawMarker();
  ShowTip();
  // The separate redraw is requested only if the view did not report success in bringing the point
  // into sight.
  if (!m_pView || !m_pView->EnsureMapPointVisible(FPOINT{m_current.x, m_current.y})) RedrawMapAround(m_current);
}

void CLeadProfDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (m_bDragging) {
    m_bDragging = false;
    return;
  }
  CLeadDlg::mouseReleaseEvent(event);
}

void CLeadProfDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The window never closes on them.
      event->accept();
      return;
    case Qt::Key_Space:
    case Qt::Key_Shift:
    case Qt::Key_Control:
      // Space, Shift and Ctrl are offered to the map view's tool first, so they work there while
      // this window has the focus.
      if (m_pView && m_pView->ForwardToolKey(*event)) return;
      break;
    default:
      break;
  }
  // Calls QWidget directly and so bypasses any key handling of the dialog classes in between.
  QWidget::keyPressEvent(event);
}

void CLeadProfDlg::keyReleaseEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Space || key == Qt::Key_Shift || key == Qt::Key_Control) && m_pView &&
      m_pView->ForwardToolKey(*event)) {
    return;
  }
  QWidget::keyReleaseEvent(event);
}

// ---- Menu -----------------------------------------------------------------------------------------------------

void CLeadProfDlg::OnContextMenu() {
  vn::PopupMenu menu = LoadPopupMenu(IDM_CALLOUT, kProfilePopup);
  if (vn::PopupItem* item = menu.Find(ID_MODE1)) item->checked = m_mode == 0;
  if (vn::PopupItem* item = menu.Find(ID_MODE2)) item->checked = m_mode == 1;
  if (vn::PopupItem* item = menu.Find(ID_SHOW_LEADER)) {
    // The command is greyed when leader lines are switched off for this kind, but its check mark
    // still shows this window's own setting.
    item->grayed = !IsLeaderEnabled();
    item->checked = m_bLeaderShown;
  }
  if (vn::PopupItem* item = menu.Find(ID_PIN)) item->checked = IsPinned();
  OnCommand(vn::TrackPopupMenu(menu, false));
}

void CLeadProfDlg::OnCommand(int id) {
  switch (id) {
    case ID_MODE1: SetMode(0); break;
    case ID_MODE2: SetMode(1); break;
    case ID_SHOW_LEADER: OnShowLeader(); break;
    case ID_EXPORT_CSV: ExportCsv(); break;
    case ID_PIN: OnPin(); break;
    case ID_CLOSE: CloseCallout(); break;
    default: break;
  }
}

void CLeadProfDlg::SetMode(int mode) {
  m_mode = mode;
  // Only the drawing changes; the samples and heights are used again as they are.
  if (m_profile) m_profile->SetMode(mode);
  Refresh();
}

void CLeadProfDlg::OnShowLeader() { ToggleLeader(); }

void CLeadProfDlg::ExportCsv() {
  if (!m_profile) return;
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.title = "地形断面図データのCSV書き出し"_sj;
  request.filter = "CSVファイル (*.csv)|*.csv||"_sj;
  request.defaultExt = "csv";
  request.defaultName = m_title;
  request.overwritePrompt = true;
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  const std::string& path = result.paths.front();
  const FileResult written = m_profile->WriteCsv(path.c_str());
  // Result 1 means success; any other value is reported together with the path.
  if (written != 1) ShowFileError(written, path.c_str());
}

void CLeadProfDlg::OnPin() {
  // Toggled first, because the layout methods below ask IsPinned to decide between the two forms.
  TogglePinned();
  if (IsPinned()) {
    EnterPinnedLayout(width(), height());
    return;
  }
  // The frame comes back; one pixel less in height resizes and redraws the window.
  ApplyMinimumSize();
  const QRect g = geometry();
  setGeometry(g.x(), g.y(), g.width(), g.height() - 1);
  update();
}

// ---- Recomputing and closing ----------------------------------------------------------------------------------

void CLeadProfDlg::Recalc(PuxData*, int) { RecalcContent(); }

void CLeadProfDlg::RecalcContent() {
  // The old map marker is erased while m_current still says where it is.
  m_bMarkerShown = false;
  if (m_hasCurrent) RedrawMapAround(m_current);
  m_bMarkerShown = true;
  if (!ComputeProfile()) {
    CloseCallout();
    return;
  }
  // Cleared so that SyncMarker, called during Refresh, starts again at the first plotted point of
  // the new profile.
  m_hasCurrent = false;
  Refresh();
  RedrawMapMarker();
}

void CLeadProfDlg::CloseCallout() {
  InvalidateLeaderIfEnabled();
  HideTip();
  hide();
  // Hidden, the window has no map marker any more.
  RedrawMapMarker();
  ReleaseFromDocument();
}

void CLeadProfDlg::closeEvent(QCloseEvent* event) {
  // The close is refused and replaced by CloseCallout, which hides the window and leaves its
  // destruction to the document.
  event->ignore();
  CloseCallout();
}

bool RestoreProfileCallout(CPuxDoc& doc, PuxData* layer, int record, const ProfWndLine& line) {
  auto window = std::make_unique<CLeadProfDlg>(&doc);
  LeadTarget target;
  target.Set(layer, record);
  if (!window->InitProfile(target, line.mode, line.interval, line.vertices)) return false;
  const RECT& r = line.rect;
  // Only the width is tested. A saved rectangle without width still supplies the top left corner,
  // and the window keeps its initial size.
  const bool sized = r.right > r.left;
  window->CreateProfileWindow(POINT{r.left, r.top});
  window->ReadPinState(line.pin);
  // Has to follow CreateProfileWindow, which records its own design size and would overwrite the
  // saved one.
  window->ReadDesignSize(line.design);
  window->SetLeaderShown(line.leader);
  if (window->IsPinned()) window->RestoreLayout(sized ? r : window->GetWindowRect());
  if (sized) window->MoveWindow(r);
  CLeadProfDlg* made = window.get();
  // The document's list owns the window from here on; `made` only refers to it.
  doc.Windows().callouts.push_back(CalloutPtr(window.release()));
  // Shown before the leader is drawn, since RedrawLeader does nothing for a hidden window.
  made->show();
  if (made->IsPinned()) made->FollowMap();
  made->RedrawLeader();
  made->RedrawMapMarker();
  return true;
}
