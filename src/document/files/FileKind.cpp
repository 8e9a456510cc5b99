#include "document/files/FileKind.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/dxf/DxfOpen.h"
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

// Bytes looked at for the root element of an XML file: room for a declaration and long comments before it.
constexpr std::size_t kXmlProbeBytes = 64 * 1024;

// The local name of the first element of an XML text, after a byte-order mark, white space, processing
// instructions (the declaration), comments and a document type declaration; empty when the bytes do not
// start that way or the name lies beyond them.
std::string XmlRootName(std::string_view t) {
  std::size_t i = t.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (;;) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) ++i;
    if (i >= t.size() || t[i] != '<') return std::string();
    std::string_view close;
    if (t.compare(i, 2, "<?") == 0) {
      close = "?>";
    } else if (t.compare(i, 4, "<!--") == 0) {
      close = "-->";
    } else if (t.compare(i, 9, "<!DOCTYPE") == 0) {
      close = ">";  // an internal subset is not looked into
    } else {
      break;
    }
    const std::size_t end = t.find(close, i + 2);
    if (end == std::string_view::npos) return std::string();
    i = end + close.size();
  }
  std::size_t end = ++i;
  while (end < t.size() && t[end] != '>' && t[end] != '/' && t[end] != ' ' && t[end] != '\t' && t[end] != '\r' &&
         t[end] != '\n') {
    ++end;
  }
  if (end >= t.size()) return std::string();
  std::string_view name = t.substr(i, end - i);
  const std::size_t colon = name.find(':');
  if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
  return std::string(name);
}

// LK_CHOOSE_GPX or LK_CHOOSE_KML for XML whose root element is <gpx> or <kml>, however the file is laid
// out (on one line, with or without a declaration); 0 for anything else. The stream position is kept.
int GpxKmlKindOfRoot(std::FILE* f, long start) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, start, SEEK_SET) != 0) return 0;
  std::string bytes(kXmlProbeBytes, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fseek(f, here, SEEK_SET);
  const std::string root = XmlRootName(bytes);
  if (root == "gpx") return LK_CHOOSE_GPX;
  if (root == "kml") return LK_CHOOSE_KML;
  return 0;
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
  if (const int kind = GpxKmlKindOfRoot(f, start)) return kind;
  if (ProbeStartsWith(b, "<?xml") || (bom && ProbeStartsWith(b + 3, "<?xml"))) {
    if (HasKmlExtension(path)) return LK_CHOOSE_KML;
    SkipRestOfLine(f, first);
    ProbeLine second;
    if (!ReadProbeLine(f, second)) return LK_GEN;
    static const unsigned char kMapRoot[7] = {0x3C, 0xE5, 0x9C, 0xB0, 0xE5, 0x9B, 0xB3};  // "<地図" in UTF-8
    return std::memcmp(second.bytes, kMapRoot, sizeof kMapRoot) == 0 ? LK_CHOOSE_MAPXML : LK_CHOOSE_GPX;
  }
  if (ProbeStartsWith(b + 3, "<?xml")) return LK_GEN;

  // The probe lines end in a zero byte: at most 63 of their 64 are read.
  if (IsDxfFirstLine(reinterpret_cast<const char*>(b))) {
    SkipRestOfLine(f, first);
    ProbeLine second;
    if (ReadProbeLine(f, second) && IsDxfSecondLine(reinterpret_cast<const char*>(second.bytes))) return LK_DXF;
  }
  return LK_GEN;
}
