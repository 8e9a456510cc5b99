#pragma once
// Automatic tint classes of elevation tiles: heights in view counted in tenths of a metre from -200.0 m up
// to 3,799.9 m, then split into classes of about equal counts.
#include <cstdint>
#include <vector>

struct DemTintStyle;

inline constexpr int kDemRankBins = 40000;
inline constexpr int kDemRankOffset = 2000;  // the bin of 0.0 m

class DemHeightHistogram {
 public:
  DemHeightHistogram() : m_bins(kDemRankBins, 0) {}

  // One height in 0.01 m; false (not counted) when it falls outside the bins, with the bin it would have.
  bool Add(int heightCm, int& bin) {
    bin = heightCm / 10 + kDemRankOffset;
    if (bin < 0 || bin >= kDemRankBins) return false;
    ++m_bins[static_cast<std::size_t>(bin)];
    ++m_total;
    return true;
  }
  void Clear();

  std::int64_t Total() const { return m_total; }
  const std::vector<std::int64_t>& Bins() const { return m_bins; }

 private:
  std::vector<std::int64_t> m_bins;
  std::int64_t m_total = 0;
};

// Classes of about equal counts, boundaries in tenths of a metre from the top: at most `classes` of them
// (1-24), none without heights, one when all heights share a bin. The number found goes to tint.count;
// the colour tables of the classes are filled again.
void ClassifyDemHeights(const DemHeightHistogram& histogram, int classes, DemTintStyle& tint);
