/*
 * Exercises the in-memory table, whose records are numbered from 1 and fields from 0, and the byte
 * block that carries its rows between tables. Values go in through the text and number setters and
 * are read back by kind, so the tests pin trimming, rounding, clamping and what a bad record or
 * field number answers. Later tests redefine fields, copy tables, and pass a block from a source
 * table to an empty, a matching or a differing one. A block states its own fields, and the refusal
 * tests damage one statement at a time to show that it is checked before the target changes. The
 * last test sends a block through the clipboard and pastes it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Dbase.h"
#include "formats/shapefile/DbfRecordBlock.h"
#include "platform/Clipboard.h"

using dbftest::Def;
using dbftest::Make;
using vntest::Sj;

TEST(Dbase, KindAndWidthFollowTheTypeLetter) {
  struct Case {
    char type;
    int length, decimals, kind, width;
  };
  // The edge between integer and real is at nine digits: 999999999 fits a 4-byte int, while ten
  // digits may not, so 'N' 10 is held as an 8-byte real. One decimal, or the letter 'F', makes a
  // field real at any length above 0. A numeric field of length 0 becomes text of width 0.
  const Case cases[] = {
      {'N', 9, 0, DBF_INTEGER, 4}, {'N', 10, 0, DBF_REAL, 8}, {'N', 5, 1, DBF_REAL, 8},  {'F', 3, 0, DBF_REAL, 8},
      {'F', 20, 5, DBF_REAL, 8},   {'C', 12, 0, DBF_TEXT, 12}, {'D', 8, 0, DBF_TEXT, 8}, {'L', 1, 0, DBF_TEXT, 1},
      {'M', 10, 0, DBF_TEXT, 10},  {'N', 0, 0, DBF_TEXT, 0},   {'F', 0, 0, DBF_TEXT, 0},
  };
  for (const Case& c : cases) {
    const DbfFieldDef d = Def("f", c.type, c.length, c.decimals);
    EXPECT_EQ(d.kind, c.kind) << c.type << c.length << "." << c.decimals;
    EXPECT_EQ(d.width, c.width) << c.type << c.length << "." << c.decimals;
  }
  Dbase t;
  Make(t, {Def("a", 'C', 3), Def("b", 'N', 5), Def("c", 'N', 12, 2)}, 0);
  // Fields are packed without alignment: widths 3, 4 and 8 give offsets 0, 3 and 7 and a record of
  // 15 bytes.
  EXPECT_EQ(t.GetRecordLength(), 3 + 4 + 8);
  EXPECT_EQ(t.GetField(1)->offset, 3);
  EXPECT_EQ(t.GetField(2)->offset, 7);
  EXPECT_FALSE(t.IsNumericField(0));
  EXPECT_TRUE(t.IsNumericField(1));
  EXPECT_TRUE(t.IsNumericField(2));
  // Index 3 is one past the last field: it answers false and a null pointer.
  EXPECT_FALSE(t.IsNumericField(3));
  EXPECT_EQ(t.GetField(3), nullptr);
}

TEST(Dbase, SetTextTrimsAndCutsLongTextsWithAWarning) {
  Dbase t;
  Make(t, {Def("t", 'C', 10), Def("i", 'N', 6), Def("r", 'N', 10, 2)}, 1);
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(t.SetText(1, 0, "  abc  "));
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  EXPECT_EQ(t.GetText(1, 0), "abc");
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(t.SetText(1, 0, "abcdefghijkl"));
    // Cutting still counts as success. The message gives the field length and then the length of
    // the text, 10 and 12.
    EXPECT_EQ(boxes.OnlyText(), Sj("フィールド長( 10 )より長い文字列( 12 )です。\nフィールド長で文字列を切り捨てます。"));
  }
  EXPECT_EQ(t.GetText(1, 0), "abcdefghij");
  {
    // Eleven bytes of kanji: the cut keeps whole characters.
    vntest::ScopedMessageBoxes boxes;
    t.SetText(1, 0, (Sj("あいうえお") + "x" + Sj("か")).c_str());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
  }
  EXPECT_EQ(t.GetText(1, 0), Sj("あいうえお"));

  EXPECT_TRUE(t.SetText(1, 1, ""));
  EXPECT_EQ(t.GetInt(1, 1), 0);
  EXPECT_TRUE(t.SetText(1, 1, "99999999999"));  // beyond an int: held at the largest
  EXPECT_EQ(t.GetInt(1, 1), INT_MAX);
  // The text of a real has as many decimals as its field declares, here two.
  EXPECT_TRUE(t.SetText(1, 2, "3.14159"));
  EXPECT_EQ(t.GetText(1, 2), "3.14");
  // Record 2 and field 3 do not exist, so nothing is stored and the setter says so.
  EXPECT_FALSE(t.SetText(2, 0, "x"));
  EXPECT_FALSE(t.SetText(1, 3, "x"));
}

TEST(Dbase, ValuesByKind) {
  Dbase t;
  Make(t, {Def("t", 'C', 8), Def("i", 'N', 6), Def("r", 'N', 10, 2)}, 2);
  t.SetDouble(1, 1, -7);
  t.SetDouble(1, 2, -2.5);
  t.SetDouble(2, 2, 2.5);
  EXPECT_EQ(t.GetText(1, 1), "-7");
  // Halves go away from zero on both sides: -2.5 gives -3 and 2.5 gives 3, where rounding to even
  // would give -2 and 2.
  EXPECT_EQ(t.GetInt(1, 2), -3);
  EXPECT_EQ(t.GetInt(2, 2), 3);
  EXPECT_EQ(t.GetDouble(1, 1), -7.0);
  // A number stored into a text field becomes the text of the rounded whole number, 41.6 giving
  // "42".
  EXPECT_TRUE(t.SetDouble(1, 0, 41.6));
  EXPECT_EQ(t.GetText(1, 0), "42");
  EXPECT_EQ(t.GetInt(1, 0), 42);
  EXPECT_TRUE(t.SetDouble(1, 1, 2.5));  // integers are rounded half away from zero
  EXPECT_EQ(t.GetInt(1, 1), 3);
  // The number setter refuses what an int can't hold and leaves the old 3, unlike SetText, which
  // clamps such a number to INT_MAX.
  EXPECT_FALSE(t.SetDouble(1, 1, 1e10));  // no int holds it
  EXPECT_EQ(t.GetInt(1, 1), 3);
  t.SetDouble(1, 2, 1e12);
  // Only the reading is clamped. The field still holds 1e12, as the comparison with "1e12" below
  // shows.
  EXPECT_EQ(t.GetInt(1, 2), INT_MAX);

  // Failures.
  EXPECT_EQ(t.GetDouble(3, 1), 1e-12);
  // A missing record or field gives no value at all, which callers can tell from the empty string
  // of an empty text field.
  EXPECT_EQ(t.GetText(3, 1), std::nullopt);
  EXPECT_EQ(t.GetText(1, 3), std::nullopt);
  // For an int the failure value is a plain 0, so a caller can't tell it from a stored 0.
  EXPECT_EQ(t.GetInt(3, 1), 0);
  EXPECT_FALSE(t.SetDouble(3, 1, 1));

  // Equality with a text: empty texts never equal a number, even 0.
  t.SetDouble(2, 1, 0);
  t.SetDouble(2, 2, 0);
  EXPECT_FALSE(t.ValueEquals(2, 1, ""));
  EXPECT_FALSE(t.ValueEquals(2, 2, ""));
  EXPECT_TRUE(t.ValueEquals(2, 1, "0"));
  EXPECT_TRUE(t.ValueEquals(2, 0, ""));
  // Number fields compare as numbers, so "003" equals 3. Text fields compare exactly, so the
  // trailing blank in "42 " below makes it differ.
  EXPECT_TRUE(t.ValueEquals(1, 1, "003"));
  EXPECT_TRUE(t.ValueEquals(1, 2, "1e12"));
  EXPECT_FALSE(t.ValueEquals(1, 0, "42 "));
  EXPECT_TRUE(t.ValueEquals(1, 0, "42"));

  EXPECT_FALSE(t.CompareRecordField(1, 1, 2));
  // The destination comes first: record 1 is copied over record 2, after which both the number and
  // the text agree.
  t.CopyRecordWithin(2, 1);
  EXPECT_TRUE(t.CompareRecordField(1, 1, 2));
  EXPECT_TRUE(t.CompareRecordField(1, 0, 2));
  // Comparing with a record that does not exist is simply unequal.
  EXPECT_FALSE(t.CompareRecordField(1, 0, 3));
}

// The second argument of RedefineFields has one entry for each new field: the index of the old
// field its data comes from, or -1 for a field that starts empty.
TEST(Dbase, RedefineFieldsKeepsDataOfKeptFields) {
  Dbase t;
  Make(t, {Def("name", 'C', 6), Def("n", 'N', 4)}, 2);
  t.SetText(1, 0, "tokyo");
  t.SetText(2, 0, "osaka");
  t.SetDouble(1, 1, 12);
  t.SetDouble(2, 1, 34);
  // A new field before the old ones, the text field shortened, the number kept.
  t.RedefineFields({Def("new", 'C', 3), Def("name", 'C', 3), Def("n", 'N', 4)}, {-1, 0, 1});
  ASSERT_EQ(t.GetFieldCount(), 3);
  EXPECT_EQ(t.GetRecordLength(), 3 + 3 + 4);
  for (int r = 1; r <= 2; ++r) EXPECT_EQ(t.GetText(r, 0), "");
  EXPECT_EQ(t.GetText(1, 1), "tok");
  EXPECT_EQ(t.GetText(2, 1), "osa");
  EXPECT_EQ(t.GetInt(1, 2), 12);
  EXPECT_EQ(t.GetInt(2, 2), 34);
  // Lengthened again: NUL-padded.
  t.RedefineFields({Def("name", 'C', 8)}, {1});
  // What a shortening cut off is gone: "osaka" became "osa" at width 3, and widening to 8 does not
  // bring the rest back. The map {1} counts in the current fields, where "name" has moved to index
  // 1.
  EXPECT_EQ(t.GetText(2, 0), "osa");

  std::vector<std::string> names;
  t.GetFieldNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"name"});

  Dbase ids;
  ids.InitIdTable();
  ASSERT_EQ(ids.GetFieldCount(), 1);
  EXPECT_STREQ(ids.GetField(0)->name, "id");
  EXPECT_EQ(ids.GetField(0)->type, 'N');
  EXPECT_EQ(ids.GetField(0)->length, 6);
  EXPECT_EQ(ids.GetRecordLength(), 4);
}

TEST(Dbase, CopiesOfTablesAndSubsets) {
  Dbase t;
  Make(t, {Def("name", 'C', 6), Def("n", 'N', 4)}, 3);
  for (int r = 1; r <= 3; ++r) t.SetDouble(r, 1, r * 10);
  Dbase sub;
  // Rows follow the order of the list, and number 7, beyond the three records, is skipped, leaving
  // two.
  sub.CopySubset(t, {3, 1, 7});
  ASSERT_EQ(sub.GetRecordCount(), 2);
  EXPECT_EQ(sub.GetInt(1, 1), 30);
  EXPECT_EQ(sub.GetInt(2, 1), 10);
  Dbase copy;
  copy.CopyFrom(t);
  EXPECT_EQ(copy.GetRecordCount(), 3);
  EXPECT_EQ(copy.GetInt(2, 1), 20);
  Dbase defs;
  defs.CopyFieldDefs(t);
  EXPECT_EQ(defs.GetFieldCount(), 2);
  EXPECT_EQ(defs.GetRecordCount(), 0);
}

TEST(DbfRecordBlock, RowsTravelAndArePastedBack) {
  Dbase t;
  Make(t, {Def("name", 'C', 6), Def("n", 'N', 4), Def("x", 'F', 12, 3)}, 3);
  for (int r = 1; r <= 3; ++r) {
    t.SetText(r, 0, ("r" + std::to_string(r)).c_str());
    t.SetDouble(r, 1, r);
    t.SetDouble(r, 2, r + 0.5);
  }
  std::vector<std::uint8_t> block;
  t.CopyRecordsTo({3, 2}, block);
  // A block is a 40-byte header, 296 bytes for each field, then the packed rows. Here a row is 6 +
  // 4 + 8 = 18 bytes, so the whole is 40 + 888 + 36 = 964.
  ASSERT_EQ(block.size(), 40 + 296 * 3 + 2 * 18u);
  EXPECT_EQ(block[8], 2);   // count
  EXPECT_EQ(block[12], 2);  // capacity written equal to it
  // The header numbers are 4 bytes, low byte first, so looking at the first byte is enough for
  // small values: three fields, rows of 18 bytes.
  EXPECT_EQ(block[16], 3);
  EXPECT_EQ(block[20], 18);

  // Into an empty table: it takes the fields.
  Dbase empty;
  ASSERT_TRUE(empty.AppendRecords(block.data(), block.size()));
  ASSERT_EQ(empty.GetRecordCount(), 2);
  EXPECT_EQ(empty.GetText(1, 0), "r3");
  EXPECT_EQ(empty.GetText(2, 2), "2.500");
  // Onto the same fields: appended.
  ASSERT_TRUE(t.AppendRecords(block.data(), block.size()));
  EXPECT_EQ(t.GetRecordCount(), 5);
  // Record 4 is the first appended row, which was record 3 of the source.
  EXPECT_EQ(t.GetInt(4, 1), 3);

  // Onto other fields: empty rows and one warning.
  Dbase other;
  Make(other, {Def("z", 'C', 2)}, 1);
  {
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(other.AppendRecords(block.data(), block.size()));
    EXPECT_EQ(boxes.OnlyText(), Sj("DBFのフィールド定義が異なるため、空のレコードを追加しました。"));
  }
  EXPECT_EQ(other.GetRecordCount(), 3);
  EXPECT_EQ(other.GetText(3, 0), "");

  // One row over another.
  const std::size_t size = t.CopyRecordTo(-1, nullptr);
  // With no record and no buffer the call only answers the size needed for one row, 40 + 888 + 18
  // = 946.
  EXPECT_EQ(size, 40 + 296 * 3 + 18u);
  std::vector<std::uint8_t> one(size, 0xEE);
  EXPECT_EQ(t.CopyRecordTo(-1, one.data()), size);
  EXPECT_EQ(one[0], 0xEE);  // nothing written for no record
  EXPECT_EQ(t.CopyRecordTo(1, one.data()), size);
  // Record number 0 still answers SET_DONE but changes no row: row 5 keeps the "r2" it got from
  // the append.
  EXPECT_EQ(t.SetRecordFrom(one.data(), one.size(), 0), Dbase::SET_DONE);
  EXPECT_EQ(t.GetText(5, 0), "r2");
  EXPECT_EQ(t.SetRecordFrom(one.data(), one.size(), 5), Dbase::SET_DONE);
  EXPECT_EQ(t.GetText(5, 0), "r1");
  EXPECT_EQ(other.SetRecordFrom(one.data(), one.size(), 1), Dbase::SET_OTHER_FIELDS);
  std::vector<std::uint8_t> none;
  t.CopyRecordsTo({}, none);
  // A block without rows is well formed. Setting a record from it has its own answer, and
  // appending it succeeds without adding anything.
  EXPECT_EQ(t.SetRecordFrom(none.data(), none.size(), 1), Dbase::SET_NO_RECORDS);
  ASSERT_TRUE(t.AppendRecords(none.data(), none.size()));
  EXPECT_EQ(t.GetRecordCount(), 5);
}

TEST(DbfRecordBlock, BlocksThatDoNotFitTheirBytesAreRefused) {
  Dbase t;
  Make(t, {Def("name", 'C', 6), Def("n", 'N', 4)}, 2);
  t.SetText(1, 0, "abc");
  std::vector<std::uint8_t> good;
  t.CopyRecordsTo({1, 2}, good);
  // Overwrites one 4-byte number in the block, low byte first.
  auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Starts of the two field descriptions, at 40 and 336. Within one, the cases below change the
  // length at +16, kind at +24, width at +28, offset at +32 and the joined file name at +36, whose
  // 260 bytes end the 296.
  const std::size_t f0 = 40, f1 = 40 + 296;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
  };
  // The intact block has two rows of 6 + 4 = 10 bytes, so the second field must start at 6: 7
  // leaves a gap and 2 overlaps. Rows of no bytes need a check of their own, since a million of
  // them would still fit the 40-byte header.
  const Case cases[] = {
      {"cut inside the last row", [](auto& b) { b.resize(b.size() - 1); }},
      {"shorter than a header", [](auto& b) { b.resize(39); }},
      {"count larger than the rows", [&](auto& b) { put(b, 8, 3); }},
      {"count negative", [&](auto& b) { put(b, 8, 0xFFFFFFFFu); }},
      {"count times length beyond 32 bits", [&](auto& b) { put(b, 8, 0x7FFFFFFF); put(b, 20, 0x7FFFFFFF); }},
      {"field count beyond the bytes", [&](auto& b) { put(b, 16, 0x10000000); }},
      {"field count negative", [&](auto& b) { put(b, 16, 0x80000000u); }},
      {"record length differs from the widths", [&](auto& b) { put(b, 20, 11); }},
      {"text width not its length", [&](auto& b) { put(b, f0 + 28, 200); }},
      {"integer width not 4", [&](auto& b) { put(b, f1 + 28, 2); }},
      {"offset with a gap", [&](auto& b) { put(b, f1 + 32, 7); }},
      {"offset overlapping", [&](auto& b) { put(b, f1 + 32, 2); }},
      {"unknown kind", [&](auto& b) { put(b, f1 + 24, 9); }},
      {"length beyond a byte", [&](auto& b) { put(b, f0 + 16, 300); put(b, f0 + 28, 300); }},
      {"name without its end", [&](auto& b) { std::memset(&b[f0], 'A', 11); }},
      {"joined name without its end", [&](auto& b) { std::memset(&b[f0 + 36], 'A', 260); }},
      {"rows of no bytes", [&](auto& b) { put(b, 16, 0); put(b, 20, 0); put(b, 8, 1000000); b.resize(40); }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    c.change(bad);
    Dbase target;
    // The target has the very fields of the intact block, so a refusal can only come from the
    // damage.
    Make(target, {Def("name", 'C', 6), Def("n", 'N', 4)}, 1);
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(target.AppendRecords(bad.data(), bad.size())) << c.what;
    EXPECT_EQ(target.SetRecordFrom(bad.data(), bad.size(), 1), Dbase::SET_MALFORMED) << c.what;
    Dbase empty;
    EXPECT_FALSE(empty.AppendRecords(bad.data(), bad.size())) << c.what;
    EXPECT_EQ(target.GetRecordCount(), 1) << c.what;
    EXPECT_EQ(empty.GetFieldCount(), 0) << c.what;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
  }
  // Extra bytes after the rows do no harm.
  std::vector<std::uint8_t> padded = good;
  padded.resize(padded.size() + 7, 0);
  Dbase empty;
  EXPECT_TRUE(empty.AppendRecords(padded.data(), padded.size()));
  EXPECT_EQ(empty.GetText(1, 0), "abc");
}

TEST(DbfRecordBlock, TravelsOnTheClipboardUnderItsOwnType) {
  EXPECT_EQ(vn::ClipboardMimeType(DbfClipboardFormat()), "application/x-veldenoka-SHP_DBF");
  Dbase t;
  Make(t, {Def("name", 'C', 6)}, 1);
  t.SetText(1, 0, Sj("東京").c_str());
  std::vector<std::uint8_t> block;
  t.CopyRecordsTo({1}, block);
  // The block must come back byte for byte, since the receiving table checks its sizes before
  // taking the rows.
  ASSERT_TRUE(SetDbfClipboardBlock(block));
  const std::vector<std::uint8_t> back = GetDbfClipboardBlock();
  EXPECT_EQ(back, block);
  Dbase pasted;
  ASSERT_TRUE(pasted.AppendRecords(back.data(), back.size()));
  EXPECT_EQ(pasted.GetText(1, 0), Sj("東京"));
}
