// The DBF field definition: the field list's OK, and the rules of one field's editor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/dbf/DbfFieldDlg.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "platform/Sjis.h"

using vntest::Sj;

namespace {

// Runs the list dialog over the table with a hook for itself and the item dialogs it opens.
int RunFieldListDialog(Dbase& table, const std::function<void(CDbfFieldDlg&)>& act,
                   const std::function<void(vn::CDialog&)>& item = {}) {
  CDbfFieldDlg dialog(table);
  // The hook sees each dialog run while it is alive, so the cast tells the list from the item
  // dialogs opened on top of it. An item dialog that comes up when no item hook was given is left
  // untouched.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (auto* list = dynamic_cast<CDbfFieldDlg*>(&d)) {
      act(*list);
    } else if (item) {
      item(d);
    }
  });
  return dialog.DoModal();
}

}  // namespace

TEST(DbfFieldDlg, OkWithoutAChangeIsCancel) {
  Dbase t;
  dbftest::Make(t, {dbftest::Def("A", 'C', 5), dbftest::Def("B", 'N', 4)}, 1);
  // OK with nothing changed reports IDCANCEL, so a caller can take IDOK to mean that the table was
  // redefined.
  EXPECT_EQ(RunFieldListDialog(t, [](CDbfFieldDlg& d) { d.PressOK(); }), vn::IDCANCEL);
  EXPECT_EQ(RunFieldListDialog(t,
                           [](CDbfFieldDlg& d) {
                             d.SelectRow(0);
                             // The selection has to travel with the moved row: the move back is
                             // made without selecting again, and it must bring A home to row 0.
                             // The order is then the original one, and OK counts that as no change
                             // even though two moves were made.
                             d.OnMove(1);
                             d.OnMove(-1);
                             d.PressOK();
                           }),
            vn::IDCANCEL);
  // Moved down once: a new layout, the values going with their fields.
  t.SetText(1, 0, "x");
  std::vector<int> sources;
  // This run builds the dialog itself instead of using the helper, because Sources() is read after
  // DoModal returns and the helper's dialog would be gone by then.
  CDbfFieldDlg moved(t);
  vntest::ScopedModalHook hook([&](vn::CDialog&) {
    moved.SelectRow(0);
    moved.OnMove(1);
    moved.PressOK();
  });
  ASSERT_EQ(moved.DoModal(), vn::IDOK);
  // Each entry gives the old index of the field now at that position. {1, 0} means B comes first
  // and A second, so the "x" stored in field 0 of record 1 is found in field 1 afterwards. Records
  // count from 1 and fields from 0.
  EXPECT_EQ(moved.Sources(), (std::vector<int>{1, 0}));
  EXPECT_STREQ(t.GetField(1)->name, "A");
  EXPECT_EQ(dbftest::Text(t, 1, 1), "x");
}

TEST(DbfFieldDlg, ListChecksOnOk) {
  struct Case {
    const char* name;
    std::vector<DbfFieldDef> fields;
    const char* warning;  // null: redefined
  };
  // The limit is on the sum of the lengths: 254 + 3745 = 3999 passes and 254 + 3746 = 4000 is
  // refused, with the sum in the text. The last case shows that names are compared without regard
  // to case, as "A" and "a" collide.
  const Case cases[] = {
      {"lengths 3,999", {dbftest::Def("A", 'C', 254), dbftest::Def("B", 'C', 3745)}, nullptr},
      {"lengths 4,000", {dbftest::Def("A", 'C', 254), dbftest::Def("B", 'C', 3746)},
       "「長さ」の合計が 4000 になります。\n4,000未満となるようにして下さい。"},
      {"a repeated name", {dbftest::Def("A", 'C', 5), dbftest::Def("a", 'C', 5)}, "フィールド名が重複しています。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dbase t;
    // The table starts with one field and every case offers two, so the field count alone tells
    // whether the redefinition took place.
    dbftest::Make(t, {dbftest::Def("OLD", 'C', 5)}, 1);
    vntest::ScopedMessageBoxes boxes;
    CDbfFieldDlg dialog(t);
    vntest::ScopedModalHook hook([&](vn::CDialog&) {
      // The working list takes the case's fields as the editor would have made them.
      const_cast<std::vector<DbfFieldDef>&>(dialog.Working()) = c.fields;
      // Sources runs parallel to Working and must have the same length. -1 marks a field that
      // takes its values from no old field, as a newly added one does.
      const_cast<std::vector<int>&>(dialog.Sources()) = std::vector<int>(c.fields.size(), -1);
      dialog.PressOK();
    });
    const int result = dialog.DoModal();
    if (c.warning) {
      // A refused OK leaves the dialog open, and DoModal gives IDCANCEL when the hook returns
      // without having ended it.
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), Sj(c.warning));
      EXPECT_EQ(t.GetFieldCount(), 1) << "the table is as it was";
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_EQ(t.GetFieldCount(), 2);
    }
  }
}

TEST(DbfFieldDlg, AddDeleteAndTheFieldLimit) {
  Dbase t;
  std::vector<DbfFieldDef> defs;
  // F0 to F254 fill the table to its limit of 255 fields. One character each keeps the sum of
  // lengths at 255, far below 4,000, so only the count can be refused.
  for (int i = 0; i < 255; ++i) defs.push_back(dbftest::Def(("F" + std::to_string(i)).c_str(), 'C', 1));
  dbftest::Make(t, defs, 1);
  vntest::ScopedMessageBoxes boxes;
  int items = 0;
  const int result = RunFieldListDialog(
      t,
      [](CDbfFieldDlg& d) {
        // The table is full, so this add shows the limit message and opens no item dialog.
        // Deleting row 254 leaves 254 fields, and the second add then has room for exactly one.
        d.OnAdd();
        d.SelectRow(254);
        d.OnDelete();
        d.OnAdd();
        EXPECT_EQ(d.Working().size(), 255u);
        EXPECT_STREQ(d.Working().back().name, "NEW");
        EXPECT_EQ(d.Sources().back(), -1);
        d.PressOK();
      },
      [&](vn::CDialog& item) {
        // Counts the item dialogs opened. The expected total of 1 proves that the refused add
        // stopped before its editor.
        ++items;
        // A new field opens as text of length 0 with no decimals.
        EXPECT_EQ(item.GetCurSel(CDbfFieldItemDlg::IDC_TYPE), 0);
        EXPECT_TRUE(item.IsDlgItemEnabled(CDbfFieldItemDlg::IDC_TYPE));
        EXPECT_EQ(item.GetDlgItemText(CDbfFieldItemDlg::IDC_LENGTH), "0");
        EXPECT_EQ(item.GetDlgItemText(CDbfFieldItemDlg::IDC_DECIMALS), "");
        item.SetDlgItemText(CDbfFieldItemDlg::IDC_NAME, "NEW");
        item.SetDlgItemText(CDbfFieldItemDlg::IDC_LENGTH, "4");
        item.PressOK();
      });
  EXPECT_EQ(boxes.OnlyText(), "フィールドの最大数は 255 です\n"_sj);
  EXPECT_EQ(items, 1);
  EXPECT_EQ(result, vn::IDOK);
  EXPECT_EQ(t.GetFieldCount(), 255);
}

TEST(DbfFieldItemDlg, Rules) {
  struct Case {
    const char* name;
    int kind;  // of the field edited (0 new)
    int type;  // the combo's choice
    const char* length;
    const char* decimals;
    const char* warning;  // null: taken
  };
  // The type column goes with the kind: 0 text, 1 integer, 2 real. A real needs a length of at
  // least its decimals plus 2, so 20 with 17 passes (19 needed) and 5 with 4 fails (6 needed).
  // Names are measured in Shift_JIS bytes: five kana take 10 and pass, one more letter makes 11. A
  // length of "abc" gets the same range message as one that is too large.
  const Case cases[] = {
      {"TEXT", DBF_TEXT, 0, "254", "", nullptr},
      {"TEXT", DBF_TEXT, 0, "255", "", "長さは、1～254で指定して下さい。"},
      {"INT", DBF_INTEGER, 1, "10", "", "長さは、1～9で指定して下さい。"},
      {"REAL", DBF_REAL, 2, "20", "17", nullptr},
      {"REAL", DBF_REAL, 2, "20", "18", "小数点以下桁数は、0～17で指定して下さい。"},
      {"REAL", DBF_REAL, 2, "5", "4", "長さは、小数点以下桁数より 2 以上大きくして下さい。"},
      {"あいうえお", DBF_TEXT, 0, "5", "", nullptr},
      {"あいうえおA", DBF_TEXT, 0, "5", "", "フィールド名は半角10文字以下で指定して下さい。"},
      {"", DBF_TEXT, 0, "5", "", "フィールド名を入力して下さい。"},
      {"X", DBF_TEXT, 0, "abc", "", "長さは、1～254で指定して下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.length + "/" + c.decimals);
    // The starting field must already be of the case's kind, since the type of an existing field
    // is locked. A real starts as 'F' with 2 decimals so that the change to 'N' on OK can be seen.
    DbfFieldDef def = dbftest::Def("OLD", c.kind == DBF_REAL ? 'F' : c.kind == DBF_INTEGER ? 'N' : 'C',
                                   c.kind == DBF_TEXT ? 5 : 8, c.kind == DBF_REAL ? 2 : 0);
    vntest::ScopedMessageBoxes boxes;
    CDbfFieldItemDlg dialog(def);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_FALSE(d.IsDlgItemEnabled(CDbfFieldItemDlg::IDC_TYPE)) << "an existing field keeps its type";
      d.SetCurSel(CDbfFieldItemDlg::IDC_TYPE, c.type);
      d.SetDlgItemText(CDbfFieldItemDlg::IDC_NAME, Sj(c.name));
      d.SetDlgItemText(CDbfFieldItemDlg::IDC_LENGTH, c.length);
      d.SetDlgItemText(CDbfFieldItemDlg::IDC_DECIMALS, c.decimals);
      d.PressOK();
    });
    const int result = dialog.DoModal();
    if (c.warning) {
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), Sj(c.warning));
      EXPECT_STREQ(def.name, "OLD") << "unchanged";
    } else {
      EXPECT_EQ(result, vn::IDOK);
      // The dialog edits the definition it was given, so after OK the result is read from def
      // itself; a refused OK must leave it as "OLD".
      EXPECT_EQ(def.name, Sj(c.name));
      EXPECT_EQ(def.kind, c.kind);
      // A real read as 'F' is written back as 'N'.
      EXPECT_EQ(def.type, c.kind == DBF_TEXT ? 'C' : 'N');
      // The width follows the length only for text. An integer takes 4 and a real 8 whatever
      // length was typed.
      EXPECT_EQ(def.width, c.kind == DBF_TEXT ? def.length : c.kind == DBF_INTEGER ? 4 : 8);
    }
  }
}

TEST(DbfFieldItemDlg, JoinedColumnsNeedTheGapForEveryType) {
  DbfFieldDef def = dbftest::Def("NAME", 'C', 10);
  vntest::ScopedMessageBoxes boxes;
  const std::string csvName = "名前"_sj;
  // The join's editor adds the CSV column's name and, unlike the editor of an existing field,
  // leaves the type open to choice.
  CDbfJoinCsvItemDlg dialog(csvName, def);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgItemEnabled(CDbfFieldItemDlg::IDC_TYPE));
    EXPECT_EQ(d.GetDlgItemText(CDbfFieldItemDlg::IDC_CSV_NAME), csvName);
    // A length of 1 is within the 1 to 254 allowed for text, but here the gap of 2 over the
    // decimals is asked of text as well: with no decimals, 1 is less than 0 + 2.
    d.SetDlgItemText(CDbfFieldItemDlg::IDC_LENGTH, "1");
    d.PressOK();
  });
  EXPECT_EQ(dialog.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(boxes.OnlyText(), "長さは、小数点以下桁数より 2 以上大きくして下さい。"_sj);
}

TEST(DbfFieldDlg, EnterAndEscDoNothingInTheList) {
  Dbase t;
  dbftest::Make(t, {dbftest::Def("A", 'C', 5)}, 1);
  CDbfFieldDlg dialog(t);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The keys go straight to the list control, where the focus would be. If one of them reached
    // the dialog's default handling, Enter could confirm or Esc discard the edits in the working
    // list.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(d.GetDlgItem(CDbfFieldDlg::IDC_LIST), &press);
      EXPECT_FALSE(d.IsEnded()) << key;
    }
  });
  // None of the keys ended the dialog, so the result is the IDCANCEL of a hook that returns with
  // it still open.
  EXPECT_EQ(dialog.DoModal(), vn::IDCANCEL);
}
