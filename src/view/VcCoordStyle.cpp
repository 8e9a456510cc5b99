// Pens and fonts of a drawable for the screen and for print.
#include <vector>

#include "platform/draw/GdiObjects.h"
#include "view/LineStyle.h"
#include "view/VcCoord.h"

int VcCoord::DeviceLineWidth(int width) const {
  return m_printing ? ScaleLineWidthForDpi(width, m_outputDpi) : width;
}

void VcCoord::InflateRectForPrint(int widthCode, RECT& r) const {
  if (!m_printing) return;
  const int d = ScaleLineWidthForDpi(widthCode, m_outputDpi);
  r.left -= d;
  r.top -= d;
  r.right += d;
  r.bottom += d;
}

int VcCoord::CreateStyledPen(CPen& pen, int kind, int style, int width, COLORREF color) const {
  const int w = DeviceLineWidth(width);
  if (kind == PEN_KIND_GEOMETRIC) {
    pen.ExtCreatePen(style, w, color);
    return PEN_KIND_GEOMETRIC;
  }
  if (kind == PEN_KIND_DRAWN) return PEN_KIND_DRAWN;
  const int base = style & PS_STYLE_MASK;
  if (w <= 1 || base == PS_SOLID || base > PS_DASHDOTDOT) {
    pen.CreatePen(style, w, color);
    return kind;
  }
  // Cosmetic dashed pens exist only one pixel wide: a wider dashed line is a geometric pen whose dashes
  // keep their proportion to the width, on the screen and on paper.
  std::vector<std::uint32_t> dashes = StandardDashPattern(base);
  for (std::uint32_t& d : dashes) {
    int len = static_cast<int>(d) * width;
    if (m_printing) len = ScaleLineWidthForDpi(len, m_outputDpi);
    d = static_cast<std::uint32_t>(len > 0 ? len : 1);
  }
  pen.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE, w, color, static_cast<int>(dashes.size()),
                   dashes.data());
  return PEN_KIND_GEOMETRIC;
}

int VcCoord::CreateStylePen(int code, COLORREF color, CPen& pen, int* style, int* width) const {
  int s = 0, w = 1;
  int kind = DecodeLineStyle(code, s, w);
  if (style) *style = s;
  if (width) *width = w;
  return CreateStyledPen(pen, kind, s, w, color);
}

void VcCoord::CreateScaledFont(const LOGFONT& lf, CFont& font) const {
  LOGFONT scaled = lf;
  if (m_printing) scaled.lfHeight = lf.lfHeight * m_outputDpi / 109;
  font.CreateFontIndirect(scaled);
}

void VcCoord::CreateFontByHeight(int height, int weight, const char* face, CFont& font) const {
  font.CreateFont(m_printing ? height * m_outputDpi / 109 : height, weight, face);
}
