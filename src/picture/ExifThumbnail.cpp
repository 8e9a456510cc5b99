/*
 * Takes the thumbnail out of a photo held in memory: ReadBytes yields its offset and length,
 * FindExifApp1 then loads the segment into a second ExifInfo, and the range found there is decoded
 * as a JPEG.
 */
#include "picture/Dib.h"
#include "picture/ExifInfo.h"
#include "picture/JpegCodec.h"
#include "util/FileBytes.h"

FileResult LoadExifThumbnail(CDib& target, const char* path) {
  std::string raw;
  const FileResult r = ReadWholeFile(path, raw);
  if (r != FR_SUCCESS) return r == FR_READ_FAILED ? FR_CANNOT_OPEN : r;
  const auto* data = reinterpret_cast<const std::uint8_t*>(raw.data());
  ExifInfo directories;
  const FileResult read = directories.ReadBytes(data, raw.size(), path);
  if (read == FR_NO_EXIF) return FR_NO_EXIF;
  // The directories read (a photo without GPS still has its thumbnail); their offsets are checked.
  if (read != FR_SUCCESS && read != FR_NO_GPS && read != FR_NO_LATLON) return FR_UNSUPPORTED_FORMAT;
  if (directories.thumbnailLength == 0) return FR_UNSUPPORTED_FORMAT;
  ExifInfo segment;
  if (!FindExifApp1(segment, data, raw.size())) return FR_NO_EXIF;
  const std::size_t offset = directories.thumbnailOffset;
  const std::size_t length = directories.thumbnailLength;
  // Testing the offset first keeps the subtraction from going below zero: in a segment of 1,000
  // bytes with offset 900, a length of 101 is refused.
  if (offset > segment.segment.size() || length > segment.segment.size() - offset) return FR_UNSUPPORTED_FORMAT;
  return ReadJpegMemory(target, segment.segment.data() + offset, length);
}
