/*
 * Turns a point, line or polygon of a Gen layer into one or two short measuring texts and shows
 * them in a window sized to fit. SetTarget comes first, since it chooses the kind and the font;
 * Recalc then fetches the texts, measures them, sets the window and design sizes and draws the
 * content bitmap. Later resizes are held to the content's proportions by FitCalloutSize, in mouse
 * drags as in resizeEvent. Printing draws the texts afresh through DrawFramed, Render and
 * DrawContent. While m_bResizing is set, the window is changing its own size and the event
 * handlers leave it alone.
 */
#include "mapview/LeadCalcDlg.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/PuxDoc.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "util/text/DateTimeText.h"
#include "util/MenuLoad.h"

namespace {

// The pop-up of menu 143 that belongs to the measuring window.
constexpr int kMeasurePopup = 1;
// Negative, as a LOGFONT height is when it gives the character height and not the cell height.
constexpr int kCalloutFontHeight = -16;
constexpr int kCalloutMargin = 2;
// Used in integer divisions: 96 dpi gives 0, 109 gives 1 and 600 gives 5 pixels.
constexpr int kDesignDpi = 109;

int Round(double v) { return static_cast<int>(std::lround(v)); }

// "%c%12s": the hemisphere letter and the degrees, minutes and seconds with two decimals.
std::string HemisphereText(double degrees, char positive, char negative) {
  // The text is padded on the left to 12 characters, so short and long values end in the same
  // column. Zero degrees takes the positive letter.
  char text[64];
  std::snprintf(text, sizeof text, "%c%12s", degrees < 0.0 ? negative : positive, FormatDms(degrees, 2).c_str());
  return text;
}

// Codes other than the four corners give no edge; the caller sends HT_CAPTION to a move instead
// and never asks for its edges.
Qt::Edges EdgesOf(int code) {
  switch (code) {
    case HT_TOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HT_TOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HT_BOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HT_BOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

}  // namespace

// With content 100 x 50, a request of 200 x 60 first gives 200 x 100, which is too high, so the
// height becomes 60 and the width 120.
SIZE FitCalloutSize(SIZE requested, int bw, int bh) {
  if (bw <= 0 || bh <= 0) {
    return SIZE{std::max<int>(requested.cx, CLeadCalcDlg::kMinWidth),
                std::max<int>(requested.cy, CLeadCalcDlg::kMinHeight)};
  }
  // A corner dragged past the opposite one makes the requested width zero or negative; at least 1
  // keeps w and h positive for the divisions below.
  double w = std::max<int>(requested.cx, 1);
  double h = w * bh / bw;
  if (h > requested.cy) {
    // Too low for the width: the width follows the height.
    h = std::max<int>(requested.cy, 1);
    w = h * bw / bh;
  }
  // The smallest size the window may take, proportions kept.
  const double grow = std::max({1.0, CLeadCalcDlg::kMinWidth / w, CLeadCalcDlg::kMinHeight / h});
  // Taking off 1e-9 before rounding up keeps a product such as 24.000000000000004 at 24 and not
  // 25.
  return SIZE{static_cast<int>(std::ceil(w * grow - 1e-9)), static_cast<int>(std::ceil(h * grow - 1e-9))};
}

// For a 200 x 100 target at the origin, 218 dpi and content 100 x 20, the inset is 2, the inner
// area 196 x 96, the height 39, and the result runs from (2, 30) to (198, 69).
RECT FramedCalloutContentRect(const RECT& target, int dpi, int bw, int bh) {
  const int b = dpi / kDesignDpi;
  RECT inner{target.left + b, target.top + b, target.right - b, target.bottom - b};
  const int iw = inner.right - inner.left;
  const int ih = inner.bottom - inner.top;
  // Without proportions, or with nothing left after the inset, the inner rectangle goes back as it
  // is, perhaps empty or inverted; DrawFramed checks for that before rendering.
  if (bw <= 0 || bh <= 0 || iw <= 0 || ih <= 0) return inner;
  int w = iw;
  int h = Round(static_cast<double>(iw) * bh / bw);
  if (h > ih) {
    h = ih;
    w = Round(static_cast<double>(ih) * bw / bh);
  }
  const int x = inner.left + (iw - w) / 2;
  const int y = inner.top + (ih - h) / 2;
  return RECT{x, y, x + w, y + h};
}

CLeadCalcDlg::CLeadCalcDlg(CPuxDoc* doc, QWidget* parent) : CLeadDlg(IDD, doc, parent) {
  setMinimumSize(kMinWidth, kMinHeight);
}

CLeadCalcDlg::~CLeadCalcDlg() = default;

// Must run before Recalc. Clearing m_bContentValid makes resizeEvent and KeepAspect leave the size
// alone until the new feature has been measured, because the design size still belongs to the
// former content.
void CLeadCalcDlg::SetTarget(const LeadTarget& target, int contentKind, int polygonMode) {
  CLeadDlg::SetTarget(target);
  SetKind(LEAD_MEASURE);
  m_nContentKind = contentKind;
  m_nPolygonMode = contentKind == CALC_POLYGON ? polygonMode : CALC_AREA_AND_PERIMETER;
  m_nMargin = kCalloutMargin;
  // The class gives m_font no initial value, so its fields are cleared here before the used ones
  // are set.
  m_font = LOGFONT{};
  m_font.lfHeight = kCalloutFontHeight;
  m_font.lfWeight = FW_NORMAL;
  m_font.lfCharSet = SHIFTJIS_CHARSET;
  std::snprintf(m_font.lfFaceName, sizeof m_font.lfFaceName, "%s", "ＭＳ ゴシック"_sj);
  m_bContentValid = false;
}

// ---- Content ------------------------------------------------------------------------------------------------

void CLeadCalcDlg::MeasureTexts() {
  // Only text extents are read from this DC, so a bitmap of one pixel is enough to measure with.
  CBitmap scratch;
  scratch.CreateColor(1, 1);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&scratch);
  CFont font;
  font.CreateFontIndirect(m_font);
  dc.SelectObject(&font);
  // An empty text counts as 0 x 0, whatever height the font would report for it.
  m_size1 = m_text1.empty() ? SIZE{} : dc.GetTextExtent(m_text1);
  m_size2 = m_text2.empty() ? SIZE{} : dc.GetTextExtent(m_text2);
  m_labelWidth = static_cast<int>(dc.GetTextExtent("周長"_sj).cx);
  // Takes the bitmap out of the DC before both are destroyed; the cast picks the bitmap overload
  // of SelectObject.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

// A layer that is not a Gen, or a point index out of range, leaves the texts empty, yet the window
// is still sized and redrawn.
void CLeadCalcDlg::Recalc(PuxData* layer, int id) {
  auto* gen = dynamic_cast<Gen*>(layer);
  m_text1.clear();
  m_text2.clear();
  if (gen) {
    switch (m_nContentKind) {
      case CALC_POINT:
        if (gen->Points().IsIndex(id)) {
          double lon = gen->Points()[id].x, lat = gen->Points()[id].y;
          // Points of a Mercator layer are stored as plane coordinates and have to become degrees
          // before they can be formatted; the same two variables serve as input and output.
          if (layer->GetCoordSystem() == COORD_MERCATOR) MercatorXYToLonLat(lon, lat, lon, lat);
          m_text1 = HemisphereText(lat, 'N', 'S');
          m_text2 = HemisphereText(lon, 'E', 'W');
        }
        break;
      case CALC_LINE:
        gen->FormatLineLength(id, m_text1);
        break;
      case CALC_POLYGON:
        gen->FormatPolygonMeasures(id, m_text1, m_text2);
        break;
      default:
        break;
    }
  }
  MeasureTexts();
  const int m = m_nMargin;
  const int w1 = m_size1.cx, h1 = m_size1.cy, w2 = m_size2.cx, h2 = m_size2.cy;
  int width = 0, height = 0;
  const bool twoLines = m_nContentKind == CALC_POINT ||
                        (m_nContentKind == CALC_POLYGON && m_nPolygonMode == CALC_AREA_AND_PERIMETER);
  if (m_nContentKind == CALC_POINT) {
    // The wider line decides. Two lines of 104 x 16 with margin 2 give a width of 104 + 4 + 2 =
    // 110 and, further down, a height of 32 + 6 + 2 = 40.
    width = std::max(w1, w2) + 2 * m + 2;
  } else if (m_nContentKind == CALC_POLYGON && m_nPolygonMode == CALC_AREA_AND_PERIMETER) {
    width = std::max(w1, m_labelWidth + w2) + 2 * m + 2;
  } else if (m_nContentKind == CALC_POLYGON && m_nPolygonMode == CALC_PERIMETER_ONLY) {
    width = m_labelWidth + w2 + 2 * m + 2;
  } else {
    width = w1 + 2 * m + 2;
  }
  if (twoLines) {
    // Three margins: above, between and below the lines. DrawContent puts the second line at the
    // first height plus two margins, so the two must change together.
    height = h1 + h2 + 3 * m + 2;
  } else {
    // The perimeter is held in the second text, so that one gives the height when it stands alone.
    const int lineHeight = m_nPolygonMode == CALC_PERIMETER_ONLY && m_nContentKind == CALC_POLYGON ? h2 : h1;
    height = lineHeight + 2 * m + 2;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  const bool centred = m_nContentKind == CALC_POLYGON && m_nPolygonMode == CALC_AREA_AND_PERIMETER;
  m_text1X = centred ? (width - w1) / 2 : m;

  const QPoint at = pos();
  // setGeometry can call resizeEvent and moveEvent at once, while the design size is still the old
  // one; the flag stops them from forcing the new size into the old proportions.
  m_bResizing = true;
  setGeometry(at.x(), at.y(), width, height);
  m_bResizing = false;
  SetDesignSize(width, height);
  m_content.DeleteObject();
  InvalidateRendered();
  if (m_content.CreateColor(width, height, ScreenPixelRatio())) {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&m_content);
    dc.FillSolidRect(RECT{0, 0, width, height}, 0xFFFFFF);
    DrawContent(&dc, 0, 0, width, 1.0);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    m_bContentValid = true;
  }
  update();
}

void CLeadCalcDlg::DrawContent(CDC* dc, int ox, int oy, int width, double scale) const {
  LOGFONT lf = m_font;
  // A small scale could round the height to 0, which asks for a default size: -16 * 0.02 rounds to
  // 0 and becomes -1.
  lf.lfHeight = std::min(-1, Round(m_font.lfHeight * scale));
  CFont font;
  font.CreateFontIndirect(lf);
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(0x000000);
  const int m = Round(m_nMargin * scale);
  // Sizes in the scaled font, so that the texts keep their places at every size.
  const SIZE s1 = m_text1.empty() ? SIZE{} : dc->GetTextExtent(m_text1);
  const int label = static_cast<int>(dc->GetTextExtent("周長"_sj).cx);
  switch (m_nContentKind) {
    case CALC_POINT:
      dc->TextOut(ox + m, oy + m, m_text1);
      dc->TextOut(ox + m, oy + s1.cy + 2 * m, m_text2);
      break;
    case CALC_POLYGON:
      if (m_nPolygonMode == CALC_AREA_AND_PERIMETER) {
        dc->TextOut(ox + (width - s1.cx) / 2, oy + m, m_text1);
        dc->TextOut(ox + m, oy + s1.cy + 2 * m, "周長"_sj);
        dc->TextOut(ox + m + label, oy + s1.cy + 2 * m, m_text2);
      } else if (m_nPolygonMode == CALC_PERIMETER_ONLY) {
        dc->TextOut(ox + m, oy + m, "周長"_sj);
        dc->TextOut(ox + m + label, oy + m, m_text2);
      } else {
        dc->TextOut(ox + m, oy + m, m_text1);
      }
      break;
    default:
      dc->TextOut(ox + m, oy + m, m_text1);
      break;
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  // The local font must leave the DC before it is destroyed at the end of this method.
  dc->SelectObject(oldFont);
}

void CLeadCalcDlg::Render(CDC* dc, const RECT& target, int dpi, double /*scale*/) {
  if (!dc || !m_content.IsCreated()) return;
  const int b = dpi / kDesignDpi;
  const int bw = m_content.Width(), bh = m_content.Height();
  const int w = target.right - target.left, h = target.bottom - target.top;
  if (bw <= 0 || bh <= 0 || w <= 0 || h <= 0) return;
  // The tighter direction sets the scale. Content of 100 x 40 in a 210 x 90 target at 109 dpi
  // gives the smaller of 89 / 40 and 209 / 100, that is 2.09.
  const double s = std::min(static_cast<double>(h - b) / bh, static_cast<double>(w - b) / bw);
  dc->FillSolidRect(target, 0xFFFFFF);
  // A target no larger than b in one direction stays plain white.
  if (!(s > 0.0)) return;
  DrawContent(dc, target.left, target.top, w, s);
}

void CLeadCalcDlg::DrawFramed(CDC* dc, const RECT& target, int dpi) {
  if (!dc) return;
  dc->FillSolidRect(target, 0xFFFFFF);
  const RECT inner = FramedCalloutContentRect(target, dpi, m_content.Width(), m_content.Height());
  if (inner.right > inner.left && inner.bottom > inner.top) Render(dc, inner, dpi, 1.0);
  // The frame lies inside the rectangle, b pixels wide on every side, as on the screen at 109 dpi.
  const int b = std::max(1, dpi / kDesignDpi);
  const RECT& t = target;
  dc->FillSolidRect(RECT{t.left, t.top, t.right, t.top + b}, 0x000000);
  dc->FillSolidRect(RECT{t.left, t.bottom - b, t.right, t.bottom}, 0x000000);
  dc->FillSolidRect(RECT{t.left, t.top, t.left + b, t.bottom}, 0x000000);
  dc->FillSolidRect(RECT{t.right - b, t.top, t.right, t.bottom}, 0x000000);
}

void CLeadCalcDlg::RenderForPrint(CDC* dc, const RECT& target, int dpi, double) { DrawFramed(dc, target, dpi); }

// ---- Window ---------------------------------------------------------------------------------------------------

void CLeadCalcDlg::OnPaint(CDC* dc) { PaintCached(dc); }

// At the smallest size, 24 x 16, the corner zones fill the whole height but leave the middle 8
// columns as HT_CAPTION, so the window can still be moved. A pinned window answers HT_SYSMENU
// everywhere, which allows the menu but no drag.
int CLeadCalcDlg::HitTest(const POINT& point) const {
  if (isMinimized()) return HT_CLIENT;
  if (IsPinned()) return HT_SYSMENU;
  const RECT r = GetWindowRect();
  const bool left = point.x < r.left + kCornerSize, right = point.x >= r.right - kCornerSize;
  const bool top = point.y < r.top + kCornerSize, bottom = point.y >= r.bottom - kCornerSize;
  if (top && left) return HT_TOPLEFT;
  if (top && right) return HT_TOPRIGHT;
  if (bottom && left) return HT_BOTTOMLEFT;
  if (bottom && right) return HT_BOTTOMRIGHT;
  return HT_CAPTION;
}

void CLeadCalcDlg::mousePressEvent(QMouseEvent* event) {
  // Positions are taken in the parent's coordinates, which stay put while the window itself moves
  // under the pointer.
  const QPoint p = mapToParent(event->position().toPoint());
  const int code = HitTest(POINT{p.x(), p.y()});
  if (event->button() == Qt::RightButton) {
    if (code == HT_CAPTION || code == HT_SYSMENU) OnContextMenu();
    return;
  }
  if (event->button() != Qt::LeftButton || code == HT_SYSMENU || code == HT_CLIENT) return;
  // A window of its own is moved and sized by the window system; one inside the view by us.
  if (isWindow() && windowHandle()) {
    const bool started = code == HT_CAPTION ? windowHandle()->startSystemMove()
                                            : windowHandle()->startSystemResize(EdgesOf(code));
    // When the window system declines, the drag is done by mouseMoveEvent as for a child window.
    if (started) return;
  }
  m_dragCode = code;
  m_dragStart = POINT{p.x(), p.y()};
  m_dragRect = GetWindowRect();
}

void CLeadCalcDlg::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragCode) return;
  const QPoint p = mapToParent(event->position().toPoint());
  const int dx = p.x() - m_dragStart.x, dy = p.y() - m_dragStart.y;
  // Each move starts from the rectangle at the press and not from the present one, so rounding and
  // refitting do not add up during a drag.
  RECT r = m_dragRect;
  if (m_dragCode == HT_CAPTION) {
    move(r.left + dx, r.top + dy);
    return;
  }
  const bool leftSide = m_dragCode == HT_TOPLEFT || m_dragCode == HT_BOTTOMLEFT;
  const bool topSide = m_dragCode == HT_TOPLEFT || m_dragCode == HT_TOPRIGHT;
  if (leftSide) r.left += dx; else r.right += dx;
  if (topSide) r.top += dy; else r.bottom += dy;
  // From (100, 100)-(200, 140) with design 100 x 40, pulling the top left corner by (-50, -30)
  // asks for 150 x 70 and gets 150 x 60, placed at (50, 80).
  const SIZE fitted = FitCalloutSize(SIZE{r.right - r.left, r.bottom - r.top}, m_designWidth, m_designHeight);
  // The corner opposite the dragged one stays.
  const int x = leftSide ? m_dragRect.right - fitted.cx : m_dragRect.left;
  const int y = topSide ? m_dragRect.bottom - fitted.cy : m_dragRect.top;
  setGeometry(x, y, fitted.cx, fitted.cy);
}

void CLeadCalcDlg::mouseReleaseEvent(QMouseEvent*) { m_dragCode = 0; }

bool CLeadCalcDlg::KeepAspect() {
  if (!m_bContentValid || m_bResizing) return false;
  const SIZE fitted = FitCalloutSize(SIZE{width(), height()}, m_designWidth, m_designHeight);
  if (fitted.cx == width() && fitted.cy == height()) return false;
  // resize leads back into resizeEvent; with the flag set, that inner call ends after the base
  // class has done its part.
  m_bResizing = true;
  resize(fitted.cx, fitted.cy);
  m_bResizing = false;
  return true;
}

void CLeadCalcDlg::resizeEvent(QResizeEvent* event) {
  CLeadDlg::resizeEvent(event);
  if (m_bResizing || !m_bContentValid) return;
  KeepAspect();
  // Only a window larger than its design size in both directions gets a fresh rendering at the new
  // size; otherwise the former rendering is dropped.
  if (width() > m_designWidth && height() > m_designHeight) {
    RenderToBitmap(width(), height());
  } else {
    InvalidateRendered();
  }
  update();
  if (m_bLeaderShown) RedrawLeader();
}

void CLeadCalcDlg::moveEvent(QMoveEvent* event) {
  CLeadDlg::moveEvent(event);
  if (m_bLeaderShown && !m_bResizing) RedrawLeader();
}

void CLeadCalcDlg::OnShowLeader() { ToggleLeader(); }

void CLeadCalcDlg::OnContextMenu() {
  vn::PopupMenu menu = LoadPopupMenu(IDM_CALLOUT, kMeasurePopup);
  if (vn::PopupItem* item = menu.Find(ID_SHOW_LEADER)) {
    item->checked = m_bLeaderShown;
    item->grayed = !IsLeaderEnabled();
  }
  if (vn::PopupItem* item = menu.Find(ID_PIN)) item->checked = IsPinned();
  switch (vn::TrackPopupMenu(menu, false)) {
    case ID_SHOW_LEADER: OnShowLeader(); break;
    case ID_PIN: TogglePinned(); break;
    case ID_CLOSE: CloseCallout(); break;
    default: break;
  }
}

void CLeadCalcDlg::closeEvent(QCloseEvent* event) {
  // An accepted close event would let Qt hide the window by itself; it is refused so that
  // CloseCallout alone ends the callout.
  event->ignore();
  CloseCallout();
}
