#include "document/files/FileKind.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/shapefile/ShpOpen.h"
#include "layer/LayerKind.h"

namespace {

// A line is read into 64 bytes: at most 63, ending after a line feed; the bytes after it stay zero.
constexpr int kFileKindLineBytes = 64;

struct ProbeLine {
  unsigned char bytes[kFileKindLineBytes] = {};
  int count = 0;
  bool ended = false;  // the line feed was read
};

bool ReadProbeLine(std::FILE* f, ProbeLine& line) {
  line = ProbeLine{};
  while (line.count < kFileKindLineBytes - 1) {
    const int c = std::getc(f);
    if (c == EOF) break;
    line.bytes[line.count++] = static_cast<unsigned char>(c);
    if (c == '\n') {
      line.ended = true;
      break;
    }
  }
  return line.count > 0;
}

// The rest of a line longer than the probe buffer, so that the next read starts on the next line.
void SkipRestOfLine(std::FILE* f, const ProbeLine& line) {
  if (line.ended) return;
  int c;
  while ((c = std::getc(f)) != EOF && c != '\n') {
  }
}

bool ProbeStartsWith(const unsigned char* bytes, const char* text) {
  return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

bool HasKmlExtension(const char* path) {
  if (!path) return false;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  return dot && dot != name && ::strcasecmp(dot, ".kml") == 0;
}

std::uint32_t LittleEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The binary header is read as bytes: a line feed inside it (a length word holding 0x0A) must not hide the
// flag word behind it.
int BinaryUserLayerKind(std::FILE* f, long start) {
  unsigned char header[28] = {};
  if (std::fseek(f, start, SEEK_SET) == 0) {
    const std::size_t got = std::fread(header, 1, sizeof header, f);
    (void)got;  // bytes not in the file stay zero
  }
  const int version = header[18] - '0';
  return version >= 4 && LittleEndian32(header + 24) == 0 ? LK_VNT : LK_VNT_V3;
}

}  // namespace

int ClassifyFileStart(std::FILE* f, const char* path) {
  const long start = std::ftell(f);
  ProbeLine first;
  if (!ReadProbeLine(f, first)) return kFileKindEmpty;
  const unsigned char* b = first.bytes;
  if (IsShpFileStart(b, static_cast<std::size_t>(first.count))) return LK_SHP_LATLON;
  if (ProbeStartsWith(b, "VeldeNoka Binary")) return BinaryUserLayerKind(f, start);

  const bool bom = b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
  if (ProbeStartsWith(b, "<?xml") || (bom && ProbeStartsWith(b + 3, "<?xml"))) {
    if (HasKmlExtension(path)) return LK_CHOOSE_KML;
    SkipRestOfLine(f, first);
    ProbeLine second;
    if (!ReadProbeLine(f, second)) return LK_GEN;
    static const unsigned char kMapRoot[7] = {0x3C, 0xE5, 0x9C, 0xB0, 0xE5, 0x9B, 0xB3};  // "<地図" in UTF-8
    return std::memcmp(second.bytes, kMapRoot, sizeof kMapRoot) == 0 ? LK_CHOOSE_MAPXML : LK_CHOOSE_GPX;
  }
  if (ProbeStartsWith(b + 3, "<?xml")) return LK_GEN;

  // The first line's leading number, as the C library reads it (no digits: 0).
  char text[kFileKindLineBytes];
  std::memcpy(text, b, sizeof text);
  text[kFileKindLineBytes - 1] = '\0';
  if (std::strtol(text, nullptr, 10) == 0) {
    SkipRestOfLine(f, first);
    ProbeLine second;
    if (ReadProbeLine(f, second) && ProbeStartsWith(second.bytes, "SECTION")) return LK_DXF;
  }
  return LK_GEN;
}
