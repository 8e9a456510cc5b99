/*
 * Turns a font record into one comma-separated line and reads such text back into a record.
 * Parsing lays down the default style first and overwrites it only once enough fields are found,
 * so short or empty text still yields a usable font.
 */
#include "document/FontInfo.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "document/workfile/WorkFileText.h"
#include "platform/Sjis.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {

// Text that does not start with a number gives 0, so an empty field reads as 0.
int FieldInt(const char* s) { return static_cast<int>(std::strtol(s, nullptr, 10)); }
int FieldInt(const std::string& s) { return FieldInt(s.c_str()); }

}  // namespace

// The face is a CSV field, so a face name holding a comma or a quote reads back whole.
std::string FormatFontInfo(const FontRecord& font) { return FormatLabelFontFields(font); }

void GetDefaultInfoFont(FontRecord& font) {
  font.lf = LOGFONT{};
  font.lf.lfHeight = -14;
  font.lf.lfWeight = 400;
  font.lf.lfCharSet = SHIFTJIS_CHARSET;
  font.SetFaceName("ＭＳ Ｐゴシック"_sj);
  font.color = 0;
  font.backColor = 0xFFFFFF;
  font.backMode = 2;
  font.verticalPosition = 0;
}

void ParseFontInfoText(FontRecord& font, const char* text, int defaultHeight) {
  GetDefaultInfoFont(font);
  // The default style leaves the alignment alone, so it is reset here to keep the font's earlier
  // value from surviving short text.
  font.horizontal = 0;
  font.lf.lfHeight = defaultHeight;
  // The working buffer holds 127 bytes; longer texts are cut at a character boundary.
  std::string line = TruncatedMbcs(text, 127);
  std::vector<std::string> f;
  SplitCsvToStrings(line.c_str(), f);
  if (f.size() < 9) return;
  font.lf = LOGFONT{};
  font.lf.lfHeight = FieldInt(f[0]);
  font.lf.lfWeight = FieldInt(f[1]);
  font.lf.lfItalic = static_cast<std::uint8_t>(FieldInt(f[2]));
  font.lf.lfCharSet = static_cast<std::uint8_t>(FieldInt(f[3]));
  font.SetFaceName(f[4].c_str());
  font.color = static_cast<COLORREF>(FieldInt(f[5]));
  font.backMode = FieldInt(f[6]);
  font.horizontal = FieldInt(f[7]);
  font.verticalPosition = FieldInt(f[8]);
  // With exactly nine fields the default's white background stays, because clearing the logical
  // font does not touch the colours.
  if (f.size() >= 10) font.backColor = static_cast<COLORREF>(FieldInt(f[9]));
}

void ParseFontFields(FontRecord& font, int count, const char* const* fields) {
  font.ParseLabelForm(count, fields);
}
