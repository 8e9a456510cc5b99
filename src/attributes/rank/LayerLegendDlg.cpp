/*
 * Screen and output share one drawing path: Draw makes the fonts, sets the DC state and calls the
 * DrawContent of the derived legend. DrawToContentBitmap runs it at scale 1 for the window, and
 * Render at a scale worked out from the target rectangle. Both depend on the client size having
 * been measured first and draw no legend while either side is zero.
 */
#include "attributes/rank/LayerLegendDlg.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/Dc.h"

CLayerLegendDlg::CLayerLegendDlg(int templateId, CPuxDoc* doc, PuxData& layer, const WindowCommandIds& windowIds,
                                 QWidget* parent)
    : CLegendBaseDlg(templateId, parent), m_pDoc(doc), m_layer(layer), m_windowIds(windowIds) {
  EnableMoveResize(true);
  SetScaledDisplay(true);
}

CLayerLegendDlg::~CLayerLegendDlg() = default;

int CLayerLegendDlg::RoundAway(double v) { return static_cast<int>(std::lround(v)); }

void CLayerLegendDlg::MakeFonts(Fonts& fonts, double scale) const {
  LOGFONT title = m_titleFont.lf;
  LOGFONT item = m_itemFont.lf;
  LOGFONT small = m_itemFont.lf;
  // The two steps are taken before scaling: item height -12 at scale 2 gives -24 for the items and
  // -20 for the small font.
  small.lfHeight += 2;
  for (LOGFONT* lf : {&title, &item, &small}) lf->lfHeight = static_cast<int>(lf->lfHeight * scale);
  fonts.title.CreateFontIndirect(title);
  fonts.item.CreateFontIndirect(item);
  fonts.small.CreateFontIndirect(small);
}

void CLayerLegendDlg::DrawTitle(CDC* dc, Fonts& fonts, const std::string& title, int band, int ox, int oy,
                                double s) const {
  if (title.empty()) return;
  dc->SelectObject(&fonts.title);
  dc->SetTextColor(m_titleFont.color);
  const SIZE extent = dc->GetTextExtent(title);
  // The extent is measured in the already scaled font, so only the client width is multiplied:
  // width 200 at 1.5 with a text of 100 starts at (300 - 100) / 2 = 100.
  const int x = ox + (RoundAway(m_clientWidth * s) - extent.cx) / 2;
  const int y = oy + RoundAway(8 * s) + (RoundAway(band * s) - extent.cy) / 2;
  dc->TextOut(x, y, title);
}

void CLayerLegendDlg::Draw(CDC* dc, int ox, int oy, double scale, int dpi) const {
  Fonts fonts;
  MakeFonts(fonts, scale);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const COLORREF oldColour = dc->GetTextColor();
  CFont* oldFont = dc->SelectObject(&fonts.item);
  DrawContent(dc, fonts, ox, oy, scale, dpi);
  // The old font goes back in before the local fonts are destroyed at the end of this function.
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldColour);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
}

void CLayerLegendDlg::ShowAtClientSize() {
  const QPoint at = pos();
  setGeometry(at.x(), at.y() + 50, m_clientWidth, m_clientHeight);
  SetDesignSize(m_clientWidth, m_clientHeight);
  DrawToContentBitmap();
}

void CLayerLegendDlg::DrawToContentBitmap() {
  m_content.DeleteObject();
  if (m_clientWidth <= 0 || m_clientHeight <= 0 ||
      !m_content.CreateColor(m_clientWidth, m_clientHeight, ScreenPixelRatio())) {
    return;
  }
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&m_content);
  dc.FillSolidRect(RECT{0, 0, m_clientWidth, m_clientHeight}, 0xFFFFFF);
  Draw(&dc, 0, 0, 1.0, 0);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

void CLayerLegendDlg::Render(CDC* dc, const RECT& target, int dpi, double) {
  if (!dc || m_clientWidth <= 0 || m_clientHeight <= 0) return;
  // Whole-number division: below 109 dpi there is no margin, at 218 it is 2. A 200 by 100 legend
  // in a 400 by 300 target then gets min(298 / 100, 398 / 200) = 1.99.
  const int margin = dpi / 109;
  const double s = std::min(static_cast<double>(target.bottom - target.top - margin) / m_clientHeight,
                            static_cast<double>(target.right - target.left - margin) / m_clientWidth);
  dc->FillSolidRect(target, 0xFFFFFF);
  if (s <= 0) return;
  const int inset = RoundAway(margin / 2.0);
  // A dpi of 0 would tell DrawContent that it draws on the screen, so output without a resolution
  // passes 109.
  Draw(dc, target.left + inset, target.top + inset, s, dpi > 0 ? dpi : 109);
}

bool CLayerLegendDlg::OnWindowCommand(int id) {
  if (id == m_windowIds.hide || id == m_windowIds.close) {
    HideOnRequest();
  } else if (id == m_windowIds.normalSize) {
    Unpin();
    InvalidateRendered();
  } else if (id == m_windowIds.pin) {
    TogglePinned();
  } else {
    return false;
  }
  return true;
}

void CLayerLegendDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (const int id = ChooseFromContextMenu(event, MenuEntries())) OnCommand(id);
}
