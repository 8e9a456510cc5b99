#pragma once
// What the two picture exports keep for the run: one record for the print image, one for the screen image.
#include <string>

struct ImageExportSettings {
  std::string path;  // CP932
  int dpi = 96;
  int decorations = 0;
  int worldFile = 0;
  int kml = 0;
  int compression = 0;  // TIFF_WRITE_*
};
