/*
 * Turns one table of face, height and weight into two parallel arrays when constructed: a LOGFONT
 * record and the QFont made from it. Both accessors read these arrays by the same index, so a
 * record and its font always belong together.
 */
#include "app/SharedFonts.h"

#include <cstring>

#include "platform/draw/FontFace.h"
#include "platform/Sjis.h"

namespace {

constexpr std::uint8_t kDefaultCharset = 1;
constexpr int kWeightNormal = 400;
constexpr int kWeightBold = 700;

struct SharedFontSpec {
  const char* face;  // UTF-8
  int height;
  int weight;
};

// The rows must stay in the order of SharedFontIndex: SFONT_PGOTHIC_BOLD_13 is 9, and row 9 holds
// -13 and bold. A negative height means character height, not cell height.
constexpr SharedFontSpec kSharedFontSpecs[SHARED_FONT_COUNT] = {
    {"ＭＳ ゴシック", -11, kWeightNormal},   {"ＭＳ ゴシック", -12, kWeightNormal},
    {"ＭＳ ゴシック", -13, kWeightNormal},   {"ＭＳ ゴシック", -16, kWeightNormal},
    {"ＭＳ Ｐゴシック", -10, kWeightNormal}, {"ＭＳ Ｐゴシック", -12, kWeightNormal},
    {"ＭＳ Ｐゴシック", -14, kWeightNormal}, {"ＭＳ Ｐゴシック", -16, kWeightNormal},
    {"ＭＳ Ｐゴシック", -12, kWeightBold},   {"ＭＳ Ｐゴシック", -13, kWeightBold},
    {"ＭＳ Ｐゴシック", -14, kWeightBold},   {"ＭＳ Ｐゴシック", -16, kWeightBold},
    {"MS UI Gothic", -12, kWeightNormal},
};

}  // namespace

SharedFonts::SharedFonts() {
  for (int i = 0; i < SHARED_FONT_COUNT; ++i) {
    const SharedFontSpec& spec = kSharedFontSpecs[i];
    LOGFONT& lf = m_records[static_cast<std::size_t>(i)];
    lf.lfHeight = spec.height;
    lf.lfWeight = spec.weight;
    lf.lfCharSet = kDefaultCharset;
    const std::string face = vn::Utf8ToSjis(spec.face);
    // Copies one byte less than the field holds; the records start zeroed, so the name stays
    // terminated.
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    vn::LogFontToQFont(lf, m_fonts[static_cast<std::size_t>(i)]);
  }
}

const LOGFONT& SharedFonts::Record(int index) const {
  return m_records[static_cast<std::size_t>(index >= 0 && index < SHARED_FONT_COUNT ? index : 0)];
}

const QFont& SharedFonts::Font(int index) const {
  return m_fonts[static_cast<std::size_t>(index >= 0 && index < SHARED_FONT_COUNT ? index : 0)];
}
