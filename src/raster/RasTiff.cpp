// TIFF reading and writing of an image layer's bitmap.
#include "geodesy/WebMercator.h"
#include "picture/TiffImage.h"
#include "raster/Ras.h"

FileResult Ras::ReadTiff(const char* path) { return Decoded(ReadTiffImageOnDemand(path, m_dib)); }

FileResult Ras::WriteTiff(const char* path, int compression, int dpi) const {
  const MapRect& e = GetExtent();
  TiffDegreeExtent degrees{e.xmin, e.ymin, e.xmax, e.ymax};
  bool placed = false;
  // The writer gets degrees only when the extent can be stated in them. A lat/lon extent must
  // first pass IsExtentGeographic, a Mercator one is converted in place through r, and any other
  // system ends in a null extent.
  if (GetCoordSystem() == COORD_LATLON) {
    placed = IsExtentGeographic();
  } else if (GetCoordSystem() == COORD_MERCATOR) {
    GeoRect r{e.xmin, e.ymin, e.xmax, e.ymax};
    MercatorRectToLonLat(r);
    degrees = TiffDegreeExtent{r.xmin, r.ymin, r.xmax, r.ymax};
    placed = true;
  }
  return WriteTiffImage(path, m_dib, compression, dpi, placed ? &degrees : nullptr);
}
