// Joining CSV columns to a DBF table: the file as the join reads it, the checks of OK, the matching of the
// keys, and the release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/dbf/DbfJoinCsvDlg.h"
#include "attributes/dbf/JoinCsvFile.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"

using vntest::Sj;

namespace {

// A point layer of n features whose table has the given fields.
std::unique_ptr<GenEx> JoinTestLayer(int n, const std::vector<DbfFieldDef>& fields) {
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  for (int i = 1; i <= n; ++i) gentest::AddPoint(*g, i, i, i);
  // Features count from 1 and slot 0 is a placeholder, so n features need n + 1 attribute entries.
  // The table made next has n records, numbered from 1 as well.
  gentest::AddEmptyAttributes(*g, n + 1);
  dbftest::Make(g->Table(), fields, n);
  g->SetPathName("/data/d.shp");
  return g;
}

// Runs the join dialog: loads the file, sets the keys, lets `act` adjust, presses OK.
int RunJoinTest(GenEx& layer, const std::string& csv, int csvKey, int dbfKey, vntest::ScopedMessageBoxes& boxes,
            const std::function<void(CDbfJoinCsvDlg&)>& act = {}) {
  std::string folder = "/start";
  CDbfJoinCsvDlg dialog(layer, folder, nullptr);
  vntest::ScopedModalHook hook([&](vn::CDialog&) {
    // After a failed load OK is never pressed, and the run comes back as IDCANCEL.
    if (!dialog.LoadCsv(csv)) return;
    dialog.SetCsvKey(csvKey);
    dialog.SetDbfKey(dbfKey);
    // The adjustment comes after the load and the keys, because the column list and its checks
    // exist only once a file is loaded, and before OK, which reads them.
    if (act) act(dialog);
    dialog.PressOK();
  });
  return dialog.DoModal();
}

}  // namespace

TEST(JoinCsvFile, ReadsTheFileAsTheJoinNeedsIt) {
  vntest::TempDir dir;
  // For a file that loads, header, rows and lengths describe the result; for one that does not,
  // only the warning is compared.
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    const char* warning;  // the first box, null for none
    std::vector<std::string> header;
    std::size_t rows;
    std::vector<int> lengths;
  };
  // 300 characters exceed the 254 a text field can hold, so the expected length is cut to 254.
  const std::string longValue(300, 'x');
  // In the "header" case the blank line is skipped, the surplus "extra" dropped and the lone "3"
  // padded, which leaves three rows. A field's length is the longest of its name and its values:
  // KEY gives 3 by its name, NAME gives 4 although "abc" has 3. When the first field is a number,
  // the first line serves as names and also stays a data row, hence two rows. Z has no value but
  // length 1 from its name.
  const Case cases[] = {
      {"one field", "KEY\n1\n", false, "CSVファイル %s の形式が正しくありません。\n\n先頭レコード（行）のフィールド（列）の数は２つ以上必要です。",
       {}, 0, {}},
      {"empty", "", false, "データがありません。\n", {}, 0, {}},
      {"header", "KEY,NAME\n1,abc\n\n2,de,extra\n3\n", true, nullptr, {"KEY", "NAME"}, 3, {3, 4}},
      {"numeric first field", "123,abc\n4,x\n", true, nullptr, {"123", "abc"}, 2, {3, 3}},
      {"a long value", "K,V\n1," + longValue + "\n", true, nullptr, {"K", "V"}, 1, {1, 254}},
      {"an empty name", "K,,Z\n1,,\n", true, "CSVファイル %s の\n%d 列目のフィールド名が空白です。\n", {"K", "", "Z"}, 1,
       {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(std::string(c.name) + ".csv", c.bytes);
    vntest::ScopedMessageBoxes boxes;
    JoinCsvFile file;
    EXPECT_EQ(LoadJoinCsvFile(path.c_str(), file), c.loads);
    if (c.warning) {
      ASSERT_FALSE(boxes.Boxes().empty());
      std::string expected = Sj(c.warning);
      char buf[512];
      // One call serves all the messages: a text without placeholders ignores both arguments, one
      // with only %s takes the path, and the blank name message also takes the column, 2, counted
      // from 1.
      std::snprintf(buf, sizeof buf, expected.c_str(), path.c_str(), 2);
      EXPECT_EQ(boxes.Boxes()[0].text, std::string(buf));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
    if (!c.loads) continue;
    EXPECT_EQ(file.header, c.header);
    EXPECT_EQ(file.rows.size(), c.rows);
    // The join reads rows by column index, so short rows must have been filled up and long ones
    // cut to the header's size.
    for (const auto& row : file.rows) EXPECT_EQ(row.size(), c.header.size()) << "every row one text per column";
    ASSERT_EQ(file.fields.size(), c.lengths.size());
    for (std::size_t k = 0; k < c.lengths.size(); ++k) EXPECT_EQ(file.fields[k].length, c.lengths[k]);
  }
}

TEST(DbfJoinCsvDlg, KeysMatchByTheKeyFieldsKind) {
  vntest::TempDir dir;
  // The first key has a leading blank, the second is empty and 12 occurs twice, so one file covers
  // number matching, the empty key and the choice among duplicates.
  const std::string csv = dir.Write("j.csv", "KEY,VAL\n 12,twelve\n,empty\n12,second\n5,five\n");
  const std::string codes = dir.Write("k.csv", "KEY,VAL\nA01,upper\n");
  auto layer = JoinTestLayer(4, {dbftest::Def("ID", 'N', 4), dbftest::Def("CODE", 'C', 5)});
  Dbase& t = layer->Table();
  t.SetText(1, 0, "12");
  t.SetText(2, 0, "0");
  t.SetText(3, 1, "a01");
  t.SetText(4, 1, "A01");
  vntest::ScopedMessageBoxes boxes;
  // Columns come checked after a load. Row 0 is the key column, and unchecking it leaves VAL as
  // the only one joined: 2 fields + 1 = 3.
  ASSERT_EQ(RunJoinTest(*layer, csv, 0, 0, boxes, [](CDbfJoinCsvDlg& d) { d.List()->SetCheck(0, false); }), vn::IDOK);
  ASSERT_EQ(t.GetFieldCount(), 3);
  // Each joined field remembers the path of its file, and the release further down finds its
  // fields by that path.
  EXPECT_STREQ(t.GetField(2)->joinedFile, csv.c_str());
  EXPECT_EQ(dbftest::Text(t, 1, 2), "twelve") << "12 matches \" 12\", the first of two rows";
  EXPECT_EQ(dbftest::Text(t, 2, 2), "") << "0 does not match an empty key";
  // By the text field: A01 is not a01.
  auto byText = JoinTestLayer(4, {dbftest::Def("ID", 'N', 4), dbftest::Def("CODE", 'C', 5)});
  // A fresh layer is used so that the field joined to the first one neither counts nor gets in the
  // way. The key is now field 1, a text field, where case matters: record 3 stays empty and record
  // 4 gets "upper".
  byText->Table().SetText(3, 1, "a01");
  byText->Table().SetText(4, 1, "A01");
  ASSERT_EQ(RunJoinTest(*byText, codes, 0, 1, boxes, [](CDbfJoinCsvDlg& d) { d.List()->SetCheck(0, false); }), vn::IDOK);
  EXPECT_EQ(dbftest::Text(byText->Table(), 3, 2), "");
  EXPECT_EQ(dbftest::Text(byText->Table(), 4, 2), "upper");
  EXPECT_TRUE(boxes.Boxes().empty());

  // The release takes the joined fields of that file only.
  t.SetText(1, 1, "keep");
  // Of three fields only the joined VAL goes. The values in the table's own fields must survive
  // the rebuild, including the one set after the join.
  ASSERT_TRUE(t.RemoveJoinedFields(csv.c_str()));
  EXPECT_EQ(t.GetFieldCount(), 2);
  EXPECT_EQ(dbftest::Text(t, 1, 1), "keep");
  EXPECT_EQ(dbftest::Text(t, 1, 0), "12");
}

TEST(DbfJoinCsvDlg, OkChecks) {
  vntest::TempDir dir;
  const std::string csv = dir.Write("c.csv", "K,A,B,C,D,E,F,G,H,I,id\n1,a,b,c,d,e,f,g,h,i,j\n");
  // A last column with neither a name nor a value: length 0.
  const std::string empty = dir.Write("e.csv", "K,A,\n1,a,\n");
  struct Case {
    const char* name;
    int fields;  // of the table
    int csvKey;
    std::function<void(CDbfJoinCsvDlg&)> act;
    const char* warning;
    // Null means the common file c.csv; only the case of the nameless column brings its own.
    const std::string* file = nullptr;
  };
  // The rows are captured by value because the returned function runs later, inside the modal
  // hook, when the vector passed here no longer exists. All checks are cleared first, since the
  // columns come checked.
  auto checkOnly = [](std::vector<int> rows) {
    return [rows](CDbfJoinCsvDlg& d) {
      d.SetAllChecks(false);
      for (int r : rows) d.List()->SetCheck(r, true);
    };
  };
  // The result may have at most 255 fields: 246 + 10 = 256 is refused and 245 + 10 = 255 passes.
  // The ten columns chosen there leave out "id", so the repeated name cannot be what stops them.
  const Case cases[] = {
      {"no key", 1, -1, checkOnly({1}), "結合するキーを選択して下さい。"},
      {"no column", 1, 0, checkOnly({}), "結合するフィールドを選択して下さい。"},
      {"a column of no name and no values", 1, 0, checkOnly({1, 2}), "フィールド名を入力して下さい。", &empty},
      {"a name the table has, in other case", 1, 0, checkOnly({10}), "フィールド名が重複しています。"},
      {"246 + 10 fields", 246, 0, checkOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       "結合後のフィールド数が 256 になります。\n255 以下となるようにして下さい。"},
      {"245 + 10 fields", 245, 0, checkOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DbfFieldDef> defs{dbftest::Def("ID", 'N', 4)};
    // The count includes ID, so the fillers run from F1 to F(n - 1). None of them equals a CSV
    // column name; the column F is not F1.
    for (int i = 1; i < c.fields; ++i) defs.push_back(dbftest::Def(("F" + std::to_string(i)).c_str(), 'C', 1));
    auto layer = JoinTestLayer(1, defs);
    vntest::ScopedMessageBoxes boxes;
    const int result = RunJoinTest(*layer, c.file ? *c.file : csv, c.csvKey, 0, boxes, c.act);
    if (c.warning) {
      EXPECT_EQ(result, vn::IDCANCEL);
      // The empty name was reported when the file was read.
      ASSERT_EQ(boxes.Boxes().size(), c.file ? 2u : 1u);
      EXPECT_EQ(boxes.Boxes().back().text, Sj(c.warning));
      EXPECT_EQ(layer->Table().GetFieldCount(), c.fields);
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_EQ(layer->Table().GetFieldCount(), c.fields + 10);
    }
  }
  // The lengths: 3,999 pass, 4,000 are refused with the sum.
  for (const int extra : {0, 1}) {
    auto layer = JoinTestLayer(1, {dbftest::Def("ID", 'N', 4), dbftest::Def("T", 'C', 254),
                              dbftest::Def("U", 'C', 254), dbftest::Def("W", 'C', 3486 + extra)});
    vntest::ScopedMessageBoxes boxes;
    // Only column A is joined. Its name and its single value have one character each, so it adds 1
    // to the sum.
    RunJoinTest(*layer, csv, 0, 0, boxes, checkOnly({1}));
    // 4 + 254 + 254 + (3486 + extra) + 1 = 3999 + extra
    if (extra) EXPECT_EQ(boxes.OnlyText(), "結合後の「長さ」の合計が 4000 になります。\n4,000未満となるようにして下さい。"_sj);
    else EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(DbfJoinCsvDlg, ASecondFileKeepsTheChecksByPosition) {
  vntest::TempDir dir;
  const std::string first = dir.Write("a.csv", "K,A\n1,x\n");
  const std::string second = dir.Write("b.csv", "K,A,B\n1,x,y\n");
  const std::string bad = dir.Write("bad.csv", "K\n");
  auto layer = JoinTestLayer(1, {dbftest::Def("ID", 'N', 4)});
  std::string folder;
  CDbfJoinCsvDlg dialog(*layer, folder, nullptr);
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_FALSE(d.IsDlgItemEnabled(CDbfJoinCsvDlg::IDC_CSV_KEY));
    ASSERT_TRUE(dialog.LoadCsv(first));
    // The last character of the temporary path is left out of the comparison, so the check does
    // not depend on whether the folder ends in a separator. The dialog writes the folder back
    // through the reference it was given.
    EXPECT_NE(folder.find(dir.Path().substr(0, dir.Path().size() - 1)), std::string::npos) << "the CSV folder";
    // Column 1 is unchecked and made the key before the second load. Both choices must outlive it,
    // and A is column 1 in both files.
    dialog.List()->SetCheck(1, false);
    dialog.SetCsvKey(1);
    ASSERT_TRUE(dialog.LoadCsv(second));
    EXPECT_FALSE(dialog.List()->GetCheck(1));
    EXPECT_TRUE(dialog.List()->GetCheck(2)) << "a new column comes checked";
    EXPECT_EQ(d.GetDlgItemText(CDbfJoinCsvDlg::IDC_CSV_KEY_NAME), "A");
    // This file has a single column and is refused. The previous file's data stays, but the key
    // choice is disabled again, as it was before the first load.
    EXPECT_FALSE(dialog.LoadCsv(bad));
    EXPECT_EQ(dialog.Csv().header.size(), 3u) << "the file loaded before stays";
    EXPECT_FALSE(d.IsDlgItemEnabled(CDbfJoinCsvDlg::IDC_CSV_KEY));
  });
  EXPECT_EQ(dialog.DoModal(), vn::IDCANCEL);
}

TEST(DbfRelCsvDlg, ReturnsTheChosenFiles) {
  const std::vector<std::string> paths{"/a.csv", "/b.csv", "/c.csv"};
  CDbfRelCsvDlg all(paths);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (&d == &all) {
      // Release needs a choice and is disabled on opening; releasing all works without one.
      EXPECT_FALSE(d.IsDlgItemEnabled(CDbfRelCsvDlg::IDC_RELEASE));
      d.ClickButton(CDbfRelCsvDlg::IDC_RELEASE_ALL);
    }
  });
  ASSERT_EQ(all.DoModal(), vn::IDOK);
  // The result holds indices into the path list passed to the constructor, not the paths
  // themselves.
  EXPECT_EQ(all.Chosen(), (std::vector<int>{0, 1, 2}));
}
