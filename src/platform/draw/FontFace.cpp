/*
 * Turns a logical font record into a QFont. LogFontToQFont sends the face bytes through
 * SubstituteFaceName, which decodes them to UTF-8 and swaps known Windows names for replacement
 * families, then applies size and style. A face outside the table passes through under its own
 * name.
 */
#include "platform/draw/FontFace.h"

#include <QFont>

#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"

namespace vn {
namespace {

struct FaceSubstitute {
  const char* windowsFace;  // UTF-8
  const char* family;
};

constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"ＭＳ ゴシック", "IPAGothic"},     {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},         {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},       {"MS Mincho", "IPAMincho"},       {"MS PMincho", "IPAPMincho"},
};

}  // namespace

std::string SubstituteFaceName(const char* sjisFace) {
  std::string face = sjisFace ? SjisToUtf8(sjisFace) : std::string();
  // Vertical faces draw the same glyphs; the rotation is the caller's.
  if (!face.empty() && face[0] == '@') face.erase(0, 1);
  for (const FaceSubstitute& s : kFaceSubstitutes) {
    if (face == s.windowsFace) return s.family;
  }
  return face;
}

void LogFontToQFont(const LOGFONT& logFont, QFont& font) {
  // One byte longer than the record's field and zeroed, so a name filling all 32 bytes still ends
  // in a terminator.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, logFont.lfFaceName, LF_FACESIZE);
  font = QFont();
  const std::string family = SubstituteFaceName(face);
  if (!family.empty()) font.setFamily(QString::fromStdString(family));
  const int height = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
  if (height > 0) font.setPixelSize(height);
  // Zero or less keeps Qt's default weight; the clamp holds others within 1 to 1000.
  if (logFont.lfWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.lfWeight, 1, 1000)));
  font.setItalic(logFont.lfItalic != 0);
  font.setUnderline(logFont.lfUnderline != 0);
  font.setStrikeOut(logFont.lfStrikeOut != 0);
}

}  // namespace vn
