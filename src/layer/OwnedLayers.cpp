/*
 * Deletes the listed layers, copying each one's extent before it is destroyed, then rebuilds the
 * union from the survivors.
 */
#include "layer/OwnedLayers.h"

#include <algorithm>

#include "layer/PuxData.h"

void RemoveOwnedLayers(std::list<std::unique_ptr<PuxData>>& owned, const std::vector<PuxData*>& layers,
                       std::vector<MapRect>& extents, MapRect& unionExtent) {
  owned.remove_if([&](const std::unique_ptr<PuxData>& l) {
    if (std::find(layers.begin(), layers.end(), l.get()) == layers.end()) return false;
    extents.push_back(l->GetExtent());
    return true;
  });
  unionExtent = MapRect{};
  bool first = true;
  for (const auto& l : owned) {
    // Seeding from the first layer keeps the origin (0, 0) out of the union.
    if (first) {
      unionExtent = l->GetExtent();
      first = false;
    } else {
      WidenMapRect(unionExtent, l->GetExtent());
    }
  }
}
