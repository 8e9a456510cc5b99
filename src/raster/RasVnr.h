#pragma once
// The header of a ".vnr" file: a picture of the program's own family, an 80- or 128-byte header stating
// size, depth and extent in degrees, followed by a complete PNG or JPEG file.
#include <cstdint>

#include "util/Messages.h"

inline constexpr int kVnrHeaderBytes = 80;

struct VnrHeader {
  int width = 0;
  int height = 0;
  int bits = 0;
  double xmin = 0.0;  // extent in degrees
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;
  int payloadType = 0;  // 3 PNG, 2 JPEG
  int keptValue = 0;    // offset 28, kept by the layer without use
  int version = 0;      // version byte - '0'
};

// The first 80 bytes of a file of `fileLength` bytes: 1 with the header; 14 when the file is shorter than
// 80 bytes, the magic differs, the version byte is above '2' or the stored size is not the file's length.
FileResult CheckVnrHeader(const std::uint8_t* first80, std::uint64_t fileLength, VnrHeader& header);
// The same of a file: 10 when it does not exist or cannot be opened, 14 when it is shorter than 80 bytes
// (it is not read), 11 when 80 bytes cannot be read.
FileResult ReadVnrHeader(const char* path, VnrHeader& header);
// Where the payload starts: 80 after a version "1" header, 128 after the others.
std::uint64_t VnrPayloadOffset(const VnrHeader& header);
