/*
 * Keeps one process-wide settings record in a function-local static, constructed with its defaults
 * on the first call.
 */
#include "geodesy/MeasureSettings.h"

namespace {

MeasureSettings& Current() {
  static MeasureSettings settings;
  return settings;
}

}  // namespace

const MeasureSettings& GetMeasureSettings() { return Current(); }

MeasureSettings SetMeasureSettings(const MeasureSettings& settings) {
  const MeasureSettings previous = Current();
  Current() = settings;
  return previous;
}
