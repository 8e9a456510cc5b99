/*
 * Declares the source texts of the historical maps, indexed by area number, each area pointing to
 * a counted array of periods.
 */
#pragma once
// The table behind GetKjmapTbl, in UTF-8.
#include "tiles/KjmapManager.h"

struct KjmapPeriodText {
  const char* title;
  const char* label;
  const char* areaFolder;
  const char* periodFolder;
};
struct KjmapAreaText {
  const KjmapPeriodText* periods;
  int count;
};
extern const KjmapAreaText kKjmapAreaTexts[kKjmapAreaCount];
