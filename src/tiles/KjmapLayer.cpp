/*
 * Keeps the area and period of a historical map set, pushes the area into its tile manager and
 * converts the record to and from its work-file line. Parsing changes only the record; the manager
 * learns the area when ApplyToManager runs on an enabled set.
 */
#include "tiles/KjmapLayer.h"

#include <memory>

namespace {
constexpr int kLineCFields = 10;
}  // namespace

KjmapLayer::KjmapLayer(int periodIndex) : m_nPeriodIndex(periodIndex) {
  SetManager(std::make_unique<KjmapManager>(periodIndex));
  Reset();
}

void KjmapLayer::ApplyToManager() {
  if (!enabled) return;
  TileSetRecord::ApplyToManager();
  // Historical tiles are neither kept nor read from a disk cache.
  GetManager()->SetCaching(false);
  // Set after the base has applied the record, so these values override whatever it pushed.
  GetManager()->SetOffline(false);
  if (m_nArea >= 0) setKjmapManager(*GetKjmapManager(), m_nArea);
}

void KjmapLayer::Reset() {
  ResetRecord(4, false);
}

bool KjmapLayer::SetArea(int area) {
  if (area < 0 || area >= kKjmapAreaCount) return false;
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
  if (area < 0 || area >= kKjmapAreaCount || period < 0 || period >= GetKjmapTbl(area)->count) return false;
  ReadLineFields(f, {.tone = 0, .alpha = 1, .stretchMode = 3, .multiply = 2, .scaleLimit = 7, .enabled = 4});
  m_nArea = area;
  m_nPeriodIndex = period;
  return true;
}
