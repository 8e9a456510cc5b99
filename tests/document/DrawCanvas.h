#pragma once
// A white bitmap with a memory DC for the map drawers' tests, and counts of what was drawn on it. Text is
// drawn smoothed, so its pixels are counted by tint: any non-white pixel that is a mix of the colour with
// white.
#include <algorithm>
#include <cstdlib>

#include "platform/Dc.h"
#include "platform/GdiObjects.h"

struct DrawCanvas {
  CBitmap bitmap;
  CDC dc;
  DrawCanvas(int w, int h) {
    bitmap.CreateColor(w, h);
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
  }
  RECT All() const { return RECT{0, 0, bitmap.Width(), bitmap.Height()}; }
  static RECT Around(int x, int y, int radius) { return RECT{x - radius, y - radius, x + radius + 1, y + radius + 1}; }

  // Pixels of exactly the colour.
  int Count(COLORREF c, const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += bitmap.GetPixel(x, y) == c;
    }
    return n;
  }
  int Count(COLORREF c) const { return Count(c, All()); }

  static bool IsTint(COLORREF p, COLORREF c) {
    if (p == RGB(255, 255, 255) || p == CLR_INVALID) return false;
    const int pc[3] = {GetRValue(p), GetGValue(p), GetBValue(p)};
    const int cc[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    double a = 0.0;
    for (int i = 0; i < 3; ++i) {
      if (cc[i] < 255) a = std::max(a, (255.0 - pc[i]) / (255.0 - cc[i]));
    }
    a = std::min(a, 1.0);
    for (int i = 0; i < 3; ++i) {
      if (std::abs(pc[i] - (255.0 - a * (255.0 - cc[i]))) > 40.0) return false;
    }
    return true;
  }
  int CountTint(COLORREF c, const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += IsTint(bitmap.GetPixel(x, y), c);
    }
    return n;
  }
  int CountTint(COLORREF c) const { return CountTint(c, All()); }
  // Rows holding a pixel tinted with the colour.
  int TintRows(COLORREF c) const {
    int rows = 0;
    for (int y = 0; y < bitmap.Height(); ++y) rows += CountTint(c, RECT{0, y, bitmap.Width(), y + 1}) > 0;
    return rows;
  }
};
