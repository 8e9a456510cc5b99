#pragma once
// The layers a shared data set owns (DM files, fundamental-geodata layers) and their union extent.
#include <list>
#include <memory>
#include <vector>

#include "view/VcCoord.h"

class PuxData;

// Drops the listed layers from the set (others in the list are ignored), appending each one's extent to
// `extents`, and recomputes the union extent of the layers left (all zero when none is).
void RemoveOwnedLayers(std::list<std::unique_ptr<PuxData>>& owned, const std::vector<PuxData*>& layers,
                       std::vector<MapRect>& extents, MapRect& unionExtent);
