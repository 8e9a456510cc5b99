#pragma once
// The imports of foreign formats into user layers and the photo positions, which the data-exchange
// subsystem above the document installs (CPuxDoc::SetDataImporter).
#include <string>
#include <vector>

#include "util/Messages.h"
#include "view/VcCoord.h"

class DataImporter {
 public:
  virtual ~DataImporter() = default;
  // Runs the import of an import chooser type the document does not import itself (SIMA, map XML) on the
  // chosen files; false when it added nothing.
  virtual bool ImportFiles(int type, const std::vector<std::string>& paths) = 0;
  // The GPS position of a JPEG photo: 1 when it has one; 10, 100, 101 or 102 otherwise.
  virtual FileResult ReadPhotoPosition(const char* path) = 0;
  // The GPS position of a photo in longitude/latitude degrees: FR_SUCCESS with it; FR_NO_EXIF, FR_NO_GPS or
  // FR_NO_LATLON for a readable image without one; any other code for a file that cannot be read.
  virtual FileResult ReadPhotoLonLat(const char* path, MapPoint& lonLat) { return FR_UNSUPPORTED_FORMAT; }
  // Adds point features for geotagged photos after the import's own dialog; true when points were added.
  virtual bool ImportPhotoPoints(const std::vector<std::string>& paths) = 0;
};
