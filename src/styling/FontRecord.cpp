/*
 * Converts one font record to and from three stored shapes: two comma-separated text forms and a
 * fixed 84-byte block. The text forms place the back colour differently, so a line from Format
 * belongs to Parse and one from FormatLabelForm to ParseLabelForm. Neither text form carries the
 * vertical flag; the byte block does. Faces read from text go through SetFaceName, while FromBytes
 * copies the bytes and terminates them itself.
 */
#include "styling/FontRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Sjis.h"
#include "styling/StyleLines.h"
#include "util/ByteOrder.h"
#include "util/text/TextUtil.h"

namespace {

int FieldInt(const std::string& s) { return StyleLineInt(s.c_str()); }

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
  // Clearing first supplies the terminator, as at most 31 of the 32 bytes are then filled, and
  // keeps the tail of a longer earlier name out of the block that ToBytes copies whole.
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
  // With 7 to 9 fields, or more than 10, the three placement values keep what the record held
  // before; LegendLine.cpp relies on this when it passes seven fields to a new record.
  if (fields.size() == 10) {
    backMode = FieldInt(fields[7]);
    horizontal = FieldInt(fields[8]);
    verticalPosition = FieldInt(fields[9]);
  }
}

std::string FontRecord::Format() const {
  // Nine ints of at most 11 characters, nine commas and a 31-byte face make 139 characters, so the
  // line fits.
  char buf[256];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%s,%d,%d,%d,%d,%d", lf.lfHeight, lf.lfWeight, lf.lfItalic,
                lf.lfCharSet, lf.lfFaceName, static_cast<int>(color), static_cast<int>(backColor), backMode,
                horizontal, verticalPosition);
  return buf;
}

void FontRecord::ParseLabelForm(int count, const char* const* fields) {
  if (count < 5 || !fields) return;
  lf = LOGFONT{};
  lf.lfHeight = StyleLineInt(fields[0]);
  lf.lfWeight = StyleLineInt(fields[1]);
  lf.lfItalic = static_cast<std::uint8_t>(StyleLineInt(fields[2]));
  lf.lfCharSet = static_cast<std::uint8_t>(StyleLineInt(fields[3]));
  SetFaceName(fields[4] ? fields[4] : "");
  // From here each field is optional: a line of 7 fields sets colour and back mode and leaves the
  // other values as they were.
  if (count > 5) color = static_cast<COLORREF>(StyleLineInt(fields[5]));
  if (count > 6) backMode = StyleLineInt(fields[6]);
  if (count > 7) horizontal = StyleLineInt(fields[7]);
  if (count > 8) verticalPosition = StyleLineInt(fields[8]);
  if (count > 9) backColor = static_cast<COLORREF>(StyleLineInt(fields[9]));
}

std::string FontRecord::FormatLabelForm() const {
  std::string out = std::to_string(lf.lfHeight) + "," + std::to_string(lf.lfWeight) + "," +
                    std::to_string(lf.lfItalic) + "," + std::to_string(lf.lfCharSet) + ",";
  out += StyleLineText(lf.lfFaceName);
  // The back colour comes last here, not after the text colour as in Format.
  for (const int v : {static_cast<int>(color), backMode, horizontal, verticalPosition, static_cast<int>(backColor)}) {
    out += ',';
    out += std::to_string(v);
  }
  return out;
}

namespace {

// The pointer is taken by reference, so successive calls write adjacent values.
void FontPutI32(std::uint8_t*& p, std::int32_t v) {
  lebytes::PutI32(p, v);
  p += 4;
}

std::int32_t FontGetI32(const std::uint8_t*& p) {
  const std::int32_t v = lebytes::GetI32(p);
  p += 4;
  return v;
}

}  // namespace

// The caller provides 84 bytes: 20 for five ints, 8 single bytes, 32 for the face and 24 for six
// ints. The order must stay the same as in FromBytes.
void FontRecord::ToBytes(std::uint8_t* out) const {
  std::uint8_t* p = out;
  for (std::int32_t v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) FontPutI32(p, v);
  for (std::uint8_t b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                         lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily}) {
    *p++ = b;
  }
  std::memcpy(p, lf.lfFaceName, LF_FACESIZE);
  p += LF_FACESIZE;
  for (int v : {vertical, static_cast<int>(color), static_cast<int>(backColor), backMode, horizontal,
                verticalPosition}) {
    FontPutI32(p, v);
  }
}

void FontRecord::FromBytes(const std::uint8_t* in) {
  const std::uint8_t* p = in;
  lf.lfHeight = FontGetI32(p);
  lf.lfWidth = FontGetI32(p);
  lf.lfEscapement = FontGetI32(p);
  lf.lfOrientation = FontGetI32(p);
  lf.lfWeight = FontGetI32(p);
  for (std::uint8_t* b : {&lf.lfItalic, &lf.lfUnderline, &lf.lfStrikeOut, &lf.lfCharSet, &lf.lfOutPrecision,
                          &lf.lfClipPrecision, &lf.lfQuality, &lf.lfPitchAndFamily}) {
    *b = *p++;
  }
  std::memcpy(lf.lfFaceName, p, LF_FACESIZE);
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';  // the face is used as a C string
  p += LF_FACESIZE;
  vertical = FontGetI32(p);
  color = static_cast<COLORREF>(FontGetI32(p));
  backColor = static_cast<COLORREF>(FontGetI32(p));
  backMode = FontGetI32(p);
  horizontal = FontGetI32(p);
  verticalPosition = FontGetI32(p);
}
