#pragma once
// A background-line layer (LayerKind 5): plain polylines from a ".vnb" file, drawn with one style for the
// whole layer. Only the style record and its operations are here so far.
#include <cstdio>

#include "layer/PuxData.h"

// The layer's display settings, compared and replaced as a whole.
struct BklLineStyle {
  int visible = 1;
  COLORREF color = 0x80C080;
  int lineStyle = 1;                  // line-style code
  int scaleLimit = 0;                 // 1: drawn only inside the scale range
  double maxScaleDenom = 100000000.0; // the largest denominator drawn
  double minScaleDenom = 1.0;         // the smallest denominator drawn
  friend bool operator==(const BklLineStyle&, const BklLineStyle&) = default;
};

class Bkl : public PuxData {
 public:
  Bkl() = default;

  const BklLineStyle& GetLineStyle() const { return m_style; }
  // Stores the record when it differs; true when it changed.
  bool SetLineStyle(const BklLineStyle& style);
  // False when the layer is hidden, or when the scale limit is exactly 1 and a denominator above 0 lies
  // outside the range; true otherwise (a denominator of 0 or below is always inside).
  bool IsVisibleAtScale(double denominator) const;
  // The work-file line "%s=%d,%d,%d,%d,%.0f,%.0f\n" with the key in front; false when the write fails.
  bool WriteLineStyle(FILE* file, const char* key) const;

 private:
  BklLineStyle m_style;
};
