#pragma once
// What a tile-layer record checks before its manager computes the view: the scale limit and the box the
// source covers.
#include "tiles/TileCache.h"

class RasManager;

// Clips a view in degrees to the box of a source kind: longitude 120-156 and latitude 20-46 for the
// 1:500,000 images and the historical maps, -180-360 and +-85.051128 otherwise. False when the view lies
// wholly outside the box.
bool ClipToTileCoverage(int sourceKind, GeoRect& view);

// Steps before fetching: false when the rounded scale denominator exceeds the record's largest one, when
// the view misses the source's box, or when the manager finds nothing to draw in the clipped view.
bool PrepareTileView(RasManager& manager, double scaleDenominator, int maxDenominator, const GeoRect& view);
