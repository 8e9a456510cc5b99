/*
 * Runs tables of inputs and expected results against text helpers that mostly work on Shift_JIS
 * bytes: cutting, trimming, number parsing, fixed-width fields, kana conversion, and escaping for
 * XML and JSON. A recurring concern is that the second byte of a two-byte character can equal an
 * ASCII character such as the backslash, so a helper has to walk the text by character, not by
 * byte. Output buffers are filled with junk beforehand, so a missing terminator or an append in
 * place of a replacement shows up. Null, empty and overlong inputs have their own cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "util/text/TextUtil.h"

namespace {

using vntest::Sj;

// Shift_JIS bytes would be unreadable in the UTF-8 test output, so failure messages show them as
// hexadecimal.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  // The unsigned type matters: as a negative char, 0x82 would be widened to FFFFFF82 and no longer
  // fit the buffer of two digits, a blank and the terminator.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}


}  // namespace

TEST(TextUtil, CopyTruncatedMbcsDropsCutCharacters) {
  struct Case {
    std::string src;
    int n;
    std::string expected;
  };
  // n counts bytes without the terminator. "あい" has 4, so n = 3 would cut い in half, and the whole
  // character is dropped instead.
  const Case cases[] = {
      {Sj("あい"), 3, Sj("あ")},
      {Sj("あい"), 4, Sj("あい")},
      {Sj("アイ"), 3, Sj("ア")},
      {"a" + Sj("あ"), 2, "a"},
      {Sj("あ"), 1, ""},
      // ぁ's trail byte 0x9F lies in the lead range; the cut あ after it must still go.
      {Sj("ぁあ"), 3, Sj("ぁ")},
      {"abc", 10, "abc"},
      {"abcdef", 4, "abcd"},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    // One byte more than n for the terminator. The x filling makes sure that the terminator found
    // is one the call wrote.
    std::vector<char> dest(static_cast<std::size_t>(c.n) + 1, 'x');
    EXPECT_EQ(CopyTruncatedMbcs(dest.data(), c.src.c_str(), c.n), dest.data());
    EXPECT_EQ(std::string(dest.data()), c.expected) << Hex(c.src) << " n=" << c.n;
  }
}

TEST(TextUtil, TrimBlanks) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The two ends follow different rules: blanks and tabs go at both, CR and LF only at the end.
  const Case cases[] = {
      {" \t ab c \r\n\t", "ab c"},
      {"   ", ""},
      {"", ""},
      {"\n x ", "\n x"},  // a leading line end stays
      {"abc", "abc"},
  };
  for (const Case& c : cases) {
    // The text is trimmed in place, so each case needs a writable copy.
    std::string buf = c.text;
    EXPECT_STREQ(TrimBlanks(buf.data()), c.expected) << c.text;
  }
  EXPECT_EQ(TrimBlanks(nullptr), nullptr);
}

TEST(TextUtil, IsNumericText) {
  struct Case {
    const char* text;
    int expected;
  };
  // Three answers: 1 for a number, 0 for other text, -1 for nothing but white space, an empty text
  // or null. Up to 16 digits count as a number; the sign is not one of them, so "-" with 16 digits
  // still passes.
  const Case cases[] = {
      {" -1,234.5 \r\n", 1},
      {"-", 0},
      {" - ", 0},
      {"12345678901234567", 0},
      {"1234567890123456", 1},
      {"-1234567890123456", 1},
      {"   ", -1},
      {"\t\r\n", -1},
      {"", -1},
      {nullptr, -1},
      {"12a", 0},
      {"1 2", 0},
      {"--1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNumericText(c.text), c.expected) << (c.text ? c.text : "(null)");
}

// ParseDecimal gives strtod's value bit for bit and stops where strtod stops: numbers as files hold them,
// numbers of many digits, tiny and huge ones, and text that is only partly a number.
TEST(TextUtil, ParseDecimalIsStrtod) {
  std::vector<std::string> texts = {"0", "-0", "+5", "+-5", "-", ".", "5.", ".5", "-.5e1", "1e", "1e+", "1e-3x",
                                    "1.5,2", " 1.39700000000000E+02", "-1.77007897071139E+02", "0.1", "3.14159",
                                    "123456789012345678901234567890", "0.000000000000000000000000001",
                                    "9007199254740993", "9007199254740992", "1e22", "1e23", "4.9e-324", "2e-324",
                                    "1E400", "-1e309", "1E-400", "0e99999", "00000.00001", "1-2", "E5", "1.2.3",
                                    "999999999999999e22", "999999999999999e-22", "1.23456789012345e-8",
                                    "123456789012345.6", "0.0000000000000000000001234", "1e-22", "1e-23",
                                    "-0.0e5", ".e5", "5.", "1e+", "1e1000000", "12e-00000000000000000003",
                                    "1.00000000000000E+100", "1.00000000000000E+09,", "1.00000000000000e-05",
                                    "9.99999999999999E+36", "9.99999999999999E-09", "0.00000000000000E+00",
                                    "1.0000000000000xE+00", "1.00000000000000E+0", "-1.39700000000000E+02 "};
  // A fixed seed gives the same texts on every run, so a failure can be repeated. It must not be
  // 0, because the shifts and XORs below would then give 0 for ever.
  std::uint64_t state = 2463534242ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const char alphabet[] = "0123456789.eE+-";
  for (int i = 0; i < 100000; ++i) {
    std::string t;
    // At least one character, so t[0] can be read in the loop below. The alphabet holds only
    // characters that occur in decimal numbers, which makes many texts nearly valid; its
    // terminator is left out of the choice.
    const int n = 1 + static_cast<int>(next() % 24);
    for (int k = 0; k < n; ++k) t += alphabet[next() % (sizeof alphabet - 1)];
    texts.push_back(t);
    char e21[32];
    // Values from -180 to just under 180, scaled by a power of ten from -30 to 29, in the form
    // with 14 decimals and an exponent. That gives at most 21 characters, as in
    // "-1.39700000000000E+02".
    std::snprintf(e21, sizeof e21, "%.14E", (static_cast<double>(next() % 36000000000ull) / 1e8 - 180.0) *
                                                std::pow(10.0, static_cast<int>(next() % 60) - 30));
    texts.push_back(e21);
  }
  for (const std::string& t : texts) {
    if (t[0] == ' ') continue;  // strtod skips leading blanks, ParseDecimal does not
    char* strtodStop = nullptr;
    const double expected = std::strtod(t.c_str(), &strtodStop);
    // A value no failed parse should leave behind: where strtod finds no number it gives 0, so
    // ParseDecimal has to store that 0 itself.
    double value = 42.0;
    const char* stop = nullptr;
    const bool finite = ParseDecimal(t.data(), t.data() + t.size(), value, stop);
    // Both must consume the same number of characters. For text without a number that is none,
    // with stop at the start.
    ASSERT_EQ(stop - t.data(), strtodStop - t.c_str()) << t;
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << t << " " << value << " " << expected;
    // The return value tells whether the result is finite: 1E400 gives false along with an
    // infinity, while 1E-400 underflows to 0 and gives true.
    ASSERT_EQ(finite, std::isfinite(expected)) << t;
  }
}

TEST(TextUtil, ParseNumberText) {
  struct Case {
    const char* text;
    double expected;
  };
  // The longest text still accepted has 31 characters. With 32 the result is the same 1e-12 that
  // stands for "no number", so callers cannot tell the two apart.
  const std::string digits31 = "1" + std::string(30, '0');
  const std::string digits32 = "1" + std::string(31, '0');
  const Case cases[] = {
      {" 1,234.5", 1234.5},
      {"\t-3", -3.0},
      {"12abc", 12.0},
      {"", 1e-12},
      {"   ", 1e-12},
      {",,,", 1e-12},
      {nullptr, 1e-12},
      {digits31.c_str(), 1e30},
      {digits32.c_str(), 1e-12},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ParseNumberText(c.text), c.expected) << (c.text ? c.text : "(null)");
  }
}

TEST(TextUtil, FormatThousands) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Grouping starts from the decimal point and leaves the sign and the decimals alone: "-123" gets
  // no comma, and ".5678" stays as it is.
  const Case cases[] = {
      {"-1234567.891", "-1,234,567.891"},
      {"123", "123"},
      {"-123", "-123"},
      {"1234", "1,234"},
      {"123456", "123,456"},
      {"1234.5678", "1,234.5678"},
      {"0.5", "0.5"},
      {"abc 12345", "12,345"},  // what stands before a blank is dropped
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.text), c.expected) << (c.text ? c.text : "(null)");
  // Grouped in full, 200 digits would need 66 commas and 266 characters. The result stops at 111,
  // so overlong input is cut.
  EXPECT_EQ(FormatThousands(std::string(200, '9').c_str()).size(), 111u);
}

TEST(TextUtil, ParseIntAndHexFields) {
  struct IntCase {
    const char* bytes;
    int n;
    int expected;
  };
  // Text before the first digit is skipped, and the first other character after the digits ends
  // the number: "ab 7 8" gives 7. A minus counts even with a blank behind it. A length of 0 or
  // less gives 0.
  const IntCase ints[] = {
      {"  -12", 5, -12},
      {"12-34", 5, 12},
      {"00042", 5, 42},
      {"12345", 3, 123},
      {"- 3", 3, -3},
      {"ab 7 8", 6, 7},
      {"123", 0, 0},
      {"123", -1, 0},
  };
  for (const IntCase& c : ints) EXPECT_EQ(ParseIntField(c.bytes, c.n), c.expected) << c.bytes << " n=" << c.n;

  struct HexCase {
    const char* bytes;
    int n;
    unsigned expected;
  };
  // Eight digits fill all 32 bits, which is why the result is unsigned.
  const HexCase hexes[] = {
      {"  1aF", 5, 0x1AFu},
      {"ff g1", 5, 0xFFu},
      {"00FF", 4, 0xFFu},
      {"FFFFFFFF", 8, 0xFFFFFFFFu},
      {"zz", 2, 0u},
      {"12", 0, 0u},
  };
  for (const HexCase& c : hexes) EXPECT_EQ(ParseHexField(c.bytes, c.n), c.expected) << c.bytes;
}

TEST(TextUtil, ParseDoubleField) {
  EXPECT_DOUBLE_EQ(ParseDoubleField(" 35.125xx", 7), 35.125);
  // The field ends after three bytes, so the exponent behind it must not be read, although the
  // text goes on.
  EXPECT_DOUBLE_EQ(ParseDoubleField("1.5e3", 3), 1.5);
  EXPECT_DOUBLE_EQ(ParseDoubleField("1.5", 0), 0.0);
  // Only the first 1,023 bytes are read.
  std::string longField = std::string(1023, '0') + "7";
  EXPECT_DOUBLE_EQ(ParseDoubleField(longField.c_str(), static_cast<int>(longField.size())), 0.0);
}

TEST(TextUtil, CopyFieldTrimmed) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // The full-width blank is the byte pair 0x81 0x40. Trailing blanks of both widths are removed,
  // also when mixed, while blanks inside the text stay.
  const Case cases[] = {
      {Sj("ABC　　"), "ABC"},
      {Sj("地名 　 　"), Sj("地名")},
      {Sj("　　"), ""},
      {"A B  ", "A B"},
      // ａ (0x82 0x81) followed by "@" ends in the bytes 0x81 0x40 but holds no full-width blank.
      {Sj("ａ") + "@", Sj("ａ") + "@"},
  };
  for (const Case& c : cases) {
    std::vector<char> dest(c.bytes.size() + 1, 'x');
    CopyFieldTrimmed(dest.data(), c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(std::string(dest.data()), c.expected) << Hex(c.bytes);
  }
  // Room for the three bytes of the field and the terminator. The source is not terminated after
  // the field, so the length alone has to end the copy.
  char dest[4];
  EXPECT_STREQ(CopyFieldTrimmed(dest, "ABCDE", 3), "ABC");
}

TEST(TextUtil, LineEndEscapes) {
  struct Case {
    std::string input;
    std::string output;
  };
  const Case toEscape[] = {
      {"a\r\nb", "a\\nb"},
      {"\r\n\r\n", "\\n\\n"},
      {"a\rb\n", "a\rb\n"},  // lone CR and LF stay
      {"", ""},
  };
  // Starts with other content to show that each call replaces the string, also for empty and null
  // input.
  std::string out = "junk";
  for (const Case& c : toEscape) {
    CrLfToEscape(c.input.c_str(), out);
    EXPECT_EQ(out, c.output) << c.input;
  }
  CrLfToEscape(nullptr, out);
  EXPECT_EQ(out, "");

  const std::string hyo = Sj("表");  // 0x95 0x5C
  // The cases below depend on this second byte being a backslash, so it is confirmed first.
  ASSERT_EQ(hyo, "\x95\x5C");
  // In the second case only the backslash next to the n belongs to the escape; the one before it
  // stays, as does a backslash at the very end. There is thus no way to write a literal backslash
  // followed by n.
  const Case fromEscape[] = {
      {"a\\nb", "a\r\nb"},
      {"\\\\n", "\\\r\n"},
      {hyo + "n", hyo + "n"},  // trail byte 0x5C then "n" is no line end
      {hyo + "\\n", hyo + "\r\n"},
      {"a\\", "a\\"},
  };
  for (const Case& c : fromEscape) {
    EscapeToCrLf(c.input.c_str(), out);
    EXPECT_EQ(out, c.output) << Hex(c.input);
  }
  EscapeToCrLf(nullptr, out);
  EXPECT_EQ(out, "");

  // A text with a trail byte 0x5C survives the round trip.
  const std::string multiLine = Sj("表示\r\n予定表") + "n";
  std::string escaped;
  CrLfToEscape(multiLine.c_str(), escaped);
  EscapeToCrLf(escaped.c_str(), out);
  EXPECT_EQ(out, multiLine);
}

TEST(TextUtil, ToHalfWidthKana) {
  struct Case {
    std::string src;
    std::string expected;
  };
  // Voiced kana become two bytes, the base and its mark: ガ gives 0xB6 0xDE. Hiragana end up as the
  // same half-width katakana. Characters without a half-width form, such as ヮ and the kanji, keep
  // their two bytes.
  const Case cases[] = {
      {Sj("ガパア"), "\xB6\xDE\xCA\xDF\xB1"},
      {Sj("がぱあ"), "\xB6\xDE\xCA\xDF\xB1"},
      {Sj("ヴゾドボポ"), "\xB3\xDE\xBF\xDE\xC4\xDE\xCE\xDE\xCE\xDF"},
      {Sj("ミムンヲッャ"), "\xD0\xD1\xDD\xA6\xAF\xAC"},
      {Sj("みむんを"), "\xD0\xD1\xDD\xA6"},
      {Sj("ヮヵヶゎ漢字"), Sj("ヮヵヶゎ漢字")},
      {Sj("Ａｚ０９　＼～"), "Az09 \\~"},
      {Sj("。「」、・ー゛゜"), "\xA1\xA2\xA3\xA4\xA5\xB0\xDE\xDF"},
      {Sj("ア") + "x", "\xB1x"},                    // a final single byte is copied
      {Sj("ア") + "\x83", "\xB1\x83"},              // so is a lone lead byte at the end
      {"a" + Sj("ａア"), "aa\xB1"},                 // a one-byte character does not shift the pairs
      {"", ""},
  };
  for (const Case& c : cases) {
    // A two-byte character turns into at most two bytes, so the result is never longer than the
    // source, and its size plus the terminator is enough.
    std::vector<char> dest(c.src.size() + 1, 'x');
    EXPECT_EQ(ToHalfWidthKana(dest.data(), c.src.c_str()), dest.data());
    EXPECT_EQ(std::string(dest.data()), c.expected) << Hex(c.src);
  }
}

TEST(TextUtil, EncodingWrappers) {
  char16_t wide[8];
  // The count includes the terminator: three characters make 4. With room for only 3 the call
  // answers 0, as it does for null, while an empty text gives 1.
  EXPECT_EQ(AnsiToWide(Sj("日本A").c_str(), wide, 8), 4);
  EXPECT_EQ(std::u16string(wide), u"日本A");
  EXPECT_EQ(AnsiToWide(Sj("日本A").c_str(), wide, 3), 0);
  EXPECT_EQ(AnsiToWide("", wide, 8), 1);
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(AnsiToWide(nullptr, wide, 8), 0);

  std::string out = "junk";
  EXPECT_TRUE(SjisToUtf8(Sj("日本").c_str(), out));
  EXPECT_EQ(out, "日本");
  EXPECT_TRUE(Utf8ToSjis("日本\xF0\x9F\x98\x80", out));
  EXPECT_EQ(out, Sj("日本") + "?");
  // The cast gives both list elements the same type; without it the list's type could not be
  // deduced. For null and for an empty text the answer is false, and the output is cleared all the
  // same.
  for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
    out = "junk";
    EXPECT_FALSE(SjisToUtf8(empty, out));
    EXPECT_EQ(out, "");
    out = "junk";
    EXPECT_FALSE(Utf8ToSjis(empty, out));
    EXPECT_EQ(out, "");
  }
}

TEST(TextUtil, EscapeXml) {
  EXPECT_EQ(EscapeXml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
  EXPECT_EQ(EscapeXml(Sj("表<").c_str()), Sj("表") + "&lt;");
  EXPECT_EQ(EscapeXml(nullptr), "");
  // Long texts are escaped whole.
  EXPECT_EQ(EscapeXml(std::string(3000, '&').c_str()).size(), 15000u);
}

TEST(TextUtil, EscapeJsonText) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {Sj("表"), Sj("表")},  // trail byte 0x5C gets no second backslash
      {Sj("表") + "\\", Sj("表") + "\\\\"},
      {"a\"b", "a\\\"b"},
      {"a/b\\c", "a\\/b\\\\c"},
      {"\t\n\r", "\\t\\n\\r"},
      {"\x01\x1b", "\\u0001\\u001b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeJsonText(c.text.c_str()), c.expected) << Hex(c.text);
  std::string longText(5000, '"');
  EXPECT_EQ(EscapeJsonText(longText.c_str()).size(), 10000u);
}

TEST(TextUtil, WriteJsonStringAndKey) {
  struct Case {
    const char* text;
    std::string written;
  };
  const std::string name = Sj("表/名");
  // Null is written as the bare word null, an empty text as two quotes. The input is Shift_JIS but
  // the output UTF-8, and the 0x5C inside 表 must not leave an extra backslash behind.
  const Case cases[] = {
      {nullptr, "null"},
      {"", "\"\""},
      {name.c_str(), "\"表\\/名\""},
      {"a\"b", "\"a\\\"b\""},
  };
  for (const Case& c : cases) {
    vntest::MemoryStream stream;
    // The result is the number of bytes written, quotes included, counted in UTF-8 and not in the
    // bytes of the input.
    EXPECT_EQ(WriteJsonString(stream.File(), c.text), static_cast<int>(c.written.size()));
    EXPECT_EQ(stream.Text(), c.written);
  }
  vntest::MemoryStream stream;
  const std::string key = "\"名前\":";
  // The colon belongs to the key, so the caller writes the value directly after it.
  EXPECT_EQ(WriteJsonKey(stream.File(), Sj("名前").c_str()), static_cast<int>(key.size()));
  EXPECT_EQ(stream.Text(), key);
}

TEST(TextUtil, WriteJsonReportsWriteErrors) {
  vntest::TempDir dir;
  std::string path = dir.Write("a.json", "");
  // Opened for reading only, so that any write to it fails. Failures are reported as a negative
  // number, which cannot be confused with a byte count; a null stream is reported the same way.
  FILE* readOnly = std::fopen(path.c_str(), "r");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_LT(WriteJsonString(readOnly, "abc"), 0);
  EXPECT_LT(WriteJsonString(readOnly, nullptr), 0);
  EXPECT_LT(WriteJsonKey(readOnly, "abc"), 0);
  std::fclose(readOnly);
  EXPECT_LT(WriteJsonString(nullptr, "abc"), 0);
}
