// The file-based parts of the elevation and geodata openers: height files opened through the document into
// the set of an elevation kind (each kind's own reader over a file, as the open menu runs it), the head of
// an elevation cache read and its kind probed, and the first-element test and start-tag count of the
// fundamental geodata reader. Whatever the file holds, the opener adds meshes that hold a height per cell;
// the cache head and probe agree; the tag count does not depend on the size of the pieces the file is read
// in.
//
// Input layout: a function byte (bits 0-1: 0 elevation files, 1 cache head, 2 and 3 geodata test; bits 2-4:
// the piece size, 1 + value), a kind byte (elevation kind 1 + byte % 13; for the geodata test the tag's
// length, 1 + byte % 8, whose bytes come next), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzImport.h"
#include "FuzzSupport.h"
#include "elevation/GsiDem.h"
#include "formats/kbn/KbnData.h"

namespace {

// The extension each kind's reader is opened with.
const char* GeoOpenExtension(int type) {
  switch (type) {
    case 5: case 9: case 10: return ".txt";
    case 6: return ".mem";
    case 7: return ".sem";
    case 8: return ".tem";
    case 11: case 12: return ".tif";
    default: return ".xml";
  }
}

void GeoOpenDem(const std::uint8_t* data, std::size_t size, int type) {
  CPuxDoc& doc = vnfuzz::ImportDocument();
  const int kind = DemTypeToLayerKind(type);
  const std::string path = vnfuzz::WriteScratch((std::string("dem") + GeoOpenExtension(type)).c_str(), data, size);
  doc.OpenDemFiles({path}, kind);
  if (const GsiDem* set = doc.GetDemHandler(kind)) {
    for (const auto& m : set->GetMeshes()) {
      if (m->Heights().size() != static_cast<std::size_t>(m->GetColumns()) * static_cast<std::size_t>(m->GetRows()))
        __builtin_trap();
    }
  }
  doc.CloseAllLayers();
}

void GeoOpenVne(const std::uint8_t* data, std::size_t size) {
  const std::string path = vnfuzz::WriteScratch("cache.vne", data, size);
  VneHeader header;
  const FileResult r = ReadVneHeader(path.c_str(), header);
  VneHeader fromBytes;
  if (ParseVneHeader(data, size, size, fromBytes) != r) __builtin_trap();
  int kind = 0;
  if (ProbeVneFile(path.c_str(), kind) != r) __builtin_trap();
  if (r == FR_SUCCESS && (kind != header.kind || fromBytes.kind != header.kind)) __builtin_trap();
}

void GeoOpenKbn(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  const std::size_t tagLength = 1 + (size ? data[0] % 8 : 0);
  if (size < 1 + tagLength) return;
  const std::string_view tag(reinterpret_cast<const char*>(data + 1), tagLength);
  const std::string path = vnfuzz::WriteScratch("in.xml", data + 1 + tagLength, size - 1 - tagLength);
  KbnData layer;
  layer.SniffFeatureClass(path.c_str());
  if (KbnData::CountStartTags(path.c_str(), tag, piece) != KbnData::CountStartTags(path.c_str(), tag))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  const int function = data[0] & 3;
  const std::size_t piece = 1 + ((data[0] >> 2) & 7);
  switch (function) {
    case 0: GeoOpenDem(data + 2, size - 2, 1 + data[1] % 13); break;
    case 1: GeoOpenVne(data + 2, size - 2); break;
    default: GeoOpenKbn(data + 1, size - 1, piece); break;
  }
  return 0;
}
