#pragma once
// One chart symbol: slices (an id, a value and a colour each) drawn as a pie, a square or a group of bars,
// anti-aliased on screen (DrawSmooth) or with plain GDI on a printer (Draw). The chart dialog keeps one for
// its preview; a layer's drawer fills one per feature, draws it and clears it.
#include <vector>

#include "platform/draw/Gdi.h"
#include "platform/draw/GraphicsPlus.h"

class CDC;

class PieChart {
 public:
  struct Slice {
    int id = 0;
    double value = 0.0;
    ARGB colour = 0xFF000000u;
    double normalised = 0.0;  // value / the largest slice value
    double startAngle = 0.0;  // radians, counter-clockwise from +x, y up
    double endAngle = 0.0;
    float smoothStart = 0.0f;  // degrees, clockwise from +x on screen
    float smoothSweep = 0.0f;
  };

  PieChart() = default;
  virtual ~PieChart() = default;

  void AddSlice(int id, double value, COLORREF colour);
  // The first slice with the id; nothing when there is none.
  void RemoveSlice(int id);
  void SetSliceColor(int id, COLORREF colour);
  void SetLineColor(COLORREF colour);
  void Clear();
  // Angles and normalised values; nothing when the total is not above 0.
  void ComputeAngles();
  // Into `rectangle`, anti-aliased.
  void DrawSmooth(CDC* dc);
  void DrawOnGraphics(CGraphicsPlus& graphics);
  // Plain GDI about the point (x, y): the centre of pies and squares, the bottom centre of bars.
  void Draw(CDC* dc, int x, int y, int radius);

  const std::vector<Slice>& Slices() const { return m_slices; }
  double GetTotal() const { return m_total; }
  ARGB GetLineColor() const { return m_lineColor; }

  int kind = 0;      // 0 pie, 1 square, other bars
  int barWidth = 0;  // pixels
  int alpha = 0;     // the preview's opacity; drawing ignores it
  RECT rectangle{};

 private:
  double m_total = 0.0;
  ARGB m_lineColor = 0xFFFFFFFFu;
  double m_scale = 1.0;  // outline width and bar-width multiplier
  std::vector<Slice> m_slices;
};

// The chart dialog's preview: the chart over the sample text "背面", blended with the chart's alpha, painted
// into the client rectangle of `dc`.
void PaintChartPreview(PieChart& chart, CDC* dc, const RECT& client);
