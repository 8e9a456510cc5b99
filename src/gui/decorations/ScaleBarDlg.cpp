/*
 * Draws a map scale bar in a small child window of the map view and lets the user drag, pin, save
 * and restyle it. UpdateLayout turns metres per pixel and the room on offer into a unit and a
 * count through ComputeTicks, fits the window to the resulting bar and paints m_content; RenderAt
 * repeats that sizing for any target and scale. Both end in RenderBar, which fills the derived
 * members of m_style and hands over to DrawBar. The label margin measured in one layout is an
 * input of the next, so layouts depend on their order. The editor changes the bar's style only on
 * OK and then asks for a new layout.
 */
#include "gui/decorations/ScaleBarDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/CLocaleNumber.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "util/Geometry.h"
#include "util/text/TextUtil.h"
#include "view/OverlayViewHost.h"
#include "view/VcCoord.h"

namespace {

constexpr int kScaleBarDpi = 109;
constexpr int kScaleBarInitialHeight = 30;
// Lower limit for the room a drag offers; the window itself takes the width of the bar that fits
// and can end up narrower.
constexpr int kScaleBarMinWidth = 60;
constexpr int kScaleBarLeftGrip = 4;
constexpr int kScaleBarRightGrip = 5;
constexpr int kScaleBarViewGap = 8;
// How far below a read span the room of the saved bar is looked for (label margins are far smaller).
constexpr int kScaleBarRoomSearch = 200;

// Cuts towards zero, unlike RoundHalfAwayFromZero, which is used beside it: 9 * 0.8 = 7.2 gives 7,
// and 1.9 gives 1.
int TruncScaleBar(double v) { return static_cast<int>(v); }

// 25000 becomes "1：25,000", with a full-width colon.
std::string ScaleBarScaleText(std::int64_t denominator) {
  char number[32];
  std::snprintf(number, sizeof number, "%lld", static_cast<long long>(denominator));
  return std::string("1："_sj) + FormatThousands(number);
}

// The bar's view: the parent widget's client area.
RECT ScaleBarViewRect(const QWidget* window) {
  // The rectangle starts at 0,0, so it can be compared only with window rectangles in the parent's
  // coordinates. Without a parent it is empty.
  const QWidget* parent = window->parentWidget();
  if (!parent) return RECT{0, 0, 0, 0};
  return RECT{0, 0, parent->width(), parent->height()};
}

}  // namespace

CScaleBarDlg::CScaleBarDlg(QWidget* parent) : CLegendBaseDlg(IDD, parent), WidgetDecoration(this) {
  m_designHeight = kScaleBarInitialHeight;
  m_bScaledDisplay = true;
  setWindowTitle(vn::ToQString("スケールバー"_sj));
  // Qt sends key events to the focused widget, so a click has to give the bar focus before its key
  // handlers can run.
  setFocusPolicy(Qt::ClickFocus);
}

CScaleBarDlg::~CScaleBarDlg() = default;

// ---- Units and drawing --------------------------------------------------------------------------------------

void CScaleBarDlg::ComputeTicks(double mpp, int availableWidth, int labelMargin, std::int64_t& unit, int& units) {
  // The result is a power of ten and a count from 1 to 10. With 10 m per pixel, 300 pixels of room
  // and a margin of 20, a is 2800, the unit 1000 and the count 2; a third unit would end at pixel
  // 300, which still fits, so the count becomes 3. A unit of 0 tells the callers that there is no
  // bar.
  unit = 0;
  units = 0;
  if (!std::isfinite(mpp) || mpp <= 0.0) return;
  const double a = (availableWidth - labelMargin) * mpp;
  // Also taken when the margin is wider than the room and a is negative; the bar is then 1 m long,
  // however many pixels that needs.
  if (a <= 1.0) {
    unit = 1;
    units = 1;
    return;
  }
  // Beyond 10^18 metres no bar means anything; the cap keeps the integers in range.
  const auto n = static_cast<std::int64_t>(std::min(a, 1e18));
  // k ends as the number of digits less one: 2800 passes through 2800, 280, 28 and 2, giving 3.
  // The limit of 18 keeps the power of ten within 64 bits.
  int k = -1;
  for (std::int64_t rest = n; rest > 0 && k < 18; rest /= 10) ++k;
  unit = 1;
  for (int i = 0; i < k; ++i) unit *= 10;
  units = static_cast<int>(n / unit);
  // The first count came from the room less the margin, while one more unit is tested against the
  // whole room. This can raise 9 to 10.
  const double longer = static_cast<double>(unit) * (units + 1) / mpp;
  if (std::llround(longer) <= availableWidth) ++units;
}

std::string CScaleBarDlg::LengthLabel(std::int64_t metres) {
  char text[40];
  // Exactly 1000 stays "1000m" and 2000 becomes "2km". Lengths from ComputeTicks are a count times
  // a power of ten, so those above 1000 are whole kilometres and the division drops nothing.
  if (metres > 1000) {
    std::snprintf(text, sizeof text, "%lldkm", static_cast<long long>(metres / 1000));
  } else {
    std::snprintf(text, sizeof text, "%lldm", static_cast<long long>(metres));
  }
  return text;
}

void CScaleBarDlg::CreateLabelFont(bool small, double scale, CFont& font) {
  // In GDI a negative height asks for the character height without internal leading; scale 1 gives
  // 11 pixels, or 9 for the small font.
  font.CreateFont(-TruncScaleBar((small ? 9 : 11) * scale), 400, "ＭＳ Ｐゴシック"_sj);
}

void CScaleBarDlg::CreateScaleFont(bool small, double scale, CFont& font) {
  font.CreateFont(-TruncScaleBar((small ? 11 : 13) * scale), 400, "ＭＳ Ｐゴシック"_sj);
}

// Draws with the pen the caller has selected. Only type, showScale and smallFont are choices;
// drawScale, count, label and scaleText must be filled in beforehand.
void CScaleBarDlg::DrawBar(CDC* dc, const RECT& r, ScaleBarStyle& style) {
  const double s = style.drawScale;
  const int S = TruncScaleBar(s);
  const bool small = style.smallFont != 0;
  // A single unit is split into tenths so that the bar still shows divisions; otherwise there is
  // one division per unit.
  const int N = style.count == 1 ? 10 : style.count;
  if (N <= 0) return;
  CFont labelFont;
  CreateLabelFont(small, s, labelFont);
  CFont* oldFont = dc->SelectObject(&labelFont);
  const SIZE zero = dc->GetTextExtent("0");
  const SIZE label = dc->GetTextExtent(style.label);
  // The bar is inset by half of each end label, which centres "0" and the length under their ends
  // of the bar while the text stays inside r.
  const int x0 = r.left + zero.cx / 2;
  const int x1 = r.right - label.cx / 2;
  const int len = x1 - x0;
  // Computed from the start each time, so rounding does not add up and the last division lands on
  // x1: a length of 200 in 3 parts gives 0, 66, 133 and 200. The 64-bit product avoids overflow at
  // high output resolutions.
  const auto division = [&](int i) { return x0 + static_cast<int>(static_cast<std::int64_t>(i) * len / N); };
  CBrush black(0x000000);
  int y = 0;
  int t = 0;
  if (style.type == 0 || style.type == 1) {
    y = r.bottom - S;
    t = TruncScaleBar((small ? 7 : 9) * s);
    if (style.type == 0) {
      // The small font shrinks the bar by 7/9, so the upper line moves from 5 to 35/9, which
      // rounds to 4 pixels at scale 1.
      const int d0 = RoundHalfAwayFromZero((small ? 35.0 / 9.0 : 5.0) * s);
      dc->MoveTo(x0, y - d0);
      dc->LineTo(x1, y - d0);
    }
    double band = (style.type == 0 ? 2.0 : 3.0) * s;
    if (small) band = band * 7.0 / 9.0;
    const int d = RoundHalfAwayFromZero(band);
    CBrush* oldBrush = dc->SelectObject(&black);
    dc->Rectangle(x0, y - d, x1, y);
    dc->SelectStockObject(NULL_BRUSH);
    // Runs to N inclusive, because N divisions have N + 1 ticks.
    for (int i = 0; i <= N; ++i) {
      dc->MoveTo(division(i), y - t);
      dc->LineTo(division(i), y);
    }
    dc->SelectObject(oldBrush);
  } else {
    // Any type other than 0 and 1 is drawn as a frame with alternate boxes filled.
    y = r.bottom - TruncScaleBar(2.0 * s);
    t = TruncScaleBar((small ? 5 : 7) * s);
    const int top = y - t + (IsNearlyEqual(s, 1.0) ? 0 : S);
    void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(x0, top, x1, y);
    const int width = TruncScaleBar(static_cast<double>(len) / N);
    // Steps by two: with 4 divisions, boxes 0 and 2 are black and 1 and 3 keep the background.
    for (int i = 0; i < N; i += 2) dc->FillSolidRect(RECT{division(i), top, division(i) + width, y}, 0x000000);
    dc->SelectObject(static_cast<CBrush*>(oldBrush));
  }
  // Puts the labels one scaled pixel above the ticks. At scale 1 with the normal font that is 1 +
  // 9 + 1 = 11 pixels plus the text height above r.bottom for types 0 and 1, the height RenderAt
  // reserves.
  const int textY = y - zero.cy - t - S;
  if (s > 0.1) {
    dc->SetTextColor(0x000000);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(r.left, textY, "0");
    dc->TextOut(r.right - label.cx, textY, style.label);
  }
  if (style.showScale) {
    CFont scaleFont;
    CreateScaleFont(small, s, scaleFont);
    dc->SelectObject(&scaleFont);
    const SIZE text = dc->GetTextExtent(style.scaleText);
    // Centred between r.left and the start of the length label, and raised by two thirds of its
    // own height above the label row; RenderAt adds the same amount to the bar's top.
    dc->TextOut((r.left + r.right - label.cx - text.cx) / 2, textY + (-2 * text.cy) / 3, style.scaleText);
  }
  dc->SelectObject(oldFont);
}

void CScaleBarDlg::RenderBar(CDC* dc, const RECT& r, std::int64_t unit, int units, double scale, int dpi,
                             std::int64_t denominator) {
  // The background is cleared before the unit is checked, so a call without a valid unit leaves a
  // white area and not old content.
  dc->FillSolidRect(r, 0xFFFFFF);
  if (unit <= 0 || units <= 0) return;
  CPen pen;
  // The line width grows with the output resolution, 600 dpi giving 5 pixels, and is at least 1.
  // Flat caps keep ticks and bar from running past their end points.
  pen.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, std::max(1, dpi / kScaleBarDpi), 0x000000);
  CPen* oldPen = dc->SelectObject(&pen);
  // These four members are overwritten at each drawing, so values left from another size or scale
  // do not matter.
  m_style.drawScale = scale;
  m_style.count = units;
  m_style.label = LengthLabel(unit * units);
  m_style.scaleText = ScaleBarScaleText(denominator);
  RECT bar = r;
  // Takes up the one scaled pixel that UpdateLayout and RenderAt add to the width. With it and the
  // two half labels removed, the drawn bar is exactly the length in metres divided by metres per
  // pixel.
  bar.left += RoundHalfAwayFromZero(scale);
  DrawBar(dc, bar, m_style);
  dc->SelectObject(oldPen);
}

void CScaleBarDlg::RenderAt(CDC* dc, const RECT& R, double mpp, double ratio, const VcTransform& t,
                            std::int64_t denominator) {
  // m_windowScale carries the enlargement of a resized window into the fonts and the bar's
  // thickness; the bar's length comes from mpp instead.
  const double s = ratio * 0.8 * m_windowScale;
  std::int64_t unit = 0;
  int units = 0;
  // mpp must be metres per pixel of dc, since both the room and the bar's length are counted in
  // its pixels.
  ComputeTicks(mpp, R.right - R.left, m_labelMargin, unit, units);
  if (unit <= 0) {
    dc->FillSolidRect(R, 0xFFFFFF);
    return;
  }
  const std::int64_t length = unit * units;
  const int p = RoundHalfAwayFromZero(static_cast<double>(length) / mpp);
  const bool small = m_style.smallFont != 0;
  CFont labelFont;
  CreateLabelFont(small, s, labelFont);
  CFont* old = dc->SelectObject(&labelFont);
  const SIZE zero = dc->GetTextExtent("0");
  const SIZE label = dc->GetTextExtent(LengthLabel(length));
  dc->SelectObject(old);
  const int T = p + label.cx / 2 + RoundHalfAwayFromZero(s) + zero.cx / 2;
  RECT bar;
  // Centres the bar on R: for R from 0 to 300 and T = 280 the right edge is 290 and the left 10. A
  // bar wider than R sticks out equally on both sides.
  bar.right = R.right + (R.left + T - R.right) / 2;
  bar.left = bar.right - T;
  bar.bottom = R.bottom;
  bar.top = R.bottom - RoundHalfAwayFromZero((small ? 9 : 11) * s) - zero.cy;
  if (m_style.showScale) {
    CFont scaleFont;
    CreateScaleFont(small, s, scaleFont);
    old = dc->SelectObject(&scaleFont);
    bar.top += (-2 * dc->GetTextExtent("0").cy) / 3;
    dc->SelectObject(old);
  }
  RenderBar(dc, bar, unit, units, s, t.outputDpi, denominator);
}

void CScaleBarDlg::Render(CDC* dc, const RECT& target, int, double) {
  // Without a view the bar is laid out at 1 m per pixel with a denominator of 0.
  VcTransform t;
  t.outputDpi = kScaleBarDpi;
  const double mpp = m_pView ? m_pView->MetresPerPixel() : 1.0;
  const double denominator = m_pView ? m_pView->GetScaleDenominator() : 0.0;
  RenderAt(dc, target, mpp, 1.0, t, RoundHalfAwayFromZero(denominator));
}

// ---- Layout ----------------------------------------------------------------------------------------------------

void CScaleBarDlg::PlaceInView() {
  const RECT v = ScaleBarViewRect(this);
  // A view 800 wide gives a window of 200 from 300 to 500.
  const int w = (v.right - v.left) / 4;
  const int left = (v.right + v.left - w) / 2;
  const int top = v.bottom - 60;
  m_inLayout = true;
  setGeometry(left, top, w, kScaleBarInitialHeight);
  m_inLayout = false;
  // Makes the layout hold the right edge and fit the width by moving the left one. The edge is
  // cleared afterwards so that later layouts choose their own anchor.
  m_hitEdge = HIT_LEFT;
  m_availableWidth = w;
  UpdateLayout();
  m_hitEdge = 0;
}

void CScaleBarDlg::UpdateLayout() {
  // The bottom edge stays where it is when the height changes: 30 with the scale text, 25 without,
  // each 5 less for the small font.
  const bool small = m_style.smallFont != 0;
  int H = m_style.showScale ? 30 : 25;
  if (small) H -= 5;
  RECT r = GetWindowRect();
  r.top = r.bottom - H;

  const double mpp = m_pView ? m_pView->MetresPerPixel() : 1.0;
  // Uses the margin of the previous layout, because the label to measure is known only once the
  // unit and count are chosen. The same room can therefore give another count after a different
  // label.
  ComputeTicks(mpp, m_availableWidth, m_labelMargin, m_unit, m_units);
  int width = r.right - r.left;
  if (m_unit > 0) {
    const std::int64_t length = m_unit * m_units;
    const int p = RoundHalfAwayFromZero(static_cast<double>(length) / mpp);
    MeasureDc measure;
    CFont font;
    CreateLabelFont(small, 1.0, font);
    // Half of each end label plus the pixel RenderBar skips on the left, so that the window is
    // exactly as wide as the bar and its overhanging labels.
    m_labelMargin = measure.Extent(font, "0").cx / 2 + measure.Extent(font, LengthLabel(length)).cx / 2 + 1;
    width = p + m_labelMargin;
  }
  const RECT v = ScaleBarViewRect(this);
  const int q = (v.right - v.left) / 4;
  // While an edge is dragged the opposite one stays fixed. Otherwise, as after a change of style,
  // a bar within a quarter of the view's width of the left or right side keeps its edge on that
  // side, and one further in keeps its centre.
  if (m_hitEdge == HIT_LEFT) {
    r.left = r.right - width;
  } else if (m_hitEdge == HIT_RIGHT) {
    r.right = r.left + width;
  } else if (std::abs(r.left - v.left) < q) {
    r.right = r.left + width;
  } else if (std::abs(r.right - v.right) < q) {
    r.left = r.right - width;
  } else {
    // Spreads the change over both sides: 100 to 300 with a new width of 260 becomes 70 to 330.
    r.right = r.right + (r.left - r.right + width) / 2;
    r.left = r.right - width;
  }
  // A bar across a side of the view is pushed back in with a gap of 8, so a left edge of -5 moves
  // by 13 to 8. The left side is tested first and only one push is made.
  if (r.left < v.left) {
    const int shift = v.left - r.left + kScaleBarViewGap;
    r.left += shift;
    r.right += shift;
  } else if (r.right > v.right) {
    const int shift = r.right - v.right + kScaleBarViewGap;
    r.left -= shift;
    r.right -= shift;
  }
  m_designHeight = H;
  m_designWidth = r.right - r.left;
  // The move can trigger resizeEvent while m_content still has its old height; the flag stops that
  // event from deriving a window scale from it.
  m_inLayout = true;
  MoveWindow(r);
  m_inLayout = false;
  m_content.DeleteObject();
  if (m_designWidth > 0 && m_content.CreateColor(m_designWidth, H, ScreenPixelRatio())) {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&m_content);
    const double denominator = m_pView ? m_pView->GetScaleDenominator() : 0.0;
    RenderBar(&dc, RECT{0, 0, m_designWidth, H}, m_unit, m_units, 1.0, kScaleBarDpi,
              RoundHalfAwayFromZero(denominator));
    // The bitmap outlives this local device context, so it is taken out before the context goes.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  // Content and window now have the same size, which undoes any enlargement from a pinned state.
  m_windowScale = 1.0;
  m_bRenderedValid = false;
  update();
}

void CScaleBarDlg::DragEdgeTo(int hitEdge, int width) {
  m_hitEdge = hitEdge;
  // The width is the room offered, not the final size: the window snaps to the longest bar
  // ComputeTicks finds for it.
  m_availableWidth = std::max(width, kScaleBarMinWidth);
  UpdateLayout();
  m_bRenderedValid = false;
  m_hitEdge = 0;
}

// ---- Work file -------------------------------------------------------------------------------------------------

std::string CScaleBarDlg::WriteWorkLine(const char* key) const {
  // The left edge is saved one label margin further out than the window stands; ReadWorkLine
  // relies on this when it recovers the bar. The pin state follows the ten fields written here.
  const RECT r = WorkRectOf(this);
  char text[256];
  std::snprintf(text, sizeof text, "%s=%d,%d,%d,%d,%d,%d,%d,%f,%d,%d", key, r.left - m_labelMargin, r.top, r.right,
                r.bottom, m_style.type, m_style.showScale, m_style.smallFont, m_windowScale, 0, 0);
  return std::string(text) + FormatPinState() + "\r\n";
}

void CScaleBarDlg::ReadWorkLine(const std::vector<std::string>& fields) {
  // Seven fields reach as far as the font flag; a shorter line changes nothing.
  if (fields.size() < 7) return;
  const auto integer = [&](std::size_t i) { return std::atoi(fields[i].c_str()); };
  m_style.type = integer(4);
  m_style.showScale = integer(5);
  m_style.smallFont = integer(6);
  double windowScale = 1.0;
  // The window scale and the five pin fields are read only when all 15 fields are there; otherwise
  // the scale stays 1.
  if (fields.size() > 14) {
    windowScale = vn::StrtodC(fields[7].c_str());
    ReadPinState(std::vector<std::string>(fields.begin() + 10, fields.begin() + 15));
  }
  m_style.drawScale = 0.0;
  m_style.count = 0;
  m_style.label.clear();
  m_style.scaleText.clear();
  // Lays out with the style just read, so that height and label margin fit it before the saved
  // rectangle is applied.
  UpdateLayout();
  const RECT r{integer(0), integer(1), integer(2), integer(3)};
  if (r.right - r.left > 0 && r.bottom - r.top > 0) {
    MoveWindow(r);
    MoveOverlayWindowBy(this, 0, 0);
    // The line's left edge stands the label margin left of the window, so the span is the bar's length
    // and twice its margin. The room that lays out that bar again is found from the span down; taking the
    // span itself as the room would widen the bar at every reading.
    const int span = r.right - r.left;
    // A bar of 200 pixels with a margin of 20 has a window of 220 and was saved with a span of
    // 240, so a room is right when window width plus margin gives 240 again. Each try is a full
    // layout, at most 201 of them, and holds the right edge.
    bool found = false;
    for (int room = span; room > 0 && room >= span - kScaleBarRoomSearch && !found; --room) {
      DragEdgeTo(HIT_LEFT, room);
      found = width() + m_labelMargin == span;
    }
    // Used when no room reproduces the span, as can happen when the view's scale differs from the
    // one at saving.
    if (!found) DragEdgeTo(HIT_LEFT, span - m_labelMargin);
  }
  // Has to follow the layouts above, since each of them sets the scale back to 1.
  if (IsPinned() && std::isfinite(windowScale) && windowScale > 0.0) m_windowScale = windowScale;
  show();
}

// ---- Window behaviour ------------------------------------------------------------------------------------------

int CScaleBarDlg::HitTest(const QPoint& client) const {
  // Minimised and pinned windows return codes that mousePressEvent ignores, so neither can be
  // dragged. In a window 200 wide, x from 0 to 3 is the left grip, 195 and up the right one, and
  // the rest moves the window.
  if (isMinimized()) return HT_CLIENT;
  if (IsPinned()) return HT_SYSMENU;
  if (client.x() < kScaleBarLeftGrip) return HIT_LEFT;
  if (client.x() < width() - kScaleBarRightGrip) return HT_CAPTION;
  return HIT_RIGHT;
}

void CScaleBarDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    CLegendBaseDlg::mousePressEvent(event);
    return;
  }
  const int code = HitTest(event->position().toPoint());
  if (code == HT_SYSMENU || code == HT_CLIENT) return;
  m_dragEdge = code;
  // Kept in the parent's coordinates, because the window moves under the mouse during the drag and
  // its own coordinates would shift with it.
  m_dragStart = mapToParent(event->position().toPoint());
  m_dragRect = GetWindowRect();
}

void CScaleBarDlg::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragEdge) return;
  const QPoint p = mapToParent(event->position().toPoint());
  const int dx = p.x() - m_dragStart.x();
  RECT r = m_dragRect;
  if (m_dragEdge == HT_CAPTION) {
    const int dy = p.y() - m_dragStart.y();
    MoveWindow(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    return;
  }
  // Measured from the rectangle at the press and not from the current one, which has already
  // snapped to a bar; small mouse steps would otherwise be lost. Pulling the left edge to the left
  // makes dx negative and the bar wider.
  const int width = m_dragEdge == HIT_LEFT ? r.right - r.left - dx : r.right - r.left + dx;
  DragEdgeTo(m_dragEdge, width);
}

void CScaleBarDlg::mouseReleaseEvent(QMouseEvent*) { m_dragEdge = 0; }

void CScaleBarDlg::resizeEvent(QResizeEvent* event) {
  CLegendBaseDlg::resizeEvent(event);
  if (m_inLayout || !m_content.IsCreated() || m_content.Height() <= 0) return;
  // A pinned window following the map: the content drawn afresh at the new size.
  m_windowScale = static_cast<double>(height()) / m_content.Height();
  RenderToBitmap(width(), height());
  update();
}

void CScaleBarDlg::keyPressEvent(QKeyEvent* event) {
  // The decoration filter gets the key first; the base class sees only what it leaves.
  if (!FilterDecorationKey(m_pView, event)) CLegendBaseDlg::keyPressEvent(event);
}

void CScaleBarDlg::keyReleaseEvent(QKeyEvent* event) {
  if (!FilterDecorationKey(m_pView, event)) CLegendBaseDlg::keyReleaseEvent(event);
}

void CScaleBarDlg::OnCommand(int id) {
  switch (id) {
    case ID_CHANGE: {
      CScaleBarCreateDlg editor(*this, parentWidget());
      editor.DoModal();
      return;
    }
    case ID_PIN:
      TogglePinned();
      if (!IsPinned()) {
        // An unpinned bar takes its present width as the new room and returns to its normal height
        // and scale.
        m_availableWidth = width();
        UpdateLayout();
      }
      return;
    case ID_CLOSE:
      // The window is hidden, not destroyed, so its style is still there if it is shown again.
      hide();
      SetHasWindow(false);
      return;
    default:
      return;
  }
}

void CScaleBarDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (isMinimized()) return;
  static constexpr int kIds[3] = {ID_CHANGE, ID_PIN, ID_CLOSE};
  if (const int id = RunChangePinCloseMenu(this, event->globalPos(), kIds, "スケールバー変更"_sj, IsPinned())) OnCommand(id);
}

// ---- Editor ----------------------------------------------------------------------------------------------------

namespace {

// A picture control that draws one preview of the editor.
class ScaleBarPreview : public QWidget {
 public:
  // The flags come through a callback and are read at each paint, so a preview follows the check
  // boxes without storing their state.
  ScaleBarPreview(int type, std::function<void(int)> clicked, std::function<std::pair<bool, bool>()> flags)
      : m_type(type), m_clicked(std::move(clicked)), m_flags(std::move(flags)) {
    setMinimumSize(160, 40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    CDC dc;
    if (!dc.Attach(this)) return;
    const auto [show, small] = m_flags();
    CScaleBarCreateDlg::DrawPreview(&dc, RECT{0, 0, width(), height()}, m_type, show, small);
    dc.Detach();
  }
  void mousePressEvent(QMouseEvent*) override { m_clicked(m_type); }

 private:
  int m_type;
  std::function<void(int)> m_clicked;
  std::function<std::pair<bool, bool>()> m_flags;
};

}  // namespace

CScaleBarCreateDlg::CScaleBarCreateDlg(CScaleBarDlg& bar, QWidget* parent)
    : vn::CDialog(IDD, parent), m_bar(bar), m_copy(bar.Style()) {
  setWindowTitle(vn::ToQString("スケールバー"_sj));
}

// Draws a fixed sample of four divisions, independent of the map and of the bar being edited.
void CScaleBarCreateDlg::DrawPreview(CDC* dc, const RECT& r, int type, bool showScale, bool smallFont) {
  ScaleBarStyle style;
  style.type = type;
  style.showScale = showScale ? 1 : 0;
  style.smallFont = smallFont ? 1 : 0;
  style.drawScale = 1.0;
  style.count = 4;
  style.label = "400km";
  style.scaleText = "1：25,000"_sj;
  dc->SetBkMode(TRANSPARENT);
  CScaleBarDlg::DrawBar(dc, r, style);
}

void CScaleBarCreateDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(vn::ToQString("種類"_sj), this);
  auto* grid = new QGridLayout(group);
  const auto flags = [this]() {
    return std::make_pair(IsDlgButtonChecked(IDC_SHOW_SCALE), IsDlgButtonChecked(IDC_SMALL_FONT));
  };
  // The control ids of the radio buttons and the previews must each be consecutive, in the order
  // of the types.
  for (int type = 0; type < 3; ++type) {
    auto* radio = new QRadioButton(group);
    RegisterControl(IDC_TYPE0 + type, radio);
    auto* preview = new ScaleBarPreview(type, [this](int t) { SelectType(t); }, flags);
    preview->setParent(group);
    RegisterControl(IDC_PREVIEW0 + type, preview);
    grid->addWidget(radio, type, 0);
    grid->addWidget(preview, type, 1);
  }
  layout->addWidget(group);
  auto* show = new QCheckBox(vn::ToQString("縮尺を表示する"_sj), this);
  auto* small = new QCheckBox(vn::ToQString("小さいフォントを使用する"_sj), this);
  RegisterControl(IDC_SHOW_SCALE, show);
  RegisterControl(IDC_SMALL_FONT, small);
  for (QCheckBox* box : {show, small}) {
    connect(box, &QCheckBox::toggled, this, [this]() {
      for (int id : {IDC_PREVIEW0, IDC_PREVIEW1, IDC_PREVIEW2}) GetDlgItem(id)->update();
    });
    layout->addWidget(box);
  }
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CScaleBarCreateDlg::OnInitDialog() {
  // The type may come from a work line and be any integer; clamping makes sure one of the three
  // buttons is selected, 7 becoming 2.
  SelectType(std::clamp(m_copy.type, 0, 2));
  CheckDlgButton(IDC_SHOW_SCALE, m_copy.showScale != 0);
  CheckDlgButton(IDC_SMALL_FONT, m_copy.smallFont != 0);
  return true;
}

void CScaleBarCreateDlg::SelectType(int type) {
  for (int t = 0; t < 3; ++t) CheckDlgButton(IDC_TYPE0 + t, t == type);
}

void CScaleBarCreateDlg::ReadControls() {
  // With no button checked the type keeps its earlier value.
  for (int t = 0; t < 3; ++t) {
    if (IsDlgButtonChecked(IDC_TYPE0 + t)) m_copy.type = t;
  }
  m_copy.showScale = IsDlgButtonChecked(IDC_SHOW_SCALE) ? 1 : 0;
  m_copy.smallFont = IsDlgButtonChecked(IDC_SMALL_FONT) ? 1 : 0;
}

void CScaleBarCreateDlg::OnOK() {
  ReadControls();
  ScaleBarStyle& style = m_bar.Style();
  // Only the three choices are copied; the other style members belong to RenderBar. The layout
  // must follow, as the scale text and font size change the window's height and label margin.
  style.type = m_copy.type;
  style.showScale = m_copy.showScale;
  style.smallFont = m_copy.smallFont;
  m_bar.UpdateLayout();
  vn::CDialog::OnOK();
}

bool CScaleBarDlg::TakeWorkLine(int, const std::vector<std::string>& fields, const std::string&) {
  SetHasWindow(true);
  // Gives the window a size and place in the view first, which remain when the line holds an empty
  // rectangle.
  PlaceInView();
  ReadWorkLine(fields);
  FollowMap();
  return true;
}

std::string CScaleBarDlg::FormatWorkLine(const char* key, const std::string&) const { return WriteWorkLine(key); }
