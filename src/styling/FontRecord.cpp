#include "styling/FontRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Sjis.h"
#include "util/text/TextUtil.h"

namespace {

// Decimal value of a field as the C library reads it; text that does not parse counts as 0.
int FieldInt(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }

}  // namespace

void FontRecord::SetDefault() {
  lf = LOGFONT{};
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  SetFaceName("ＭＳ Ｐゴシック"_sj);
  vertical = 0;
  color = 0;
  backColor = 0xFFFFFF;
  backMode = 1;
  horizontal = 0;
  verticalPosition = 1;
}

void FontRecord::SetFaceName(const char* face) {
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  CopyTruncatedMbcs(lf.lfFaceName, face, LF_FACESIZE - 1);
}

void FontRecord::Parse(const std::vector<std::string>& fields) {
  if (fields.size() < 7) return;
  lf = LOGFONT{};
  lf.lfHeight = FieldInt(fields[0]);
  lf.lfWeight = FieldInt(fields[1]);
  lf.lfItalic = static_cast<std::uint8_t>(FieldInt(fields[2]));
  lf.lfCharSet = static_cast<std::uint8_t>(FieldInt(fields[3]));
  SetFaceName(fields[4].c_str());
  color = static_cast<COLORREF>(FieldInt(fields[5]));
  backColor = static_cast<COLORREF>(FieldInt(fields[6]));
  if (fields.size() == 10) {
    backMode = FieldInt(fields[7]);
    horizontal = FieldInt(fields[8]);
    verticalPosition = FieldInt(fields[9]);
  }
}

std::string FontRecord::Format() const {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%s,%d,%d,%d,%d,%d", lf.lfHeight, lf.lfWeight, lf.lfItalic,
                lf.lfCharSet, lf.lfFaceName, static_cast<int>(color), static_cast<int>(backColor), backMode,
                horizontal, verticalPosition);
  return buf;
}
