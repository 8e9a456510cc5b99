/*
 * Paints tree items around the base control's own item painting: a background beforehand in
 * full-row mode, then highlight and label on top through DrawItem. Painting, hover tracking and
 * invalidation all take their area from CalcHighlightRect, so a change there affects the three
 * together. m_hoverItem holds the hovered item and has to be dropped when that item is deleted.
 * m_highlightMode follows the style bits, first in Init and later in OnStyleChanged.
 */
#include "controls/trees/CustomDrawTreeCtrl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "platform/draw/Dc.h"
#include "view/DrawHelpers.h"

namespace {

COLORREF PaletteColor(const QWidget* w, QPalette::ColorGroup group, QPalette::ColorRole role) {
  const QColor c = w->palette().color(group, role);
  return RGB(c.red(), c.green(), c.blue());
}

// RECT's right and bottom lie just outside the area, so the QRect is built from width and height:
// left 10 and right 30 give a width of 20.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Full-row select without lines: the whole row is the item's highlight.
bool FullRowWithoutLines(unsigned style) {
  return (style & vn::TVS_FULLROWSELECT) && !(style & vn::TVS_HASLINES);
}

}  // namespace

CCustomDrawTreeCtrl::CCustomDrawTreeCtrl(QWidget* parent) : vn::CTreeCtrl(parent) {}

CCustomDrawTreeCtrl::~CCustomDrawTreeCtrl() = default;

bool CCustomDrawTreeCtrl::event(QEvent* e) {
  // Qt sends Polish before the widget is first shown. Init is virtual, and a call from the
  // constructor would not reach an override, whereas this one does.
  if (e->type() == QEvent::Polish && !m_initialised) Init();
  return vn::CTreeCtrl::event(e);
}

void CCustomDrawTreeCtrl::Init() {
  m_initialised = true;
  ModifyStyle(0, vn::TVS_NOTOOLTIPS);
  // Other styles leave the mode at its default, HighlightToRight.
  if (FullRowWithoutLines(GetStyle())) m_highlightMode = HighlightFullRow;
}

void CCustomDrawTreeCtrl::SetCustomDraw(bool on) {
  m_customDraw = on;
  Invalidate();
}

void CCustomDrawTreeCtrl::SetHotTracking(bool on) {
  m_hotTracking = on;
  if (!on && m_hoverItem) {
    // The rectangle is worked out from the item, so this comes before the pointer is cleared.
    InvalidateRect(GetHighlightRect(m_hoverItem));
    m_hoverItem = nullptr;
  }
}

// ---- Painting -------------------------------------------------------------------------------------------------

void CCustomDrawTreeCtrl::OnItemPrePaint(CDC& dc, HTREEITEM item, unsigned cdState) {
  // DrawItem fills the same rectangle again after the base painting; the other modes are filled
  // only then.
  if (m_customDraw && m_highlightMode == HighlightFullRow) DrawItemBackground(dc, GetHighlightRect(item), item, cdState);
}

void CCustomDrawTreeCtrl::OnItemPostPaint(CDC& dc, HTREEITEM item, unsigned cdState) {
  if (m_customDraw) {
    DrawItem(dc, item, cdState);
  } else {
    vn::CTreeCtrl::OnItemPostPaint(dc, item, cdState);
  }
}

void CCustomDrawTreeCtrl::DrawItem(CDC& dc, HTREEITEM item, unsigned cdState) {
  RECT label;
  if (!GetItemRect(item, &label, true)) return;
  const RECT highlight = GetHighlightRect(item);
  // The text may use the full width of the highlight, not just the label's: with a label from 40
  // to 100 and a highlight ending at 300, it is drawn from 43 to 300.
  label.right = highlight.right;
  // The background is an opaque fill, so it must come before the text.
  DrawItemBackground(dc, highlight, item, cdState);
  label.left += 3;
  DrawItemText(dc, label, item, cdState, false);
}

void CCustomDrawTreeCtrl::DrawItemBackground(CDC& dc, const RECT& rect, HTREEITEM item, unsigned cdState) {
  const bool enabled = isEnabled();
  dc.FillSolidRect(rect, PaletteColor(this, enabled ? QPalette::Active : QPalette::Disabled,
                                      enabled ? QPalette::Base : QPalette::Button));
  // A disabled tree gets the flat button colour only, without selection or hover highlight.
  if (!enabled) return;
  RECT r = rect;
  // The highlight starts one pixel in, leaving a column of the plain base colour at its left.
  r.left += 1;
  CCustomDrawHelper helper;
  helper.m_windowFocused = hasFocus();
  helper.m_itemFocused = (cdState & vn::CDIS_FOCUS) != 0;
  helper.m_selected = (cdState & vn::CDIS_SELECTED) != 0;
  helper.m_hot = m_hotTracking && item == m_hoverItem;
  helper.m_framed = true;
  helper.DrawBackground(dc, r, 255);
}

SIZE CCustomDrawTreeCtrl::DrawItemText(CDC& dc, const RECT& rect, HTREEITEM item, unsigned cdState,
                                       bool measureOnly) {
  const QFont font = ItemFont(item);
  const QFontMetrics metrics(font);
  // Tabs expand to stops of four average characters.
  QString text = item->text(0);
  const int tabStop = 4 * metrics.averageCharWidth();
  const int width = std::max<int>(rect.right - rect.left, 0);
  SIZE size{rect.right - rect.left, metrics.height()};
  // Measuring stops before the painter is asked for. The width returned is that of the rectangle
  // given, not of the text.
  if (measureOnly) return size;
  QPainter* p = dc.Painter();
  if (!p || width == 0) return size;
  p->save();
  const POINT org = dc.GetViewportOrg();
  // Any transform on the painter is replaced by the viewport origin alone, so that `rect` is taken
  // as client coordinates.
  p->resetTransform();
  p->translate(org.x, org.y);
  p->setFont(font);
  p->setBackgroundMode(Qt::TransparentMode);
  const bool disabled = (cdState & vn::CDIS_DISABLED) || !isEnabled();
  p->setPen(palette().color(disabled ? QPalette::Disabled : QPalette::Active,
                            disabled ? QPalette::PlaceholderText : QPalette::Text));
  QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
  option.setTabStopDistance(tabStop);
  option.setWrapMode(QTextOption::NoWrap);
  if (metrics.horizontalAdvance(text) > width) text = metrics.elidedText(text, Qt::ElideRight, width);
  p->drawText(QRectF(ToQRect(rect)), text, option);
  // Puts back the transform, font and pen for whatever is painted next with this painter.
  p->restore();
  return size;
}

// ---- Geometry -------------------------------------------------------------------------------------------------

void CCustomDrawTreeCtrl::CalcHighlightRect(RECT& out, HTREEITEM item) const {
  // Emptied first, so an item that is not shown yields an empty rectangle.
  out = RECT{};
  RECT label;
  if (!GetItemRect(item, &label, true)) return;
  if (m_highlightMode == HighlightLabel) {
    out = label;
    return;
  }
  RECT row;
  GetItemRect(item, &row, false);
  // The farther edge wins: a row ending at 200 in content ending at 320 is highlighted up to 320.
  const int right = std::max<int>(row.right, GetContentRight());
  // Both modes start at the label and leave the indent out; they differ only in taking the label's
  // or the row's height.
  if (m_highlightMode == HighlightToRight) {
    out = RECT{label.left, label.top, right, label.bottom};
  } else {
    out = RECT{label.left, row.top, right, row.bottom};
  }
}

RECT CCustomDrawTreeCtrl::GetHighlightRect(HTREEITEM item) const {
  RECT r;
  CalcHighlightRect(r, item);
  return r;
}

void CCustomDrawTreeCtrl::InvalidateSelection() {
  if (HTREEITEM caret = GetSelectedItem()) InvalidateRect(GetHighlightRect(caret));
}

bool CCustomDrawTreeCtrl::IsHitOnItem(HTREEITEM item, unsigned hitFlags) const {
  if (!item) return false;
  if (hitFlags & (vn::TVHT_ONITEMICON | vn::TVHT_ONITEMLABEL | vn::TVHT_ONITEMSTATEICON)) return true;
  return (hitFlags & vn::TVHT_ONITEMRIGHT) && m_highlightMode != HighlightLabel;
}

// ---- Mouse and style ----------------------------------------------------------------------------------------

void CCustomDrawTreeCtrl::OnMouseMove(unsigned flags, POINT point) {
  HTREEITEM item = HitTest(point);
  if (!m_hotTracking) return;
  if (item) {
    const RECT r = GetHighlightRect(item);
    // Over the indent the previous hover item stays.
    if (!(point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)) return;
  }
  if (item == m_hoverItem) return;
  // Old and new item are both repainted, one to lose the highlight and one to gain it. Off all
  // items `item` is null and only the old one is repainted.
  if (m_hoverItem) InvalidateRect(GetHighlightRect(m_hoverItem));
  if (item) InvalidateRect(GetHighlightRect(item));
  m_hoverItem = item;
}

void CCustomDrawTreeCtrl::OnMouseLeave() {
  if (!m_hoverItem) return;
  InvalidateRect(GetHighlightRect(m_hoverItem));
  m_hoverItem = nullptr;
}

void CCustomDrawTreeCtrl::OnDeleteItem(HTREEITEM item) {
  // The pointer would dangle otherwise, and later mouse and scroll handling passes it to
  // GetHighlightRect.
  if (item == m_hoverItem) m_hoverItem = nullptr;
}

void CCustomDrawTreeCtrl::OnHScroll() {
  if (m_hotTracking && m_hoverItem) InvalidateRect(GetHighlightRect(m_hoverItem));
  InvalidateSelection();
}

void CCustomDrawTreeCtrl::OnStyleChanged(unsigned oldStyle, unsigned newStyle) {
  const bool was = FullRowWithoutLines(oldStyle);
  const bool now = FullRowWithoutLines(newStyle);
  // The mode changes only when the combined condition flips. Losing it falls back to
  // HighlightToRight from full-row mode alone, so HighlightLabel is kept.
  if (was != now) {
    if (now) m_highlightMode = HighlightFullRow;
    else if (m_highlightMode == HighlightFullRow) m_highlightMode = HighlightToRight;
  }
  InvalidateSelection();
}

void CCustomDrawTreeCtrl::OnLButtonDown(unsigned flags, POINT point) {
  const unsigned style = GetStyle();
  // In this mode the highlight extends beyond the label, so a press there has to select the item.
  // Where full-row select is off or lines are shown, that is done here, ahead of the default press
  // handling.
  if (m_highlightMode == HighlightToRight && (!(style & vn::TVS_FULLROWSELECT) || (style & vn::TVS_HASLINES))) {
    unsigned hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if (item && (hit & vn::TVHT_ONITEMRIGHT)) SelectItem(item);
  }
  DefaultButtonDown(point);
}
