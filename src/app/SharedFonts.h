#pragma once
// The application's 13 shared fonts, made once with the application object. The records keep the
// Windows face names; the Qt fonts use their substitutes (platform/FontFace.h).
#include <QFont>

#include <array>

#include "platform/draw/Gdi.h"

enum SharedFontIndex : int {
  SFONT_GOTHIC_11, SFONT_GOTHIC_12, SFONT_GOTHIC_13, SFONT_GOTHIC_16,          // "ＭＳ ゴシック"
  SFONT_PGOTHIC_10, SFONT_PGOTHIC_12, SFONT_PGOTHIC_14, SFONT_PGOTHIC_16,      // "ＭＳ Ｐゴシック"
  SFONT_PGOTHIC_BOLD_12, SFONT_PGOTHIC_BOLD_13, SFONT_PGOTHIC_BOLD_14, SFONT_PGOTHIC_BOLD_16,
  SFONT_UI_GOTHIC_12,                                                           // "MS UI Gothic"
  SHARED_FONT_COUNT
};

class SharedFonts {
 public:
  SharedFonts();

  // Index outside the table: the first font.
  const LOGFONT& Record(int index) const;
  const QFont& Font(int index) const;

 private:
  std::array<LOGFONT, SHARED_FONT_COUNT> m_records{};
  std::array<QFont, SHARED_FONT_COUNT> m_fonts;
};
