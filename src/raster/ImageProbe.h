#pragma once
// The size of a picture from its header alone, without decoding any pixel: BMP, JPEG, PNG, TIFF and the
// ".vnr" family (a header stating size and extent before a PNG or JPEG payload).
#include <cstddef>
#include <cstdint>

#include "util/Messages.h"

// Picture kinds; a ".vnr" file reports the kind of its payload.
enum : int { IMG_NONE = 0, IMG_BMP = 1, IMG_JPEG = 2, IMG_PNG = 3, IMG_TIFF = 4, IMG_VNR = 5 };

struct ImageHeaderInfo {
  int type = IMG_NONE;
  int width = 0;
  int height = 0;
  int bits = 0;  // per pixel
};

// Bytes of a picture by offset.
class ImageByteSource {
 public:
  virtual ~ImageByteSource() = default;
  // False unless all n bytes at the offset were read.
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
  virtual std::uint64_t Size() const = 0;
};

// The header of a picture of a kind (IMG_VNR: the ".vnr" header): 1 with the info; 11 when the bytes end
// inside the header; 14 when they are not such a picture; 0 when a JPEG or TIFF header is unusable (no
// frame size, a zero size, components other than 1 or 3).
FileResult ProbeImageHeader(int kind, ImageByteSource& source, ImageHeaderInfo& info);
// The same over bytes in memory.
FileResult ProbeImageBytes(int kind, const std::uint8_t* data, std::size_t size, ImageHeaderInfo& info);
// The kind of a picture path by its extension, without regard to case (".jpeg" and ".tiff" too); IMG_NONE
// for any other extension.
int ImageKindOfPath(const char* path);
