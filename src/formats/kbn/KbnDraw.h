#pragma once
// Drawing of a fundamental-geodata layer in seven passes: fills, administrative-area outlines, lines, point
// symbols, polygon names, line and contour names, point names. A set runs each pass over all its layers
// before the next, so fills lie under every line and names lie on top. The layer's own transform (bound
// by KbnData::BeginDraw) places everything; the set's display record says what shows and how.
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"

class CDC;
class KbnData;
class MarkLib;
struct FontRecord;
struct KbnArc;
struct KbnDispSettings;
struct KbnPolygon;
struct KbnStyle;

enum KbnDrawPass : int {
  KBN_PASS_FILLS = 0,
  KBN_PASS_ADMAREA_OUTLINES = 1,
  KBN_PASS_LINES = 2,
  KBN_PASS_POINT_MARKS = 3,
  KBN_PASS_POLYGON_NAMES = 4,
  KBN_PASS_LINE_NAMES = 5,
  KBN_PASS_POINT_NAMES = 6,
  KBN_PASS_COUNT = 7,
};

// The altitude label of an elevation or control point: metres with two decimals, then a final zero and,
// when both decimals were zeros, the decimal point dropped (12,300 mm "12.3", 12,000 "12", 12,340 "12.34").
std::string FormatKbnAltitude(int millimetres);

// Whether the record's scale range hides its set at a scale denominator (range switched on and the
// denominator below the smallest or above the largest).
bool IsOutsideKbnScaleRange(const KbnDispSettings& disp, double denominator);

// The shape switch, style list and name switch of a feature class (-1 where the class has none). Contours
// give the switches of their index contours; their other contours use the switches after them.
struct KbnClassSwitches {
  int shape = -1;
  int list = -1;
  int name = -1;
};
KbnClassSwitches GetKbnClassSwitches(int featureClass);

// The style entry of a draw class in a class's list; null when the class has no list or the draw class
// lies outside it.
const KbnStyle* FindKbnStyle(const KbnDispSettings& disp, int list, int drawClass);

// One pass of one layer, on a layer bound by KbnData::BeginDraw. Made per pass: it holds the buffers and
// the GDI objects of that pass only.
class KbnDraw {
 public:
  KbnDraw(KbnData& layer, CDC& dc, const KbnDispSettings& disp, MarkLib* marks);

  // Draws the pass (KbnDrawPass); nothing for a class the pass does not serve.
  void DrawPass(int pass);

  void FillPolygons();
  void DrawAdmAreaOutlines();
  void DrawLines();
  void DrawPointMarks();
  void DrawPolygonLabels();
  void DrawLineLabels();
  void DrawPointLabels();

  // A line in a style code: plain and patterned pens as the pen factory makes them, codes 60-89 as cased
  // lines and lines with white dashes.
  void DrawStyledLine(const KbnArc& line, COLORREF colour, int code);

 private:
  // Rings to device points, from `start` in the buffer; the end, or `start` when the ring is dropped.
  int RingToDevice(const KbnArc& ring, int start);
  void FillPolygon(const KbnPolygon& poly, const KbnStyle& style);
  void PaintRings(int rings, const KbnStyle& style);
  bool SelectFillBrush(const KbnStyle& style);
  void DrawContourLines(int firstClass, int lastClass);
  // Text settings of a name style; restored by EndText.
  void BeginText(const FontRecord& font);
  void EndText();
  void DrawContourLabels(int firstClass, int lastClass, const FontRecord& font);
  bool IsNameShown(int nameSwitch) const;

  KbnData& m_layer;
  CDC& m_dc;
  const KbnDispSettings& m_disp;
  MarkLib* m_pMarks;
  std::vector<POINT> m_buffer;
  std::vector<int> m_counts;

  // The pen of the last (code, colour), kept while they repeat.
  CPen m_pen;
  bool m_penMade = false;
  int m_penCode = 0;
  COLORREF m_penColour = 0;
  int m_penKind = 0;
  int m_penStyle = 0;
  int m_penWidth = 1;

  // The fill brush of the last (style, colour), kept while they repeat.
  CBrush m_brush;
  int m_brushStyle = -1;
  COLORREF m_brushColour = 0;
  bool m_brushTranslucent = false;

  // Text state between BeginText and EndText.
  CFont m_font;
  CFont* m_oldFont = nullptr;
  COLORREF m_oldText = 0;
  int m_oldMode = 0;
  unsigned m_oldAlign = 0;
  bool m_opaque = false;
  int m_halfZero = 0;
  int m_placement = 0;
};
