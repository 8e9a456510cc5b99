// The display-settings record of the fundamental geodata sets: defaults, the stored byte form and the
// work-file line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnBytes.h"
#include "formats/kbn/KbnDisp.h"
#include "platform/Sjis.h"

namespace {

// The buffer starts as 0xCD, so an integer that ToBytes() failed to write would not read back as a
// plausible 0 or 1.
std::vector<std::uint8_t> DispBytes(const KbnDispSettings& s) {
  std::vector<std::uint8_t> b(kKbnDispBytes, 0xCD);
  s.ToBytes(b.data());
  return b;
}

// The value text of a display line (after "=", without the line end).
std::string DispValue(const KbnDispSettings& s) {
  std::string line;
  FormatKbnDispLine(s, line, "KbnDisp");
  EXPECT_EQ(line.substr(0, 8), "KbnDisp=");
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  // Cuts the 8 characters of the name and "=" in front and the 2 of the line end behind, 10 in
  // all.
  return line.substr(8, line.size() - 10);
}

// Keeps empty fields: "a,,b" gives three, and an empty text gives one empty field. After the last
// comma the length runs past the end, which substr() cuts to what is left. DispJoin() puts the
// same text together again.
std::vector<std::string> DispSplit(const std::string& text) {
  std::vector<std::string> f;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(',', at);
    f.push_back(text.substr(at, comma - at));
    if (comma == std::string::npos) return f;
    at = comma + 1;
  }
}

std::string DispJoin(const std::vector<std::string>& f) {
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + f[i];
  return out;
}

// A record unlike the defaults in every part.
KbnDispSettings DispChanged() {
  // Changes something in each group: shape switches, name switches, list entries, a font and the
  // scale range. wStrL[12] is the last entry of its list, which the test of short list counts
  // relies on.
  KbnDispSettings s;
  SetAllKbnShapesOn(s);
  s.names[KBN_NAME_WL] = 1;
  s.cntr[5] = {0, 0x123456, 71};
  s.wStrL[12] = {1, 0xABCDEF, 85};
  s.fonts[KBN_NAME_GCP].lf.lfHeight = -20;
  s.fonts[KBN_NAME_GCP].SetFaceName("游明朝"_sj);
  s.fonts[KBN_NAME_GCP].verticalPosition = 2;
  s.scaleOn = 1;
  s.scaleMax = 25000;
  s.scaleMin = 500;
  return s;
}

}  // namespace

// An entry takes 12 bytes, for on, color and style, and the lists follow each other without gaps:
// KBN_LIST_ADMAREA starts at 168 with 8 entries, so the next list starts at 168 + 96 = 264. The
// 168 bytes before it are 24 shape and 18 name switches of 4 bytes each. Changing the size of one
// list moves all that is stored after it.
TEST(KbnDisp, ListsSitAtTheirOffsetsWithTheirSizes) {
  struct Case {
    int list;
    std::size_t offset;
    std::size_t entries;
  };
  const Case cases[] = {
      {KBN_LIST_ADMAREA, 168, 8},   {KBN_LIST_ADMBDRY, 264, 9},  {KBN_LIST_ADMPT, 372, 1},
      {KBN_LIST_BLDA, 384, 6},      {KBN_LIST_BLDL, 456, 6},     {KBN_LIST_CNTR, 528, 8},
      {KBN_LIST_COMMBDRY, 624, 9},  {KBN_LIST_COMMPT, 732, 1},   {KBN_LIST_CSTLINE, 744, 11},
      {KBN_LIST_ELEVPT, 876, 4},    {KBN_LIST_GCP, 924, 9},      {KBN_LIST_RAILCL, 1032, 8},
      {KBN_LIST_RDAREA, 1128, 1},   {KBN_LIST_RDASL, 1140, 1},   {KBN_LIST_RDCOMPT, 1152, 7},
      {KBN_LIST_RDEDG, 1236, 8},    {KBN_LIST_SBAREA, 1332, 3},  {KBN_LIST_SBBDRY, 1368, 1},
      {KBN_LIST_SBAPT, 1380, 1},    {KBN_LIST_WA, 1392, 6},      {KBN_LIST_WL, 1464, 13},
      {KBN_LIST_WSTRA, 1620, 13},   {KBN_LIST_WSTRL, 1776, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    KbnDispSettings s;
    ASSERT_EQ(s.List(c.list).size(), c.entries);
    // Marks the first entry and the style of the last one, so that both ends of the list are found
    // in the bytes.
    s.List(c.list).front() = {7, 0x010203, 4001};
    if (c.entries > 1) s.List(c.list).back().style = 4002;
    const auto b = DispBytes(s);
    EXPECT_EQ(kbnbytes::GetI32(&b[c.offset]), 7);
    EXPECT_EQ(kbnbytes::GetI32(&b[c.offset + 4]), 0x010203);
    EXPECT_EQ(kbnbytes::GetI32(&b[c.offset + 8]), 4001);
    // In a list of one entry, front and back are the same, and 4002 would overwrite the 4001 just
    // set.
    if (c.entries > 1) {
      // The style is the last field of the last entry: for KBN_LIST_ADMAREA that is 168 + 96 - 4 =
      // 260.
      EXPECT_EQ(kbnbytes::GetI32(&b[c.offset + 12 * c.entries - 4]), 4002);
    }
    // The next list, or the fonts, follow straight on.
    EXPECT_NE(kbnbytes::GetI32(&b[c.offset + 12 * c.entries + 8]), 4002);
  }
  // An index past the last list gives an empty list and not a neighbour's entries.
  EXPECT_TRUE(KbnDispSettings().List(KBN_LIST_COUNT).empty());
}

TEST(KbnDisp, DefaultsAsStored) {
  const KbnDispSettings s;
  const auto b = DispBytes(s);
  // Shapes shown by default, by switch position.
  const int shapesOn[] = {0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1};
  for (int i = 0; i < KBN_SHAPE_COUNT; ++i) EXPECT_EQ(kbnbytes::GetI32(&b[4 * i]), shapesOn[i]) << i;
  // The name switches start at 96, after the 24 shape switches of 4 bytes.
  for (int i = 0; i < KBN_NAME_COUNT; ++i) EXPECT_EQ(kbnbytes::GetI32(&b[96 + 4 * i]), 0) << i;
  EXPECT_FALSE(AnyKbnNamesOn(s));

  // The style is held by reference into s, so s must outlive the table. Colours are COLORREF
  // values with red in the lowest byte: 0x0000FF is red and 0xFF0000 blue.
  struct Entry {
    const KbnStyle& style;
    COLORREF color;
    int code;
  };
  const Entry entries[] = {
      {s.admArea[2], 0x0000FF, 9},   {s.admBdry[8], 0x0000FF, 9},   {s.bldA[2], 0xC0E0C0, 0},
      {s.bldL[3], 0x808080, 7},      {s.cntr[4], 0x64B4DC, 1},      {s.cstline[1], 0x808080, 1},
      {s.cstline[3], 0xFF8000, 1},   {s.cstline[10], 0x808080, 1},  {s.gcp[0], 0x0000FF, 1011},
      {s.gcp[3], 0x00FF00, 1002},    {s.gcp[5], 0x606060, 1003},    {s.railCL[1], 0xC08080, 81},
      {s.railCL[5], 0x606060, 8},    {s.rdEdg[2], 0x808080, 12},    {s.sbArea[1], 0xC0FFFF, 1},
      {s.wl[3], 0xFF8000, 1},        {s.wl[4], 0x808080, 1},        {s.wl[6], 0xFF8000, 1},
      {s.wl[7], 0x808080, 1},        {s.wStrA[4], 0xFFFFC0, 0},     {s.wStrA[5], 0x808080, 0},
      {s.wStrL[4], 0xFF8000, 1},     {s.wStrL[0], 0x808080, 1},     {s.rdASL[0], 0x008000, 1},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(e.style.on, 1);
    EXPECT_EQ(e.style.color, e.color) << e.code;
    EXPECT_EQ(e.style.style, e.code);
  }

  struct Font {
    int name;
    int height;
    int horizontal;
    COLORREF color;
    int italic;
    int backMode;
  };
  const Font fonts[] = {
      {KBN_NAME_ADMPT, -13, 1, 0, 0, 1},          {KBN_NAME_BLDL, -12, 0, 0, 0, 1},
      {KBN_NAME_CNTR_INDEX, -13, 1, 0x6080A4, 1, 2}, {KBN_NAME_CNTR, -12, 1, 0x6080A4, 1, 2},
      {KBN_NAME_CSTLINE, -12, 0, 0xFF0000, 0, 1}, {KBN_NAME_GCP, -10, 0, 0x808080, 0, 1},
      {KBN_NAME_SBAPT, -11, 1, 0, 0, 1},          {KBN_NAME_WA, -12, 1, 0xFF0000, 0, 1},
      {KBN_NAME_WL, -12, 0, 0xFF0000, 0, 1},      {KBN_NAME_RDEDG, -12, 0, 0, 0, 1},
  };
  // Only what differs from font to font is in the table; weight, background colour, vertical
  // position and face are the same for the fonts listed and are checked as constants.
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    const FontRecord& r = s.fonts[f.name];
    EXPECT_EQ(r.lf.lfHeight, f.height);
    EXPECT_EQ(r.horizontal, f.horizontal);
    EXPECT_EQ(r.color, f.color);
    EXPECT_EQ(r.lf.lfItalic, f.italic);
    EXPECT_EQ(r.backMode, f.backMode);
    EXPECT_EQ(r.lf.lfWeight, 400);
    EXPECT_EQ(r.backColor, 0xFFFFFFu);
    EXPECT_EQ(r.verticalPosition, 1);
    EXPECT_STREQ(r.lf.lfFaceName, "ＭＳ Ｐゴシック"_sj);
  }
  // The scale range closes the record: the lists end at 1776 + 13 * 12 = 1932, and 18 fonts of 84
  // bytes bring it to 3444. The switch is an integer there; the two limits are doubles at 3448 and
  // 3456.
  EXPECT_EQ(kbnbytes::GetI32(&b[3444]), 0);
  EXPECT_EQ(kbnbytes::GetF64(&b[3448]), 100000000.0);
  EXPECT_EQ(kbnbytes::GetF64(&b[3456]), 1.0);
}

// Fixes the place of the fields in a stored font: the LOGFONT fields come first, single bytes from
// 20 to 27, the face in the 32 bytes from 28, then integers from 60 to the end at 84.
TEST(KbnDisp, FontRecordBytesFieldByField) {
  FontRecord f;
  f.lf.lfHeight = -13;
  f.lf.lfWidth = 5;
  f.lf.lfWeight = 700;
  f.lf.lfItalic = 1;
  f.lf.lfCharSet = 128;
  f.lf.lfPitchAndFamily = 0x31;
  f.color = 0x6080A4;
  f.backColor = 0xFFFFFF;
  f.backMode = 2;
  f.horizontal = 1;
  f.verticalPosition = 2;
  std::uint8_t b[FontRecord::kByteSize];
  std::memset(b, 0xCD, sizeof b);
  f.ToBytes(b);
  EXPECT_EQ(kbnbytes::GetI32(b), -13);
  EXPECT_EQ(kbnbytes::GetI32(b + 4), 5);
  EXPECT_EQ(kbnbytes::GetI32(b + 16), 700);
  EXPECT_EQ(b[20], 1);
  EXPECT_EQ(b[23], 128);
  EXPECT_EQ(b[27], 0x31);
  // The face was not set above, so this is the default one. The + 1 takes in the closing zero,
  // which the 0xCD filling would not supply.
  EXPECT_EQ(std::memcmp(b + 28, "ＭＳ Ｐゴシック"_sj, std::strlen("ＭＳ Ｐゴシック"_sj) + 1), 0);
  // Nothing above sets this field, yet it must be written as 0 and not left as the filling.
  EXPECT_EQ(kbnbytes::GetI32(b + 60), 0);
  EXPECT_EQ(kbnbytes::GetI32(b + 64), 0x6080A4);
  EXPECT_EQ(kbnbytes::GetI32(b + 68), 0xFFFFFF);
  EXPECT_EQ(kbnbytes::GetI32(b + 72), 2);
  EXPECT_EQ(kbnbytes::GetI32(b + 76), 1);
  EXPECT_EQ(kbnbytes::GetI32(b + 80), 2);
  FontRecord back;
  back.FromBytes(b);
  EXPECT_EQ(back, f);

  // A face filling all 32 bytes is cut so that it stays a C string.
  std::memset(b + 28, 'A', 32);
  // The 32 bytes hold no zero, so the last one gives way to the terminator and 31 characters
  // remain.
  back.FromBytes(b);
  EXPECT_EQ(std::strlen(back.lf.lfFaceName), 31u);
}

TEST(KbnDisp, BytesRoundTripExactly) {
  const KbnDispSettings s = DispChanged();
  const auto b = DispBytes(s);
  const KbnDispSettings back = KbnDispSettings::FromBytes(b.data());
  EXPECT_EQ(back, s);
  // Both buffers start with the same filling, so equal bytes mean that each stored value survived
  // the way there and back.
  EXPECT_EQ(DispBytes(back), b);
  EXPECT_EQ(kbnbytes::GetI32(&b[3444]), 1);
  EXPECT_EQ(kbnbytes::GetF64(&b[3448]), 25000.0);
}

TEST(KbnDisp, SwitchOperationsTouchOnlyTheirGroup) {
  KbnDispSettings s;
  // A copy to compare with, since the name switches are about to be turned on together and must
  // leave the shapes alone.
  const auto shapes = s.shapes;
  SetAllKbnNamesOn(s);
  EXPECT_TRUE(AnyKbnNamesOn(s));
  EXPECT_EQ(s.shapes, shapes);
  SetAllKbnNamesOff(s);
  EXPECT_FALSE(AnyKbnNamesOn(s));
  // One name is turned on before the shapes are switched off and on, and the last check finds it
  // still on.
  s.names[KBN_NAME_WSTRL] = 1;
  SetAllKbnShapesOff(s);
  for (int v : s.shapes) EXPECT_EQ(v, 0);
  SetAllKbnShapesOn(s);
  for (int v : s.shapes) EXPECT_EQ(v, 1);
  EXPECT_TRUE(AnyKbnNamesOn(s));
}

TEST(KbnDisp, LineRoundTripsAndShortLines) {
  const KbnDispSettings changed = DispChanged();
  const std::string value = DispValue(changed);
  const std::vector<std::string> fields = DispSplit(value);
  // The 689 fields are 42 switches, 23 list counts, 3 fields for each of the 147 entries, 180 for
  // the 18 fonts and 3 for the scale range: 42 + 23 + 441 + 180 + 3.
  ASSERT_EQ(fields.size(), 689u);
  EXPECT_EQ(fields[686], "1");
  EXPECT_EQ(fields[687], "25000");
  EXPECT_EQ(fields[688], "500");

  KbnDispSettings defaults;
  defaults.scaleOn = 0;
  // What a line gives whose scale fields are missing or incomplete: all else as changed, the scale
  // range at its defaults.
  KbnDispSettings withoutScale = changed;
  withoutScale.scaleOn = defaults.scaleOn;
  withoutScale.scaleMax = defaults.scaleMax;
  withoutScale.scaleMin = defaults.scaleMin;

  struct Case {
    std::size_t fields;
    bool read;
    const KbnDispSettings* expected;
  };
  const Case cases[] = {
      {689, true, &changed},
      {688, true, &withoutScale},
      {686, true, &withoutScale},
      {685, false, nullptr},
  };
  // The scale fields count only when all three are there: with 688 fields the first two are
  // present and still not used. Below 686 the line is refused, and the settings stay exactly as
  // they were, the switch set below included.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    KbnDispSettings s;
    s.names[KBN_NAME_BLDA] = 1;  // a line that is not read leaves this
    const KbnDispSettings before = s;
    const std::string text = DispJoin(std::vector<std::string>(fields.begin(), fields.begin() + c.fields));
    EXPECT_EQ(ParseKbnDispFields(text, s), c.read);
    EXPECT_EQ(s, c.read ? *c.expected : before);
  }

  // Through the set.
  Kbn set(3);
  ParseKbnDispLine(set, value);
  EXPECT_EQ(set.GetDispSettings(), changed);
  // A refused line leaves the set with the settings of the line before it, not with the defaults.
  ParseKbnDispLine(set, DispJoin(std::vector<std::string>(fields.begin(), fields.begin() + 685)));
  EXPECT_EQ(set.GetDispSettings(), changed);
}

TEST(KbnDisp, ListCountsBeyondTheListOrTheLine) {
  const KbnDispSettings changed = DispChanged();
  std::vector<std::string> fields = DispSplit(DispValue(changed));
  // The SBBdry list (one entry) is given two: the extra entry is read past, the rest stays aligned.
  std::size_t at = 42;
  // The first 42 fields are switches. After them each list takes one field for its count and three
  // for each entry, so a list of 8 entries takes 25.
  for (int l = 0; l < KBN_LIST_SBBDRY; ++l) at += 1 + 3 * changed.List(l).size();
  ASSERT_EQ(fields[at], "1");
  fields[at] = "2";
  // The list's count and its one real entry take four fields, so the extra entry goes in behind
  // them. Its values must not show up anywhere in s.
  fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(at) + 4, {"0", "255", "9"});
  KbnDispSettings s;
  ASSERT_TRUE(ParseKbnDispFields(DispJoin(fields), s));
  EXPECT_EQ(s, changed);

  // A count that runs past the end of the line keeps what was there.
  fields[at] = "400";
  KbnDispSettings t;
  t.names[KBN_NAME_BLDA] = 1;
  const KbnDispSettings before = t;
  EXPECT_FALSE(ParseKbnDispFields(DispJoin(fields), t));
  EXPECT_EQ(t, before);
  fields[at] = "-1";
  EXPECT_FALSE(ParseKbnDispFields(DispJoin(fields), t));
  EXPECT_EQ(t, before);
  // A count that takes exactly the rest of the line leaves no count for the next list.
  fields[at] = std::to_string((fields.size() - at - 1) / 3);
  fields.resize(at + 1 + 3 * ((fields.size() - at - 1) / 3));
  // The line still has the 686 fields a readable line needs, so the refusal below is due to the
  // count and not to the length.
  ASSERT_GE(fields.size(), 686u);
  EXPECT_FALSE(ParseKbnDispFields(DispJoin(fields), t));
  EXPECT_EQ(t, before);
  // One entry more than the rest of the line holds is refused before any of it is read.
  fields[at] = std::to_string((fields.size() - at - 1) / 3 + 1);
  EXPECT_FALSE(ParseKbnDispFields(DispJoin(fields), t));
  EXPECT_EQ(t, before);

  // A count below the list leaves the later entries at their defaults.
  fields = DispSplit(DispValue(changed));
  std::size_t wl = 42;
  for (int l = 0; l < KBN_LIST_WSTRL; ++l) wl += 1 + 3 * changed.List(l).size();
  // The list has 13 entries. The count becomes 12, and the three fields of the last entry go: 1
  // for the count and 12 * 3 = 36 fields are skipped to reach them.
  fields[wl] = "12";
  fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(wl) + 1 + 36, fields.begin() + static_cast<std::ptrdiff_t>(wl) + 1 + 39);
  // 689 less the three removed, just the number below which a line is refused.
  ASSERT_EQ(fields.size(), 686u);
  KbnDispSettings u;
  ASSERT_TRUE(ParseKbnDispFields(DispJoin(fields), u));
  EXPECT_EQ(u.wStrL[12], KbnDispSettings().wStrL[12]);
  // The fonts come after the lists, so their equality shows that the reader went on at the right
  // field after the shorter list.
  EXPECT_EQ(u.fonts, changed.fonts);
}
