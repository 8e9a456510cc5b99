#pragma once
// The Windows face names the system stores ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", "@" vertical
// faces) stand for installed faces here: IPAGothic, IPAPGothic and IPAMincho. Stored records keep the
// original names; only the font handed to Qt uses the substitute.
#include <string>

#include "platform/draw/Gdi.h"

class QFont;

namespace vn {

// The family to ask Qt for (UTF-8): the substitute of a known Windows face, else the face itself (without
// a leading "@").
std::string SubstituteFaceName(const char* sjisFace);

// A Qt font for a logical font: substituted face, negative heights as pixel sizes (a positive height,
// the cell height, is taken as the pixel size too), weight, italic, underline, strike-out.
void LogFontToQFont(const LOGFONT& logFont, QFont& font);

}  // namespace vn
