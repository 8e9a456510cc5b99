// The DM display dialogs: groups enabled by the loaded files, the switches, the scale range, and every detail
// dialog's rows stored into the one record of the document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "controls/ScopedColour.h"
#include "controls/marks/MarkButton.h"
#include "document/FakeHooks.h"
#include "document/PuxDoc.h"
#include "formats/dm/Dm.h"
#include "formats/dm/DmDisp.h"
#include "formats/dm/DmFixture.h"
#include "gui/dm/DispDmDlg.h"

namespace {

// A 1:500 sheet in metres with a road (group 21) and a building symbol (group 35); no contours.
std::string DdmSheet() {
  // The first two digits of an element's code are its group: 2101 belongs to 21 and 3503 to 35.
  // The line's points come in a record of their own right after its element record, and each
  // record is closed by CR LF.
  return dmfix::Header(500, 999) + dmfix::ElementRecord(dmfix::Line(2101)) + "\r\n" +
         dmfix::Plane({{0, 0}, {200, 150}}) + "\r\n" + dmfix::ElementRecord(dmfix::Symbol(3503, 100, 150)) + "\r\n";
}

// A document with the one test sheet loaded and its view calls recorded. Tests create a fresh one
// wherever stored switches of an earlier round would disturb the next.
struct DdmDoc {
  DdmDoc() {
    doc.SetViewHooks(&hooks);
    doc.CreateDataManagers(nullptr, nullptr);
    // Catches message boxes during loading only; it ends with the constructor, so a test that
    // expects boxes sets up its own.
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(doc.GetDmSet()->LoadFiles({dir.Write("09A.dm", DdmSheet())}, 9, false, false, false), 1);
  }
  // Refers to the document's live record. A test that wants the earlier state has to copy it, as
  // the `before` variables do.
  const DmDispSettings& Disp() const { return doc.GetDmDisplaySettings(); }
  // Changes a copy and stores it whole through the document's setter, not by writing into the live
  // record.
  void Set(const std::function<void(DmDispSettings&)>& change) {
    DmDispSettings s = Disp();
    change(s);
    doc.SetDmDisplaySettings(s);
  }

  // The order matters: members are destroyed in reverse, so the document goes first, while the
  // hooks it points to and the directory still exist.
  vntest::TempDir dir;
  FakeHooks hooks;
  CPuxDoc doc;
};

// Runs a dialog with `drive` inside its modal hook; the dialogs it opens go to `inner` when set.
void DdmRun(vn::CDialog&& dlg, const std::function<void(vn::CDialog&)>& drive) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    drive(d);
    // Every run ends in Cancel. What a test then finds in the document was stored at the click
    // itself, not on closing.
    d.PressCancel();
  });
  dlg.DoModal();
}

// Opens the detail dialog through RunDmDetailDialog, which picks the dialog for the group. The
// `ran` flag makes the test fail if no detail dialog appears, since the checks inside `drive`
// would otherwise be skipped silently.
void DdmDetail(CPuxDoc& doc, int group, const std::function<void(CDispDmDetailDlg&)>& drive) {
  bool ran = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* detail = dynamic_cast<CDispDmDetailDlg*>(&d);
    // A failed ASSERT leaves only this lambda. `ran` then stays false and is reported below.
    ASSERT_TRUE(detail) << d.TemplateId();
    ran = true;
    drive(*detail);
    d.PressCancel();
  });
  RunDmDetailDialog(&doc, group, nullptr);
  EXPECT_TRUE(ran) << "group " << group;
}

// Picks item `index` of a list as the user does.
void DdmPick(vn::CDialog& d, int id, int index) {
  auto* list = d.Item<QComboBox>(id);
  ASSERT_TRUE(list);
  list->setCurrentIndex(index);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand.
  emit list->activated(index);
}

}  // namespace

TEST(DispDmDlg, GroupsWithoutDataAreDisabledButAllOnStillSetsThem) {
  DdmDoc f;
  // Starts with everything off, so that each 1 found later was set by the button.
  f.Set([](DmDispSettings& s) { SetAllDmGroupsOff(s); });
  DdmRun(CDispDmDlg(&f.doc), [&](vn::CDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "DMデータファイル（デジタルマッピング）");
    for (int g = 0; g < CDispDmDlg::kGroups; ++g) {
      SCOPED_TRACE(g);
      const bool present = g == 1 || g == 7;  // 21 道路, 35 建物記号
      EXPECT_EQ(d.IsDlgItemEnabled(CDispDmDlg::IDC_GROUP_FIRST + g), present);
      EXPECT_EQ(d.IsDlgItemEnabled(CDispDmDlg::IDC_DETAIL_FIRST + g), present);
    }
    EXPECT_FALSE(d.IsDlgButtonChecked(CDispDmDlg::IDC_GROUP_FIRST + 15));
    d.ClickButton(CDispDmDlg::IDC_ALL_ON);
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispDmDlg::IDC_GROUP_FIRST + 15)) << "71 等高線 checked though disabled";
  });
  // Holds for the disabled groups too: the button sets all switches, whether or not the sheet has
  // data for them.
  for (int g : f.Disp().groups) EXPECT_EQ(g, 1);
  // A new dialog opens on the stored all-on state, so group 1 starts checked and the button has
  // something to clear.
  DdmRun(CDispDmDlg(&f.doc), [&](vn::CDialog& d) {
    d.ClickButton(CDispDmDlg::IDC_ALL_OFF);
    EXPECT_FALSE(d.IsDlgButtonChecked(CDispDmDlg::IDC_GROUP_FIRST + 1));
  });
  for (int g : f.Disp().groups) EXPECT_EQ(g, 0);
}

TEST(DispDmDlg, AClickStoresEverySwitchAndTheScaleRange) {
  DdmDoc f;
  f.Set([](DmDispSettings& s) {
    SetAllDmGroupsOn(s);
    // Group 15 has no data in the sheet, so its box is disabled. Being off among groups that are
    // on, it shows whether a store touches it.
    s.groups[15] = 0;
  });
  const int updates = f.hooks.updates;
  DdmRun(CDispDmDlg(&f.doc), [&](vn::CDialog& d) {
    d.ClickButton(CDispDmDlg::IDC_GROUP_FIRST + 1);  // 21 道路 off
    d.ClickButton(CDispDmDlg::IDC_SCALE_LIMIT);
    auto* min = d.Item<QComboBox>(CDispDmDlg::IDC_MIN);
    // The fraction is cut, not rounded: 25000.9 becomes 25,000 and not 25,001. setEditText does
    // not emit editingFinished, so the signal is sent by hand.
    min->setEditText(QStringLiteral("25000.9"));
    emit min->lineEdit()->editingFinished();
    EXPECT_EQ(min->currentText().toStdString(), "25,000");
    auto* max = d.Item<QComboBox>(CDispDmDlg::IDC_MAX);
    // Beyond the range of a double; the value is held at 2147483647, the largest 32-bit signed
    // integer, as checked below.
    max->setEditText(QStringLiteral("1e999"));
    emit max->lineEdit()->editingFinished();
  });
  const DmDispSettings& after = f.Disp();
  EXPECT_EQ(after.groups[1], 0);
  EXPECT_EQ(after.groups[15], 0) << "the disabled group keeps its switch";
  EXPECT_EQ(after.groups[7], 1);
  EXPECT_EQ(after.scaleOn, 1);
  EXPECT_EQ(after.scaleMax, 25000.0) << "最小縮尺 is the largest denominator";
  EXPECT_EQ(after.scaleMin, 2147483647.0);
  EXPECT_GT(f.hooks.updates, updates) << "each store repaints every view";
}

// Every visibility box of every detail dialog is stored on a click and shows the stored state on opening.
TEST(DispDmDlg, EveryDetailCheckIsStoredAndShownAgain) {
  for (int group = 0; group < CDispDmDlg::kGroups; ++group) {
    SCOPED_TRACE(group);
    // A new document for each group, so the comparison with `before` sees the clicks of this group
    // only.
    DdmDoc f;
    const DmDispSettings before = f.Disp();
    int checks = 0;
    DdmDetail(f.doc, group, [&](CDispDmDetailDlg& d) {
      EXPECT_EQ(d.GetLayout().group, group);
      for (const DmDetailRow& row : d.GetLayout().rows) {
        // A row without a visibility box has 0 here and is not counted.
        if (!row.check) continue;
        ++checks;
        d.ClickButton(row.check);
      }
      // This box switches a record flag and not a list entry, so it stays out of `checks`; the
      // loop over the three flags below covers it.
      if (d.GetLayout().recordCheck) d.ClickButton(d.GetLayout().recordCheck);
    });
    const auto& list = f.Disp().lists[static_cast<std::size_t>(group)];
    const auto& old = before.lists[static_cast<std::size_t>(group)];
    int flipped = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The comparison adds 0 or 1. If two boxes shared an entry, the second click would undo the
      // first and the sum would fall short of `checks`.
      flipped += list[i].on != old[i].on;
      EXPECT_EQ(list[i].color, old[i].color) << "entry " << i;
      EXPECT_EQ(list[i].style, old[i].style) << "entry " << i;
    }
    EXPECT_EQ(flipped, checks);
    for (int r = 0; r < 3; ++r) {
      // Group 15 owns flag 0, group 17 flag 1 and group 18 flag 2. For any other group all three
      // flags must stay as they were.
      const bool own = (group == 15 && r == 0) || (group == 17 && r == 1) || (group == 18 && r == 2);
      EXPECT_EQ(f.Disp().annotationRecord[r] != before.annotationRecord[r], own) << "record flag " << r;
    }
    DdmDetail(f.doc, group, [&](CDispDmDetailDlg& d) {
      for (const DmDetailRow& row : d.GetLayout().rows) {
        if (!row.check) continue;
        // The box is compared with the entry its row names, which need not be the row's own
        // position.
        EXPECT_EQ(d.IsDlgButtonChecked(row.check), list[static_cast<std::size_t>(row.entry)].on == 1);
      }
    });
  }
}

TEST(DispDmDlg, DetailRowsHaveTheirCountsAndStyleSets) {
  struct Case {
    int group;
    int idd;
    int checks;
    int styleItems;  // items of the first style list; 0: none
  } cases[] = {{0, CDispDmAdmDlg::IDD, 6, 25},      {1, CDispDmRdedgDlg::IDD, 7, 25}, {2, CDispDmRdcomptDlg::IDD, 5, 25},
               {3, CDispDmRailDlg::IDD, 7, 35},     {4, CDispDmBothDlg::IDD, 2, 10},  {5, CDispDmBldlDlg::IDD, 5, 25},
               {6, CDispDmArcDlg::IDD, 1, 10},      {7, CDispDmPntDlg::IDD, 0, 0},    {10, CDispDmWlDlg::IDD, 8, 10},
               {11, CDispDmArcDlg::IDD, 1, 10},     {12, CDispDmSlopeDlg::IDD, 3, 25}, {15, CDispDmCntrDlg::IDD, 11, 10},
               {16, CDispDmBothDlg::IDD, 2, 10},    {17, CDispDmGcpDlg::IDD, 14, 0},  {18, CDispDmTxtDlg::IDD, 13, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    DdmDoc f;
    DdmDetail(f.doc, c.group, [&](CDispDmDetailDlg& d) {
      // Some dialogs serve two groups: CDispDmBothDlg for 4 and 16, CDispDmArcDlg for 6 and 11.
      // The id alone therefore does not tell which group is shown.
      EXPECT_EQ(d.TemplateId(), c.idd);
      int checks = 0;
      // Probes the whole id range and counts the check boxes that exist, so a box missing from the
      // layout's rows would still be noticed.
      for (int id = 1021; id <= 1035; ++id) checks += d.Item<QCheckBox>(id) != nullptr;
      // The record box lies in the same range and is added where there is one: group 17 has 14 + 1
      // = 15.
      EXPECT_EQ(checks, c.checks + (d.GetLayout().recordCheck ? 1 : 0));
      EXPECT_EQ(d.GetCount(CDispDmDetailDlg::IDC_STYLE_FIRST), c.styleItems);
    });
  }
}

// A stored code the row's list does not offer shows no selection and survives a change in another row; a
// pick in its own row replaces it.
TEST(DispDmDlg, AnUnofferedStyleIsKeptUntilItsRowIsPicked) {
  DdmDoc f;
  f.Set([](DmDispSettings& s) { s.lists[10][0].style = 81; });  // a railway code in the 10-style list
  DdmDetail(f.doc, 10, [&](CDispDmDetailDlg& d) {
    // In a QComboBox -1 means nothing is selected. Storing that as a style is what the changes in
    // other rows must avoid.
    EXPECT_EQ(d.Item<QComboBox>(CDispDmDetailDlg::IDC_STYLE_FIRST)->currentIndex(), -1);
    // Position 3 of this list stands for code 4, and position 1, picked further down, for code 2.
    DdmPick(d, CDispDmDetailDlg::IDC_STYLE_FIRST + 1, 3);
    {
      // The block limits the prepared colour to this one click.
      const ScopedColour colour(RGB(1, 2, 3));
      d.ClickButton(CDispDmDetailDlg::IDC_COLOR_FIRST + 2);
    }
    // Style, colour and check box are each changed in a different row, so all three ways of
    // storing are tried against the code kept in row 0.
    d.ClickButton(CDispDmDetailDlg::IDC_CHECK_FIRST + 4);
  });
  EXPECT_EQ(f.Disp().lists[10][0].style, 81);
  EXPECT_EQ(f.Disp().lists[10][1].style, 4);
  EXPECT_EQ(f.Disp().lists[10][2].color, static_cast<int>(RGB(1, 2, 3)));
  DdmDetail(f.doc, 10, [&](CDispDmDetailDlg& d) { DdmPick(d, CDispDmDetailDlg::IDC_STYLE_FIRST, 1); });
  EXPECT_EQ(f.Disp().lists[10][0].style, 2);
}

TEST(DispDmDlg, ColoursMarksAndThePointColourGoToTheirEntries) {
  DdmDoc f;
  const DmDispSettings before = f.Disp();
  const ScopedColour colour(RGB(10, 20, 30));
  const int updates = f.hooks.updates;
  // The button id does not give the entry by a fixed offset: 1071 belongs to entry 1 in group 7,
  // while 1072 belongs to entry 1 in group 13. Entry 0 is checked below to be untouched in both
  // lists.
  DdmDetail(f.doc, 7, [&](CDispDmDetailDlg& d) { d.ClickButton(1071); });  // 35 建物記号
  DdmDetail(f.doc, 13, [&](CDispDmDetailDlg& d) { d.ClickButton(1072); });  // 62: the symbols
  DdmDetail(f.doc, 18, [&](CDispDmDetailDlg& d) { d.ClickButton(CDispDmTxtDlg::IDC_POINT_COLOR); });
  DdmDetail(f.doc, 17, [&](CDispDmDetailDlg& d) {
    auto* mark = d.Item<MarkButton>(CDispDmDetailDlg::IDC_MARK_FIRST + 3);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->MarkCode(), before.lists[17][3].style);
    mark->SetMarkCode(1005);
    // Sent by hand to stand for the user's choice of a mark, which the dialog stores in row 3 of
    // group 17.
    emit mark->markChanged(1005);
  });
  const int c = static_cast<int>(RGB(10, 20, 30));
  EXPECT_EQ(f.Disp().lists[7][1].color, c);
  EXPECT_EQ(f.Disp().lists[7][0], before.lists[7][0]);
  EXPECT_EQ(f.Disp().lists[13][1].color, c);
  EXPECT_EQ(f.Disp().lists[13][0], before.lists[13][0]);
  EXPECT_EQ(f.Disp().lists[18][12].color, c);
  EXPECT_EQ(f.Disp().lists[17][3].style, 1005);
  EXPECT_EQ(f.Disp().lists[17][2], before.lists[17][2]);
  // Three colours and one mark were stored, with one update for each.
  EXPECT_EQ(f.hooks.updates, updates + 4) << "a colour change repaints the whole map";
}

// "初期設定に戻す" in the text style of one annotation entry restores that font only; a proposed font goes to
// the slot of its button.
TEST(DispDmDlg, TextStylesGoToTheirSlotsAndResetRestoresOneFont) {
  struct Case {
    int group;
    int button;
    // Index into the one font array of the settings, where each group's styles start at its own
    // constant: the last case is the twelfth font of group 18.
    int slot;
  } cases[] = {{15, CDispDmCntrDlg::IDC_FONT_INDEX, kDmGroup15Styles},
               {15, CDispDmCntrDlg::IDC_FONT_OTHER, kDmGroup15Styles + 1},
               {17, CDispDmGcpDlg::IDC_FONT_OTHER, kDmGroup17Styles + 1},
               {18, CDispDmTxtDlg::IDC_FONT_FIRST + 11, kDmGroup18Styles + 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    DdmDoc f;
    f.Set([](DmDispSettings& s) {
      // Every font gets a changed colour, so a reset that reached more than one of them would
      // show.
      for (FontRecord& font : s.fonts) font.color = RGB(9, 9, 9);
      // A value outside the fonts, to show that the reset leaves the lists alone.
      s.lists[15][0].color = 0x123456;
    });
    const DmDispSettings before = f.Disp();
    DdmDetail(f.doc, c.group, [&](CDispDmDetailDlg& d) {
      // Installed inside the outer hook, so it receives the text style dialog that the button
      // opens, while the outer hook goes on driving the detail dialog.
      vntest::ScopedModalHook inner([](vn::CDialog& style) {
        style.ClickButton(1074);  // 初期設定に戻す
        style.ClickButton(vn::IDOK);
      });
      d.ClickButton(c.button);
    });
    DmDispSettings defaults;
    SetDefaultDmDisplaySettings(defaults);
    // The expected record is the old one with a single font replaced. Comparing whole records thus
    // checks the restored slot and everything that must not change at once.
    DmDispSettings expected = before;
    expected.fonts[static_cast<std::size_t>(c.slot)] = defaults.fonts[static_cast<std::size_t>(c.slot)];
    EXPECT_EQ(f.Disp(), expected);
  }
}

TEST(DispDmDlg, EnterAndEscCloseWithoutUndoing) {
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    DdmDoc f;
    bool ended = false;
    DdmDetail(f.doc, 0, [&](CDispDmDetailDlg& d) {
      d.ClickButton(CDispDmDetailDlg::IDC_CHECK_FIRST);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(&d, &press);
      // Read here because DdmDetail presses Cancel afterwards, which would end the dialog whatever
      // the key had done.
      ended = d.IsEnded();
    });
    EXPECT_TRUE(ended);
    // The click had already stored the switch as off, and Esc must not bring it back.
    EXPECT_EQ(f.Disp().lists[0][0].on, 0);
  }
}
