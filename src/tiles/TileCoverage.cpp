/*
 * Decides whether a tile layer has anything to draw for a view. The scale is tested first, then
 * the view's corners are put in order and cut, and only a view that passes reaches the manager's
 * SetView.
 */
#include "tiles/TileCoverage.h"

#include <algorithm>
#include <cmath>

#include "tiles/RasManager.h"

namespace {
// The latitude where the square Web-Mercator tile grid ends.
constexpr double kTileGridLatLimit = 85.051128;
}  // namespace

bool ClipToTileCoverage(int sourceKind, GeoRect& view) {
  const bool japanOnly = sourceKind == TILE_SOURCE_LUMO50 || sourceKind == TILE_SOURCE_KJMAP;
  const GeoRect box = japanOnly ? GeoRect{120.0, 20.0, 156.0, 46.0}
                                : GeoRect{-180.0, -kTileGridLatLimit, 360.0, kTileGridLatLimit};
  if (view.xmax < box.xmin || view.xmin > box.xmax || view.ymax < box.ymin || view.ymin > box.ymax) return false;
  // The box only decides whether to go on; the cut uses the limits of the whole grid. A view from
  // 100 to 130 degrees over a Japan-only source keeps 100 as its west edge.
  view.xmin = std::max(view.xmin, -180.0);
  view.ymin = std::max(view.ymin, -kTileGridLatLimit);
  view.xmax = std::min(view.xmax, 360.0);
  view.ymax = std::min(view.ymax, kTileGridLatLimit);
  return true;
}

bool PrepareTileView(RasManager& manager, double scaleDenominator, int maxDenominator, const GeoRect& view) {
  const double d = std::round(scaleDenominator);
  if (d > maxDenominator) return false;
  GeoRect clipped{std::min(view.xmin, view.xmax), std::min(view.ymin, view.ymax), std::max(view.xmin, view.xmax),
                  std::max(view.ymin, view.ymax)};
  if (!ClipToTileCoverage(manager.GetSourceKind(), clipped)) return false;
  return manager.SetView(d, clipped);
}
