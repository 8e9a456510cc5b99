// The drawer's entry filter of the classification: which entries the legend check window switched off, and
// the copy of the record without them that features are classified with.
#include <cstring>

#include "view/PuxDraw.h"

// Class breaks keep their positions and get a hidden mark; any other method has its entries closed
// up. Values A, B, C with `on` = {1, 0, 1} become A, C with a count of 2.
void FilterRankEntries(const RankStyle& full, const std::vector<std::uint8_t>& on, RankStyle& out) {
  out = full;
  // Entries past the end of `on` count as switched on.
  const auto isOn = [&on](int i) { return i >= static_cast<int>(on.size()) || on[i] != 0; };
  if (full.method == RANK_CLASS_BREAKS) {
    // Holds the count to the size of the fixed arrays.
    const int count = full.count < 0 ? 0 : (full.count > kRankMaxClasses ? kRankMaxClasses : full.count);
    std::memset(out.hidden, 0, sizeof out.hidden);
    for (int i = 0; i < count; ++i) out.hidden[i] = isOn(i) ? 0 : 1;
    return;
  }
  const int count = full.count < 0 ? 0 : (full.count > kRankMaxValues ? kRankMaxValues : full.count);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (!isOn(i)) continue;
    // `kept` never passes i, and until the first gap `out` already has the entry in place from the
    // copy above.
    if (kept != i) {
      out.colors[kept] = full.colors[i];
      out.styles[kept] = full.styles[i];
      out.boundaryColors[kept] = full.boundaryColors[i];
      out.boundaryStyles[kept] = full.boundaryStyles[i];
      out.grey[kept] = full.grey[i];
      std::memcpy(out.legendTexts[kept], full.legendTexts[i], kRankTextBytes);
      std::memcpy(out.values1[kept], full.values1[i], kRankTextBytes);
      std::memcpy(out.values2[kept], full.values2[i], kRankTextBytes);
      for (int key = 0; key < 2; ++key) {
        out.intValues[key][kept] = full.intValues[key][i];
        out.realValues[key][kept] = full.realValues[key][i];
      }
    }
    ++kept;
  }
  // Slots from here on keep old data; only the count shuts them out.
  out.count = kept;
}

// Only marks the copy stale; it is rebuilt at the next request.
void PuxDraw::SetRankFilter(std::vector<std::uint8_t> on) {
  m_rankOn = std::move(on);
  m_bRankFilterStale = true;
  if (m_rankOn.empty()) m_pRankFiltered.reset();
}

const RankStyle* PuxDraw::GetClassifyingRankSettings() const {
  if (!m_pRank || m_rankOn.empty()) return m_pRank.get();
  if (!m_pRankFiltered) {
    m_pRankFiltered = std::make_unique<RankStyle>();
    m_bRankFilterStale = true;
  }
  // A change to m_pRank reaches the copy only once this flag is set.
  if (m_bRankFilterStale) {
    FilterRankEntries(*m_pRank, m_rankOn, *m_pRankFiltered);
    m_bRankFilterStale = false;
  }
  return m_pRankFiltered.get();
}
