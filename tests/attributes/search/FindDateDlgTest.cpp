// The calendar search: its checks, its calendar buttons and the search it starts.
#include <gtest/gtest.h>

#include <QDate>

#include "TestSupport.h"
#include "attributes/search/FindDateDlg.h"
#include "controls/Calendar.h"
#include "document/DocFakes.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

namespace {

// Points registered on the given days (attribute text 1).
std::unique_ptr<Gen> DatedPoints(const std::vector<std::string>& dates) {
  // The first attribute entry is pushed before any point, so the date of point n is in entry n.
  // The order of the dates therefore gives the numbers expected in the selection.
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  g->SetKind(LK_GEN);
  g->SetPathName("/d/dated.gen");
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
  g->Attributes().push_back(std::make_unique<GENATR>());
  for (const std::string& date : dates) {
    GENPNT* p = g->Points().Append();
    p->x = 139.0 + 0.01 * static_cast<double>(g->Points().Count());
    p->y = 35.0;
    g->Attributes().push_back(std::make_unique<GENATR>());
    g->Attributes().back()->texts[1] = date;
  }
  return g;
}

}  // namespace

// Each typed text is tried as the calendar's starting day, and the picked day is written back.
// Slashes and dashes are both read and a time behind the date is ignored, while a day that does
// not exist, such as 2024/2/30, counts as no date.
TEST(FindDateDlg, CalendarButtonsStartOnTheTypedDay) {
  struct Case {
    const char* typed;
    QDate expectedStart;  // invalid: today
  };
  const Case cases[] = {
      {"2024/5/1", QDate(2024, 5, 1)},
      {"2024-12-31T10:00", QDate(2024, 12, 31)},
      {"", QDate()},
      {"0", QDate()},
      {"2024/2/30", QDate()},
      {"not a date", QDate()},
      {"2024/05/01 is too long!!", QDate()},  // 20 bytes or more: no date is read
  };
  DocFixture f;
  CFindDateDlg dlg(&f.doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dlg.SetDlgItemText(CFindDateDlg::IDC_FROM, c.typed);
    QDate shown;
    // A failed ASSERT inside the hook leaves just the lambda. This flag stays false then, and the
    // ASSERT after PickDate ends the test.
    bool opened = false;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto* calendar = dynamic_cast<CCalendar*>(&d);
      ASSERT_NE(calendar, nullptr);
      opened = true;
      shown = calendar->m_date;
      // Stands for the user's pick. It comes back as "2023-07-09", with dashes and leading zeros,
      // whatever form the field had before.
      calendar->m_date = QDate(2023, 7, 9);
      calendar->EndDialog(vn::IDOK);
    });
    dlg.PickDate(CFindDateDlg::IDC_FROM);
    ASSERT_TRUE(opened);
    // Two invalid dates compare equal, so an expected QDate() means the calendar was given no day.
    EXPECT_EQ(shown, c.expectedStart);
    EXPECT_EQ(dlg.GetDlgItemText(CFindDateDlg::IDC_FROM), "2023-07-09");
  }
  // Cancel leaves the text alone.
  dlg.SetDlgItemText(CFindDateDlg::IDC_TO, "2024/5/1");
  vntest::ScopedModalHook cancel([](vn::CDialog& d) { d.EndDialog(vn::IDCANCEL); });
  // Goes through the button instead of calling PickDate, so the button's connection is covered as
  // well.
  dlg.ClickButton(CFindDateDlg::IDC_PICK_TO);
  EXPECT_EQ(dlg.GetDlgItemText(CFindDateDlg::IDC_TO), "2024/5/1");
}

// The points carry dates with slashes and the range is typed with dashes, so a match needs both
// forms to be read as dates.
TEST(FindDateDlg, SearchAsksForWhatIsMissingAndSelectsTheRange) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  Gen* layer = f.Add(DatedPoints({"2024/03/15", "2024/04/01", "2024/02/29"}), doc.UserLayers());
  doc.SetEditLayer(layer);
  CFindDateDlg dlg(&doc);
  EXPECT_TRUE(dlg.IsDlgButtonChecked(CFindDateDlg::IDC_REGISTERED)) << "登録日 is chosen when it opens";
  EXPECT_FALSE(dlg.IsDlgButtonChecked(CFindDateDlg::IDC_ALL_LAYERS));

  struct Case {
    const char* from;
    const char* to;
    const char* message;
    std::vector<int> selected;
  };
  // In the third case the first date is later than the second. The point of 2024/03/15 is still
  // found, so the order of the two ends does not matter.
  const Case cases[] = {
      {"", "2024-03-01", "日付を入力して下さい。", {}},
      {"2024-03-31", "", "日付を入力して下さい。", {}},
      {"2024-03-31", "2024-03-01", nullptr, {1}},
      {"2024-02-01", "2024-04-30", nullptr, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    dlg.SetDlgItemText(CFindDateDlg::IDC_FROM, c.from);
    dlg.SetDlgItemText(CFindDateDlg::IDC_TO, c.to);
    vntest::ScopedMessageBoxes boxes;
    dlg.OnSearch();
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), vn::Utf8ToSjis(c.message));
      // The selection is not looked at after a refused search, so the empty list in those cases is
      // not a claim about it.
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    std::vector<int> ids;
    layer->GetSelectedIds(ids);
    EXPECT_EQ(ids, c.selected);
  }

  // The update date is empty everywhere: nothing, and the warning names the item and the range.
  dlg.CheckDlgButton(CFindDateDlg::IDC_UPDATED, true);
  vntest::ScopedMessageBoxes boxes;
  dlg.OnSearch();
  EXPECT_EQ(boxes.OnlyText(), "更新日 に 2024-02-01 ～ 2024-04-30 のデータはありません。"_sj);
}
