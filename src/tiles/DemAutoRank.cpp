/*
 * Splits the counted heights into tint classes of about equal size and refreshes the colour tables
 * that go with them. ClassifyDemHeights walks the bins upward from the lowest height, and walks
 * downward from the highest if that yields too few classes. Boundary 0 is the top and boundary
 * count the bottom.
 */
#include "tiles/DemAutoRank.h"

#include <algorithm>

#include "styling/DemTintStyle.h"
#include "util/ColorSpace.h"

void DemHeightHistogram::Clear() {
  std::fill(m_bins.begin(), m_bins.end(), 0);
  m_total = 0;
}

namespace {

void FillColorTables(DemTintStyle& tint) {
  // All rows are cleared first, so rows from count on hold zeros; count must therefore be set
  // before the call.
  for (auto& row : tint.hsv) std::fill(std::begin(row), std::end(row), 0.0);
  for (auto& row : tint.hsl) std::fill(std::begin(row), std::end(row), 0.0);
  for (int i = 0; i < tint.count; ++i) {
    HsvTriple hsv{};
    RgbToHsv(hsv, tint.colors[i]);
    tint.hsv[i][0] = hsv.hue;
    tint.hsv[i][1] = hsv.saturation;
    tint.hsv[i][2] = hsv.value;
    HslTriple hsl{};
    RgbToHsl(hsl, tint.colors[i]);
    tint.hsl[i][0] = hsl.hue;
    tint.hsl[i][1] = hsl.lightness;
    tint.hsl[i][2] = hsl.saturation;
  }
}

}  // namespace

void ClassifyDemHeights(const DemHeightHistogram& histogram, int classes, DemTintStyle& tint) {
  const std::vector<std::int64_t>& c = histogram.Bins();
  const std::int64_t n = histogram.Total();
  int k = std::clamp(classes, 1, kDemTintMaxClasses);
  if (n == 0) {
    tint.count = 0;
    FillColorTables(tint);
    return;
  }
  // The two scans have no bounds check: they rely on the return above for an empty histogram.
  int lo = 0;
  while (c[static_cast<std::size_t>(lo)] == 0) ++lo;
  int hi = kDemRankBins - 1;
  while (c[static_cast<std::size_t>(hi)] == 0) --hi;
  const auto at = [&c](int b) { return c[static_cast<std::size_t>(b)]; };

  if (lo == hi) {
    k = 1;
  } else {
    // Upward: each boundary closes a class once its count passes an equal share of what is left.
    std::int64_t target = n / k;
    std::int64_t run = at(lo);
    int slot = k - 1;
    int left = k - 1;
    int made = 1;
    for (int b = lo + 1; b <= hi; ++b) {
      run += at(b);
      if (at(b) == 0 || run <= target) continue;
      tint.boundaries[slot] = b - kDemRankOffset;
      // The share is worked out anew from what remains: with 100 heights and 4 classes, a first
      // class closing at 40 gives 40 + 60 / 3 = 60 as the next target. After the last inner
      // boundary the target is n, which run cannot pass, so slot 0 is not written here.
      target = left > 0 ? run + (n - run) / left : n;
      if (b == hi) break;
      ++made;
      --left;
      --slot;
    }
    if (made < k) {
      // Downward, taking every distinct height when there are fewer of them than classes.
      target = n / k;
      run = at(hi);
      slot = 1;
      left = k - 1;
      made = 1;
      const bool few = hi - lo < k;
      for (int b = hi - 1; b >= lo; --b) {
        run += at(b);
        if (at(b) == 0 || (!few && run <= target)) continue;
        tint.boundaries[slot] = b - kDemRankOffset;
        target = left > 0 ? run + (n - run) / left : n;
        if (b == lo) break;
        ++made;
        --left;
        ++slot;
      }
      // Two distinct heights still make one class.
      if (made < k) k = std::max(1, made - 1);
    }
  }
  // The outer boundaries wait until k is final, since the bottom one belongs at index k.
  tint.count = k;
  tint.boundaries[0] = hi - kDemRankOffset;
  tint.boundaries[k] = lo - kDemRankOffset;
  FillColorTables(tint);
}
