/*
 * Checks the reading and writing of CSV text held in CP932. The reading side walks a writable line
 * with a cursor: the first call passes the line, later calls pass null to go on, and null comes
 * back at the end. CsvFields and TokenFields wrap that loop so that the tables can compare whole
 * lists of fields. The writing side goes to an in-memory stream, where both the bytes and the
 * returned count are compared, and one test feeds the written line back to the reader to show that
 * the two sides agree.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "util/text/Csv.h"

namespace {

// Takes the line by value because the tokenizer needs a writable buffer. The tokens are pointers,
// so emplace_back copies each one into a string that outlives the buffer.
std::vector<std::string> CsvFields(std::string line) {
  std::vector<std::string> fields;
  CsvCursor cursor;
  for (char* f = NextCsvToken(cursor, line.data()); f; f = NextCsvToken(cursor, nullptr)) fields.emplace_back(f);
  return fields;
}

// The same loop for NextToken, which needs the separator again on every call.
std::vector<std::string> TokenFields(std::string line, char separator) {
  std::vector<std::string> fields;
  CsvCursor cursor;
  for (char* f = NextToken(cursor, line.data(), separator); f; f = NextToken(cursor, nullptr, separator))
    fields.emplace_back(f);
  return fields;
}

using Fields = std::vector<std::string>;


}  // namespace

TEST(Csv, NextCsvTokenSplitsFields) {
  struct Case {
    const char* name;
    std::string line;
    Fields fields;
  };
  // A field needs something after its comma to exist: "a,b," stops after two fields, while in
  // "a,b,\n" the LF ends an empty third one. Likewise "" gives no field and "\n" gives one empty
  // field. A quote is special just at the start of a field, so a"b stays as it is, and text after
  // a closing quote is joined on, "ab"cd becoming abcd.
  const Case cases[] = {
      {"empty middle field", "a,,b", {"a", "", "b"}},
      {"trailing comma gives no field", "a,b,", {"a", "b"}},
      {"trailing comma and LF give an empty field", "a,b,\n", {"a", "b", ""}},
      {"CR before LF stays", "a,b\r\n", {"a", "b\r"}},
      {"doubled quotes", "\"x,\"\"y\"\"\"", {"x,\"y\""}},
      {"quoted then bare", "\"ab\"cd,ef", {"abcd", "ef"}},
      {"empty quoted field", "\"\",x", {"", "x"}},
      {"quoted line end", "\"a\r\nb\",c\n", {"a\r\nb", "c"}},
      {"quote inside a bare field is kept", "a\"b,c", {"a\"b", "c"}},
      {"unterminated quote", "\"abc", {"abc"}},
      {"unterminated quote before the line's LF", "a,\"b\r\nc\n", {"a", "b\r\nc"}},
      {"two-byte text", "\"地図\",表"_sj, {"地図"_sj, "表"_sj}},
      {"trail byte 0x5C or a quote-like trail", "\"\x95\x5c\x83\x5c\",x", {"\x95\x5c\x83\x5c", "x"}},
      // A lone lead byte never takes the closing quote, comma or line end after it.
      {"lone lead byte before the closing quote", "\"ab\x82\",c,d", {"ab\x82", "c", "d"}},
      {"lone lead byte before a doubled quote", "\"\x82\"\"x\",y", {"\x82\"x", "y"}},
      {"lone lead byte before LF in quotes", "\"a\x82\n\",z", {"a\x82\n", "z"}},
      {"empty line", "", {}},
      {"only LF", "\n", {""}},
  };
  // A CP932 trail byte lies in 0x40-0x7E or 0x80-0xFC. So 0x5C can be the second half of a
  // character, but a quote (0x22), a comma (0x2C) or an LF (0x0A) cannot, and after a lone 0x82
  // they keep their own meaning.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvFields(c.line), c.fields);
  }
}

TEST(Csv, NextTokenSplitsAtItsSeparator) {
  struct Case {
    const char* name;
    std::string line;
    char separator;
    Fields fields;
  };
  // A closing quote ends the field here, and a separator right after it is consumed with it.
  // "a""b",c is therefore read as "a", then "b" with its comma, then c, where NextCsvToken would
  // have joined a"b into one field.
  const Case cases[] = {
      {"tabs", "a\tb\tc", '\t', {"a", "b", "c"}},
      {"LF ends a field", "a b\n", ' ', {"a", "b"}},
      {"empty field", "a,,b", ',', {"a", "", "b"}},
      {"quoted field keeps the separator", "\"x\ty\"\tz", '\t', {"x\ty", "z"}},
      // No doubling: the next quote closes, and the byte after it starts the next field.
      {"quote closed early", "\"ab\"cd", ',', {"ab", "cd"}},
      {"doubled quote is not special", "\"a\"\"b\",c", ',', {"a", "b", "c"}},
      {"unterminated quote", "\"open,x", ',', {"open,x"}},
      {"quoted last field", "a,\"b\"", ',', {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TokenFields(c.line, c.separator), c.fields);
  }
}

TEST(Csv, SplitCsvLineLeavesTheScanForTheNextCall) {
  std::string line = "a,b,c,d";
  CsvCursor cursor;
  char* fields[2] = {};
  // Four fields are offered to two slots. The split must stop after the second without consuming
  // the third, so that a plain NextCsvToken with null picks up at c.
  ASSERT_EQ(SplitCsvLine(cursor, line.data(), 2, fields), 2);
  EXPECT_STREQ(fields[0], "a");
  EXPECT_STREQ(fields[1], "b");
  char* third = NextCsvToken(cursor, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_STREQ(third, "c");

  std::string shortLine = "\"x,y\",z";
  char* many[5] = {};
  // The cursor still has d unread from the old line; passing a new line starts it afresh. The
  // return value is the number of fields found, 2, and not the 5 slots offered.
  ASSERT_EQ(SplitCsvLine(cursor, shortLine.data(), 5, many), 2);
  EXPECT_STREQ(many[0], "x,y");
  EXPECT_STREQ(many[1], "z");
}

TEST(Csv, SplitCsvToStringsAppends) {
  std::vector<std::string> list = {"first"};
  const char* text = "a,\"b,c\",";
  // The result is the size of the whole list and not the number of fields added: one string was
  // there and two are appended, giving 3.
  EXPECT_EQ(SplitCsvToStrings(text, list), 3u);
  EXPECT_EQ(list, (Fields{"first", "a", "b,c"}));
  // The source is const and must read the same afterwards, although the tokenizer itself works on
  // a writable line.
  EXPECT_STREQ(text, "a,\"b,c\",");
  // A null text appends nothing and returns the size as it stands.
  EXPECT_EQ(SplitCsvToStrings(nullptr, list), 3u);

  // A scan in progress on another cursor is not disturbed.
  std::string line = "p,q";
  CsvCursor cursor;
  EXPECT_STREQ(NextCsvToken(cursor, line.data()), "p");
  SplitCsvToStrings("x,y", list);
  EXPECT_STREQ(NextCsvToken(cursor, nullptr), "q");
}

TEST(Csv, WritersQuoteWhereNeeded) {
  enum Writer { kField, kComma, kOrEmpty };
  struct Case {
    Writer writer;
    const char* text;
    std::string output;
  };
  // A leading or trailing blank, a comma, a quote, CR or LF brings on the quotes, and inner quotes
  // are doubled. Empty and null texts are alike: WriteCsvField writes no bytes, the comma form
  // just the comma, and the OrEmpty form a pair of quotes.
  const Case cases[] = {
      {kField, "abc", "abc"},
      {kField, " lead", "\" lead\""},
      {kField, "trail ", "\"trail \""},
      {kField, " ", "\" \""},
      {kField, "a,b", "\"a,b\""},
      {kField, "say \"hi\"", "\"say \"\"hi\"\"\""},
      {kField, "a\r\nb", "\"a\r\nb\""},
      {kField, "a\rb", "\"a\rb\""},
      {kField, "地図"_sj, "地図"_sj},
      {kField, "", ""},
      {kField, nullptr, ""},
      {kComma, "abc", "abc,"},
      {kComma, "a,b", "\"a,b\","},
      {kComma, "", ","},
      {kComma, nullptr, ","},
      {kOrEmpty, "abc", "abc"},
      {kOrEmpty, "x\"", "\"x\"\"\""},
      {kOrEmpty, "", "\"\""},
      {kOrEmpty, nullptr, "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.writer << " [" << (c.text ? c.text : "null") << "]");
    vntest::MemoryStream out;
    // The returned count is in bytes and includes added quotes and the comma: a,b through the
    // comma form is 3 bytes of text, 2 quotes and 1 comma, so 6.
    int written = c.writer == kField   ? WriteCsvField(out.File(), c.text)
                  : c.writer == kComma ? WriteCsvFieldComma(out.File(), c.text)
                                       : WriteCsvFieldOrEmpty(out.File(), c.text);
    EXPECT_EQ(out.Text(), c.output);
    EXPECT_EQ(written, static_cast<int>(c.output.size()));
  }
}

TEST(Csv, WrittenFieldsReadBack) {
  // The fields include those that need quoting to survive: outer blanks, commas, quotes and a line
  // break. The empty one sits in the middle, where the comma after it makes the reader return it.
  const Fields fields = {"plain", " lead", "", "a,b", "\"quoted\"", "two\r\nlines", "x\"y", "地図"_sj, "end "};
  vntest::MemoryStream out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    ASSERT_GE(i + 1 < fields.size() ? WriteCsvFieldComma(out.File(), fields[i].c_str())
                                    : WriteCsvField(out.File(), fields[i].c_str()),
              0);
  }
  EXPECT_EQ(CsvFields(out.Text()), fields);
}

TEST(Csv, WriteErrorsAreReported) {
  // On Linux, writes to /dev/full fail with "no space left", which gives a stream that opens
  // normally and then refuses data.
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without buffering the failure appears in the call that writes. With a buffer these few bytes
  // would be accepted and the error would come at fclose. setvbuf has to come before any other
  // operation on the stream.
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(WriteCsvField(full, "abc"), -1);
  EXPECT_EQ(WriteCsvField(full, "a,b"), -1);
  EXPECT_EQ(WriteCsvFieldComma(full, "abc"), -1);
  // An empty field still has its comma to write here, and its two quotes in the OrEmpty form, so
  // both calls fail where WriteCsvField has nothing to send.
  EXPECT_EQ(WriteCsvFieldComma(full, ""), -1);
  EXPECT_EQ(WriteCsvFieldOrEmpty(full, ""), -1);
  EXPECT_EQ(WriteCsvFieldOrEmpty(full, "abc"), -1);
  EXPECT_EQ(WriteCsvField(full, ""), 0);  // nothing to write
  std::fclose(full);
}
