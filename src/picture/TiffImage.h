#pragma once
// TIFF pictures through libtiff: the first image read into a bitmap, and a 24-bit bitmap written as an RGB
// TIFF, georeferenced through libgeotiff's GeoKeys when its extent in degrees is given.
#include <cstddef>
#include <cstdint>

#include "util/Messages.h"

class CDib;

// Replaces the bitmap with the first image of the file (CP932 path): 1; 10 when libtiff cannot open it; 11
// when reading its rows fails, or when the file is too short for the size it claims even at the best ratio
// of its compression (checked before anything is allocated); 14 when it cannot be decoded; 17 without
// memory; 19 after the message for a picture of 2^31 - 1 bytes or more. The bitmap is unchanged on failure.
FileResult ReadTiffImage(const char* path, CDib& dib);
// The same, but a stripped picture whose rows libtiff reads as stored keeps the file open and decodes its
// rows when they are first read (CDib::AttachOnDemand): opening costs no decoding, a first frame only the
// rows it samples. A strip that turns out damaged then stays blank instead of failing the read.
FileResult ReadTiffImageOnDemand(const char* path, CDib& dib);
// The same from bytes in memory (10 when they are not a TIFF libtiff can open).
FileResult ReadTiffImageMemory(const std::uint8_t* data, std::size_t size, CDib& dib);

enum : int { TIFF_WRITE_NONE = 0, TIFF_WRITE_LZW = 1, TIFF_WRITE_DEFLATE = 2 };

// The extent of a picture in longitude and latitude (JGD2011 degrees).
struct TiffDegreeExtent {
  double xmin = 0;
  double ymin = 0;
  double xmax = 0;
  double ymax = 0;
};

// Writes a 24-bit bitmap as an RGB TIFF (compression TIFF_WRITE_*; dpi 0 or less: no resolution). With an
// extent of positive width and height the tie point, pixel scale and geographic GeoKeys are written too.
// 1; 19 after the message for a depth other than 24 bits; 12 when the file cannot be created or a write or
// the close fails, the previous file left as it was.
FileResult WriteTiffImage(const char* path, const CDib& dib, int compression, int dpi,
                          const TiffDegreeExtent* degrees);
