#include "geodesy/MeasureSettings.h"

namespace {

MeasureSettings& Current() {
  static MeasureSettings settings;
  return settings;
}

}  // namespace

const MeasureSettings& GetMeasureSettings() { return Current(); }

void SetMeasureSettings(const MeasureSettings& settings) { Current() = settings; }
