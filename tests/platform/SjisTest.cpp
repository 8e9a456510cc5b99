#include <gtest/gtest.h>

#include "platform/QtText.h"
#include "platform/Sjis.h"

TEST(Sjis, RoundTripsJapaneseAndMapsMissingCharacters) {
  struct Case {
    const char* utf8;
    std::string sjis;
  };
  const Case cases[] = {
      {"ABC", "ABC"},
      {"日本", "\x93\xfa\x96\x7b"},
      {"表", "\x95\x5c"},  // trail byte 0x5C
      {"ｱ", "\xb1"},       // half-width katakana
      {"～", "\x81\x60"},  // CP932's wave dash mapping, not Shift_JIS's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vn::Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(vn::SjisToUtf8(c.sjis), c.utf8) << c.utf8;
  }
  // A character CP932 lacks becomes "?" and the rest survives.
  EXPECT_EQ(vn::Utf8ToSjis("a\xF0\x9F\x98\x80" "b"), "a?b");
  // An unassigned pair is one character, one "?"; a lone lead byte is one too and keeps the byte after it.
  EXPECT_EQ(vn::SjisToUtf8("a\x85\x40" "b"), "a?b");
  EXPECT_EQ(vn::SjisToUtf8("a\x82\"b"), "a?\"b");
  std::string out = "junk";
  EXPECT_FALSE(vn::SjisToUtf8("", out));
  EXPECT_TRUE(out.empty());
}

TEST(Sjis, LiteralIsInternedOnce) {
  const char* a = "座標"_sj;
  const char* b = "座標"_sj;
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "\x8d\xc0\x95\x57");
  EXPECT_EQ(vn::ToQString(a), QString::fromUtf8("座標"));
  EXPECT_EQ(vn::FromQString(QString::fromUtf8("座標")), std::string(a));
}

TEST(Sjis, Utf16Conversions) {
  std::u16string w;
  ASSERT_TRUE(vn::SjisToUtf16("\x93\xfa" "A", w));
  EXPECT_EQ(w, u"日A");
  std::string s;
  ASSERT_TRUE(vn::Utf16ToSjis(u"日A", s));
  EXPECT_EQ(s, "\x93\xfa" "A");
}

TEST(Sjis, LeadBytes) {
  EXPECT_FALSE(vn::IsLeadByte(0x80));
  EXPECT_TRUE(vn::IsLeadByte(0x81));
  EXPECT_TRUE(vn::IsLeadByte(0x9F));
  EXPECT_FALSE(vn::IsLeadByte(0xA0));
  EXPECT_FALSE(vn::IsLeadByte(0xDF));
  EXPECT_TRUE(vn::IsLeadByte(0xE0));
  EXPECT_TRUE(vn::IsLeadByte(0xFC));
  EXPECT_FALSE(vn::IsLeadByte(0xFD));
  for (unsigned char c : {'"', ',', '\r', '\n', '\0', '\x3F', '\x7F', '\xFD'}) EXPECT_FALSE(vn::IsTrailByte(c)) << int(c);
  for (unsigned char c : {'\x40', '\x5C', '\x7E', '\x80', '\xA0', '\xFC'}) EXPECT_TRUE(vn::IsTrailByte(c)) << int(c);
}
