// The date read from a form field and picked in the calendar, the multi-line field's line ends, the
// UserID rule and the keys a form lets through.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "attributes/forms/FormSupport.h"
#include "controls/Calendar.h"
#include "styling/VectorDispInfo.h"

using vntest::Sj;

namespace {

// A dialog with one date field, for the calendar.
class DateFieldDialog : public vn::CDialog {
 public:
  DateFieldDialog() : vn::CDialog(1) { EnsureBuilt(); }
  void EnsureBuilt() {
    auto* edit = new QLineEdit(this);
    RegisterControl(1123, edit);
  }
};

// Runs PickDateIntoText on a field holding `text`; the calendar is answered by `answer` (after noting the
// date it opened on). The field afterwards.
std::string PickDate(const std::string& text, QDate& opened, const std::function<void(CCalendar&)>& answer) {
  DateFieldDialog dialog;
  dialog.SetDlgItemText(1123, text);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& calendar = dynamic_cast<CCalendar&>(d);
    opened = calendar.m_date;
    answer(calendar);
  });
  PickDateIntoText(dialog, 1123);
  return dialog.GetDlgItemText(1123);
}

}  // namespace

TEST(FormDateTest, ReadsYearMonthAndDayOfTheUsualForms) {
  struct Case {
    const char* text;
    int year, month, day;
  } cases[] = {
      {"2024-05-01", 2024, 5, 1},
      {"2024/5/1", 2024, 5, 1},
      {"2024/5/1 12:00", 2024, 5, 1},
      {"2024-05-01T12:00:00", 2024, 5, 1},
      {"2024:05:01", 2024, 5, 1},
      {"--2024--05--01", 2024, 5, -1},  // the day token keeps its leading dash
      {"2024", 2024, 0, 0},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
      {"2024-05-01                              x", 0, 0, 0},  // 40 bytes and more: no date
  };
  for (const Case& c : cases) {
    int y = -1, m = -1, d = -1;
    ParseFormDate(c.text, y, m, d);
    EXPECT_EQ(y, c.year) << c.text;
    EXPECT_EQ(m, c.month) << c.text;
    EXPECT_EQ(d, c.day) << c.text;
  }
}

TEST(FormDateTest, CalendarOpensOnTheFieldsDateAndWritesTheDayPicked) {
  QDate opened;
  const std::string field = PickDate("2024/5/1", opened, [](CCalendar& c) { c.PressOK(); });
  EXPECT_EQ(opened, QDate(2024, 5, 1));
  EXPECT_EQ(field, "2024-05-01");

  const std::string picked = PickDate("2024/5/1", opened, [](CCalendar& c) {
    c.m_date = QDate(2023, 12, 9);
    c.EndDialog(vn::IDOK);
  });
  EXPECT_EQ(picked, "2023-12-09");
}

TEST(FormDateTest, EmptyOrBadDateOpensOnTodayAndCancelKeepsTheField) {
  for (const char* text : {"", "2024/13/40", "abc"}) {
    QDate opened(1999, 1, 1);
    const std::string field = PickDate(text, opened, [](CCalendar& c) { c.PressCancel(); });
    EXPECT_TRUE(!opened.isValid() || opened == QDate::currentDate()) << text;
    EXPECT_EQ(field, text);
  }
}

TEST(FormFieldsTest, MultiLineFieldKeepsTheStoredLineEnds) {
  struct Case {
    const char* stored;
    const char* field;
    const char* result;
  } cases[] = {
      {"a\r\nb", "a\nb", "a\r\nb"},     // unchanged: as stored
      {"a\nb", "a\nb", "a\nb"},         // unchanged with bare line feeds
      {"a\r\nb", "a\nb\nc", "a\r\nb\r\nc"},
      {"", "x\ny", "x\r\ny"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredMultiLineText(c.stored, MultiLineFieldText(c.stored)), c.stored);
    EXPECT_EQ(StoredMultiLineText(c.stored, c.field), c.result) << c.stored;
  }
}

TEST(FormFieldsTest, UserIdIsFixedWhileTheLayerShowsAChartOrClasses) {
  auto g = formtest::NewLayer(GEOM_POINT);
  EXPECT_TRUE(UserIdEditable(*g));
  for (int flag : {VDD_CHART, VDD_RANK, VDD_FLAG4}) {
    VectorDispInfo disp = g->GetDisplaySettings();
    disp.displayFlags = flag;
    g->SetDisplaySettings(disp);
    EXPECT_FALSE(UserIdEditable(*g)) << flag;
  }
}

TEST(FormFieldsTest, LeadingNumberOfAText) {
  const std::pair<const char*, int> cases[] = {{"12", 12}, {" 34x", 34}, {"x5", 0}, {"", 0}, {"-3", -3}};
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingInt(text), value) << text;
}
