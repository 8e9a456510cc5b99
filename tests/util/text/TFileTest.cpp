/*
 * Checks a text file reader that loads a file on Open and then serves it from a position that can
 * be moved. Opening applies text-mode rules, so sizes and positions count bytes after CR LF has
 * become LF. On top of that the tests cover reading by line, counting and reading CSV records
 * whose quoted fields span lines, and converting UTF-8 content to CP932. The counting calls come
 * before record reading, since they supply the buffer size it needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/text/TFile.h"

namespace {

// Opens `bytes` written to a fresh file.
struct OpenedFile {
  // Declared before file, so the folder is created first and destroyed only after the TFile.
  vntest::TempDir dir;
  TFile file;
  // A constructor cannot return the outcome of Open, so it is kept here; tests assert on it before
  // they use file.
  FileResult result = FR_NONE;
  explicit OpenedFile(const std::string& bytes) {
    std::string path = dir.Write("t.txt", bytes);
    result = file.Open(path.c_str());
  }
};

// Reads from the current position until ReadLine returns null. n is the buffer size with the
// terminator, so a line of n or more characters arrives as several entries.
std::vector<std::string> AllLines(TFile& file, std::size_t n) {
  std::vector<std::string> lines;
  std::vector<char> buf(n);
  while (file.ReadLine(buf.data(), n)) lines.emplace_back(buf.data());
  return lines;
}

}  // namespace

TEST(TFile, OpenReadsTextModeBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Only a CR directly before an LF is dropped: "a\rb\r\r\n" loses one of its three. The byte 0x1A
  // ends the content even though more lines follow it.
  const Case cases[] = {
      {"crlf", "a\r\nbb\r\nccc\r\n", {"a\n", "bb\n", "ccc\n"}},
      {"lf and crlf mixed", "a\nb\r\nc", {"a\n", "b\n", "c"}},
      {"lone cr kept", "a\rb\r\r\n", {"a\rb\r\n"}},
      {"cr at the end kept", "a\r", {"a\r"}},
      {"0x1a ends the text", std::string("a\r\nb\x1a" "c\r\nd\n"), {"a\n", "b"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedFile f(c.bytes);
    ASSERT_EQ(f.result, FR_SUCCESS);
    std::size_t total = 0;
    for (const std::string& line : c.lines) total += line.size();
    // Size is the length after conversion, so it equals the sum of the lines read back.
    EXPECT_EQ(f.file.Size(), total);
    EXPECT_EQ(AllLines(f.file, 64), c.lines);
  }
}

TEST(TFile, CrLfFileIsSmallerByItsLineCount) {
  OpenedFile f("line1\r\nline2\r\nline3\r\n");
  ASSERT_EQ(f.result, FR_SUCCESS);
  // Three lines of 7 bytes make 21, and each loses its CR.
  EXPECT_EQ(f.file.Size(), 21u - 3u);
}

TEST(TFile, OpenFailuresKeepTheOldContent) {
  vntest::TempDir dir;
  // Open takes a Shift_JIS path, so both the folder and the file name are converted, while the
  // helper that writes the file gets the name in UTF-8.
  std::string path = vn::Utf8ToSjis(dir.Path()) + "地図.csv"_sj;
  dir.Write("地図.csv", "x\r\ny\r\n");
  TFile file;
  ASSERT_EQ(file.Open(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(file.Size(), 4u);

  EXPECT_EQ(file.Open((dir.Path() + "missing.txt").c_str()), FR_CANNOT_OPEN);
  EXPECT_EQ(file.Open(nullptr), FR_CANNOT_OPEN);
  // A folder opens but cannot be read: that must not pass for an empty file. (Some file systems give
  // folders the size 0; nothing is read from them then.)
  if (vn::FileSize(dir.Path().c_str()) > 0) {
    EXPECT_EQ(file.Open(dir.Path().c_str()), FR_READ_FAILED);
  }
  // The failed opens above changed neither the content nor the position: reading still begins at
  // the first line.
  EXPECT_EQ(file.Size(), 4u);
  EXPECT_EQ(AllLines(file, 16), (std::vector<std::string>{"x\n", "y\n"}));

  file.Close();
  EXPECT_EQ(file.Size(), 0u);
  char buf[8];
  EXPECT_EQ(file.ReadLine(buf, sizeof buf), nullptr);
}

TEST(TFile, SeekAndTell) {
  OpenedFile f("abc\ndef\n");
  ASSERT_EQ(f.result, FR_SUCCESS);
  EXPECT_EQ(f.file.Seek(4), 0);
  EXPECT_EQ(f.file.Tell(), 4u);
  // Seek answers 0 when it moved and 1 when it refused. Valid positions run from 0 to size - 1,
  // and a refused call leaves the position at 4.
  EXPECT_EQ(f.file.Seek(8), 1);  // the size
  EXPECT_EQ(f.file.Tell(), 4u);
  char buf[16];
  ASSERT_NE(f.file.ReadLine(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "def\n");
  EXPECT_EQ(f.file.Seek(0), 0);
  EXPECT_EQ(f.file.Tell(), 0u);

  OpenedFile empty("");
  ASSERT_EQ(empty.result, FR_SUCCESS);
  // An empty file has no valid position, so even 0 is refused.
  EXPECT_EQ(empty.file.Seek(0), 1);
}

TEST(TFile, ReadLineCutsLongLinesIntoPieces) {
  OpenedFile f("abcdefg\nhi\n");
  ASSERT_EQ(f.result, FR_SUCCESS);
  // A buffer of 4 holds 3 characters and the terminator, so "abcdefg\n" comes as "abc", "def" and
  // "g\n". Only the last piece carries the LF.
  EXPECT_EQ(AllLines(f.file, 4), (std::vector<std::string>{"abc", "def", "g\n", "hi\n"}));
}

TEST(TFile, CountLinesAndRecords) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t lines, longestLine, records, longestRecord;
  };
  // In the quoted line end case the first line, a,"b plus LF, has 5 characters and the second 3.
  // Together they make one record of 8, plus 1 for the CR put back at the inner line end: 9.
  const Case cases[] = {
      {"empty", "", 0, 0, 0, 0},
      {"a LF b", "a\nb", 2, 2, 2, 2},
      {"crlf counted after conversion", "abc\r\nd\r\n", 2, 4, 2, 4},
      // The inner line end of the quoted field counts twice: it is read back as CR LF.
      {"quoted line end", "a,\"b\nc\"\nd\n", 3, 5, 2, 9},
      {"doubled quotes", "\"x\"\"\ny\"\n", 2, 5, 1, 9},
      {"open quote runs to the end", "\"a\nb\nc", 3, 3, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedFile f(c.bytes);
    ASSERT_EQ(f.result, FR_SUCCESS);
    if (f.file.Size() > 0) {
      // Starting away from 0 shows that the counts cover the whole content and that the position
      // is put back afterwards. The empty file is left out because it refuses to seek.
      ASSERT_EQ(f.file.Seek(1), 0);
    }
    // Starts at a value no count gives, so the 0 expected for an empty file has to be written by
    // the call.
    std::int64_t longest = -1;
    EXPECT_EQ(f.file.CountLines(&longest), c.lines);
    EXPECT_EQ(longest, c.longestLine);
    EXPECT_EQ(f.file.CountCsvRecords(&longest), c.records);
    EXPECT_EQ(longest, c.longestRecord);
    EXPECT_EQ(f.file.CountLines(nullptr), c.lines);
    EXPECT_EQ(f.file.Tell(), f.file.Size() > 0 ? 1u : 0u);
  }
}

TEST(TFile, ReadCsvRecordJoinsQuotedLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"quoted second field spans two lines", "1,\"x\r\ny\",z\r\n2,w\r\n", {"1,\"x\r\ny\",z\n", "2,w\n"}},
      {"doubled quotes keep the count even", "\"a\"\"b\",c\nd\n", {"\"a\"\"b\",c\n", "d\n"}},
      {"quote doubled across a line end", "\"x\"\"\ny\"\nz", {"\"x\"\"\r\ny\"\n", "z"}},
      {"open quote at the end", "a,\"b\nc", {"a,\"b\r\nc"}},
      {"empty lines are records", "\n\na\n", {"\n", "\n", "a\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedFile f(c.bytes);
    ASSERT_EQ(f.result, FR_SUCCESS);
    std::int64_t longest = 0;
    // The longest record already includes the CRs added at inner line ends, so one more byte for
    // the terminator makes a buffer that fits all records.
    f.file.CountCsvRecords(&longest);
    std::vector<std::string> records;
    std::string record;
    // A length of 0 ends the loop. An empty line does not, as its record is the LF alone and has
    // length 1.
    while (std::int64_t len = f.file.ReadCsvRecord(record, static_cast<std::size_t>(longest) + 1)) {
      EXPECT_EQ(len, static_cast<std::int64_t>(record.size()));
      EXPECT_LE(len, longest);
      records.push_back(record);
    }
    EXPECT_EQ(records, c.records);
  }
}

TEST(TFile, ReadCsvRecordRefusesALineLongerThanItsBuffer) {
  OpenedFile f("ab\n\"cdefgh\nij\"\nk\n");
  ASSERT_EQ(f.result, FR_SUCCESS);
  // Has to exist before the refused read, whose message is collected here.
  vntest::ScopedMessageBoxes boxes;
  std::string record;
  EXPECT_EQ(f.file.ReadCsvRecord(record, 5), 3);
  EXPECT_EQ(record, "ab\n");
  EXPECT_TRUE(boxes.Boxes().empty());
  // A buffer of 5 leaves room for 4 characters, but the first line of this record has 8 with its
  // quote and LF. The answer is 0, as at the end of the content, and the record is cleared; the
  // message is what marks it as a failure.
  EXPECT_EQ(f.file.ReadCsvRecord(record, 5), 0);
  EXPECT_EQ(record, "");
  EXPECT_EQ(boxes.OnlyText(), "読み込みに失敗しました。レコードサイズ\n"_sj);
  // Nothing of the refused record was consumed.
  EXPECT_EQ(f.file.Tell(), 3u);

  // A last line that exactly fills the buffer without an LF is complete.
  OpenedFile g("abcd");
  ASSERT_EQ(g.result, FR_SUCCESS);
  EXPECT_EQ(g.file.ReadCsvRecord(record, 5), 4);
  EXPECT_EQ(record, "abcd");
}

// UTF-8 text (a byte-order mark, or well-formed multi-byte UTF-8) becomes CP932; CP932 and plain ASCII stay.
TEST(TFile, Utf8TextIsConvertedToCp932) {
  // In CP932 this text begins with 0x93, which cannot start a UTF-8 character, so it must be
  // recognised as not being UTF-8.
  const std::string sjis = vn::Utf8ToSjis("東京,ｶﾅ");
  struct Case {
    const char* name;
    std::string bytes;
    bool converted;
    std::string text;
  };
  // The mark alone is enough to convert, even before plain ASCII, and is removed. A single
  // malformed sequence (overlong, surrogate or cut short) leaves the whole content as it was.
  // Characters without a CP932 form give one question mark each, whatever their length in bytes.
  const Case cases[] = {
      {"utf-8", "名前,\xE6\x9D\xB1\xE4\xBA\xAC\r\n", true, vn::Utf8ToSjis("名前,東京") + "\n"},
      {"byte-order mark", "\xEF\xBB\xBF" "a,b\n", true, "a,b\n"},
      {"only a byte-order mark", "\xEF\xBB\xBF", true, ""},
      {"outside CP932 becomes ?", "\xF0\x9F\x98\x80,\xC3\xA9t\xC3\xA9", true, "?,?t?"},
      {"cp932", sjis, false, sjis},
      {"ascii", "a,b\n", false, "a,b\n"},
      {"overlong slash", "a\xC0\xAF", false, "a\xC0\xAF"},
      {"surrogate", "a\xED\xA0\x80", false, "a\xED\xA0\x80"},
      {"cut short", "\xE6\x9D", false, "\xE6\x9D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedFile f(c.bytes);
    ASSERT_EQ(f.result, FR_SUCCESS);
    EXPECT_EQ(f.file.ConvertUtf8ToCp932(), c.converted);
    EXPECT_EQ(f.file.Size(), c.text.size());
    // Reading starts at the beginning again, which AllLines below relies on.
    EXPECT_EQ(f.file.Tell(), 0u);
    std::string all;
    for (const std::string& line : AllLines(f.file, 64)) all += line;
    EXPECT_EQ(all, c.text);
  }
}
