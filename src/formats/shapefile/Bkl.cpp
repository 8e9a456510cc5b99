#include "formats/shapefile/Bkl.h"

bool Bkl::SetLineStyle(const BklLineStyle& style) {
  if (style == m_style) return false;
  m_style = style;
  return true;
}

bool Bkl::IsVisibleAtScale(double denominator) const {
  if (!m_style.visible) return false;
  if (denominator > 0.0 && m_style.scaleLimit == 1 &&
      (denominator < m_style.minScaleDenom || denominator > m_style.maxScaleDenom)) {
    return false;
  }
  return true;
}

bool Bkl::WriteLineStyle(FILE* file, const char* key) const {
  return std::fprintf(file, "%s=%d,%d,%d,%d,%.0f,%.0f\n", key, m_style.visible, static_cast<int>(m_style.color),
                      m_style.lineStyle, m_style.scaleLimit, m_style.maxScaleDenom, m_style.minScaleDenom) >= 0;
}
