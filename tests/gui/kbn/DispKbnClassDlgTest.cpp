// The fundamental geodata class style dialogs: which entries each row edits, what it shows and what it keeps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "document/PuxDoc.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnDisp.h"
#include "gui/kbn/DispKbnClassDlg.h"
#include "layer/LayerKind.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace kbnclassdlg {

using Dlg = CDispKbnClassDlg;

// Replaces the colour dialog behind ColorButton with a fixed answer for the lifetime of the
// object. The hook is shared by all colour buttons, so the earlier one is kept and put back at the
// end; nested objects must end in reverse order.
class ScopedPickedColour {
 public:
  ScopedPickedColour(COLORREF colour, bool ok)
      : m_previous(ColorButton::SetDialogHook([colour, ok](COLORREF& out, bool) {
          // The colour is handed over only with a choice. With ok false the output is left as it
          // came in, as when the user closes the dialog.
          if (ok) out = colour;
          return ok;
        })) {}
  ~ScopedPickedColour() { ColorButton::SetDialogHook(std::move(m_previous)); }

 private:
  ColorButton::DialogHook m_previous;
};

// A record whose every entry differs from the defaults and from each other: on alternating from 1, colour
// from the list and index, a style each list offers (line code 3, fill pattern 5, mark 100 + index).
KbnDispSettings Distinct() {
  KbnDispSettings s;
  for (int list = 0; list < KBN_LIST_COUNT; ++list) {
    std::span<KbnStyle> entries = s.List(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Index 0 gives 1, index 1 gives 0, index 2 gives 1 again, so a mix-up of neighbouring
      // entries shows in `on` too.
      entries[i].on = static_cast<int>((i + 1) % 2);
      // List and index are both in the colour: entry 5 of list 2 gets RGB(2, 5, 7). The edits in
      // the tests use other blue values, so an untouched entry cannot pass for an edited one.
      entries[i].color = RGB(list, static_cast<int>(i), 7);
      entries[i].style = 3;
    }
  }
  // A second pass over the dialogs, because the list alone does not tell which control edits an
  // entry. It must follow the first loop, which gives every entry line code 3. Marks count from
  // the dialog's first row, so its third row gets 102.
  for (const KbnClassDialog& dialog : KbnClassDialogs()) {
    std::span<KbnStyle> entries = s.List(dialog.list);
    for (int i = 0; i < dialog.rows; ++i) {
      KbnStyle& e = entries[static_cast<std::size_t>(dialog.first + i)];
      if (dialog.control == KbnStyleControl::Fill) e.style = 5;
      if (dialog.control == KbnStyleControl::Mark) e.style = 100 + i;
    }
  }
  return s;
}

// A document with the given settings already stored. Settings() refers to the document's own
// record, so it shows each change at once; a test that wants the state before an edit has to copy
// it.
struct Doc {
  CPuxDoc doc;
  explicit Doc(const KbnDispSettings& start) {
    doc.CreateDataManagers(nullptr, nullptr);
    doc.SetKbnDisplaySettings(start, LK_KBN);
  }
  const KbnDispSettings& Settings() const { return *doc.GetKbnDisplaySettings(LK_KBN); }
};

// The dialog is always left with Cancel. A change found in the document afterwards was therefore
// stored while the control was used, not by OK.
void RunClassDialog(Doc& d, int row, const std::function<void(vn::CDialog&)>& drive) {
  vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
    drive(dlg);
    dlg.PressCancel();
  });
  CDispKbnClassDlg(&d.doc, LK_KBN, row).DoModal();
}

void Pick(vn::CDialog& d, int id, int index) {
  auto* combo = d.Item<QComboBox>(id);
  ASSERT_NE(combo, nullptr) << id;
  combo->setCurrentIndex(index);
  // Qt emits activated only when the user picks an item, not for setCurrentIndex, so the test has
  // to emit it for the dialog to notice the choice.
  emit combo->activated(index);
}

// The rows of a dialog are the half-open range from first to first + rows: with first 3 and rows
// 2, entries 3 and 4 belong to it and 5 does not.
bool InClass(const KbnClassDialog& dialog, int list, int i) {
  return list == dialog.list && i >= dialog.first && i < dialog.first + dialog.rows;
}

// Every dialog shows its own entries, and a change of every control of every row writes those entries and
// nothing else: the other classes, the entries 97-99 kept for the block areas, and `on` of a single entry.
TEST(DispKbnClassDlg, EveryRowEditsItsOwnEntriesOnly) {
  // Serves as the input of each pass and as the reference for what must stay unchanged; each pass
  // gets a new document with it.
  const KbnDispSettings start = Distinct();
  int dialogs = 0;
  for (const KbnClassDialog& dialog : KbnClassDialogs()) {
    SCOPED_TRACE(testing::Message() << "row " << dialog.row << " " << dialog.caption);
    ++dialogs;
    Doc d(start);
    // A dialog without texts edits a single entry and has no check box to test, so `on` must come
    // through unchanged.
    const bool single = dialog.texts.empty();
    const bool mark = dialog.control == KbnStyleControl::Mark;
    // The number of items in the style list, indexed by the value of the control kind. The order
    // must follow that enum; the mark control has no list and its entry is not read.
    const int offered[] = {10, 25, 35, 17, 0};
    RunClassDialog(d, dialog.row, [&](vn::CDialog& dlg) {
      EXPECT_EQ(dlg.TemplateId(), dialog.dialogId);
      EXPECT_EQ(vn::FromQString(dlg.windowTitle()), vn::Utf8ToSjis(dialog.caption));
      for (int i = 0; i < dialog.rows; ++i) {
        SCOPED_TRACE(i);
        const KbnStyle& e = start.List(dialog.list)[static_cast<std::size_t>(dialog.first + i)];
        if (!single) {
          EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_CHECK_FIRST + i), e.on != 0);
        }
        EXPECT_EQ(dlg.Item<ColorButton>(Dlg::IDC_COLOR_FIRST + i)->GetColor(), e.color);
        if (mark) {
          EXPECT_EQ(dlg.Item<MarkButton>(Dlg::IDC_MARK_FIRST + i)->MarkCode(), e.style);
        } else {
          EXPECT_EQ(dlg.GetCount(Dlg::IDC_STYLE_FIRST + i), offered[static_cast<int>(dialog.control)]);
          // Line code 3 is the third item; fill pattern 5 the sixth.
          EXPECT_EQ(dlg.GetCurSel(Dlg::IDC_STYLE_FIRST + i), dialog.control == KbnStyleControl::Fill ? 5 : 2);
        }
      }
      // The edits wait until every row has been checked, so the first loop sees the stored values
      // and not the effect of an edit in a row above.
      for (int i = 0; i < dialog.rows; ++i) {
        if (!single) dlg.ClickButton(Dlg::IDC_CHECK_FIRST + i);
        // The hook lives for one pass of the loop, so each row gets its own colour and a write to
        // the wrong row shows.
        const ScopedPickedColour colour(RGB(200, i, 9), true);
        dlg.ClickButton(Dlg::IDC_COLOR_FIRST + i);
        if (mark) {
          auto* button = dlg.Item<MarkButton>(Dlg::IDC_MARK_FIRST + i);
          button->SetMarkCode(2000 + i);
          emit button->markChanged(2000 + i);
        } else {
          Pick(dlg, Dlg::IDC_STYLE_FIRST + i, 1);
        }
      }
    });
    const KbnDispSettings& after = d.Settings();
    for (int list = 0; list < KBN_LIST_COUNT; ++list) {
      const std::span<const KbnStyle> was = start.List(list);
      const std::span<const KbnStyle> now = after.List(list);
      for (int i = 0; i < static_cast<int>(was.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "list " << list << " entry " << i);
        const KbnStyle& w = was[static_cast<std::size_t>(i)];
        const KbnStyle& n = now[static_cast<std::size_t>(i)];
        // Entries outside the dialog's range are compared whole, so any stray write fails: `on`,
        // colour or style, in this list or another.
        if (!InClass(dialog, list, i)) {
          EXPECT_EQ(n, w);
          continue;
        }
        const int row = i - dialog.first;
        // One click flips the switch: 1 becomes 0 and 0 becomes 1.
        EXPECT_EQ(n.on, single ? w.on : 1 - w.on);
        EXPECT_EQ(n.color, RGB(200, row, 9));
        // Item 1: line code 2, fill pattern 1.
        EXPECT_EQ(n.style, mark ? 2000 + row : dialog.control == KbnStyleControl::Fill ? 1 : 2);
      }
    }
    EXPECT_EQ(after.shapes, start.shapes);
    EXPECT_EQ(after.fonts, start.fonts);
  }
  // Guards the loop itself: with a shortened table the checks above would simply run less often
  // and still pass.
  EXPECT_EQ(dialogs, 23);
}

// Every entry but 97-99 (the block areas) belongs to exactly one row.
TEST(DispKbnClassDlg, TheRowsCoverTheEntriesOnce) {
  KbnDispSettings s;
  // One count per entry, with the lists laid end to end, so the position in this vector is the
  // running number used in the last loop.
  std::vector<int> owners;
  for (int list = 0; list < KBN_LIST_COUNT; ++list) {
    for (std::size_t i = 0; i < s.List(list).size(); ++i) {
      int count = 0;
      // InClass adds 1 for each dialog that holds the entry: a gap in the table gives 0, an
      // overlap 2.
      for (const KbnClassDialog& dialog : KbnClassDialogs()) count += InClass(dialog, list, static_cast<int>(i));
      owners.push_back(count);
    }
  }
  // An ASSERT, as the loop below indexes up to 146 and must not run on a shorter vector.
  ASSERT_EQ(owners.size(), 147u);
  for (int k = 0; k < 147; ++k) EXPECT_EQ(owners[static_cast<std::size_t>(k)], k >= 97 && k <= 99 ? 0 : 1) << k;
}

TEST(DispKbnClassDlg, ShowsTheTextsOfItsDialog) {
  // Nine texts shared by three cases. The administrative areas show the first eight of them, the
  // two boundary dialogs all nine.
  const std::vector<std::string> adm = {"都道府県界", "北海道の支庁界", "郡市・東京都の区界", "町村・指定都市の区界",
                                        "大字・町・丁目界", "その他", "不明", "北海道総合振興局・振興局界",
                                        "市区町村界"};
  struct Case {
    int row;
    const char* caption;
    std::vector<std::string> shown;
    bool ninthHidden;
  } cases[] = {
      {1, "行政区画", {adm.begin(), adm.begin() + 8}, true},
      {2, "行政区画界線", adm, false},
      {4, "町字の境界線", adm, false},
      {21, "等高線（主曲線）", {"主曲線（一般等高線）", "主曲線（凹地等高線）", "主曲線（その他）", "主曲線（不明）"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Doc d(KbnDispSettings{});
    RunClassDialog(d, c.row, [&](vn::CDialog& dlg) {
      EXPECT_EQ(vn::FromQString(dlg.windowTitle()), vn::Utf8ToSjis(c.caption));
      for (std::size_t i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_CHECK_FIRST + static_cast<int>(i)), vn::Utf8ToSjis(c.shown[i])) << i;
      }
      if (c.ninthHidden) {
        // isHidden asks whether the widget itself was hidden, so the check does not depend on the
        // window being on screen.
        for (int id : {1029, 1079, 1289}) EXPECT_TRUE(dlg.GetDlgItem(id)->isHidden()) << id;
      }
    });
  }
  // The administrative areas: the record has 8; the town boundaries' first entry is left alone.
  Doc d(Distinct());
  // A copy, not a reference: the last check would otherwise compare the record with itself.
  const KbnDispSettings start = d.Settings();
  const ScopedPickedColour colour(RGB(1, 1, 1), true);
  CDispKbnAdmDlg areas(&d.doc, LK_KBN, 0);
  vntest::ScopedModalHook hook([](vn::CDialog& dlg) { dlg.ClickButton(Dlg::IDC_COLOR_FIRST); });
  areas.DoModal();
  EXPECT_EQ(d.Settings().admArea[0].color, RGB(1, 1, 1));
  EXPECT_EQ(d.Settings().admBdry, start.admBdry);
}

// A style the list does not offer shows no selection and is kept, by changes in other rows and in the row
// itself, until a style is picked in that row.
TEST(DispKbnClassDlg, AnUnofferedStyleIsKeptUntilPickedInItsRow) {
  // Each case stores a style its list does not offer. firstItemData is the code expected once the
  // first item is picked: line lists start with code 1, fill lists with pattern 0.
  struct Case {
    const char* name;
    int row;
    int list;
    int stored;
    int firstItemData;
  } cases[] = {
      {"water line code 62 (not among the 10)", 9, KBN_LIST_WL, 62, 1},
      {"railway code 11 (no such code)", 13, KBN_LIST_RAILCL, 11, 1},
      {"water area pattern 20", 12, KBN_LIST_WA, 20, 0},
      {"building pattern -1", 19, KBN_LIST_BLDA, -1, 0},
      {"single road division line code 62", 16, KBN_LIST_RDASL, 62, 1},
      {"single road area pattern 17", 17, KBN_LIST_RDAREA, 17, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KbnDispSettings start;
    start.List(c.list)[0].style = c.stored;
    Doc d(start);
    // Lists with one entry have no second or third row to change, so the colour of the only row
    // has to do.
    const bool single = d.Settings().List(c.list).size() == 1;
    const ScopedPickedColour colour(RGB(3, 4, 5), true);
    RunClassDialog(d, c.row, [&](vn::CDialog& dlg) {
      EXPECT_EQ(dlg.GetCurSel(Dlg::IDC_STYLE_FIRST), -1);
      // Another row's change, or on a single entry its colour.
      if (single) {
        dlg.ClickButton(Dlg::IDC_COLOR_FIRST);
      } else {
        // Three kinds of change that could each write the row back: the style of another row, the
        // check of a third, and the colour of the row itself. A dialog that saved the empty
        // selection with any of them would lose the stored code.
        Pick(dlg, Dlg::IDC_STYLE_FIRST + 1, 0);
        dlg.ClickButton(Dlg::IDC_CHECK_FIRST + 2);
        dlg.ClickButton(Dlg::IDC_COLOR_FIRST);
      }
      // Read while the dialog is still open, so the colour must be stored already and the style
      // still be the old one.
      EXPECT_EQ(d.Settings().List(c.list)[0].style, c.stored);
      EXPECT_EQ(d.Settings().List(c.list)[0].color, RGB(3, 4, 5));
      // A pick in the row itself does replace the style: for the first case 62 becomes 1.
      Pick(dlg, Dlg::IDC_STYLE_FIRST, 0);
      EXPECT_EQ(d.Settings().List(c.list)[0].style, c.firstItemData);
    });
  }
}

TEST(DispKbnClassDlg, AColourDialogClosedWithoutAChoiceStoresNothing) {
  KbnDispSettings start;
  // Two traps for a dialog that stores all its controls at once: a style the list cannot show, and
  // a switch whose check box is changed below without a click. Either would make the final record
  // differ from start.
  start.wl[0].style = 62;
  start.wl[1].on = 0;
  Doc d(start);
  const ScopedPickedColour none(RGB(9, 9, 9), false);
  RunClassDialog(d, 9, [&](vn::CDialog& dlg) {
    dlg.Item<QCheckBox>(Dlg::IDC_CHECK_FIRST + 1)->setChecked(true);  // not clicked: no event
    dlg.ClickButton(Dlg::IDC_COLOR_FIRST);
  });
  // The whole record is compared, so not even the refused colour or the checked box may have got
  // through.
  EXPECT_EQ(d.Settings(), start);
}

}  // namespace kbnclassdlg
