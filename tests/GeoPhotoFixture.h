#pragma once
// Geotagged photos for tests: a small real JPEG with an Exif block written by the Exif writer.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "picture/DibTestUtil.h"
#include "picture/Dib.h"
#include "picture/ExifInfo.h"
#include "picture/JpegCodec.h"
#include "util/FileBytes.h"

namespace vntest {

struct GeoPhotoTags {
  double lat = 35.6812;
  const char* latRef = "N";
  double lon = 139.7671;
  const char* lonRef = "E";
  double direction = -1.0;  // none
  double altitude = 25.0;    // -1: none
  const char* title = "";
  bool gps = true;
};

// A plain 8 x 6 JPEG without Exif at path.
inline bool WritePlainJpeg(const std::string& path) {
  CDib dib;
  if (!AllocDib(dib, 8, 6, 24)) return false;
  std::memset(dib.Bits(), 0x60, static_cast<std::size_t>(dib.Stride()) * 6);
  return WriteJpegFile(dib, path.c_str(), 80) == FR_SUCCESS;
}

// A JPEG at path carrying the tags' position, or an Exif block without a GPS directory.
inline bool WriteGeoPhoto(const std::string& path, const GeoPhotoTags& tags) {
  const std::string plain = path + ".plain.jpg";
  if (!WritePlainJpeg(plain)) return false;
  bool ok = true;
  if (!tags.gps) {
    // IFD0 with no entries: Exif without GPS.
    std::string jpeg;
    ok = ReadWholeFile(plain.c_str(), jpeg) == FR_SUCCESS && jpeg.size() > 2;
    // (A segment length of 22 would read as no Exif at all: two spare bytes follow.)
    const std::string tiff("II*\0\x08\0\0\0\0\0\0\0\0\0\0\0", 16);
    const std::string app1 = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = app1.size() + 2;
    const std::string segment = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                                static_cast<char>(length & 0xFF) + app1;
    if (ok) {
      std::ofstream out(path, std::ios::binary);
      out << jpeg.substr(0, 2) << segment << jpeg.substr(2);
      ok = static_cast<bool>(out);
    }
    std::remove(plain.c_str());
    return ok;
  }
  ExifInfo e;
  e.description = tags.title;
  e.latitudeRef = tags.latRef;
  e.latitude = tags.lat;
  e.longitudeRef = tags.lonRef;
  e.longitude = tags.lon;
  ok = e.WriteToPhoto(path.c_str(), plain.c_str()) == FR_SUCCESS;
  std::remove(plain.c_str());
  if (!ok) return false;
  // The fresh block holds the position only; a regeneration adds the other items.
  ExifInfo full;
  if (full.Read(path.c_str()) != FR_SUCCESS) return false;
  full.make = "Maker";
  full.model = "Cam-1";
  full.photographerCopyright = "Ann";
  full.dateTimeOriginal = "2021:05:06 07:08:00";
  full.altitude = tags.altitude;
  if (tags.direction >= 0) {
    full.directionRef = "T";
    full.direction = tags.direction;
  }
  return full.UpdateFile(path.c_str(), path.c_str()) == FR_SUCCESS;
}

}  // namespace vntest
