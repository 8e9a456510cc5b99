#pragma once
// The Exif block of a JPEG photo: its texts, size, dates and GPS position read, and a position (with a few
// texts) written back by patching values in place, by regenerating the segment, or into a photo without
// Exif. Every offset and count of the segment is checked against its bytes; a photo is only ever replaced
// by a complete, checked new file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "util/Messages.h"

struct ExifEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  // The value word as the segment's byte order decodes it, or the offset of the value.
  std::uint32_t value = 0;
};

struct ExifTagRow {
  std::uint16_t tag;
  const char* name;     // null ends a table
  const char* caption;  // UTF-8
};

enum ExifDirectory { kExifIfd0 = 0, kExifExif = 1, kExifGps = 2, kExifIfd1 = 3 };
extern const ExifTagRow* const ExifTagTable[4];

// Index of the value positions and change flags.
enum ExifValue {
  kExifDescription,
  kExifModel,
  kExifCopyright,
  kExifDateTimeOriginal,
  kExifLatitudeRef,
  kExifLatitude,
  kExifLongitudeRef,
  kExifLongitude,
  kExifAltitude,
  kExifDirectionRef,
  kExifDirection,
  kExifValueCount
};

class ExifInfo {
 public:
  std::string description;
  std::string make;
  std::string model;
  std::uint32_t orientation = 0;
  std::string dateTime;  // at most 27 characters
  std::string photographerCopyright;
  std::string editorCopyright;
  std::uint32_t exifIfdOffset = 0;
  std::uint32_t gpsIfdOffset = 0;
  std::uint32_t ifd0Offset = 0;
  std::uint32_t ifd1Offset = 0;
  std::string exifVersion;       // at most 4
  std::string dateTimeOriginal;  // at most 19
  bool hasMakerNote = false;
  std::uint32_t pixelWidth = 0xFFFFFFFF;
  std::uint32_t pixelHeight = 0xFFFFFFFF;
  std::string gpsVersion;    // at most 7
  std::string latitudeRef;   // at most 3
  double latitude = -1.0;
  std::string longitudeRef;  // at most 7
  double longitude = -1.0;
  double altitude = -1.0;
  std::string gpsTime;       // at most 11
  std::string directionRef;  // at most 1
  double direction = -1.0;
  std::string mapDatum;
  std::string gpsDate;  // at most 11
  std::uint32_t thumbnailOffset = 0;
  std::uint32_t thumbnailLength = 0;
  std::int32_t tiffFilePos = 0;
  std::int32_t valuePos[kExifValueCount] = {};
  std::uint32_t descriptionCount = 0;
  std::uint32_t modelCount = 0;
  std::uint32_t copyrightCount = 0;
  bool changed[kExifValueCount] = {};
  bool bigEndian = false;                // the segment's byte order ("MM")
  std::vector<std::uint8_t> segment;     // TIFF header onward, while reading or rewriting
  std::string path;
  std::string gpsDateTimeUtc;
  std::string gpsDateTimeLocal;
  std::map<std::uint16_t, ExifEntry> ifd0Entries, ifd1Entries, exifEntries, gpsEntries;

  // 1, 10, 14 (an offset or count reaching outside the segment), 100, 101 or 102.
  FileResult Read(const char* path);
  // The same over a photo's bytes; `path` is kept on success.
  FileResult ReadBytes(const std::uint8_t* data, std::size_t size, const char* path = "");
  // In-place patch of the flagged values; the source is copied first when destination is another file.
  // 12 when an edited text does not fit its old place (regenerate instead), 100 without Exif.
  FileResult Write(const char* destination, const char* source);
  // Whether every flagged value fits where it was read.
  bool CanPatchInPlace() const;
  // Rewrites the photo with a regenerated segment. 12 when the segment would exceed 65,533 bytes.
  FileResult UpdateFile(const char* destination, const char* source);
  // A fresh segment for a picture without Exif; non-JPEG pictures are re-encoded as JPEG.
  FileResult WriteToPhoto(const char* destination, const char* source);
  FileResult InsertApp1(const char* destination, const char* source);

  // The bytes of the rewritten photo (no file touched): 1, 0 (ends before its image data), 12, 14, 100.
  FileResult RegeneratePhoto(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& out);
  FileResult InsertApp1Bytes(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& out) const;

  // The joined copyright value as written: photographer, 0, editor, 0 (a blank for an empty photographer);
  // empty when both are empty.
  std::string JoinedCopyright() const;
};

// True when the bytes are a JPEG with an Exif APP1 before its image data; loads the segment, its file
// position and byte order.
bool FindExifApp1(ExifInfo& info, const std::uint8_t* data, std::size_t size);
bool FindExifApp1(ExifInfo& info, FILE* file);

// The item names offered for transfer to attributes (CP932).
void GetExifItemNames(std::vector<std::string>& names);

// Degrees as the three rationals' numerators (denominators 1, 1, 10,000).
void ExifDmsRationals(double value, std::uint32_t& degrees, std::uint32_t& minutes, std::uint32_t& seconds10k);

// The photo's GPS position in signed degrees (west and south negative), with ExifInfo::Read's result.
FileResult ReadExifLonLat(const char* path, double& lon, double& lat);

// Whether two paths name the same existing file.
bool SameExistingFile(const char* a, const char* b);

class CDib;
// The small picture the Exif block carries: 1 with it in target; 100 without Exif, 14 with an Exif block
// whose thumbnail is missing or outside the segment, or the decoder's result.
FileResult LoadExifThumbnail(CDib& target, const char* path);
