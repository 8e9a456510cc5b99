#pragma once
// The text style of every text the map draws: a logical font with colours and placement against the
// anchor. A plain value record, copied whole and compared field by field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

struct FontRecord {
  LOGFONT lf;
  int vertical = 0;            // 1 = vertical writing
  COLORREF color = 0;          // text colour
  COLORREF backColor = 0;      // background colour
  int backMode = 0;            // 1 transparent, 2 opaque
  int horizontal = 0;          // 0, 1, 2: right of the anchor, centred, left (text boxes: left, centre, right)
  int verticalPosition = 0;    // 0, 1, 2: below, centred, above the anchor

  FontRecord() { SetDefault(); }

  // "ＭＳ Ｐゴシック", height -12, weight 400, Shift-JIS, black on white, transparent, horizontal 0,
  // vertical position 1; the rest of the font cleared.
  void SetDefault();
  // Stores a face name, cut to 31 bytes without splitting a two-byte character.
  void SetFaceName(const char* face);
  // Style form, record order: height, weight, italic, character set, face, colour, back colour, then with
  // exactly 10 fields back mode, horizontal, vertical position. Fewer than 7 fields change nothing.
  void Parse(const std::vector<std::string>& fields);
  // "%d,%d,%d,%d,%s,%d,%d,%d,%d,%d" in record order (the vertical-writing flag is not part of it).
  std::string Format() const;
  // Label form, as the display lines carry the label font: height, weight, italic, character set, face,
  // colour, back mode, horizontal, vertical position, back colour. With 5 fields or more the font is cleared
  // and the fields present (up to 10) are taken; fewer change nothing.
  void ParseLabelForm(int count, const char* const* fields);
  // The ten label-form fields, the face as a CSV field.
  std::string FormatLabelForm() const;
  // The 84-byte stored form (inside cached display settings): the LOGFONT field by field, the
  // vertical-writing flag, colour, back colour, back mode, horizontal and vertical position, all
  // little-endian.
  static constexpr std::size_t kByteSize = 84;
  void ToBytes(std::uint8_t* out) const;
  void FromBytes(const std::uint8_t* in);

  friend bool operator==(const FontRecord&, const FontRecord&) = default;
};
static_assert(sizeof(FontRecord) == 84);
