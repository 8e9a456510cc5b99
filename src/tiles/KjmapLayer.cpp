#include "tiles/KjmapLayer.h"

KjmapLayer::KjmapLayer(int periodIndex) : m_nPeriodIndex(periodIndex) { Reset(); }

void KjmapLayer::Reset() { ResetRecord(4, false); }
