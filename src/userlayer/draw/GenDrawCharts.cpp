// The per-feature charts of a user layer: the records built from the chart settings, the chart pass and the
// chart figures, and the texts of the chart scale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/draw/Dc.h"
#include "styling/PieChart.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "userlayer/table/GenRows.h"
#include "view/PuxDrawHost.h"

namespace {

// Charts of features this far outside the output still show their visible part.
constexpr int kChartMargin = 75;
constexpr double kChartNoValue = 1e-12;
constexpr double kChartNoAnchor = -9999.0;
// A figure larger than this is no figure anyone can read: sizes stop here before they become integers.
constexpr double kChartLargestSize = 32767.0;

// The maximum text as the divisor of the sizes; false when it is empty, not a number or 0.
bool ChartDivisor(const char* text, int kind, double& out) {
  if (!text) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || !std::isfinite(v)) return false;
  double b = std::fabs(v);
  if (kind == GRAPH_PIE || kind == GRAPH_SQUARE) b = std::sqrt(b);
  if (!(b > 0.0) || !std::isfinite(b)) return false;
  out = b;
  return true;
}

int ChartRoundHalfAway(double v) { return static_cast<int>(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

MapRect ChartExtentOf(const Gen& gen, int feature) {
  switch (gen.GetGeomType()) {
    case GEOM_POINT: {
      const GENPNT& p = gen.Points()[feature];
      return MapRect{p.x, p.y, p.x, p.y};
    }
    case GEOM_LINE: return gen.Lines()[feature].extent;
    case GEOM_POLYGON: return gen.Polygons()[feature].extent;
    case GEOM_TEXT: {
      const GENTXT& t = gen.Texts()[feature];
      return MapRect{t.x, t.y, t.x, t.y};
    }
    default: return MapRect{};
  }
}

}  // namespace

void GenDraw::BuildCharts() {
  std::vector<ChartRecord> charts;
  if (m_gen) {
    std::vector<FeatureListRow> rows;
    m_gen->ListFeatureRows(rows, false);
    const int count = std::clamp(m_graph.count, 0, kGraphMaxItems);
    charts.reserve(rows.size());
    for (const FeatureListRow& row : rows) {
      ChartRecord r;
      bool missing = false;
      for (int j = 0; j < count && !missing; ++j) {
        const double v = m_gen->GetRowCellNumber(m_graph.source, m_graph.fields[j], row);
        if (v == kChartNoValue) {
          missing = true;
        } else {
          r.values[j] = v;
          r.total += v;
        }
      }
      if (missing) continue;
      r.feature = row.feature;
      r.extent = ChartExtentOf(*m_gen, row.feature);
      r.largest = count > 0 ? *std::max_element(r.values, r.values + count) : 0.0;
      charts.push_back(r);
    }
    std::stable_sort(charts.begin(), charts.end(),
                     [](const ChartRecord& a, const ChartRecord& b) { return a.total > b.total; });
  }
  m_charts = std::move(charts);
}

void GenDraw::DrawChartLayer(int feature) {
  if (m_charts.empty() || !(m_disp.displayFlags & VDD_CHART) || !m_pDC || !HasTransform()) return;
  if (const PuxDrawHost* host = GetPuxDrawHost(); host && host->IsTrackingThumb()) return;
  const MapRect savedVisible = m_visibleMap;
  const RECT savedClient = m_client;
  RECT wide = m_client;
  wide.left -= kChartMargin;
  wide.top -= kChartMargin;
  wide.right += kChartMargin;
  wide.bottom += kChartMargin;
  MapRect visible;
  if (DeviceRectToMap(wide, visible)) {
    SetVisibleMapRect(visible);
    // The anchors of features outside the output are kept inside the widened rectangle too.
    m_client = wide;
  }
  if (m_graph.alpha >= 255) {
    DrawCharts(m_pDC, feature, false);
  } else {
    DrawTranslucentCharts(feature);
  }
  m_client = savedClient;
  SetVisibleMapRect(savedVisible);
}

int GenDraw::DrawCharts(CDC* dc, int feature, bool relative) {
  if (!dc || !m_gen) return 0;
  const int kind = m_graph.kind;
  double divisor = 0.0;
  const bool hasDivisor = ChartDivisor(m_graph.maximum, kind, divisor);
  const bool fixed = kind == GRAPH_PIE && m_graph.fixedSize;
  if (!hasDivisor && !fixed) return 0;
  PieChart chart;
  chart.kind = kind;
  chart.barWidth = m_graph.width;
  chart.SetLineColor(m_graph.lineColor);
  const double ratio = m_printing && m_screenDpi > 0 ? static_cast<double>(m_outputDpi) / m_screenDpi : 1.0;
  const int count = std::clamp(m_graph.count, 0, kGraphMaxItems);
  // One anti-aliased drawing state for all the figures on screen: keeping it once per figure cost more
  // than drawing the small ones.
  CGraphicsPlus graphics(dc);
  if (m_printing != 1) graphics.BeginShapes();
  int drawn = 0;
  const auto draw = [&](const ChartRecord& r) {
    if (!(r.total > 0.0)) return;
    POINT at{};
    if (m_printing) {
      if (r.anchor.y == kChartNoAnchor || !MapToDevice(r.anchor, at)) return;
      if (relative) ShiftToClipOrigin(&at, 1);
    } else if (!GetLabelAnchor(r.feature, at)) {
      return;
    }
    double size = 0.0;
    if (fixed) {
      size = m_graph.size;
    } else if (kind == GRAPH_PIE) {
      size = m_graph.size * std::sqrt(r.total) / divisor;
    } else if (kind == GRAPH_SQUARE) {
      size = m_graph.size * std::sqrt(r.values[0]) / divisor;
    } else {
      size = m_graph.size * r.largest / divisor;
    }
    // A negative first value of a square or a negative largest bar has no size.
    if (!(size >= 0.0)) return;
    int s = static_cast<int>(std::min(size, kChartLargestSize));
    if (m_printing) s = ChartRoundHalfAway(std::min(s * ratio, kChartLargestSize));
    for (int j = 0; j < count; ++j) {
      if (r.values[j] > 0.0) chart.AddSlice(j, r.values[j], m_graph.colors[j]);
    }
    chart.ComputeAngles();
    if (m_printing == 1) {
      chart.Draw(dc, at.x, at.y, s);
    } else {
      chart.rectangle = kind >= GRAPH_BAR ? RECT{at.x, at.y - 2 * s, at.x, at.y}
                                          : RECT{at.x - s, at.y - s, at.x + s, at.y + s};
      chart.DrawOnGraphics(graphics);
    }
    chart.Clear();
    ++drawn;
  };
  // The selected charts last, over the others: one look at each record, the selected ones kept for then.
  std::vector<const ChartRecord*> selected;
  for (const ChartRecord& r : m_charts) {
    if (feature != 0 && r.feature != feature) continue;
    if (IsRectOutside(r.extent)) continue;
    const int status = m_gen->GetFeatureStatus(r.feature);
    if (!IsOtherPass(0, status)) {
      draw(r);
    } else if (!IsOtherPass(1, status)) {
      selected.push_back(&r);
    }
  }
  for (const ChartRecord* r : selected) draw(*r);
  return drawn;
}

double GenDraw::GetChartMaxValue() const {
  if (m_charts.empty()) return 0.0;
  double most = 0.0;
  switch (m_graph.kind) {
    case GRAPH_PIE: return m_charts.front().total;
    case GRAPH_SQUARE:
      for (const ChartRecord& r : m_charts) most = std::max(most, r.values[0]);
      return most;
    case GRAPH_BAR:
      for (const ChartRecord& r : m_charts) most = std::max(most, r.largest);
      return most;
    default: return 0.0;
  }
}

bool GenDraw::FormatChartScale(std::string& maximum, std::string& middle) const {
  const double v = GetChartMaxValue();
  if (!(v > 0.0)) return false;
  int decimals = 0;
  if (v <= 1.0) {
    int k = 0;
    while (k < 20 && v * std::pow(10.0, k + 1) < 1.0) ++k;
    decimals = k + 2;
  }
  const double half = m_graph.kind == GRAPH_BAR ? v / 2.0 : v / 4.0;
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  maximum = text;
  std::snprintf(text, sizeof text, "%.*f", decimals, half);
  middle = text;
  return true;
}
