// The link label, the text list, the calendar and the file prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <string>

#include "TestSupport.h"
#include "controls/Calendar.h"
#include "controls/HrefStatic.h"
#include "controls/PuxFileNameDlg.h"
#include "controls/lists/PuxListBox.h"
#include "platform/Sjis.h"

namespace {

// Qt's event carries both the button that caused it and the buttons still down. A press has the
// left button in both, a release has it only as the cause, and a move has no cause.
void Send(QWidget& w, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// Press and release fall on the same point inside the widget, which makes a full click.
void Click(QWidget& w) {
  Send(w, QEvent::MouseButtonPress, QPoint(2, 2));
  Send(w, QEvent::MouseButtonRelease, QPoint(2, 2));
}

}  // namespace

TEST(CCalendar, OkGivesThePickedDayCancelKeepsTheGivenOne) {
  struct Case {
    const char* name;
    QDate given;
    QDate picked;  // invalid: not changed in the calendar
    bool ok;
    QDate shownFirst, result;
  };
  // Read once, so the rows that open on today all compare with the same day.
  const QDate today = QDate::currentDate();
  const Case cases[] = {
      {"ok after picking", QDate(2024, 2, 29), QDate(2025, 1, 3), true, QDate(2024, 2, 29), QDate(2025, 1, 3)},
      {"cancel after picking", QDate(2024, 2, 29), QDate(2025, 1, 3), false, QDate(2024, 2, 29), QDate(2024, 2, 29)},
      {"ok without picking", QDate(1999, 12, 31), QDate(), true, QDate(1999, 12, 31), QDate(1999, 12, 31)},
      {"no date given opens on today", QDate(), QDate(), true, today, today},
      {"no date given and cancel", QDate(), QDate(2020, 5, 5), false, today, QDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCalendar dlg(c.given);
    vntest::ScopedModalHook hook([&c](vn::CDialog& d) {
      auto* calendar = d.Item<QCalendarWidget>(CCalendar::IDC_CALENDAR);
      // A failed ASSERT leaves only this hook, not the test around it.
      ASSERT_NE(calendar, nullptr);
      EXPECT_EQ(calendar->selectedDate(), c.shownFirst);
      // The page shown is checked apart from the selected day, since a calendar can select one
      // date while showing another month.
      EXPECT_EQ(calendar->yearShown(), c.shownFirst.year());
      EXPECT_EQ(calendar->monthShown(), c.shownFirst.month());
      // An invalid date means the user picks nothing, so OK returns the day the calendar opened
      // on.
      if (c.picked.isValid()) calendar->setSelectedDate(c.picked);
      d.ClickButton(c.ok ? vn::IDOK : vn::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), c.ok ? vn::IDOK : vn::IDCANCEL);
    // Only OK writes the date. Cancelling with no date given leaves it invalid, although the
    // calendar was showing today.
    EXPECT_EQ(dlg.m_date, c.result);
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("カレンダー"));
  }
}

// With an empty link the label's text is the target. The scheme decides: http and https pass in
// any letter case, while ftp, file, javascript and a bare path send nothing on.
TEST(CHrefStatic, ClickOpensOnlyWebAddresses) {
  struct Case {
    const char* text;
    const char* link;
    const char* opened;  // null: nothing reaches the desktop
  };
  const Case cases[] = {
      {"http://example.jp/map", "", "http://example.jp/map"},
      {"label", "https://example.jp/a?b=1", "https://example.jp/a?b=1"},
      {"label", "HTTPS://example.jp/", "https://example.jp/"},
      {"label", "ftp://example.jp/", nullptr},
      {"label", "file:///etc/passwd", nullptr},
      {"/usr/bin/xterm", "", nullptr},
      {"label", "javascript:alert(1)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.link);
    // Records the open requests so that they can be counted and read.
    vntest::ScopedOpenSink sink;
    CHrefStatic label;
    label.resize(120, 20);
    label.setText(c.text);
    label.m_link = c.link;
    Click(label);
    if (c.opened) {
      ASSERT_EQ(sink.requests.size(), 1u);
      EXPECT_EQ(sink.requests[0].kind, vn::OpenRequest::Url);
      EXPECT_EQ(QUrl(QString::fromStdString(sink.requests[0].target)), QUrl(c.opened));
    } else {
      EXPECT_TRUE(sink.requests.empty());
    }
  }
}

TEST(CHrefStatic, TakesItsTextOnceHoversAndTips) {
  vntest::ScopedOpenSink sink;
  CHrefStatic label;
  label.resize(120, 20);
  label.setText("https://a.example/");
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(CHrefStatic::kNormalColor));
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);

  // A press and a move off the label while it holds the mouse: the hover ends at that move.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(label.mapToGlobal(QPoint(2, 2))));
  // The enter event is sent by hand, since no real pointer moves over the label in a test.
  QApplication::sendEvent(&label, &enter);
  EXPECT_TRUE(label.IsHovering());
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(CHrefStatic::kHoverColor));
  EXPECT_TRUE(label.font().underline());
  Send(label, QEvent::MouseButtonPress, QPoint(2, 2));
  // The label is 120 wide, so x = 500 lies outside. While a button is held the moves still go to
  // the label, and it has to notice the exit itself.
  Send(label, QEvent::MouseMove, QPoint(500, 2));
  EXPECT_FALSE(label.IsHovering());
  EXPECT_FALSE(label.font().underline());
  Send(label, QEvent::MouseButtonRelease, QPoint(500, 2));
  EXPECT_TRUE(sink.requests.empty()) << "released off the label: no click";

  // The first full click takes the label's text as the link, because none was set; from then on a
  // new text no longer changes the target.
  Click(label);
  EXPECT_EQ(label.m_link, "https://a.example/");
  label.setText("https://b.example/");
  Click(label);
  // Two requests for the two full clicks; the release off the label added none.
  ASSERT_EQ(sink.requests.size(), 2u);
  EXPECT_EQ(sink.requests[1].target, "https://a.example/") << "the first text stays the link";
  EXPECT_FALSE(label.IsHovering()) << "a click ends the hover";

  EXPECT_FALSE(label.IsToolTipOn());
  label.SetToolTip("地図を開く"_sj);
  EXPECT_TRUE(label.IsToolTipOn());
  // The tip was passed as Shift-JIS and has to arrive in Qt as the same Unicode text.
  EXPECT_EQ(label.toolTip(), QString::fromUtf8("地図を開く"));
}

TEST(PuxListBox, RowsBlankRowsAndTranslucentSelection) {
  PuxListBox list;
  list.resize(200, 100);
  const std::string kept = "地図"_sj;
  EXPECT_EQ(list.AddItem(kept.c_str()), 0);
  // A null text is not refused: it makes a blank row, which takes the next index like an ordinary
  // one.
  EXPECT_EQ(list.AddItem(nullptr), 1);
  EXPECT_EQ(list.GetItemText(0), kept);
  EXPECT_TRUE(list.IsBlank(1));
  EXPECT_FALSE(list.IsBlank(0));
  // The list is not shown, so the layout is forced here; the row rectangles read below depend on
  // it.
  list.doItemsLayout();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(list.visualItemRect(list.item(i)).height(), PuxListBox::kRowHeight);

  list.item(1)->setSelected(true);
  EXPECT_TRUE(list.item(1)->isSelected()) << "a blank row can be selected";
  const QPalette pal = list.palette();
  const QColor base = pal.color(QPalette::Active, QPalette::Base);
  // Paints the list and counts the pixels of one row that differ from the background, its ink. It
  // also returns one pixel near the top right corner, where the short text does not reach, so that
  // pixel shows the row's fill alone.
  auto inkOf = [&](int row) {
    const QImage img = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = list.visualItemRect(list.item(row));
    int ink = 0;
    // QRect's bottom and right are still inside the rectangle, hence the <= in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ink += img.pixelColor(x, y) != base ? 1 : 0;
    return std::make_pair(ink, img.pixelColor(r.right() - 1, r.top() + 1));
  };
  EXPECT_EQ(inkOf(1).first, 0) << "a blank row draws nothing, selected or not";

  // Measured while row 0 is not selected, so this counts the text alone.
  const int plainInk = inkOf(0).first;
  EXPECT_GT(plainInk, 0);
  // Row 1 is cleared first so that only row 0 is selected in the next picture.
  list.item(1)->setSelected(false);
  list.item(0)->setSelected(true);
  const auto [selectedInk, corner] = inkOf(0);
  // The highlight at a quarter over the window colour, the text still there.
  const QColor hl = pal.color(QPalette::Active, QPalette::Highlight);
  // A weight of 64 out of 255 is about a quarter: a highlight channel of 0 over a background of
  // 255 gives 255 * 191 / 255 = 191.
  auto mix = [](int over, int under) { return (over * 64 + under * (255 - 64)) / 255; };
  // A difference of 2 is allowed for rounding in the painting.
  EXPECT_NEAR(corner.red(), mix(hl.red(), base.red()), 2);
  EXPECT_NEAR(corner.blue(), mix(hl.blue(), base.blue()), 2);
  // The highlight changes the pixels around the letters as well, so the count has to rise above
  // that of the text.
  EXPECT_GT(selectedInk, plainInk);
}

// Kinds 0 and 1 differ only in the prompt and are the ones checked on OK. Kinds outside 0 to 3,
// here 4 and -1, get empty texts, yet browsing and OK still work.
TEST(CPuxFileNameDlg, PromptAndBrowseByKind) {
  struct Case {
    int kind;
    const char* prompt;
    const char* filter;
    const char* title;
    const char* ext;
  };
  const Case cases[] = {
      {0, "32bit用の Pescoria32.exe を指定して下さい。", "実行ファイル (*)|*||", "実行ファイルの選択", ""},
      {1, "64bit用の Pescoria64.exe を指定して下さい。", "実行ファイル (*)|*||", "実行ファイルの選択", ""},
      {2, "CSVファイル名を入力して下さい。", "CSVファイル(*.csv)|*.csv||", "CSVファイルの選択", "csv"},
      {3, "表引きファイル名を入力して下さい。", "表引きファイル (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||",
       "表引きファイルの選択", "txt"},
      {4, "", "", "", ""},
      {-1, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    vntest::ScopedFileDialogs dialogs;
    dialogs.Answer({"/data/picked.csv"});
    // In Shift-JIS the second byte of 表 is 0x5C, the code of the backslash, so splitting the path
    // byte by byte could cut the name in two. The folder expected below ends at the slash before
    // it.
    CPuxFileNameDlg dlg("/home/u/表.csv"_sj, c.kind);
    vntest::ScopedModalHook hook([&c](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CPuxFileNameDlg::IDC_PROMPT), vn::Utf8ToSjis(c.prompt));
      EXPECT_EQ(d.GetDlgItemText(CPuxFileNameDlg::IDC_PATH), "/home/u/表.csv"_sj);
      d.ClickButton(CPuxFileNameDlg::IDC_BROWSE);
      EXPECT_EQ(d.GetDlgItemText(CPuxFileNameDlg::IDC_PATH), "/data/picked.csv");
      // Typing replaces the browsed path, so the result shows that OK takes what the field holds
      // at that moment.
      d.SetDlgItemText(CPuxFileNameDlg::IDC_PATH, "typed, not checked");
      if (c.kind == 0 || c.kind == 1) {
        // The navigation program must be an executable file that exists.
        vntest::ScopedMessageBoxes boxes;
        d.ClickButton(vn::IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(boxes.OnlyText(), CPuxFileNameDlg::NotExecutableMessage("typed, not checked"));
        // An executable found on any Unix-like system, so the OK that follows is accepted.
        d.SetDlgItemText(CPuxFileNameDlg::IDC_PATH, "/bin/sh");
      }
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_path, c.kind == 0 || c.kind == 1 ? "/bin/sh" : "typed, not checked");
    // One click on Browse makes one request, and this ASSERT guards the access to it.
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const vn::FileDialogRequest& r = dialogs.Requests()[0];
    EXPECT_EQ(r.mode, vn::FileDialogRequest::kOpen);
    EXPECT_EQ(r.filter, vn::Utf8ToSjis(c.filter));
    EXPECT_EQ(r.title, vn::Utf8ToSjis(c.title));
    EXPECT_EQ(r.defaultExt, c.ext);
    // The dialog was offered the path the field held when Browse was clicked, not the text typed
    // afterwards.
    EXPECT_EQ(r.defaultName, "/home/u/表.csv"_sj);
    EXPECT_EQ(r.initialFolder, "/home/u/");
  }

  // Cancel in the browse dialog keeps the entry; Cancel in the prompt keeps the path given.
  vntest::ScopedFileDialogs dialogs;
  dialogs.Cancel();
  // Kind 3 has no check for an executable, so the path need not exist.
  CPuxFileNameDlg dlg("/a/b.txt", 3);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    d.ClickButton(CPuxFileNameDlg::IDC_BROWSE);
    EXPECT_EQ(d.GetDlgItemText(CPuxFileNameDlg::IDC_PATH), "/a/b.txt");
    // Changes the field only; since the prompt is cancelled, m_path keeps the path given to the
    // constructor.
    d.SetDlgItemText(CPuxFileNameDlg::IDC_PATH, "/changed");
    d.ClickButton(vn::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(dlg.m_path, "/a/b.txt");
}
