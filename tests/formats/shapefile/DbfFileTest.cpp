/*
 * Checks how a table is written to and read from DBF files, comparing whole files byte by byte.
 * Expected files are put together from a 32-byte header, 32 bytes for each field, a 0x0D, rows
 * that each start with a flag byte, and a closing 0x1A. Most tests read such bytes into a table,
 * look at the values and write them out again, so that reading and writing check each other. The
 * refusal tests start from a table that already has content and show that a failed read leaves it
 * alone. The failure tests do the same for the file on disk, using a simulated save fault and a
 * real limit on file size.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Dbase.h"
#include "platform/Sjis.h"

using dbftest::Def;
using dbftest::Descriptor;
using dbftest::Header;
using dbftest::Make;
using vntest::Sj;

namespace {

// Bytes 1-3 hold the day of writing and byte 29 marks the texts as Shift-JIS (0x13) for other programs;
// everything else must match.
void ExpectSameDbf(const std::string& actual, const std::string& expected) {
  // Stops here when the sizes differ, since the fixed positions read below are only known to exist
  // when they agree.
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_EQ(actual[0], expected[0]);
  std::string marked = expected;
  marked[29] = '\x13';
  EXPECT_EQ(actual.substr(4), marked.substr(4));
  // The year is stored as years since 1900, so 120 stands for 2020. The cast matters from 2028 on,
  // when the byte passes 127 and a signed char would turn negative.
  EXPECT_GE(static_cast<unsigned char>(actual[1]), 120);
  EXPECT_GE(actual[2], 1);
  EXPECT_LE(actual[2], 12);
  EXPECT_GE(actual[3], 1);
  EXPECT_LE(actual[3], 31);
}

// Lists a folder in sorted order, because the directory iterator promises none. The failure tests
// use it to show that no partly written file is left beside the old one.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes beyond this many bytes fail as on a full disk (EFBIG) while alive.
class ScopedFileSizeLimit {
 public:
  // Going past the limit also raises SIGXFSZ, which by default ends the process, so it is ignored
  // to let the write fail with an error instead. Only the soft limit is lowered, which lets the
  // destructor raise it again. Both settings hold for the whole process, so keep the scope down to
  // the write under test.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = m_old;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~ScopedFileSizeLimit() {
    // The limit goes back before the handler. The other way round, a write between the two calls
    // could end the process.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_old {};
  void (*m_handler)(int) = nullptr;
};

}  // namespace

TEST(DbfFile, WritesTheFileLayoutAndReadsItBackByteIdentical) {
  Dbase t;
  Make(t, {Def("NAME", 'C', 5), Def("CNT", 'N', 6), Def("VAL", 'N', 8, 2)}, 2);
  t.SetText(1, 0, "abc");
  t.SetDouble(1, 1, -42);
  t.SetDouble(1, 2, 0.125);
  t.SetDouble(2, 1, 7);
  t.SetDouble(2, 2, -1.5);
  vntest::TempDir dir;
  const std::string path = dir.Path() + "table.dbf";
  ASSERT_EQ(t.WriteDbf(path.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  // The header length is 32 + 3 * 32 + 1 = 129 and a row is 1 + 5 + 6 + 8 = 20 bytes. Texts are
  // padded on the right, numbers on the left, and 0.125 is rounded to 0.13 to fit two decimals.
  const std::string expected = Header(2, 32 * 3 + 33, 1 + 5 + 6 + 8) + Descriptor("NAME", 'C', 5) +
                               Descriptor("CNT", 'N', 6) + Descriptor("VAL", 'N', 8, 2) + "\x0D" +
                               " abc     -42    0.13" + "           7   -1.50" + "\x1A";
  const std::string first = vntest::ReadFileBytes(path);
  ExpectSameDbf(first, expected);

  Dbase back;
  // The second argument is the number of records the caller expects. A file with another count is
  // refused.
  ASSERT_EQ(back.ReadDbf(path.c_str(), 2), FR_SUCCESS);
  ASSERT_EQ(back.GetFieldCount(), 3);
  EXPECT_EQ(back.GetText(1, 0), "abc");
  EXPECT_EQ(back.GetInt(1, 1), -42);
  // The file keeps only the decimals of the field, so 0.125 comes back as 0.13. From then on
  // nothing more is lost, and the second file equals the first.
  EXPECT_EQ(back.GetDouble(1, 2), 0.13);
  EXPECT_EQ(back.GetText(2, 0), "");
  const std::string again = dir.Path() + "again.dbf";
  ASSERT_EQ(back.WriteDbf(again.c_str(), back.AllRecordNumbers()), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(again), first);

  // Records in list order; an empty list still makes a whole file.
  ASSERT_EQ(t.WriteDbf(path.c_str(), {2, 1}), FR_SUCCESS);
  // The rows start at 129 and take 2 * 20 = 40 bytes, record 2 now first.
  EXPECT_EQ(vntest::ReadFileBytes(path).substr(129, 40), "           7   -1.50 abc     -42    0.13");
  ASSERT_EQ(t.WriteDbf(path.c_str(), {}), FR_SUCCESS);
  // Without rows the 0x1A follows the 0x0D directly, and the header still states all three fields.
  ExpectSameDbf(vntest::ReadFileBytes(path), Header(0, 129, 20) + Descriptor("NAME", 'C', 5) + Descriptor("CNT", 'N', 6) +
                                                 Descriptor("VAL", 'N', 8, 2) + "\x0D\x1A");
}

TEST(DbfFile, WritesEachValueInItsFieldWidth) {
  struct Case {
    DbfFieldDef def;
    double number;
    const char* text;  // for text fields
    const char* written;
    // Whether the number is too wide for its field, which fills it with stars and brings up a
    // warning.
    bool starred;
  };
  // The sign and the decimal point take up width too. In six characters -12345 just fits and
  // -123456 needs seven; in eight with two decimals 12345.678 becomes "12345.68", while 123456.7
  // would need the nine of "123456.70".
  const Case cases[] = {
      {Def("CNT", 'N', 6), 1234567, nullptr, "******", true},
      {Def("CNT", 'N', 6), -42, nullptr, "   -42", false},
      {Def("CNT", 'N', 6), 123456, nullptr, "123456", false},
      {Def("CNT", 'N', 6), -12345, nullptr, "-12345", false},
      {Def("CNT", 'N', 6), -123456, nullptr, "******", true},
      {Def("VAL", 'N', 8, 2), 0.125, nullptr, "    0.13", false},
      {Def("VAL", 'N', 8, 2), -0.125, nullptr, "   -0.13", false},
      {Def("VAL", 'N', 8, 2), 12345.678, nullptr, "12345.68", false},
      {Def("VAL", 'N', 8, 2), 123456.7, nullptr, "********", true},
      {Def("VAL", 'N', 8, 2), 1e20, nullptr, "********", true},
      {Def("VAL", 'F', 10, 0), 2.5, nullptr, "         3", false},
      // Negative numbers round half away from zero too, and what rounds to nothing is "0", not "-0".
      {Def("VAL", 'N', 12, 0), -2.5, nullptr, "          -3", false},
      {Def("VAL", 'N', 12, 0), -2.3, nullptr, "          -2", false},
      {Def("VAL", 'N', 12, 0), -0.4, nullptr, "           0", false},
      {Def("VAL", 'F', 10, 0), -0.5, nullptr, "        -1", false},
      {Def("CNT", 'N', 6), -2.5, nullptr, "    -3", false},
      {Def("CNT", 'N', 6), -2.3, nullptr, "    -2", false},
      {Def("NAME", 'C', 5), 0, "abc", "abc  ", false},
      {Def("NAME", 'C', 5), 0, "abcde", "abcde", false},
  };
  vntest::TempDir dir;
  const std::string path = dir.Path() + "one.dbf";
  for (const Case& c : cases) {
    Dbase t;
    Make(t, {c.def}, 1);
    if (c.text) {
      t.SetText(1, 0, c.text);
    } else {
      t.SetDouble(1, 0, c.number);
    }
    // Opened only after the value is stored, so that it collects the messages of the writing
    // alone.
    vntest::ScopedMessageBoxes boxes;
    ASSERT_EQ(t.WriteDbf(path.c_str(), {1}), FR_SUCCESS) << c.written;
    const std::string bytes = vntest::ReadFileBytes(path);
    // The value starts at 66, after the header, one field description, the 0x0D and the flag byte
    // of the row.
    EXPECT_EQ(bytes.substr(32 + 32 + 1 + 1, static_cast<std::size_t>(c.def.length)), c.written) << c.number;
    if (c.starred) {
      EXPECT_EQ(boxes.OnlyText(), path + Sj("\n\nフィールド ") + c.def.name + Sj(" の数値が桁数( ") +
                                      std::to_string(c.def.length) + Sj(" )に収まらないため、* で埋めました。\nレコード: 1"));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.written;
    }
  }

  // Many overflows: one warning, naming the first.
  Dbase t;
  // Two characters hold neither 100 nor -10, so three values overflow. Rows are written in order,
  // which makes field B of record 2 the first, with two more counted in the last line of the
  // message.
  Make(t, {Def("A", 'N', 2), Def("B", 'N', 2)}, 3);
  t.SetDouble(2, 1, 100);
  t.SetDouble(3, 0, 100);
  t.SetDouble(3, 1, -10);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(t.WriteDbf(path.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  EXPECT_EQ(boxes.OnlyText(), path + Sj("\n\nフィールド B の数値が桁数( 2 )に収まらないため、* で埋めました。\nレコード: 2\n（ほかに 2 件）"));
}

TEST(DbfFile, ReadsWhatOtherProgramsWrite) {
  // Dates, logicals and memo numbers are text of their length and go back out unchanged; a record longer
  // than its fields has its extra bytes skipped.
  const std::vector<std::string> descriptors = {Descriptor("D", 'D', 8), Descriptor("L", 'L', 1), Descriptor("M", 'M', 10),
                                                Descriptor("N", 'N', 5), Descriptor("R", 'N', 7, 2)};
  // A row is the flag plus 8 + 1 + 10 + 5 + 7 characters, 32 in all, leaving no spare bytes, so
  // the file can be compared whole after writing.
  const std::string canonical = dbftest::File(descriptors, {" 20240229T         7 1234   3.50", " 19991231F            -12  -0.25"}, 32);
  vntest::TempDir dir;
  const std::string path = dir.Write("other.dbf", canonical);
  Dbase t;
  ASSERT_EQ(t.ReadDbf(path.c_str()), FR_SUCCESS);
  ASSERT_EQ(t.GetRecordCount(), 2);
  EXPECT_EQ(t.GetText(1, 0), "20240229");
  EXPECT_EQ(t.GetText(1, 1), "T");
  EXPECT_EQ(t.GetText(1, 2), "         7");  // only trailing blanks go
  EXPECT_EQ(t.GetInt(1, 3), 1234);
  EXPECT_EQ(t.GetDouble(2, 4), -0.25);
  EXPECT_EQ(t.GetText(2, 2), "");
  const std::string out = dir.Path() + "out.dbf";
  ASSERT_EQ(t.WriteDbf(out.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  ExpectSameDbf(vntest::ReadFileBytes(out), canonical);

  // Rows of five bytes carry a flag, two characters of the field and two bytes no field covers.
  // Reading "cd" from the second row shows that the step is the stated record length, not the sum
  // of the fields.
  std::string padded = dbftest::File({Descriptor("A", 'C', 2)}, {" ab..", " cd.."}, 5);
  Dbase p;
  ASSERT_EQ(p.ReadDbf(dir.Write("padded.dbf", padded).c_str()), FR_SUCCESS);
  EXPECT_EQ(p.GetText(2, 0), "cd");

  // Numeric fields of no characters take no room (thousands of them, as a small file can declare, would
  // otherwise take 8 bytes each in every record) and are written back as they were.
  std::vector<std::string> empties(2000, Descriptor("Z", 'F', 0));
  empties.push_back(Descriptor("A", 'C', 1));
  const std::string many = dbftest::File(empties, std::vector<std::string>(1000, " x"), 2);
  Dbase z;
  ASSERT_EQ(z.ReadDbf(dir.Write("zero.dbf", many).c_str()), FR_SUCCESS);
  EXPECT_EQ(z.GetRecordLength(), 1);
  // Index 2000 is the text field behind the 2000 empty ones, so its offset must not have moved by
  // any of them.
  EXPECT_EQ(z.GetText(1000, 2000), "x");
  EXPECT_EQ(z.GetText(1, 0), "");
  ASSERT_EQ(z.WriteDbf(out.c_str(), z.AllRecordNumbers()), FR_SUCCESS);
  ExpectSameDbf(vntest::ReadFileBytes(out), many);

  // Only fields of no characters: records of no bytes in memory, which still read, show, convert, copy and
  // write.
  const std::string nothing = dbftest::File({Descriptor("E", 'C', 0)}, {" ", "*", " "}, 1);
  // Each row in the file is just its flag byte, so the row count and the deleted mark of record 2
  // are all there is to keep.
  Dbase e;
  ASSERT_EQ(e.ReadDbf(dir.Write("nothing.dbf", nothing).c_str(), 3), FR_SUCCESS);
  EXPECT_EQ(e.GetRecordLength(), 0);
  EXPECT_EQ(e.GetText(3, 0), "");
  EXPECT_TRUE(e.IsRecordDeleted(2));
  EXPECT_TRUE(e.ValueEquals(1, 0, ""));
  EXPECT_TRUE(e.ConvertFromUtf8(out.c_str()));
  std::vector<std::uint8_t> block;
  e.CopyRecordsTo({1, 2}, block);
  Dbase rows;
  EXPECT_FALSE(rows.AppendRecords(block.data(), block.size()));  // rows of no bytes do not travel
  ASSERT_EQ(e.WriteDbf(out.c_str(), e.AllRecordNumbers()), FR_SUCCESS);
  ExpectSameDbf(vntest::ReadFileBytes(out), nothing);
}

// Blank number fields (NULL for other programs, which also write them as stars) read as 0 but are written
// blank again, until a value is stored into them.
TEST(DbfFile, BlankNumbersStayBlankUntilAValueIsStored) {
  const std::vector<std::string> descriptors = {Descriptor("I", 'N', 5), Descriptor("R", 'N', 7, 2),
                                                Descriptor("F", 'F', 6), Descriptor("S", 'C', 2)};
  // Each row is 1 + 5 + 7 + 6 + 2 = 21 bytes: the flag, then the four fields in order.
  const std::string blank = std::string(" ") + "     " + "       " + "      " + "  ";
  const std::string stars = std::string(" ") + "*****" + "*******" + "******" + "  ";
  const std::string values = std::string(" ") + "   12" + "   3.50" + "   2.5" + "ab";
  vntest::TempDir dir;
  Dbase t;
  ASSERT_EQ(t.ReadDbf(dir.Write("blank.dbf", dbftest::File(descriptors, {blank, stars, values}, 21)).c_str()),
            FR_SUCCESS);
  for (int record : {1, 2}) {
    SCOPED_TRACE(record);
    for (int field = 0; field < 3; ++field) {
      EXPECT_EQ(t.GetInt(record, field), 0) << field;
      EXPECT_EQ(t.GetDouble(record, field), 0.0) << field;
      EXPECT_TRUE(t.ValueEquals(record, field, "0")) << field;
      // Record 1 is the blank row and record 2 the starred one. They compare equal, so how the
      // file marked a missing number makes no difference once it is read.
      EXPECT_TRUE(t.CompareRecordField(record, field, 1)) << field;
    }
    EXPECT_EQ(t.GetText(record, 0), "0");
    EXPECT_EQ(t.GetText(record, 1), "0.00");
  }
  EXPECT_EQ(t.GetInt(3, 0), 12);
  const std::string out = dir.Path() + "out.dbf";
  ASSERT_EQ(t.WriteDbf(out.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  // Start of the rows: the header, four field descriptions and the 0x0D make 161 bytes.
  const std::size_t at = 32 * 5 + 1;
  // The starred row comes back as blanks, not stars. The 2.5 was read into a field without
  // decimals and goes out rounded, as 3.
  EXPECT_EQ(vntest::ReadFileBytes(out).substr(at), blank + blank + " " + "   12" + "   3.50" + "     3" + "ab\x1A");

  // A copied row keeps its blanks; a value stored, 0 too, is written.
  t.CopyRecordWithin(3, 2);
  // These stores come after the copy, so record 3 has taken record 2 while its numbers were still
  // blank. A store ends the blank state of its own field alone: the neighbours in records 1 and 2
  // are still written as blanks.
  t.SetText(1, 0, "0");
  t.SetDouble(2, 1, 0.0);
  ASSERT_EQ(t.WriteDbf(out.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(out).substr(at), std::string(" ") + "    0" + "       " + "      " + "  " + " " +
                                                       "     " + "   0.00" + "      " + "  " + blank + "\x1A");
}

TEST(DbfFile, DeletedRecordsStayInPlaceAndMarked) {
  // The byte in front of each row is its flag: a blank for a live record, a star for a deleted
  // one.
  const std::string bytes = dbftest::File({Descriptor("A", 'C', 3)}, {" one", "*two", " six"}, 4);
  vntest::TempDir dir;
  const std::string path = dir.Write("del.dbf", bytes);
  Dbase t;
  // The expected count of 3 includes the deleted record. Leaving it out would shift the numbers of
  // the records behind it, and "six" would no longer be record 3.
  ASSERT_EQ(t.ReadDbf(path.c_str(), 3), FR_SUCCESS);
  ASSERT_EQ(t.GetRecordCount(), 3);
  EXPECT_FALSE(t.IsRecordDeleted(1));
  EXPECT_TRUE(t.IsRecordDeleted(2));
  EXPECT_FALSE(t.IsRecordDeleted(3));
  EXPECT_EQ(t.CountDeletedRecords(), 1);
  EXPECT_EQ(t.GetText(2, 0), "two");
  EXPECT_EQ(t.GetText(3, 0), "six");
  const std::string out = dir.Path() + "out.dbf";
  ASSERT_EQ(t.WriteDbf(out.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  ExpectSameDbf(vntest::ReadFileBytes(out), bytes);
}

TEST(DbfFile, RefusesTruncatedAndCorruptedFiles) {
  const std::string desc = Descriptor("A", 'C', 3) + Descriptor("N", 'N', 4);
  // The header is 97 bytes and a row 1 + 3 + 4 = 8, so the rows end at 113 and the file at 114.
  const std::string good = Header(2, 32 * 2 + 33, 8) + desc + "\x0D" + " abc  12" + " def -34" + "\x1A";
  const std::string eleven = dbftest::File({Descriptor("A", 'C', 3)}, std::vector<std::string>(11, " abc"), 4);
  struct Case {
    const char* what;
    std::string bytes;
    // The record count passed to ReadDbf; -1 asks for no particular one.
    int expected;
    FileResult result;
    bool message;
  };
  // The results fall into three groups. A header that does not parse, another count than expected
  // or an unknown flag is an unsupported format; rows that do not fit the file or the record
  // length are damage; and a header without fields or with record length 0 cancels with a message.
  // Taking three bytes off the intact file leaves 111 of the 113 needed, which cuts the last row.
  const Case cases[] = {
      {"empty file", "", -1, FR_UNSUPPORTED_FORMAT, false},
      {"cut in the header", good.substr(0, 20), -1, FR_UNSUPPORTED_FORMAT, false},
      {"cut in the descriptors", good.substr(0, 70), -1, FR_UNSUPPORTED_FORMAT, false},
      {"header without descriptors", Header(0, 33, 1) + "\x0D", -1, FR_CANCELLED, true},
      {"record length 0", Header(2, 97, 0) + desc + "\x0D", -1, FR_CANCELLED, true},
      {"header one byte longer", Header(2, 32 * 2 + 34, 8) + desc + "\x0D" + " abc  12" + " def -34", -1,
       FR_UNSUPPORTED_FORMAT, false},
      {"no terminator", Header(2, 97, 8) + desc + "X" + " abc  12" + " def -34", -1, FR_UNSUPPORTED_FORMAT, false},
      {"other record count expected", good, 3, FR_UNSUPPORTED_FORMAT, false},
      {"ten shapes, eleven records", eleven, 10, FR_UNSUPPORTED_FORMAT, false},
      {"cut in the last record", good.substr(0, good.size() - 3), -1, FR_DAMAGED, false},
      {"count beyond the file", Header(0xFFFFFFFFu, 97, 8) + desc + "\x0D" + " abc  12", -1, FR_DAMAGED, false},
      {"count times length beyond 32 bits", Header(0x10000000u, 97, 0xFFFF) + desc + "\x0D" + " abc  12", -1, FR_DAMAGED, false},
      {"fields longer than the record", Header(2, 97, 5) + desc + "\x0D" + " abc  12" + " def -34", -1, FR_DAMAGED, false},
      {"unknown record flag", Header(2, 97, 8) + desc + "\x0D" + " abc  12" + "#def -34", -1, FR_UNSUPPORTED_FORMAT, false},
  };
  vntest::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("bad.dbf", c.bytes);
    Dbase t;
    // Gives the table content of its own, which a refused file must not touch.
    Make(t, {Def("KEEP", 'C', 2)}, 1);
    t.SetText(1, 0, "ok");
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(t.ReadDbf(path.c_str(), c.expected), c.result) << c.what;
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), path + Sj("\n\nフィールド定義がありません。\n")) << c.what;
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    }
    // The table is as it was.
    ASSERT_EQ(t.GetFieldCount(), 1) << c.what;
    EXPECT_EQ(t.GetText(1, 0), "ok") << c.what;
  }
  Dbase t;
  EXPECT_EQ(t.ReadDbf((dir.Path() + "missing.dbf").c_str()), FR_CANNOT_OPEN);
  // The unchanged bytes do load, so the refusals above come from the changes made to them.
  ASSERT_EQ(t.ReadDbf(dir.Write("good.dbf", good).c_str(), 2), FR_SUCCESS);
  EXPECT_EQ(t.GetInt(2, 1), -34);
}

TEST(DbfFile, FailedWritesAreReportedAndKeepTheOldFile) {
  Dbase t;
  // Rows of 1 + 100 + 9 = 110 bytes make about 330000 bytes, far beyond the 65536 allowed below,
  // so the write fails while rows are still going out.
  Make(t, {Def("NAME", 'C', 100), Def("N", 'N', 9)}, 3000);
  for (int r = 1; r <= 3000; ++r) t.SetDouble(r, 1, r);
  vntest::TempDir dir;
  const std::string path = dir.Write("table.dbf", "old");
  {
    // Every byte written, the close failing.
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(t.WriteDbf(path.c_str(), t.AllRecordNumbers()), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(path), "old");
  // The old file is the only entry left: the failed save has removed whatever it wrote beside it.
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"table.dbf"});
  {
    // The disk full while the records go out.
    ScopedFileSizeLimit full(64 * 1024);
    EXPECT_EQ(t.WriteDbf(path.c_str(), t.AllRecordNumbers()), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(path), "old");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"table.dbf"});
  {
    // The disk full when the buffered rest is flushed.
    Dbase small;
    // This whole file is only 32 + 32 + 1 + 6 + 1 = 72 bytes, small enough to stay buffered, yet
    // more than the 40 allowed.
    Make(small, {Def("A", 'C', 5)}, 1);
    ScopedFileSizeLimit full(40);
    EXPECT_EQ(small.WriteDbf(path.c_str(), {1}), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(path), "old");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"table.dbf"});

  // A folder that does not exist is reported as a failed opening, not as a failed write.
  EXPECT_EQ(t.WriteDbf((dir.Path() + "no/such/folder.dbf").c_str(), {1}), FR_CANNOT_OPEN);
  // With the limits lifted the same table saves over the old file, so the failures have left it
  // usable.
  ASSERT_EQ(t.WriteDbf(path.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(path).size(), 32 + 64 + 1 + 3000 * 110 + 1u);
}

TEST(DbfFile, RefusesTablesAHeaderCannotState) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "wide.dbf";
  Dbase many;
  // The header states its own length in 16 bits, at most 65535. With 2047 fields it would be 32 *
  // 2047 + 33 = 65537; with 2046 it is 65505 and fits.
  Make(many, std::vector<DbfFieldDef>(2047, Def("F", 'C', 1)), 1);
  EXPECT_EQ(many.WriteDbf(path.c_str(), {1}), FR_UNSUPPORTED_FORMAT);
  Dbase fits;
  Make(fits, std::vector<DbfFieldDef>(2046, Def("F", 'C', 1)), 1);
  EXPECT_EQ(fits.WriteDbf(path.c_str(), {1}), FR_SUCCESS);
  Dbase longRecords;
  // Here the header is short enough, but a row of 259 * 254 + 1 = 65787 bytes is more than the
  // 16-bit record length can state.
  Make(longRecords, std::vector<DbfFieldDef>(259, Def("F", 'C', 254)), 1);
  EXPECT_EQ(longRecords.WriteDbf(path.c_str(), {1}), FR_UNSUPPORTED_FORMAT);
  EXPECT_EQ(fits.GetRecordCount(), 1);
}
