#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Dbase.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"

using dbftest::Def;
using dbftest::Make;
using dbftest::Text;
using vntest::Sj;

TEST(DbaseConvert, Utf8RoundTripListsTheUnconvertibleText) {
  // Twelve fields of UTF-8 texts as a ".cpg" UTF-8 file carries them; "𠮷" has no CP932 form.
  std::vector<DbfFieldDef> defs;
  for (int i = 1; i <= 12; ++i) defs.push_back(Def(("F" + std::to_string(i)).c_str(), 'C', 20));
  Dbase utf8;
  Make(utf8, defs, 2);
  for (int r = 1; r <= 2; ++r) {
    for (int f = 0; f < 12; ++f) utf8.SetText(r, f, ("東京" + std::to_string(r * 100 + f)).c_str());
  }
  utf8.SetText(1, 2, "𠮷野家");
  vntest::TempDir dir;
  const std::string path = dir.Path() + "shops.dbf";
  ASSERT_EQ(utf8.WriteDbf(path.c_str(), utf8.AllRecordNumbers()), FR_SUCCESS);
  const std::string original = vntest::ReadFileBytes(path);

  Dbase t;
  ASSERT_EQ(t.ReadDbf(path.c_str()), FR_SUCCESS);
  const std::string log = dir.Path() + "shops_err.txt";
  {
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(t.ConvertFromUtf8(path.c_str()));
    EXPECT_EQ(boxes.OnlyText(), Sj("Shift_JISに変換できない文字がありました。\n ") + log + Sj(" を参照してください。"));
  }
  EXPECT_EQ(vntest::ReadFileBytes(log), "\xEF\xBB\xBF[ 3]F3        (1): 𠮷野家\r\n");
  EXPECT_EQ(Text(t, 1, 2), "?" + Sj("野家"));
  EXPECT_EQ(Text(t, 2, 11), Sj("東京211"));
  EXPECT_EQ(Text(t, 1, 0), Sj("東京100"));

  // And back to UTF-8 for saving: everything converts, so no log is left.
  Dbase copy;
  copy.CopyFrom(t);
  {
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(copy.ConvertToUtf8(path.c_str(), copy.AllRecordNumbers()));
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  EXPECT_FALSE(vn::PathExists(log.c_str()));
  const std::string saved = dir.Path() + "saved.dbf";
  ASSERT_EQ(copy.WriteDbf(saved.c_str(), copy.AllRecordNumbers()), FR_SUCCESS);
  std::string expected = original;
  const std::size_t at = expected.find("𠮷");
  expected.replace(at, 4, "?");
  expected.insert(expected.find("野家", at) + 6, 3, ' ');  // the field keeps its width
  const std::string bytes = vntest::ReadFileBytes(saved);
  EXPECT_EQ(bytes.substr(4), expected.substr(4));
  EXPECT_EQ(Text(t, 1, 2), "?" + Sj("野家"));  // the table itself is unchanged by converting a copy
}

TEST(DbaseConvert, NothingToListLeavesNoLog) {
  vntest::TempDir dir;
  const std::string log = dir.Write("a_err.txt", "an old log");
  Dbase t;
  Make(t, {Def("NAME", 'C', 10)}, 2);
  t.SetText(1, 0, "大阪");
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(t.ConvertFromUtf8((dir.Path() + "a.dbf").c_str()));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_FALSE(vn::PathExists(log.c_str()));
  EXPECT_EQ(Text(t, 1, 0), Sj("大阪"));
  EXPECT_EQ(Text(t, 2, 0), "");
}

TEST(DbaseConvert, FieldNamesAreCutAtACharacterBoundary) {
  Dbase t;
  Make(t, {Def(Sj("所在地名").c_str(), 'C', 4), Def(Sj("所在地").c_str(), 'C', 4)}, 1);
  vntest::TempDir dir;
  const std::string path = dir.Path() + "names.dbf";
  {
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(t.ConvertToUtf8(path.c_str(), {1}));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
  }
  // Twelve UTF-8 bytes do not fit: three whole characters do.
  EXPECT_STREQ(t.GetField(0)->name, "所在地");
  EXPECT_STREQ(t.GetField(1)->name, "所在地");
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "names_err.txt"), Sj("項目名[1]: 所在地名\r\n"));

  // The other way a name never grows.
  Dbase u;
  Make(u, {Def("所在地", 'C', 4)}, 1);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(u.ConvertFromUtf8(path.c_str()));
  EXPECT_STREQ(u.GetField(0)->name, Sj("所在地").c_str());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(DbaseConvert, TextFieldsWidenToHoldTheirUtf8Text) {
  Dbase t;
  Make(t, {Def("NAME", 'C', 10), Def("N", 'N', 4), Def("DATE", 'D', 4), Def("LONG", 'C', 200)}, 2);
  t.SetText(1, 0, Sj("東京都港区").c_str());  // five kanji: 10 bytes, 15 in UTF-8
  t.SetDouble(1, 1, 77);
  t.SetText(1, 2, Sj("日付").c_str());
  t.SetText(2, 0, "abc");
  t.SetText(2, 3, Sj("字").c_str());
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += Sj("字");
  t.SetText(1, 3, hundred.c_str());
  vntest::TempDir dir;
  const std::string path = dir.Path() + "wide.dbf";
  {
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(t.ConvertToUtf8(path.c_str(), {1, 2}));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
  }
  EXPECT_EQ(t.GetField(0)->length, 15);
  EXPECT_EQ(Text(t, 1, 0), "東京都港区");
  EXPECT_EQ(Text(t, 2, 0), "abc");
  EXPECT_EQ(t.GetInt(1, 1), 77);
  // A date field keeps the length its type prescribes: cut, never inside a character, and listed.
  EXPECT_EQ(t.GetField(2)->length, 4);
  EXPECT_EQ(Text(t, 1, 2), "日");
  // No text field grows beyond 254 bytes.
  EXPECT_EQ(t.GetField(3)->length, 254);
  std::string cut;
  for (int i = 0; i < 84; ++i) cut += "字";
  EXPECT_EQ(Text(t, 1, 3), cut);
  EXPECT_EQ(Text(t, 2, 3), "字");
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "wide_err.txt"),
            Sj("[3]DATE      (1): 日付\r\n[4]LONG      (1): ") + hundred + "\r\n");

  // Written and read back, the widened field holds the whole text.
  ASSERT_EQ(t.WriteDbf(path.c_str(), t.AllRecordNumbers()), FR_SUCCESS);
  Dbase back;
  ASSERT_EQ(back.ReadDbf(path.c_str(), 2), FR_SUCCESS);
  EXPECT_EQ(back.GetField(0)->length, 15);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(back.ConvertFromUtf8(path.c_str()));
  EXPECT_EQ(Text(back, 1, 0), Sj("東京都港区"));
}

TEST(DbaseConvert, ListsTheTableRecordNumber) {
  Dbase t;
  Make(t, {Def("A", 'C', 10)}, 3);
  // 0x85 0x40 is no CP932 character.
  const std::string bad = std::string("x\x85\x40y");
  for (int r = 1; r <= 3; ++r) t.SetText(r, 0, bad.c_str());
  vntest::TempDir dir;
  const std::string path = dir.Path() + "rec.dbf";
  const std::string log = dir.Path() + "rec_err.txt";
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(t.ConvertToUtf8(path.c_str(), {3, 3}));
  EXPECT_EQ(boxes.OnlyText(), Sj("UTF-8に変換できない文字がありました。\n ") + log + Sj(" を参照してください。"));
  EXPECT_EQ(vntest::ReadFileBytes(log), "[1]A         (3): " + bad + "\r\n");
  EXPECT_EQ(Text(t, 3, 0), "x?y");
  EXPECT_EQ(Text(t, 1, 0), bad);  // not listed: untouched
}

TEST(DbaseConvert, ALogThatFailsIsReported) {
  Dbase t;
  Make(t, {Def("A", 'C', 10)}, 1);
  t.SetText(1, 0, "𠮷");
  vntest::TempDir dir;
  {
    // Not created: nothing is converted.
    const std::string path = dir.Path() + "missing/x.dbf";
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(t.ConvertFromUtf8(path.c_str()));
    EXPECT_EQ(boxes.OnlyText(), dir.Path() + "missing/x_err.txt\n\n" + FileResultText(FR_CANNOT_OPEN) + "\n");
    EXPECT_FALSE(t.ConvertToUtf8(path.c_str(), {1}));
    EXPECT_EQ(Text(t, 1, 0), "𠮷");
    EXPECT_STREQ(t.GetField(0)->name, "A");
  }
  // Not written: the texts are converted, and the failed log is reported instead of a warning that points
  // at a file that is not there.
  const std::string log = dir.Path() + "full_err.txt";
  vntest::ScopedSaveFault fault([&](const std::string& target) { return target == log; });
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(t.ConvertFromUtf8((dir.Path() + "full.dbf").c_str()));
  EXPECT_EQ(boxes.OnlyText(), log + "\n\n" + FileResultText(FR_WRITE_FAILED) + "\n");
  EXPECT_FALSE(vn::PathExists(log.c_str()));
  EXPECT_EQ(Text(t, 1, 0), "?");
}
