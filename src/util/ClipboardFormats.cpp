/*
 * Maps the ClipFormat indexes to clipboard names and to the ids registered for them. The first
 * valid GetClipFormat call registers the whole table, and later calls read the stored ids;
 * ClipFormatName reads the names without registering.
 */
#include "util/ClipboardFormats.h"

#include <array>

#include "platform/Clipboard.h"

namespace {

// The order must match the ClipFormat enum, which indexes this table. A name too few would still
// compile and leave a null pointer at the end.
constexpr const char* kClipFormatNames[CLIP_FORMAT_COUNT] = {
    "GEN_ARC",     "GEN_PNT",     "GEN_POL",       "GEN_TXT",       "GEN_ATR",       "GEN_CSV",
    "GEN_ARC_MER", "GEN_PNT_MER", "GEN_POL_MER",   "GEN_TXT_MER",   "GENEX_ARC",     "GENEX_PNT",
    "GENEX_POL",   "GENEX_ARC_MER", "GENEX_PNT_MER", "GENEX_POL_MER", "SHP_ARC",     "SHP_PNT",
    "SHP_POL",     "SHP_DBF",     "SHP_ARC_MER",   "SHP_PNT_MER",   "SHP_POL_MER",
};

const std::array<unsigned, CLIP_FORMAT_COUNT>& RegisteredClipFormats() {
  // All of them at the first request, in table order (the application asks at its construction).
  static const std::array<unsigned, CLIP_FORMAT_COUNT> ids = [] {
    std::array<unsigned, CLIP_FORMAT_COUNT> made{};
    for (int i = 0; i < CLIP_FORMAT_COUNT; ++i) made[static_cast<std::size_t>(i)] = vn::RegisterClipboardFormat(kClipFormatNames[i]);
    return made;
  }();
  return ids;
}

}  // namespace

unsigned GetClipFormat(int format) {
  if (format < 0 || format >= CLIP_FORMAT_COUNT) return 0;
  return RegisteredClipFormats()[static_cast<std::size_t>(format)];
}

const char* ClipFormatName(int format) {
  if (format < 0 || format >= CLIP_FORMAT_COUNT) return nullptr;
  return kClipFormatNames[format];
}
