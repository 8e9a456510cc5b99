/*
 * Draws the latitude/longitude grid, its outline and its labels onto a DC. Draw stores the
 * transform and rectangles, cuts the configured extent to the visible part, and steps through it
 * in whole arc-seconds so that lines fall on exact multiples of the chosen interval. Extents stay
 * in degrees throughout; with Web Mercator on, each coordinate is projected just before
 * GraticulePoint turns it into a device point. GraticulePoint reads the stored transform and paint
 * rectangle, so it is valid only after Draw has set them.
 */
#include "mapview/overlays/BlDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "view/LineStyle.h"

const int kGraticuleIntervals[kGraticuleIntervalCount] = {1,    2,    5,     10,    20,    30,    60,
                                                          120,  300,  600,   1200,  1800,  3600,  7200,
                                                          18000, 36000, 72000, 108000, 324000};

namespace {

// A drawing with more lines than this has been handed a pixel size that does not fit its transform.
constexpr long long kGraticuleMaxLines = 20000;

// Rounds to the nearest arc-second, halves away from zero: 135.5 degrees gives 487800. A NaN fails
// the range test below and becomes -1e6 degrees, which keeps the cast to an integer defined.
long long GraticuleArcSeconds(double degrees) {
  // Extents far beyond the globe (or not numbers) from a damaged work file stay countable.
  if (!(std::fabs(degrees) < 1e6)) degrees = degrees > 0.0 ? 1e6 : -1e6;
  return static_cast<long long>(degrees >= 0.0 ? std::trunc(degrees * 3600.0 + 0.5)
                                               : std::trunc(degrees * 3600.0 - 0.5));
}

// The smallest multiple of b not below v.
long long GraticuleFirstMultiple(long long v, long long b) {
  // Integer division truncates towards zero, so a step up is needed just when the product falls
  // short: v = 7, b = 5 gives 5 and then 10, while v = -7 gives -5, which is already not below v.
  long long q = v / b;
  if (q * b < v) ++q;
  return q * b;
}

}  // namespace

// Longitudes past 180 degrees (648000 arc-seconds) are named from the other side: 684000, or 190
// degrees, becomes 612000 and reads 170 W. Beyond a full turn (1296000) no letter is given, and a
// negative value then needs the written minus because v is made positive before it is split. Zero
// counts as N or E.
std::string FormatDmsLabel(int arcSeconds, bool latitude) {
  long long v = arcSeconds;
  const char* letter = "";
  bool minus = false;
  if (latitude) {
    letter = v < 0 ? "S" : "N";
  } else if (v > 1296000) {
  } else if (v > 648000) {
    letter = "W";
    v = 1296000 - v;
  } else if (v < -1296000) {
    minus = true;
  } else if (v < -648000) {
    letter = "E";
    v += 1296000;
  } else {
    letter = v < 0 ? "W" : "E";
  }
  const bool whole = v % 3600 == 0, minutes = v % 60 == 0;
  v = v < 0 ? -v : v;
  // 127800 splits into d = 35, m = 30 and s = 0, and as it is a multiple of 60 but not of 3600 the
  // label stops at the minutes.
  const long long d = v / 3600, m = (v / 60) % 60, s = v % 60;
  char buf[64];
  if (whole) {
    std::snprintf(buf, sizeof buf, "%s%lld\xDF%s", minus ? "-" : "", d, letter);
  } else if (minutes) {
    std::snprintf(buf, sizeof buf, "%s%lld\xDF%lld'%s", minus ? "-" : "", d, m, letter);
  } else {
    std::snprintf(buf, sizeof buf, "%s%lld\xDF%lld'%lld\"%s", minus ? "-" : "", d, m, s, letter);
  }
  return buf;
}

BlDraw::BlDraw() = default;
BlDraw::~BlDraw() = default;

void BlDraw::SetDefaults(BlDispSettings& settings) { settings = BlDispSettings{}; }

bool BlDraw::SetSettings(const BlDispSettings& settings) {
  if (settings == m_settings) return false;
  m_settings = settings;
  return true;
}

// The projection runs to infinity at the poles, hence the latitude limits. They live in the
// settings record, which SetSettings replaces as a whole.
void BlDraw::SetWebMercator() {
  m_mercator = true;
  m_settings.ymin = -kMercatorClampLat;
  m_settings.ymax = kMercatorClampLat;
}

int BlDraw::ChooseInterval(double pixelArcSeconds) const {
  // Arc-seconds covered by 100 pixels. At 0.5 per pixel s is 50: a fixed interval of 20 is kept
  // (50 / 20 = 2.5), one of 10 is refused (5.0 is not below 5), and the search then takes 60, the
  // first above 50. An index outside the table goes straight to the search.
  const double s = pixelArcSeconds * 100.0;
  const int index = m_settings.interval;
  if (index >= 0 && index < kGraticuleIntervalCount && s / kGraticuleIntervals[index] < 5.0) {
    return kGraticuleIntervals[index];
  }
  for (int i = 0; i < kGraticuleIntervalCount - 1; ++i) {
    if (kGraticuleIntervals[i] > s) return kGraticuleIntervals[i];
  }
  return kGraticuleIntervals[kGraticuleIntervalCount - 1];
}

POINT BlDraw::GraticulePoint(double x, double y) const {
  POINT p{0, 0};
  MapXYToDevice(x, y, p);
  if (m_printing == 2) {
    p.x -= m_clip.left;
    p.y -= m_clip.top;
  }
  return p;
}

void BlDraw::Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, double pixelArcSeconds) {
  if (!dc || t.sx == 0.0 || !m_settings.on) return;
  SetTransform(t);
  m_client = client;
  m_clip = paint;
  MapRect visible;
  if (!DeviceRectToMap(client, visible)) return;
  // The settings hold degrees, so the visible rectangle has to be turned back from metres before
  // the two can be intersected.
  if (m_mercator) MercatorRectToLonLat(visible);

  const long long b = ChooseInterval(pixelArcSeconds);
  const double west = std::max(m_settings.xmin, visible.xmin), east = std::min(m_settings.xmax, visible.xmax);
  const double south = std::max(m_settings.ymin, visible.ymin), north = std::min(m_settings.ymax, visible.ymax);
  const long long W = GraticuleArcSeconds(west), E = GraticuleArcSeconds(east);
  const long long S = GraticuleArcSeconds(south), N = GraticuleArcSeconds(north);
  // Starting on a multiple of the interval instead of at the view's edge keeps the lines in place
  // while the map is panned: with b = 600, a west edge at 487900 starts at 488400.
  const long long firstMeridian = GraticuleFirstMultiple(W, b), firstParallel = GraticuleFirstMultiple(S, b);

  CPen pen;
  // A style of this kind ends the drawing before anything has been selected into the DC, so there
  // is nothing to restore.
  if (CreateStylePen(m_settings.lineStyle, m_settings.colour, pen) == PEN_KIND_DRAWN) return;
  dc->SelectObject(&pen);

  auto X = [this](double lon) { return m_mercator ? LonToMercatorX(lon) : lon; };
  auto Y = [this](double lat) { return m_mercator ? LatToMercatorY(lat) : lat; };
  const double xw = X(west), xe = X(east), ys = Y(south), yn = Y(north);
  // The step count is tested before looping. Too many in either direction drops both sets of lines
  // and the labels, while the outline below is still drawn.
  const bool linesFit = (E - firstMeridian) / b < kGraticuleMaxLines && (N - firstParallel) / b < kGraticuleMaxLines;
  if (linesFit) {
    for (long long m = firstMeridian; m <= E; m += b) {
      const double x = X(static_cast<double>(m) / 3600.0);
      const POINT a = GraticulePoint(x, ys), c = GraticulePoint(x, yn);
      dc->MoveTo(a.x, a.y);
      dc->LineTo(c.x, c.y);
    }
    for (long long p = firstParallel; p <= N; p += b) {
      const double y = Y(static_cast<double>(p) / 3600.0);
      const POINT a = GraticulePoint(xw, y), c = GraticulePoint(xe, y);
      dc->MoveTo(a.x, a.y);
      dc->LineTo(c.x, c.y);
    }
  }
  // The outline takes the configured extent, not the part cut to the view, so a side shows up
  // where the grid really ends and not along the window border.
  const double ox0 = X(m_settings.xmin), ox1 = X(m_settings.xmax);
  const double oy0 = Y(m_settings.ymin), oy1 = Y(m_settings.ymax);
  const POINT outline[5] = {GraticulePoint(ox0, oy0), GraticulePoint(ox1, oy0), GraticulePoint(ox1, oy1),
                            GraticulePoint(ox0, oy1), GraticulePoint(ox0, oy0)};
  dc->Polyline(outline, 5);
  // Puts a stock pen in place of the local one, which must not stay selected when it is destroyed
  // at the end of the function.
  dc->SelectStockObject(BLACK_PEN);

  if (!m_settings.labels || !linesFit) return;
  CFont font;
  CreateFontByHeight(-11, 400, "ＭＳ ゴシック"_sj, font);
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(OPAQUE);
  const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
  const COLORREF oldText = dc->SetTextColor(m_settings.colour);
  const unsigned oldAlign = dc->GetTextAlign();
  // True where the grid's own edge lies inside the view, which leaves room for labels outside the
  // grid.
  const bool southInside = m_settings.ymin > visible.ymin, westInside = m_settings.xmin > visible.xmin;
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  for (long long m = firstMeridian; m <= E; m += b) {
    const POINT p = GraticulePoint(X(static_cast<double>(m) / 3600.0), ys);
    // Text hangs down from its point, so a positive offset puts the label below the grid's south
    // edge; otherwise it is raised to stay above the view's lower border.
    const int dy = southInside ? DeviceLineWidth(3) : -DeviceLineWidth(11);
    dc->TextOut(p.x + DeviceLineWidth(3), p.y + dy, FormatDmsLabel(static_cast<int>(m), false));
  }
  for (long long q = firstParallel; q <= N; q += b) {
    const POINT p = GraticulePoint(xw, Y(static_cast<double>(q) / 3600.0));
    // With room to the west the text ends just left of the grid; otherwise it starts just inside
    // the left border. The alignment is set to match in each case.
    if (westInside) {
      dc->SetTextAlign(TA_RIGHT | TA_TOP);
      dc->TextOut(p.x - DeviceLineWidth(1), p.y - DeviceLineWidth(12), FormatDmsLabel(static_cast<int>(q), true));
    } else {
      dc->SetTextAlign(TA_LEFT | TA_TOP);
      dc->TextOut(p.x + DeviceLineWidth(2), p.y - DeviceLineWidth(12), FormatDmsLabel(static_cast<int>(q), true));
    }
  }
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}
