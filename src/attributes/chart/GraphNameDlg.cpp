/*
 * Lays out and paints the chart legend in unscaled design units, which the drawing code multiplies
 * by the scale and shifts by the origin. The constructor copies the settings, derives the ratio of
 * the middle to the maximum symbol and has Measure work out the title band and client size before
 * the window is shown. Painting enters at DrawContent, which picks the single or the list layout;
 * both place the scale symbol through DrawSizeLegend, whose boxes and leaders come from
 * ScaleSymbolAt. Measure repeats the offsets used in drawing, so a spacing changed in one has to
 * change in the other.
 */
#include "attributes/chart/GraphNameDlg.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/PuxDoc.h"
#include "gui/decorations/DecorationBehaviour.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GraphicsPlus.h"
#include "util/PathUtil.h"
#include "view/LineStyle.h"

namespace {

// Design side of a colour swatch. The list text at x 31 follows from it: left margin 8, swatch 17,
// gap 6.
constexpr int kSwatch = 17;
constexpr COLORREF kWhite = 0xFFFFFF;

// COLORREF keeps red in the low byte while ARGB keeps it in bits 16 to 23, so the channels are
// repacked: 0x0000FF with alpha 255 becomes 0xFFFF0000. The clamp keeps the shifted alpha within
// its byte.
ARGB ToArgb(COLORREF c, int alpha) {
  return (static_cast<ARGB>(std::clamp(alpha, 0, 255)) << 24) | (static_cast<ARGB>(GetRValue(c)) << 16) |
         (static_cast<ARGB>(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace

CGraphNameDlg::CGraphNameDlg(CPuxDoc* doc, PuxData& layer, const GraphStyle& chart, QWidget* parent)
    : CLayerLegendDlg(IDD, doc, layer, {ID_HIDE, ID_NORMAL_SIZE, ID_PIN, ID_CLOSE}, parent), m_chart(chart) {
  if (m_pDoc) m_pDoc->GetGraphLegendFonts(&m_titleFont, &m_itemFont);
  // The count bounds the loops over the fields and colours, so it is limited before Measure first
  // uses it.
  m_chart.count = std::clamp(m_chart.count, 0, kGraphMaxItems);
  // The text may fill its whole array without a terminating zero, hence the bounded length here
  // and in ScaleText.
  m_title.assign(m_chart.title, strnlen(m_chart.title, sizeof m_chart.title));
  const double maximum = std::strtod(ScaleText(m_chart.maximum, sizeof m_chart.maximum).c_str(), nullptr);
  const double middle = std::strtod(ScaleText(m_chart.middle, sizeof m_chart.middle).c_str(), nullptr);
  // A bar shows its value by height, the other kinds by area, so those take the square root for
  // the side. With maximum 100 and middle 25 the ratio is 0.25 for bars and 0.5 otherwise. Text
  // that is not a number reads as 0; a maximum of 0 leaves the ratio at 0 and avoids the division.
  if (maximum > 0.0 && middle >= 0.0 && std::isfinite(maximum) && std::isfinite(middle)) {
    m_ratio = m_chart.kind == GRAPH_BAR ? middle / maximum : std::sqrt(middle) / std::sqrt(maximum);
  }
  setWindowTitle(vn::ToQString(GetFileNameExt(layer.GetPathName().c_str())));
  setMinimumSize(60, 60);
  Measure();
  ShowAtClientSize();
}

CGraphNameDlg::~CGraphNameDlg() = default;

std::string CGraphNameDlg::ScaleText(const char* value, std::size_t size) const {
  return std::string(value, strnlen(value, size));
}

// Gives an empty string for an item out of range or a field without a name. Measure relies on
// this, as it asks for item 0 even when a square chart has no items.
std::string CGraphNameDlg::FieldName(int item) const {
  if (item < 0 || item >= m_chart.count) return {};
  const char* name = m_layer.GetFieldName(m_chart.source, m_chart.fields[item]);
  return name ? name : "";
}

bool CGraphNameDlg::IsSingleLayout() const { return m_chart.kind == GRAPH_SQUARE || m_chart.count == 1; }

// Consulted for the list layout only; the single layout draws its symbol in any case.
bool CGraphNameDlg::HasScaleSymbol() const {
  return m_chart.kind == GRAPH_BAR || (m_chart.kind == GRAPH_PIE && !m_chart.fixedSize);
}

int CGraphNameDlg::ContentTop() const {
  if (IsSingleLayout()) return m_title.empty() ? 8 : m_titleBand + 12;
  return m_title.empty() ? 8 : m_titleBand + 8;
}

// Measures with fonts made at scale 1, so the results are design units. It sets m_titleBand, which
// ContentTop and the title drawing read later.
void CGraphNameDlg::Measure() {
  Fonts fonts;
  MakeFonts(fonts, 1.0);
  MeasureDc measure;
  const int S = m_chart.size;
  int titleWidth = 0;
  m_titleBand = 0;
  if (!m_title.empty()) {
    const SIZE extent = measure.Extent(fonts.title, m_title);
    titleWidth = extent.cx;
    m_titleBand = extent.cy + 8;
  }
  const std::string unit = ScaleText(m_chart.unit, sizeof m_chart.unit);
  const std::string maximum = ScaleText(m_chart.maximum, sizeof m_chart.maximum);
  const std::string middle = ScaleText(m_chart.middle, sizeof m_chart.middle);
  // Both labels end in the same unit, so only the longer number, by byte count, is measured with
  // it.
  const std::string label = (maximum.size() > middle.size() ? maximum : middle) + unit;
  const int sw = measure.Extent(fonts.item, label).cx;
  // The x where the labels start: leader base plus a gap of 4. With size 40 a pie has 2 * 40 + 16
  // + 4 = 100.
  const int symbolWidth = m_chart.kind == GRAPH_BAR ? m_chart.width + 44 : 2 * S + 20;
  if (IsSingleLayout()) {
    const int nameWidth = measure.Extent(fonts.item, FieldName(0)).cx;
    m_clientWidth = std::max(std::max(titleWidth, nameWidth) + 8, symbolWidth + sw) + 8;
    // Below the content top come a gap of 4, the symbol of height 2 * S and 8 of space, which
    // matches the centre line RenderSingle passes.
    m_clientHeight = (m_title.empty() ? 8 : m_titleBand + 12) + 2 * S + 12;
    return;
  }
  int nw = 0;
  int nh = kSwatch;
  for (int i = 0; i < m_chart.count; ++i) {
    const SIZE extent = measure.Extent(fonts.item, FieldName(i));
    nw = std::max(nw, static_cast<int>(extent.cx));
    nh = std::max(nh, static_cast<int>(extent.cy));
  }
  int width = std::max(nw + 23, titleWidth) + 8;
  int height = (m_title.empty() ? 8 : m_titleBand + 8) + (nh + 4) * m_chart.count;
  if (HasScaleSymbol()) {
    // RenderList centres the symbol at S + 12 below the last row, so it takes exactly this much
    // height.
    height += 2 * S + 12;
    width = std::max(width, symbolWidth + sw);
  }
  m_clientWidth = width + 8;
  m_clientHeight = height + 8;
}

// Both boxes stand on the same bottom edge, a + S. For a pie with a = 100, size 40 and ratio 0.5,
// the big box spans y 60 to 140 and the middle one y 100 to 140 and x 28 to 68, centred on x = 48.
// Each leader starts on that centre at the top of its box.
CGraphNameDlg::ScaleGeometry CGraphNameDlg::ScaleSymbolAt(int a) const {
  const int S = m_chart.size;
  const double h = m_ratio;
  const bool bars = m_chart.kind == GRAPH_BAR;
  const int m = bars ? 24 + m_chart.width / 2 : S + 8;
  const int ym = a + static_cast<int>(S - 2 * S * h);
  const int k = static_cast<int>(h * S);
  ScaleGeometry g{};
  if (bars) {
    // Rounded down to an even width so that the leader starts exactly in the middle: width 15
    // gives a box from 24 to 38 with its centre at 31.
    const int w = 2 * (m_chart.width / 2);
    g.big = RECT{24, a - S, 24 + w, a + S};
    g.middle = RECT{24, ym, 24 + w, a + S};
  } else {
    g.big = RECT{8, a - S, 8 + 2 * S, a + S};
    g.middle = RECT{m - k, ym, m + k, a + S};
  }
  g.leaderFrom = m;
  g.leader1Y = a - S;
  g.leader2Y = ym;
  // The leader ends are set by the label widths in DrawSizeLegend; here the base without them.
  const int x0 = bars ? 24 + 2 * (m_chart.width / 2) + 16 : 2 * S + 16;
  g.leader1End = x0;
  g.leader2End = x0;
  return g;
}

void CGraphNameDlg::DrawSizeLegend(CDC* dc, Fonts& fonts, int a, int alpha, COLORREF fill, int ox, int oy, double s,
                                   int pen) const {
  const ScaleGeometry g = ScaleSymbolAt(a);
  const auto X = [&](int v) { return ox + RoundAway(v * s); };
  const auto Y = [&](int v) { return oy + RoundAway(v * s); };
  CGraphicsPlus graphics(dc);
  const ARGB fillColour = ToArgb(fill, alpha);
  const ARGB penColour = ToArgb(m_chart.lineColor, alpha);
  const auto box = [&](const RECT& r, bool filled) {
    // Width and height are differences of rounded edges, so the bottom edges of both boxes fall on
    // the same pixel at any scale.
    const double x = X(r.left), y = Y(r.top), w = X(r.right) - x, h = Y(r.bottom) - y;
    if (m_chart.kind == GRAPH_PIE) {
      if (filled) graphics.FillEllipse(fillColour, x, y, w, h);
      graphics.DrawEllipse(penColour, pen, x, y, w, h);
    } else {
      if (filled) graphics.FillRectangle(fillColour, x, y, w, h);
      graphics.DrawRectangle(penColour, pen, x, y, w, h);
    }
  };
  // The filled symbol goes first; drawn later it would cover the outline of the middle one.
  box(g.big, true);
  box(g.middle, false);

  dc->SelectObject(&fonts.item);
  const std::string unit = ScaleText(m_chart.unit, sizeof m_chart.unit);
  const std::string label1 = ScaleText(m_chart.maximum, sizeof m_chart.maximum) + unit;
  const std::string label2 = ScaleText(m_chart.middle, sizeof m_chart.middle) + unit;
  const SIZE e1 = dc->GetTextExtent(label1);
  const SIZE e2 = dc->GetTextExtent(label2);
  // Design widths of the labels, so the right ends line up at any scale.
  const int w1 = s > 0 ? RoundAway(e1.cx / s) : 0;
  const int w2 = s > 0 ? RoundAway(e2.cx / s) : 0;
  // The leader of the narrower label is lengthened by the difference. With widths 30 and 20 the
  // second leader gains 10, and both labels end 34 past the base.
  const int end1 = g.leader1End + std::max(0, w2 - w1);
  const int end2 = g.leader2End + std::max(0, w1 - w2);
  CPen black(PS_SOLID, pen, 0);
  CPen* old = dc->SelectObject(&black);
  dc->MoveTo(X(g.leaderFrom), Y(g.leader1Y));
  dc->LineTo(X(end1), Y(g.leader1Y));
  dc->MoveTo(X(g.leaderFrom), Y(g.leader2Y));
  dc->LineTo(X(end2), Y(g.leader2Y));
  // The old pen goes back before the local pen is destroyed, since a pen must not be deleted while
  // selected in a device context.
  dc->SelectObject(old);
  // The extents are already in device pixels, so half the text height is subtracted after scaling,
  // not inside Y.
  dc->TextOut(X(end1 + 4), Y(g.leader1Y) - RoundAway(e1.cy / 2.0), label1);
  dc->TextOut(X(end2 + 4), Y(g.leader2Y) - RoundAway(e2.cy / 2.0), label2);
}

// A dpi of 0 or less selects a pen of one pixel; the scale s does not affect the pen width.
void CGraphNameDlg::DrawContent(CDC* dc, Fonts& fonts, int ox, int oy, double s, int dpi) const {
  const int pen = dpi > 0 ? ScaleLineWidthForDpi(1, dpi) : 1;
  if (IsSingleLayout()) RenderSingle(dc, fonts, ox, oy, s, pen);
  else RenderList(dc, fonts, ox, oy, s, pen);
}

void CGraphNameDlg::RenderSingle(CDC* dc, Fonts& fonts, int ox, int oy, double s, int pen) const {
  // Without a title the labels are black; with one they keep the title colour.
  dc->SetTextColor(0);
  DrawTitle(dc, fonts, m_title, m_titleBand, ox, oy, s);
  const int y = ContentTop();
  // A square chart may have no items, and then white stands in for the first colour.
  DrawSizeLegend(dc, fonts, y + m_chart.size + 4, m_chart.alpha, m_chart.count > 0 ? m_chart.colors[0] : kWhite, ox,
                 oy, s, pen);
}

void CGraphNameDlg::RenderList(CDC* dc, Fonts& fonts, int ox, int oy, double s, int pen) const {
  DrawTitle(dc, fonts, m_title, m_titleBand, ox, oy, s);
  dc->SelectObject(&fonts.item);
  dc->SetTextColor(m_itemFont.color);
  const SIZE zero = dc->GetTextExtent("0");
  // The selected font is already scaled, so its height is divided by s to get back to design
  // units.
  const int hc = s > 0 ? RoundAway(zero.cy / s) : kSwatch;  // design units
  const int rowHeight = std::max(kSwatch, hc);
  // The lower of swatch and text is centred in the row. A text height of 25 gives rows of 25 with
  // the swatch 4 down; a height of 13 gives rows of 17 with the text 2 down.
  const int swatchDy = hc >= 18 ? RoundAway((hc - kSwatch) / 2.0) : 0;
  const int textDy = hc < kSwatch ? RoundAway((kSwatch - hc) / 2.0) : 0;
  CGraphicsPlus graphics(dc);
  int y = ContentTop();
  const auto X = [&](int v) { return ox + RoundAway(v * s); };
  const auto Y = [&](int v) { return oy + RoundAway(v * s); };
  for (int i = 0; i < m_chart.count; ++i) {
    const double x0 = X(8), y0 = Y(y + swatchDy), d = RoundAway(kSwatch * s);
    graphics.FillRectangle(ToArgb(m_chart.colors[i], m_chart.alpha), x0, y0, d, d);
    graphics.DrawRectangle(ToArgb(m_chart.lineColor, m_chart.alpha), pen, x0, y0, d, d);
    dc->TextOut(X(31), Y(y + textDy), FieldName(i));
    y += rowHeight + 4;
  }
  // With several fields the scale belongs to no single one, so it is drawn in opaque white instead
  // of an item colour.
  if (HasScaleSymbol()) DrawSizeLegend(dc, fonts, y + m_chart.size + 12, 255, kWhite, ox, oy, s, pen);
}

// ---- Context menu -----------------------------------------------------------------------------------------

std::vector<CGraphNameDlg::MenuEntry> CGraphNameDlg::MenuEntries() const {
  // The flag follows whether an opener is set, the condition OnCommand tests as well; without one
  // the settings command does nothing.
  std::vector<MenuEntry> entries{{ID_SETTINGS, "グラフの設定"_sj, static_cast<bool>(m_openSettings), false}};
  AppendWindowEntries(entries, WindowIds(), false);
  return entries;
}

void CGraphNameDlg::OnCommand(int id) {
  if (id != ID_SETTINGS) {
    OnWindowCommand(id);
  } else if (m_openSettings) {
    m_openSettings(m_layer);
  }
}

void CGraphNameDlg::resizeEvent(QResizeEvent* event) {
  CLegendBaseDlg::resizeEvent(event);
  RefreshAfterResize();
}
