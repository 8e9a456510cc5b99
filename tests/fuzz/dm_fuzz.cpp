// DM files: any bytes read or fail with the reader's codes; a file read keeps its tables within their
// counts, classifies every element into a known subclass and draws every pass with every group on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDraw.h"
#include "FuzzSupport.h"
#include "formats/dm/DmData.h"
#include "formats/dm/DmDisp.h"
#include "formats/dm/DmReader.h"
#include "platform/draw/Dc.h"

namespace {

void DmFuzzDraw(DmData& data, int printing) {
  vnfuzz::DrawExtentWith(data.GetExtent(), printing,
                         [&data](CDC& dc, VcTransform t, const RECT& client, const RECT& clip) {
                           t.scaleDenominator = 1000;
                           DmDispSettings disp;
                           SetAllDmGroupsOn(disp);
                           data.BeginDraw(&dc, t, client, clip);
                           for (int pass = 1; pass <= 5; ++pass) data.DrawPass(pass, disp);
                         });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string path = vnfuzz::WriteScratch("sheet.dm", data, size);
  DmData layer;
  const FileResult r = ReadDmFile(layer, path.c_str());
  if (r != FR_SUCCESS) {
    if (r != FR_UNSUPPORTED_FORMAT && r != FR_OUT_OF_MEMORY && r != FR_CANNOT_OPEN) __builtin_trap();
    return 0;
  }
  layer.Classify();
  layer.UpdateExtent();
  for (int g = 0; g < kDmGroupCount; ++g) {
    for (std::size_t i = 1; i < layer.Lines(g).size(); ++i) {
      const int s = layer.Lines(g)[i].subclass;
      if (s >= static_cast<int>(kDmStyleListSizes[static_cast<std::size_t>(g)])) __builtin_trap();
    }
    for (std::size_t i = 1; i < layer.Texts(g).size(); ++i) {
      if (layer.Texts(g)[i].subclass > 12) __builtin_trap();
    }
  }
  DmFuzzDraw(layer, 0);
  DmFuzzDraw(layer, 1);
  return 0;
}
