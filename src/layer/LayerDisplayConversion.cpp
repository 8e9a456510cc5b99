/*
 * Routes a freshly read layer through PuxData's conversions to degrees and, if asked, on to Web
 * Mercator, choosing the path by coordinate system and extent.
 */
#include "layer/LayerDisplayConversion.h"

#include "layer/PuxData.h"

bool ConvertLayerForDisplay(PuxData& layer, bool mercatorMode) {
  const int kind = layer.GetCoordSystem();
  if (kind != COORD_NONE && kind != COORD_LATLON && kind != COORD_PLANE && kind != COORD_UTM) return false;
  if (kind == COORD_UTM) {
    if (!layer.UtmToLatLon()) return false;
  } else if (kind == COORD_PLANE || !layer.IsExtentGeographic()) {
    // The old datum and kind are kept for the rollback: PlaneToLatLon accepts only COORD_PLANE, so
    // the codes must be set before it runs.
    const int datum = layer.GetDatum();
    if (datum == DATUM_NONE) layer.SetDatum(DATUM_JGD2011);
    layer.SetCoordSystem(COORD_PLANE);
    if (!layer.PlaneToLatLon()) {
      layer.SetDatum(datum);
      layer.SetCoordSystem(kind);
      return false;
    }
  } else {
    layer.SetCoordSystem(COORD_LATLON);
    layer.SetCoordUnit(UNIT_DEGREE);
  }
  // Whatever road the layer took to degrees, Tokyo-datum coordinates are shifted; the datum becomes 3.
  if (layer.GetDatum() == DATUM_TOKYO) layer.TokyoToJgd2011();
  if (mercatorMode) layer.LatLonToMercator();
  return true;
}
