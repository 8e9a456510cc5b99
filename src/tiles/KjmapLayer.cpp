#include "tiles/KjmapLayer.h"

namespace {
constexpr int kPeriodCounts[kKjmapAreas] = {9, 10, 10, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 5, 5, 5, 5,
                                            5, 5, 5, 6, 5, 7, 6, 5, 6, 5, 5, 5, 6, 6, 6, 5, 5, 5, 5, 6,
                                            6, 6, 5, 5, 4, 5, 5, 6, 4, 5, 6, 5, 5, 5, 6, 5, 5, 5, 5};
constexpr int kLineCFields = 10;
}  // namespace

int KjmapPeriodCount(int area) { return area >= 0 && area < kKjmapAreas ? kPeriodCounts[area] : 0; }

KjmapLayer::KjmapLayer(int periodIndex) : m_nPeriodIndex(periodIndex) { Reset(); }

void KjmapLayer::Reset() {
  ResetRecord(4, false);
  // No disk cache for historical maps.
  showNoData = 1;
}

bool KjmapLayer::SetArea(int area) {
  if (area < 0 || area >= kKjmapAreas) return false;
  m_nArea = area;
  return true;
}

std::string KjmapLayer::WriteWorkFileLine(const char* key) const {
  const RasterDispSettings& d = GetDisplaySettings();
  TileLineWriter w;
  w.Int(d.tone).Int(d.alpha).Int(d.multiply).Int(d.stretchMode).Int(enabled).Int(m_nArea).Int(m_nPeriodIndex);
  w.Int(d.scaleLimitOn).Scale(d.minScaleDenom).Scale(d.maxScaleDenom);
  return std::string(key) + "=" + w.Finish() + "\n";
}

bool KjmapLayer::ParseWorkFileLine(const char* value) {
  const TileLineFields f(value, 20);
  if (f.Count() < kLineCFields) return false;
  const int area = f.Int(5);
  const int period = f.Int(6);
  // The area's table of periods is read with both.
  if (area < 0 || area >= kKjmapAreas || period < 0 || period >= KjmapPeriodCount(area)) return false;
  RasterDispSettings d;
  d.tone = f.Int(0);
  d.alpha = f.Int(1);
  d.multiply = f.Int(2);
  d.stretchMode = f.Int(3);
  d.showTileCoords = 0;
  d.scaleLimitOn = f.Int(7);
  d.minScaleDenom = f.Double(8);
  d.maxScaleDenom = f.Double(9);
  SetDisplaySettings(d);
  enabled = f.Int(4);
  m_nArea = area;
  m_nPeriodIndex = period;
  return true;
}
