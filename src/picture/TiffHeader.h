#pragma once
// The TIFF header read by our own code, without libtiff: the quick probe of size, depth and resolution, and
// the GeoTIFF georeference of the first image. Every count and offset is checked against the bytes there are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/Messages.h"

struct TiffPoint {
  double x = 0;
  double y = 0;
};

struct GeoTiffInfo {
  std::uint32_t width = 0;
  std::uint32_t length = 0;
  std::vector<std::uint32_t> stripOffsets;
  std::vector<std::uint32_t> stripByteCounts;
  int rasterType = 0;  // GTRasterTypeGeoKey: 1 pixel is area, 2 pixel is point, 0 not given
  double scaleX = 0;
  double scaleY = 0;
  double tiePoint[6] = {};  // I, J, K, X, Y, Z
  bool hasTiePoint = false;
  double transform[16] = {};
  bool hasTransform = false;
  // The raster's outer edges in the file's model coordinates: lower-left, upper-left, upper-right,
  // lower-right.
  TiffPoint corners[4];
};

struct TiffProbeInfo {
  int width = 0;
  int height = 0;
  int bits = 0;            // per pixel: the sum of the bits of every sample
  std::string resolution;  // "350dpi", "118.110dots/cm"; empty without a resolution
};

// Size, depth and resolution of a TIFF (CP932 path): 1; 10 when it cannot be opened; 14 when a count or
// offset reaches past the end of the file; 0 when it is not a TIFF or has no width, length or depth.
FileResult ProbeTiff(const char* path, TiffProbeInfo& info);
FileResult ProbeTiffBytes(const std::uint8_t* data, std::size_t size, TiffProbeInfo& info);

// The georeference of a GeoTIFF (CP932 path): 1 with the corners; 10 when it cannot be opened; 14 when it
// is not a TIFF, a count or offset reaches past the end of the file, the strip lists differ in length, or
// there is no usable tie point with pixel scale, nor a transformation.
FileResult ReadGeoTiffInfo(GeoTiffInfo& info, const char* path);
FileResult ReadGeoTiffInfoBytes(GeoTiffInfo& info, const std::uint8_t* data, std::size_t size);
