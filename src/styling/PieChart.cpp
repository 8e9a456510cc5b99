/*
 * Keeps a list of slices with a running total and draws them by two routes: DrawOnGraphics fills
 * the chart's own rectangle through GDI+, and Draw works about a given point with plain GDI.
 * ComputeAngles has to run after the slices last changed and before a pie or bars are drawn,
 * because both routes read the stored angles and normalised heights and neither works them out.
 * Colours are held as opaque ARGB and turned back to COLORREF for GDI pens and brushes.
 * PaintChartPreview uses the GDI+ route on an off-screen bitmap.
 */
#include "styling/PieChart.h"

#include <cmath>

#include "platform/Sjis.h"
#include "platform/draw/Dc.h"

namespace {

constexpr double kPieChartPi = 3.141592653589793;

// COLORREF has red in its low byte and ARGB has blue there, so the channels swap places: RGB(255,
// 128, 0), which is 0x000080FF, becomes 0xFFFF8000.
ARGB PieChartArgb(COLORREF c) {
  return 0xFF000000u | static_cast<ARGB>(GetRValue(c)) << 16 | static_cast<ARGB>(GetGValue(c)) << 8 | GetBValue(c);
}

COLORREF PieChartColorRef(ARGB c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Halves go away from zero (2.5 to 3, -2.5 to -3), which keeps points on opposite sides of a
// centre symmetrical.
int PieChartRound(double v) { return static_cast<int>(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

void PieChart::AddSlice(int id, double value, COLORREF colour) {
  Slice s;
  s.id = id;
  s.value = value;
  s.colour = PieChartArgb(colour);
  m_slices.push_back(s);
  m_total += value;
}

void PieChart::RemoveSlice(int id) {
  for (auto it = m_slices.begin(); it != m_slices.end(); ++it) {
    if (it->id != id) continue;
    m_total -= it->value;
    m_slices.erase(it);
    return;
  }
}

void PieChart::SetSliceColor(int id, COLORREF colour) {
  for (Slice& s : m_slices) {
    if (s.id == id) {
      s.colour = PieChartArgb(colour);
      return;
    }
  }
}

void PieChart::SetLineColor(COLORREF colour) { m_lineColor = PieChartArgb(colour); }

void PieChart::Clear() {
  m_slices.clear();
  m_total = 0.0;
}

void PieChart::ComputeAngles() {
  // The negated test also turns away a NaN total; the slices then keep whatever angles they had.
  if (!(m_total > 0.0) || m_slices.empty()) return;
  double a = 90.0;
  double largest = m_slices.front().value;
  for (Slice& s : m_slices) {
    // Slices run clockwise from twelve o'clock. Values 1 and 3 give sweeps of 90 and 270 degrees:
    // the first goes from 90 down to 0, the second from 0 to -270, which wraps to 90.
    const double b = s.value / m_total * 360.0;
    double c = a - b;
    if (c < 0.0) c += 360.0;
    s.startAngle = a * kPieChartPi / 180.0;
    s.endAngle = c * kPieChartPi / 180.0;
    // Mirrors the angle for a y axis that points down: 90 degrees, the top, becomes 270.
    s.smoothStart = static_cast<float>(360.0 - a);
    s.smoothSweep = static_cast<float>(b);
    a = c;
    if (s.value > largest) largest = s.value;
  }
  for (Slice& s : m_slices) s.normalised = largest != 0.0 ? s.value / largest : 0.0;
}

void PieChart::DrawSmooth(CDC* dc) {
  if (!dc) return;
  CGraphicsPlus graphics(dc);
  DrawOnGraphics(graphics);
}

void PieChart::DrawOnGraphics(CGraphicsPlus& g) {
  const double left = rectangle.left;
  const double top = rectangle.top;
  const double w = rectangle.right - rectangle.left;
  const double h = rectangle.bottom - rectangle.top;
  const double pen = m_scale;
  const std::size_t n = m_slices.size();
  if (kind == 0) {
    if (n == 0) {
      g.DrawEllipse(m_lineColor, pen, left, top, w, h);
      return;
    }
    // Small pies straight into the target's pixels where it allows that.
    constexpr std::size_t kMostDirect = 16;
    // The direct route needs a circle and a slice count that fits the fixed array; when it returns
    // false the general drawing below takes over.
    if (w == h && n <= kMostDirect) {
      PieSector sectors[kMostDirect];
      for (std::size_t i = 0; i < n; ++i) {
        sectors[i] = PieSector{m_slices[i].colour, m_slices[i].smoothStart, m_slices[i].smoothSweep};
      }
      if (g.DrawSmallPie(sectors, static_cast<int>(n), m_lineColor, pen, left, top, w)) return;
    }
    // The outline drawn over each slice hides its edge, so the slice is filled without anti-aliasing.
    for (const Slice& s : m_slices) {
      g.FillPieUnder(s.colour, left, top, w, h, s.smoothStart, s.smoothSweep);
      // A lone slice is a full circle, and a pie outline would add a radius line to it.
      if (n >= 2) {
        g.DrawPie(m_lineColor, pen, left, top, w, h, s.smoothStart, s.smoothSweep);
      } else {
        g.DrawEllipse(m_lineColor, pen, left, top, w, h);
      }
    }
    return;
  }
  if (kind == 1) {
    if (n > 0) g.FillRectangle(m_slices.front().colour, left, top, w, h);
    g.DrawRectangle(m_lineColor, pen, left, top, w, h);
    return;
  }
  const int bar = PieChartRound(barWidth * m_scale);
  // Left edge of the centred group: three bars of 10 in a rectangle from 0 to 100 start at 50 - 15
  // = 35.
  const int x0 = (rectangle.left + rectangle.right) / 2 - static_cast<int>(n) * bar / 2;
  if (n == 0) {
    g.DrawRectangle(m_lineColor, pen, x0 - bar / 2, top, bar, h);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int height = PieChartRound(h * m_slices[i].normalised);
    const double x = x0 + static_cast<double>(i) * bar;
    const double y = rectangle.bottom - height;
    g.FillRectangle(m_slices[i].colour, x, y, bar, height);
    g.DrawRectangle(m_lineColor, pen, x, y, bar, height);
  }
}

void PieChart::Draw(CDC* dc, int x, int y, int r) {
  if (!dc || m_slices.empty()) return;
  CPen pen;
  pen.CreatePen(PS_SOLID, static_cast<int>(m_scale), PieChartColorRef(m_lineColor));
  dc->SelectObject(&pen);
  const std::size_t n = m_slices.size();
  // Alive until the caller's brush is back.
  std::vector<CBrush> brushes(n);
  CBrush* oldBrush = nullptr;
  auto fill = [&](std::size_t i) {
    brushes[i].CreateSolidBrush(PieChartColorRef(m_slices[i].colour));
    CBrush* previous = dc->SelectObject(&brushes[i]);
    // The first selection hands back the caller's brush; later ones hand back brushes from this
    // vector.
    if (i == 0) oldBrush = previous;
  };
  if (kind == 0) {
    for (std::size_t i = 0; i < n; ++i) {
      const Slice& s = m_slices[i];
      fill(i);
      if (n >= 2) {
        // GDI sweeps counter-clockwise from the first radial point to the second, so the end angle
        // goes first. The sine is subtracted because y grows downwards.
        dc->Pie(x - r, y - r, x + r, y + r, x + PieChartRound(std::cos(s.endAngle) * r),
                y - PieChartRound(std::sin(s.endAngle) * r), x + PieChartRound(std::cos(s.startAngle) * r),
                y - PieChartRound(std::sin(s.startAngle) * r));
      } else {
        dc->Ellipse(x - r, y - r, x + r, y + r);
      }
    }
  } else if (kind == 1) {
    fill(0);
    dc->Rectangle(x - r, y - r, x + r, y + r);
  } else {
    const int bar = PieChartRound(barWidth * m_scale);
    const int left = x - static_cast<int>(n) * bar / 2;
    for (std::size_t i = 0; i < n; ++i) {
      fill(i);
      // The largest value gives a bar of 2r, as tall as a pie's diameter.
      const int height = PieChartRound(r * m_slices[i].normalised * 2.0);
      dc->Rectangle(left + static_cast<int>(i) * bar, y - height, left + static_cast<int>(i + 1) * bar, y);
    }
  }
  if (oldBrush) {
    dc->SelectObject(oldBrush);
  } else {
    dc->SelectStockObject(WHITE_BRUSH);
  }
  // Takes the local pen out of the DC before it is destroyed; the caller gets the DC back with the
  // stock black pen.
  dc->SelectStockObject(BLACK_PEN);
}

void PaintChartPreview(PieChart& chart, CDC* dc, const RECT& client) {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (!dc || width <= 0 || height <= 0) return;
  CBitmap chartBitmap, textBitmap;
  if (!chartBitmap.CreateColor(width, height) || !textBitmap.CreateColor(width, height)) return;
  // Declared after the bitmaps so that the DCs are destroyed first, while the bitmaps selected
  // into them still exist.
  CDC chartDC, textDC;
  chartDC.CreateCompatibleDC(dc);
  chartDC.SelectObject(&chartBitmap);
  textDC.CreateCompatibleDC(dc);
  textDC.SelectObject(&textBitmap);
  const RECT all{0, 0, width, height};
  chartDC.FillSolidRect(all, 0xFFFFFF);
  textDC.FillSolidRect(all, 0xFFFFFF);
  CGraphicsPlus graphics(&chartDC);
  chart.DrawOnGraphics(graphics);
  CFont font;
  font.CreateFont(-16, 400, "ＭＳ ゴシック"_sj);
  textDC.SetBkMode(TRANSPARENT);
  textDC.SetTextColor(0x000000);
  CFont* oldFont = textDC.SelectObject(&font);
  textDC.TextOut(width / 2 - 15, height / 2 - 8, "背面"_sj);
  // The font is destroyed before textDC, so it must be deselected here.
  textDC.SelectObject(oldFont);
  textDC.AlphaBlend(0, 0, width, height, &chartDC, 0, 0, width, height, chart.alpha);
  dc->BitBlt(0, 0, width, height, &textDC, 0, 0, SRCCOPY);
}
