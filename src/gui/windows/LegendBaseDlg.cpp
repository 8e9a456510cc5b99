/*
 * Keeps a frameless window floating over the map view, either free to be dragged and resized by
 * hand or pinned to a map rectangle that it follows as the view changes. Pinned geometry passes
 * from the stored rectangle through the view's map-to-screen conversion to the widget geometry,
 * while a mouse drag changes that geometry directly. In scaled display, painting takes a bitmap
 * rendered for the current size when it is valid and otherwise scales the content bitmap. The pin
 * state and design size are also turned into work-file fields and back, and the pin state must be
 * read first because the design size is taken only while pinned.
 */
#include "gui/windows/LegendBaseDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geodesy/MeasureSettings.h"
#include "geodesy/WebMercator.h"
#include "platform/CLocaleNumber.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "view/OverlayViewHost.h"
#include "util/windows/WindowUtil.h"
#include "view/VcCoord.h"

namespace {

// Side of the corner squares that resize a window.
constexpr int kLegendCornerSize = 16;
// Window positions are kept within this many pixels of the view, so that a pinned rectangle far larger than
// the view (deep zoom, or numbers from a work file) still gives a rectangle whose sides fit an int.
constexpr int kLegendPositionLimit = 1 << 23;
// The largest design width or height taken from a work file.
constexpr int kLegendDesignSizeMax = 32767;
// The largest coordinate of a pinned rectangle taken from a work file, in degrees: far beyond any map a view
// can show, and small enough to convert to Web-Mercator metres and back.
constexpr double kLegendPinDegreesMax = 1e6;

// NaN fails the finite test, so the caller's negated checks reject it together with infinities and
// oversized values.
bool IsPinnableDegrees(double v) { return std::isfinite(v) && std::fabs(v) <= kLegendPinDegreesMax; }

int ClampLegendPosition(int v) { return std::clamp(v, -kLegendPositionLimit, kLegendPositionLimit); }

QWidget* OverlayParentOrNull() {
  OverlayViewHost* host = GetOverlayViewHost();
  return host ? host->OverlayParent() : nullptr;
}

}  // namespace

// The coordinate mode is taken once, here, and later decides whether pinned rectangles are
// converted between degrees and Mercator metres when read or written.
CLegendBaseDlg::CLegendBaseDlg(int templateId, QWidget* parent)
    : vn::CDialog(templateId, parent ? parent : OverlayParentOrNull()),
      m_pView(GetOverlayViewHost()),
      m_nWebMercator(GetMeasureSettings().mercatorMode ? 1 : 0) {
  // A child widget without a frame: it floats over the view and moves with it.
  setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
  // Qt no longer clears the background before a paint, so a paint handler has to cover the whole
  // client area; both branches of OnPaint begin with a full white fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CLegendBaseDlg::~CLegendBaseDlg() {
  m_rendered.DeleteObject();
  m_content.DeleteObject();
}

// ---- Pinning --------------------------------------------------------------------------------------------------

bool CLegendBaseDlg::HasUsablePinnedRect() const {
  // Only a zero width or height counts as unusable; the order of the corners is not tested here.
  return m_pinnedRect.xmax != m_pinnedRect.xmin && m_pinnedRect.ymax != m_pinnedRect.ymin;
}

void CLegendBaseDlg::SetMapRect(int mode, const MapRect& r) {
  if (mode == 1) {
    m_pinnedRect = r;
  } else {
    m_freeRect = r;
  }
}

void CLegendBaseDlg::TogglePinned() {
  if (m_nPinned) {
    m_nPinned = 0;
    return;
  }
  // The view is called while the window still counts as free; only then does the flag change,
  // after which FollowMap begins to act on the pinned rectangle.
  if (m_pView) m_pView->UpdateOverlayMapRects(1);
  m_nPinned = 1;
}

void CLegendBaseDlg::HideOnRequest() {
  SetShownOnRequest(false);
  // The out-of-view flag has to go as well, since FollowMap shows a window carrying it as soon as
  // its rectangle is back in view.
  SetHiddenOutOfView(false);
  hide();
}

void CLegendBaseDlg::RefreshAfterResize() {
  // Both sides must exceed the design size for a fresh rendering. With a design of 200 x 100, a
  // window of 300 x 150 is rendered anew, while 300 x 100 is not.
  if (width() > m_designWidth && height() > m_designHeight) {
    RenderToBitmap(width(), height());
  } else {
    InvalidateRendered();
  }
  update();
}

void CLegendBaseDlg::AppendWindowEntries(std::vector<MenuEntry>& entries, const WindowCommandIds& ids,
                                         bool separated) const {
  const bool designSize = width() == m_designWidth && height() == m_designHeight;
  entries.push_back({ids.hide, "非表示"_sj, true, false, false, separated});
  entries.push_back({ids.normalSize, "通常のサイズに戻す"_sj, !designSize, false});
  entries.push_back({ids.pin, "地図上に固定する"_sj, true, IsPinned(), true});
  entries.push_back({ids.close, "閉じる"_sj, true, false, false, separated});
}

// Returns 0 both for a minimized window and for a dismissed menu, so 0 cannot serve as a command
// id.
int CLegendBaseDlg::ChooseFromContextMenu(QContextMenuEvent* event, const std::vector<MenuEntry>& entries) {
  if (isMinimized()) return 0;
  QMenu menu(this);
  for (const MenuEntry& entry : entries) {
    if (entry.separated) menu.addSeparator();
    QAction* action = menu.addAction(vn::ToQString(entry.text));
    action->setData(entry.id);
    action->setEnabled(entry.enabled);
    if (entry.checkable) {
      action->setCheckable(true);
      action->setChecked(entry.checked);
    }
  }
  QAction* chosen = menu.exec(event->globalPos());
  return chosen ? chosen->data().toInt() : 0;
}

// Keeps the top-left corner and goes back to the design size, whereas TogglePinned clears the flag
// and leaves the geometry alone.
void CLegendBaseDlg::Unpin() {
  m_nPinned = 0;
  const QPoint at = pos();
  setGeometry(at.x(), at.y(), m_designWidth, m_designHeight);
  update();
}

// Callers must have checked m_pView. The top-left corner comes from xmin and ymax because map y
// grows upwards while screen y grows downwards; if either corner cannot be converted the window
// stays where it is.
void CLegendBaseDlg::MoveOntoPinnedRect() {
  POINT topLeft, bottomRight;
  if (!m_pView->MapToScreen(FPOINT{m_pinnedRect.xmin, m_pinnedRect.ymax}, topLeft) ||
      !m_pView->MapToScreen(FPOINT{m_pinnedRect.xmax, m_pinnedRect.ymin}, bottomRight)) {
    return;
  }
  MoveWindow(RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
}

void CLegendBaseDlg::FollowMap() {
  if (!m_nPinned || !m_pView || !HasUsablePinnedRect()) return;
  MapRect view;
  if (!m_pView->GetVisibleMapRect(view)) return;
  // The comparisons are strict, so a rectangle that merely touches the edge of the view still
  // counts as visible.
  if (m_pinnedRect.xmax < view.xmin || m_pinnedRect.xmin > view.xmax || m_pinnedRect.ymax < view.ymin ||
      m_pinnedRect.ymin > view.ymax) {
    // A window the user hid stays hidden without the flag, so it does not come back with the map.
    if (!isHidden()) {
      m_bHiddenOutOfView = true;
      hide();
    }
    return;
  }
  // Moved before it is shown again, so that it does not appear for a moment at its old place.
  MoveOntoPinnedRect();
  if (m_bHiddenOutOfView) {
    m_bHiddenOutOfView = false;
    show();
  }
}

// Unlike FollowMap, this neither tests the visible area nor changes whether the window is shown.
void CLegendBaseDlg::MoveToPinnedRect() {
  if (!m_nPinned || !m_pView || !HasUsablePinnedRect()) return;
  MoveOntoPinnedRect();
}

// A window that FollowMap hid still counts as shown, because it returns with the map.
bool CLegendBaseDlg::IsShown() const { return !isHidden() || m_bHiddenOutOfView; }

// ---- Size and painting ----------------------------------------------------------------------------------------

void CLegendBaseDlg::SetDesignSize(int width, int height) {
  m_designWidth = width;
  m_designHeight = height;
}

// Each side is clamped before the subtraction, so a width is at most 2 * 2^23 = 16777216 and
// cannot overflow. A rectangle with swapped sides ends up with size 0 instead of a negative one.
void CLegendBaseDlg::MoveWindow(const RECT& r) {
  const int left = ClampLegendPosition(r.left);
  const int top = ClampLegendPosition(r.top);
  setGeometry(left, top, std::max(0, ClampLegendPosition(r.right) - left),
              std::max(0, ClampLegendPosition(r.bottom) - top));
  update();
}

void CLegendBaseDlg::ShowWithoutActivating() {
  setAttribute(Qt::WA_ShowWithoutActivating);
  show();
}

RECT CLegendBaseDlg::GetWindowRect() const {
  const QRect g = geometry();
  return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

// The point is in the parent's coordinates, like GetWindowRect. For a window from x = 100 to 400,
// x below 116 is the left corner zone and x above 384 the right one; edges between the corners
// move the window like its middle. A locked or pinned window gives HT_SYSMENU, on which
// mousePressEvent starts no drag.
int CLegendBaseDlg::HitTestMoveResize(const POINT& point) const {
  if (isMinimized()) return HT_CLIENT;
  if (m_nLocked || m_nPinned) return HT_SYSMENU;
  const RECT r = GetWindowRect();
  if (point.x < r.left + kLegendCornerSize) {
    if (point.y < r.top + kLegendCornerSize) return HT_TOPLEFT;
    if (point.y > r.bottom - kLegendCornerSize) return HT_BOTTOMLEFT;
  } else if (point.x > r.right - kLegendCornerSize) {
    if (point.y < r.top + kLegendCornerSize) return HT_TOPRIGHT;
    if (point.y > r.bottom - kLegendCornerSize) return HT_BOTTOMRIGHT;
  }
  return HT_CAPTION;
}

double CLegendBaseDlg::ScreenPixelRatio() const { return std::max(1.0, devicePixelRatioF()); }

void CLegendBaseDlg::RenderToBitmap(int cx, int cy) {
  if (m_designWidth == 0 || m_designHeight == 0 || cx <= 0 || cy <= 0) return;
  m_rendered.DeleteObject();
  if (!m_rendered.CreateColor(cx, cy, ScreenPixelRatio())) return;
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&m_rendered);
  dc.FillSolidRect(RECT{0, 0, cx, cy}, 0xFFFFFF);
  // The smaller ratio keeps the content inside both sides: a design of 200 x 100 rendered at 400 x
  // 150 gives min(2.0, 1.5) = 1.5.
  const double scale = std::min(static_cast<double>(cx) / m_designWidth, static_cast<double>(cy) / m_designHeight);
  Render(&dc, RECT{0, 0, cx, cy}, 109, scale);
  // Released from this DC because PaintCached selects the same bitmap into another one, and GDI
  // lets a bitmap be selected into only one memory DC at a time.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  m_bRenderedValid = true;
}

void CLegendBaseDlg::PaintCached(CDC* dc) {
  if (!dc) return;
  const int W = width();
  const int H = height();
  dc->FillSolidRect(RECT{0, 0, W, H}, 0xFFFFFF);
  CBitmap& bitmap = m_bRenderedValid ? m_rendered : m_content;
  if (!bitmap.IsCreated()) return;
  const int bw = bitmap.Width();
  const int bh = bitmap.Height();
  CDC memory;
  memory.CreateCompatibleDC(dc);
  memory.SelectObject(&bitmap);
  if (W == bw && H == bh) {
    dc->BitBlt(0, 0, bw, bh, &memory, 0, 0, SRCCOPY);
  } else {
    int dx = (W - bw) / 2;
    int dy = (H - bh) / 2;
    if (dx == 0 || dy == 0) {
      dc->BitBlt(dx, dy, bw, bh, &memory, 0, 0, SRCCOPY);
    } else {
      // A bitmap smaller than the window both ways keeps its size and its centred offsets. A
      // larger one is shrunk with its proportions kept, first to the width and then to the height
      // if that does not fit. For a 400 x 300 bitmap in a 200 x 100 window, fitting the width
      // gives dy = -25, so the height is fitted instead: dy = 0, dx = 33, drawn 134 x 100.
      const double w = W, h = H;
      if (dx < 0) {
        dx = 0;
        dy = static_cast<int>((h - w / bw * bh) * 0.5);
        if (dy < 0) {
          dy = 0;
          dx = static_cast<int>((w - h / bh * bw) * 0.5);
        }
      } else if (dy < 0) {
        dy = 0;
        dx = static_cast<int>((w - h / bh * bw) * 0.5);
        if (dx < 0) {
          dx = 0;
          dy = static_cast<int>((h - w / bw * bh) * 0.5);
        }
      }
      const int old = dc->SetStretchBltMode(HALFTONE);
      dc->StretchBlt(dx, dy, W - 2 * dx, H - 2 * dy, &memory, 0, 0, bw, bh, SRCCOPY);
      dc->SetStretchBltMode(old);
    }
  }
  memory.SelectObject(static_cast<CBitmap*>(nullptr));
}

void CLegendBaseDlg::PrintFramed(CDC* dc, const RECT& target, int dpi) {
  if (!dc) return;
  Render(dc, target, dpi, 1.0);
  // The pen width grows with the resolution by integer division: 600 dpi gives 5 pixels. The
  // outline is drawn after the content so that it lies on top, and the null brush keeps Rectangle
  // from filling over it.
  CPen pen(PS_SOLID, dpi / 109, 0x000000);
  CPen* oldPen = dc->SelectObject(&pen);
  void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(target);
  dc->SelectObject(static_cast<CBrush*>(oldBrush));
  dc->SelectObject(oldPen);
}

void CLegendBaseDlg::OnPaint(CDC* dc) {
  if (m_bScaledDisplay) {
    PaintCached(dc);
    return;
  }
  dc->FillSolidRect(RECT{0, 0, width(), height()}, 0xFFFFFF);
  Render(dc, RECT{0, 0, width(), height()}, 109, 1.0);
}

void CLegendBaseDlg::paintEvent(QPaintEvent*) {
  CDC dc;
  if (!dc.Attach(this)) return;
  OnPaint(&dc);
  dc.Detach();
}

void CLegendBaseDlg::mousePressEvent(QMouseEvent* event) {
  if (!m_bMoveResize || event->button() != Qt::LeftButton) {
    vn::CDialog::mousePressEvent(event);
    return;
  }
  // Parent coordinates are used because the window itself moves during the drag, which would shift
  // its own coordinates under the mouse.
  const QPoint p = mapToParent(event->position().toPoint());
  const int code = HitTestMoveResize(POINT{p.x(), p.y()});
  if (code == HT_SYSMENU || code == HT_CLIENT) return;
  m_dragCode = code;
  m_dragStart = POINT{p.x(), p.y()};
  m_dragRect = GetWindowRect();
}

void CLegendBaseDlg::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragCode) {
    vn::CDialog::mouseMoveEvent(event);
    return;
  }
  const QPoint p = mapToParent(event->position().toPoint());
  const int dx = p.x() - m_dragStart.x;
  const int dy = p.y() - m_dragStart.y;
  // Each move starts again from the rectangle at the press and applies the total offset, so limits
  // hit on the way leave no lasting error. With sides at 100 and 300, dragging the left corner by
  // 250 gives min(350, 268) = 268, the minimum width of 32.
  RECT r = m_dragRect;
  constexpr int kMinSide = 2 * kLegendCornerSize;
  switch (m_dragCode) {
    case HT_CAPTION:
      r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
      break;
    case HT_TOPLEFT:
      r.left = std::min(r.left + dx, r.right - kMinSide);
      r.top = std::min(r.top + dy, r.bottom - kMinSide);
      break;
    case HT_TOPRIGHT:
      r.right = std::max(r.right + dx, r.left + kMinSide);
      r.top = std::min(r.top + dy, r.bottom - kMinSide);
      break;
    case HT_BOTTOMLEFT:
      r.left = std::min(r.left + dx, r.right - kMinSide);
      r.bottom = std::max(r.bottom + dy, r.top + kMinSide);
      break;
    case HT_BOTTOMRIGHT:
      r.right = std::max(r.right + dx, r.left + kMinSide);
      r.bottom = std::max(r.bottom + dy, r.top + kMinSide);
      break;
    default:
      break;
  }
  // A resize outdates the rendered bitmap, so PaintCached scales the content bitmap instead; a
  // plain move keeps it.
  if (m_dragCode != HT_CAPTION) m_bRenderedValid = false;
  MoveWindow(r);
}

void CLegendBaseDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_dragCode) {
    vn::CDialog::mouseReleaseEvent(event);
    return;
  }
  m_dragCode = 0;
}

// ---- Work file ------------------------------------------------------------------------------------------------

void CLegendBaseDlg::ReadPinState(const std::vector<std::string>& fields) {
  if (fields.size() < 5) return;
  const int pinned = std::atoi(fields[0].c_str());
  if (!pinned) {
    m_nPinned = 0;
    return;
  }
  MapRect r;
  r.xmin = vn::StrtodC(fields[1].c_str());
  r.ymin = vn::StrtodC(fields[2].c_str());
  r.xmax = vn::StrtodC(fields[3].c_str());
  r.ymax = vn::StrtodC(fields[4].c_str());
  // A rectangle that is no place on the map ("nan", "inf", 1e300) is not taken.
  if (!IsPinnableDegrees(r.xmin) || !IsPinnableDegrees(r.ymin) || !IsPinnableDegrees(r.xmax) ||
      !IsPinnableDegrees(r.ymax)) {
    return;
  }
  // Corners the wrong way round stretch the window over a negative size, which moves at every reading.
  if (r.xmin > r.xmax || r.ymin > r.ymax) return;
  // The file holds degrees, so the limits above are checked before the conversion. The members are
  // assigned only after the checks have passed, and a rejected rectangle leaves the earlier pin
  // state untouched.
  if (m_nWebMercator) LonLatRectToMercator(r);
  m_nPinned = pinned;
  m_pinnedRect = r;
}

// The leading comma lets the text be appended to a line already begun. An unpinned window writes
// zeros, which ReadPinState takes as unpinned, and the conversion to degrees works on a copy.
std::string CLegendBaseDlg::FormatPinState() const {
  if (!m_nPinned || !HasUsablePinnedRect()) return ",0,0,0,0,0";
  MapRect r = m_pinnedRect;
  if (m_nWebMercator) MercatorRectToLonLat(r);
  char text[160];
  std::snprintf(text, sizeof text, ",%d,%.8f,%.8f,%.8f,%.8f", m_nPinned, r.xmin, r.ymin, r.xmax, r.ymax);
  return text;
}

bool CLegendBaseDlg::WritePinState(FILE* f) const {
  if (!f) return false;
  return std::fputs(FormatPinState().c_str(), f) >= 0;
}

void CLegendBaseDlg::ReadDesignSize(const std::vector<std::string>& fields) {
  // Needs the pin state to be read before it, since an unpinned window ignores the fields. Zero
  // passes the range check, and RenderToBitmap then draws nothing.
  if (fields.size() < 2 || !m_nPinned) return;
  // Subclasses draw their content bitmap at this size: a negative or absurd size is not taken.
  const long width = std::strtol(fields[0].c_str(), nullptr, 10);
  const long height = std::strtol(fields[1].c_str(), nullptr, 10);
  if (width < 0 || height < 0 || width > kLegendDesignSizeMax || height > kLegendDesignSizeMax) return;
  m_designWidth = static_cast<int>(width);
  m_designHeight = static_cast<int>(height);
}

bool CLegendBaseDlg::WriteDesignSize(FILE* f) const {
  if (!f) return false;
  return std::fputs(FormatDesignSize().c_str(), f) >= 0;
}

std::string CLegendBaseDlg::FormatDesignSize() const {
  // The same condition as in FormatPinState, so both groups of fields are zero together.
  if (!m_nPinned || !HasUsablePinnedRect()) return ",0,0";
  char text[48];
  std::snprintf(text, sizeof text, ",%d,%d", m_designWidth, m_designHeight);
  return text;
}

// ---- Helpers of the view and the document -----------------------------------------------------------------------

void StoreOverlayMapRect(CLegendBaseDlg& window, int mode, const VcCoord& viewTransform) {
  MapRect r;
  // If the conversion fails, the rectangle stored earlier stays.
  if (viewTransform.DeviceRectToMap(window.GetWindowRect(), r)) window.SetMapRect(mode, r);
}

POINT CLegendBaseDlg::TopLeft() const {
  const QPoint p = geometry().topLeft();
  return {p.x(), p.y()};
}

void CLegendBaseDlg::MoveBy(int dx, int dy) { MoveOverlayWindowBy(this, dx, dy); }

bool CLegendBaseDlg::HitsVisible(const POINT& screenPoint) const {
  return IsPointInVisibleWindow(this, QPoint(screenPoint.x, screenPoint.y));
}

// Only a child window is held inside its parent; a top-level window moves freely, and a minimized
// one is left alone.
void MoveOverlayWindowBy(QWidget* window, int dx, int dy) {
  if (!window || window->isMinimized()) return;
  QRect g = window->geometry().translated(dx, dy);
  if (const QWidget* parent = window->parentWidget(); parent && !window->isWindow()) {
    // Kept inside the view: the far edges first, so a window larger than the view keeps its top-left.
    const QRect area = parent->rect();
    // QRect's right and bottom are inclusive, on both sides of the comparison. In a view 800 wide,
    // a 300 wide window moved to x = 550 has its right at 849 and is set back to 799, so it starts
    // at 500.
    if (g.right() > area.right()) g.moveRight(area.right());
    if (g.bottom() > area.bottom()) g.moveBottom(area.bottom());
    if (g.left() < area.left()) g.moveLeft(area.left());
    if (g.top() < area.top()) g.moveTop(area.top());
  }
  window->move(g.topLeft());
}
