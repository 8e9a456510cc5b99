/*
 * Paints an elevation profile as a graph with axes, grid lines and a summary column, with
 * distances and heights in tenths of a metre. Draw calls DrawLayout, which fixes the origin, the
 * plot size, the two axes and then the two scales before the graph is painted, because
 * SampleToDevice and the drawing methods read those members. DrawLine also fills m_plotted with
 * the device points it keeps. With a null device context nothing is painted, yet the layout and
 * m_plotted are still worked out.
 */
#include <cmath>
#include <cstdio>

#include "elevation/Profile.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

namespace {

int RoundAway(double v) { return static_cast<int>(std::lround(v)); }

// Rounded toward negative infinity / positive infinity to a multiple of step.
int FloorTo(int v, int step) { return (v >= 0 ? v / step : -((-v + step - 1) / step)) * step; }
// Negating twice turns the floor into a ceiling: 1234 with step 100 floors -1234 to -1300 and
// gives 1300.
int CeilTo(int v, int step) { return -FloorTo(-v, step); }

const char* const kProfileFont = "ＭＳ Ｐゴシック";

}  // namespace

// Picks a first step from the size of total, then multiplies it by ten until the ticks stand more
// than minPixels apart. For total 25000, width 300 and minPixels 40, step 1000 gives 25 intervals
// of 12 pixels, so step 10000 is tried: the axis ends at 30000 with 3 intervals of 100 pixels.
ProfileAxis ProfileDistanceAxis(int total, int width, int minPixels) {
  int step = 10000000;
  const int limits[] = {10000, 100000, 1000000, 10000000, 100000000};
  const int steps[] = {100, 1000, 10000, 100000, 1000000};
  for (int i = 0; i < 5; ++i) {
    if (total <= limits[i]) {
      step = steps[i];
      break;
    }
  }
  ProfileAxis axis;
  for (;;) {
    const int start = FloorTo(0, step), end = CeilTo(total, step);
    axis = ProfileAxis{start, end, step};
    const int n = (end - start) / step;
    // A total of 0 gives no interval; leaving here avoids the division by zero and returns an axis
    // whose start equals its end, which DrawLayout rejects.
    if (n <= 0 || width / n > minPixels) break;
    // The last widening changes the tick step but not the end, so the end need not be a multiple
    // of axis.step. DrawTicks allows for that when it looks for its last tick.
    if (step >= 100000000 / 10) {
      axis.step = step * 10;
      break;
    }
    step *= 10;
  }
  return axis;
}

// Start and end are worked out afresh for each step tried. Heights 1230 to 1875 on 200 pixels with
// minPixels 12 begin at step 10: 66 intervals of 3 pixels are too tight, so step 100 gives 1200 to
// 1900 in 7 intervals of 28 pixels.
ProfileAxis ProfileHeightAxis(int lowest, int highest, int height, int minPixels) {
  const int range = highest - lowest;
  int step = range > 10000 ? 1000 : range > 1000 ? 100 : 10;
  ProfileAxis axis;
  for (;;) {
    int start = lowest / step * step;
    // The start lies strictly below the lowest height, even when that height is itself a multiple
    // of step. The test also corrects negative heights, where division truncates upward: -25 with
    // step 10 gives -20, then -30.
    if (start >= lowest) start -= step;
    int end = highest / step * step;
    if (end < highest) end += step;
    axis = ProfileAxis{start, end, step};
    const int n = (end - start) / step;
    if (n <= 0 || height / n > minPixels || step >= 50000) break;
    // From 10000 the step doubles twice before the tenfold growth resumes; 40000 then becomes
    // 400000, which the limit above accepts whatever the spacing.
    if (step == 10000) {
      step = 20000;
    } else if (step == 20000) {
      step = 40000;
    } else {
      step *= 10;
    }
  }
  return axis;
}

// Gives the slope as degrees, percent and a 1/n ratio, or a single text for level ground or no
// distance. The sign of the difference is dropped, so a climb and a descent read alike; both
// arguments must be in the same unit.
std::vector<std::string> ProfileSlopeTexts(int difference, int distance) {
  const double d = std::abs(difference);
  if (d == 0 || distance <= 0) return {"水平"_sj};
  char angle[32], percent[32], ratio[48];
  std::snprintf(angle, sizeof angle, "%.1f", std::atan2(d, distance) * 180.0 / M_PI);
  std::snprintf(percent, sizeof percent, "%.1f %%", d / distance * 100.0);
  std::snprintf(ratio, sizeof ratio, "%.3f", distance / d);
  std::string r = ratio;
  // Dropping the third decimal cuts the ratio to two places instead of rounding it to two: 200
  // over 300 prints as 0.667 and becomes 1/0.66.
  r.pop_back();
  return {std::string(angle) + "度"_sj, percent, "1/" + r};
}

// Layout lengths are written for the unscaled drawing and pass through here, so m_scaled must be
// set before any of them is used.
int CProfile::S(int n) const { return m_scaled ? RoundAway(n * m_scale) : n; }

// Device y grows downward, hence the subtraction from the origin, which is the lower left corner
// of the plot. A sample without a valid height returns false and leaves out untouched.
bool CProfile::SampleToDevice(const ProfileSample& sample, POINT& out) const {
  if (!IsProfileHeightValid(sample.height)) return false;
  out.x = m_origin.x + RoundAway((sample.distance - m_distanceAxis.start) * m_distanceScale);
  out.y = m_origin.y - RoundAway((sample.height - m_heightAxis.start) * m_heightScale);
  return true;
}

// DrawLayout overwrites the layout members as it works. Without keepLayout they are put back
// afterwards, so drawing to another target leaves the previous mapping and plotted points in
// force; m_scaled and m_narrow are not part of that restore.
bool CProfile::Draw(CDC* dc, const RECT& rect, bool scaled, bool keepLayout) {
  const POINT origin = m_origin;
  const ProfileAxis distanceAxis = m_distanceAxis, heightAxis = m_heightAxis;
  const double distanceScale = m_distanceScale, heightScale = m_heightScale;
  const int plotWidth = m_plotWidth, plotHeight = m_plotHeight;
  std::vector<Plotted> plotted = m_plotted;
  m_scaled = scaled;
  const bool drawn = DrawLayout(dc, rect);
  if (!keepLayout) {
    m_origin = origin;
    m_distanceAxis = distanceAxis;
    m_heightAxis = heightAxis;
    m_distanceScale = distanceScale;
    m_heightScale = heightScale;
    m_plotWidth = plotWidth;
    m_plotHeight = plotHeight;
    m_plotted = std::move(plotted);
  }
  return drawn;
}

// Returns true when the graph itself was laid out; the narrow case returns false although its
// summary is drawn.
bool CProfile::DrawLayout(CDC* dc, const RECT& rect) {
  m_origin = POINT{rect.left + S(60), rect.bottom - S(24)};
  m_plotWidth = rect.right - S(8) - m_origin.x;
  m_plotHeight = m_origin.y - S(12) - rect.top;
  if (m_mode == 0) {
    // The width limit is in unscaled pixels, so a scaled drawing does not measure again but
    // follows the m_narrow already held.
    if (!m_scaled) m_narrow = rect.right - rect.left < 220;
    if (m_narrow) {
      DrawSummary(dc, rect.left, rect.top);
      return false;
    }
    // Room for the summary column. The column starts 4 past the plot and its values end 118
    // further on, which leaves 4 of the 8 pixel right margin.
    m_plotWidth -= S(118);
  }
  m_narrow = false;
  if (m_maxDistance <= 0 || m_plotWidth <= 0 || m_plotHeight <= 0) return false;
  m_distanceAxis = ProfileDistanceAxis(m_maxDistance, m_plotWidth, S(40));
  m_heightAxis = ProfileHeightAxis(m_minHeight, m_maxHeight, m_plotHeight, S(12));
  // Equal ends would make the scales below divide by zero.
  if (m_distanceAxis.start == m_distanceAxis.end || m_heightAxis.start == m_heightAxis.end) return false;
  m_distanceScale = static_cast<double>(m_plotWidth) / (m_distanceAxis.end - m_distanceAxis.start);
  m_heightScale = static_cast<double>(m_plotHeight) / (m_heightAxis.end - m_heightAxis.start);
  // Painting order decides what lies on top: grid first, then the profile line, then the axes.
  DrawTicks(dc, rect.left, rect.top);
  DrawLine(dc, RGB(255, 143, 107));
  DrawAxes(dc);
  if (m_mode == 0) DrawSummary(dc, m_origin.x + m_plotWidth + S(4), rect.top);
  return true;
}

void CProfile::DrawTicks(CDC* dc, int left, int top) {
  if (!dc) return;
  CPen grid;
  grid.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, S(1), RGB(128, 128, 128));
  CFont font;
  // The font must be selected before GetTextExtent is called, because the labels are centred by
  // their measured height.
  font.CreateFont(-S(12), FW_NORMAL, kProfileFont);
  CPen* oldPen = dc->SelectObject(&grid);
  CFont* oldFont = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  const ProfileAxis& h = m_heightAxis;
  for (int v = h.start; v <= h.end; v += h.step) {
    const int y = m_origin.y - RoundAway((v - h.start) * m_heightScale);
    dc->MoveTo(m_origin.x - S(3), y);
    dc->LineTo(m_origin.x + m_plotWidth, y);
    // Tenths of a metre to whole metres.
    const std::string label = std::to_string(v / 10);
    const SIZE size = dc->GetTextExtent(label);
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(m_origin.x - S(4), y - size.cy / 2, label);
  }
  const ProfileAxis& d = m_distanceAxis;
  // From a step of 10000, which is 1 km, each tick falls on a whole kilometre and the labels
  // change unit.
  const bool km = d.step >= 10000;
  for (int v = d.start; v <= d.end; v += d.step) {
    const int x = m_origin.x + RoundAway((v - d.start) * m_distanceScale);
    dc->MoveTo(x, m_origin.y + S(3));
    dc->LineTo(x, m_origin.y);
    const int value = km ? v / 10000 : v / 10;
    // The last tick that fits carries the unit. Its label is right-aligned to end 8 pixels past
    // the tick, the width of the right margin, so the longer text does not run out of the
    // rectangle.
    if (v + d.step <= d.end) {
      dc->SetTextAlign(TA_CENTER | TA_TOP);
      dc->TextOut(x, m_origin.y + S(8), std::to_string(value));
    } else {
      dc->SetTextAlign(TA_RIGHT | TA_TOP);
      dc->TextOut(x + S(8), m_origin.y + S(8), std::to_string(value) + (km ? "km" : "m"));
    }
  }
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  const std::string title = "標高"_sj;
  dc->TextOut(left + S(2), top + S(7), title);
  dc->TextOut(left + S(4), top + dc->GetTextExtent(title).cy + S(9), "(m)");
  dc->TextOut(left + S(2), m_origin.y + S(8), "平面距離"_sj);
  // GDI does not delete an object that is still selected, so the old font and pen go back before
  // the local ones go out of scope.
  dc->SelectObject(oldFont);
  dc->SelectObject(oldPen);
}

// Joins consecutive valid samples into polylines and breaks the line at each missing height, so
// that a gap is not bridged. m_plotted is rebuilt even when dc is null.
void CProfile::DrawLine(CDC* dc, COLORREF colour) {
  m_plotted.clear();
  CPen pen(PS_SOLID, S(2), colour);
  CPen* old = dc ? dc->SelectObject(&pen) : nullptr;
  std::vector<POINT> run;
  const auto flush = [&] {
    // A polyline needs two points; a lone sample between gaps is not drawn but stays in m_plotted.
    if (dc && run.size() >= 2) dc->Polyline(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  // Values far outside the data let the first valid sample pass the thinning test.
  double lastDistance = -1000000000.0, lastHeight = -1000000000.0;
  const int n = static_cast<int>(m_samples.size());
  for (int i = 0; i < n; ++i) {
    const ProfileSample& s = m_samples[static_cast<std::size_t>(i)];
    if (!IsProfileHeightValid(s.height)) {
      flush();
      continue;
    }
    const bool last = i == n - 1;
    // Skips a sample less than one pixel from the last kept one in both directions. With 30000
    // units on 300 pixels a pixel is 100 units, so a step of 60 at nearly the same height is
    // dropped. The last sample is exempt, so that the line reaches its end.
    if (!last && std::abs(s.distance - lastDistance) < 1.0 / m_distanceScale &&
        std::abs(s.height - lastHeight) < 1.0 / m_heightScale) {
      continue;
    }
    POINT at;
    SampleToDevice(s, at);
    run.push_back(at);
    // The index into m_samples is kept with the point because thinning and gaps make the two lists
    // differ in length.
    m_plotted.push_back(Plotted{i, at});
    lastDistance = s.distance;
    lastHeight = s.height;
  }
  flush();
  if (dc) dc->SelectObject(old);
}

void CProfile::DrawAxes(CDC* dc) {
  if (!dc) return;
  CPen pen;
  pen.ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, S(2), RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(m_origin.x, m_origin.y - m_plotHeight);
  dc->LineTo(m_origin.x, m_origin.y);
  dc->LineTo(m_origin.x + m_plotWidth, m_origin.y);
  dc->SelectObject(old);
}

std::vector<std::pair<std::string, std::string>> CProfile::SummaryLines() const {
  if (m_samples.empty()) return {};
  const auto metres = [](int v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0fm", v / 10.0);
    return std::string(text);
  };
  // The slope runs between the first and last valid heights: a missing end would count as -1000 m.
  const int first = FirstValidHeight(), last = LastValidHeight();
  // Without any valid height the difference is 0 and the slope reads as level.
  const int difference = first == kProfileNoHeight ? 0 : last - first;
  std::vector<std::pair<std::string, std::string>> lines = {
      {"平面距離"_sj, FormatProfileDistance(m_maxDistance)},
      {"始点標高"_sj, FormatProfileHeight(m_samples.front().height)},
      {"終点標高"_sj, FormatProfileHeight(m_samples.back().height)},
      {"最高標高"_sj, metres(m_maxHeight)},
      {"最低標高"_sj, metres(m_minHeight)},
      {"累積標高(+)"_sj, metres(m_totalClimb)},
      {"累積標高(-)"_sj, metres(m_totalDescent)},
  };
  const std::vector<std::string> slope = ProfileSlopeTexts(difference, m_maxDistance);
  // The label stands beside the first slope text; the others get an empty one, which DrawSummary
  // leaves unpainted.
  for (std::size_t k = 0; k < slope.size(); ++k) lines.emplace_back(k == 0 ? "勾配"_sj : std::string(), slope[k]);
  return lines;
}

// Serves both as the column beside the graph and as the whole picture in a narrow rectangle.
// Labels are left-aligned at x + 8 and values right-aligned at x + 118, with rows 16 apart: the
// tenth starts at 12 + 9 * 16 = 156 below y.
void CProfile::DrawSummary(CDC* dc, int x, int y) {
  if (!dc || m_samples.empty()) return;
  CFont font;
  font.CreateFont(-S(12), FW_NORMAL, kProfileFont);
  CFont* oldFont = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  const auto lines = SummaryLines();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const int ly = y + S(12) + static_cast<int>(k) * S(16);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    if (!lines[k].first.empty()) dc->TextOut(x + S(8), ly, lines[k].first);
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(x + S(118), ly, lines[k].second);
  }
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  dc->SelectObject(oldFont);
}
