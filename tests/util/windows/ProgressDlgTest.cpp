/*
 * Drives the wait windows through owner handling, ranges, cancelling and event pumping, on real
 * widgets. Input is queued with PostSpontaneous and reaches its window when a later call such as
 * SetPos or CheckCancel processes events, so the order of queueing and reporting matters in these
 * tests. Checks that hold for all the window classes loop over AllKinds and work through the
 * CWaitDlg base. The last test goes through vn::WaitWindow instead and looks for the window it put
 * up among the application's top-level widgets. IsWaitDialogUp and IsPumpingEvents answer for the
 * whole program, so a window left up by one test would show in the next.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "util/windows/ProgressDlg.h"

namespace {

// A window that counts the input it is given.
class InputProbe : public QWidget {
 public:
  int presses = 0;
  int keys = 0;
  int closes = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    ++presses;
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    ++keys;
    e->accept();
  }
  void closeEvent(QCloseEvent* e) override {
    ++closes;
    e->accept();
  }
};

// Queues an event that is delivered, when events are next processed, as the window system delivers its
// own: marked spontaneous and handed to the application's notify (a posted event loses that mark).
void PostSpontaneous(QObject* receiver, QEvent* event) {
  // The receiver may be deleted before the queue is processed; QPointer then turns null, where a
  // raw pointer would dangle.
  QPointer<QObject> target(receiver);
  QMetaObject::invokeMethod(
      qApp,
      [target, event] {
        // notify does not take ownership as postEvent does, so the event is freed here, on the
        // early return as well.
        std::unique_ptr<QEvent> owned(event);
        if (!target) return;
        QSpontaneKeyEvent::setSpontaneous(event);
        qApp->notify(target, event);
      },
      Qt::QueuedConnection);
}

// Makes a heap event for PostSpontaneous, which frees it. The one point serves as local and global
// position. A release reports no held buttons, because the button state of an event is the state
// after it.
QMouseEvent* Press(QPointF at, QEvent::Type type = QEvent::MouseButtonPress) {
  return new QMouseEvent(type, at, at, Qt::LeftButton,
                         type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

// Whoever queues the event takes it over: PostSpontaneous frees it after delivery,
// QCoreApplication::postEvent hands it to Qt.
QKeyEvent* Key(int key) { return new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier); }

struct Kind {
  const char* name;
  // Makes a new object on each call, so every round of a loop begins with one that has no window.
  std::function<std::unique_ptr<CWaitDlg>()> make;
};

// The window classes the looping tests cover; a further class needs an entry here to be held to
// the same rules.
std::vector<Kind> AllKinds() {
  return {{"CProgressDlg", [] { return std::make_unique<CProgressDlg>(); }},
          {"CProgressDlg2", [] { return std::make_unique<CProgressDlg2>(); }},
          {"CMessageDlg", [] { return std::make_unique<CMessageDlg>(); }}};
}

}  // namespace

TEST(ProgressDlg, OwnerIsDisabledWhileUpAndEnabledAfterwards) {
  for (const Kind& k : AllKinds()) {
    QMainWindow owner;
    owner.show();
    auto* child = new QWidget(&owner);
    owner.setCentralWidget(child);
    std::unique_ptr<CWaitDlg> dlg = k.make();
    ASSERT_TRUE(dlg->Create(child)) << k.name;  // a child widget stands for its top-level window
    EXPECT_EQ(dlg->Owner(), &owner) << k.name;
    EXPECT_FALSE(owner.isEnabled()) << k.name;
    EXPECT_TRUE(dlg->isVisible()) << k.name;
    EXPECT_TRUE(dlg->isEnabled()) << k.name << ": the window itself must take input";
    // The transient parent tells the window system which window this one belongs to, so that it
    // can be kept above its owner.
    EXPECT_EQ(dlg->windowHandle()->transientParent(), owner.windowHandle()) << k.name;
    EXPECT_TRUE(IsWaitDialogUp()) << k.name;
    EXPECT_FALSE(dlg->Create(child)) << k.name << ": one window per object";

    // True here also shows that the refused second Create left the first window in place.
    EXPECT_TRUE(dlg->DestroyWindow()) << k.name;
    EXPECT_TRUE(owner.isEnabled()) << k.name;
    EXPECT_FALSE(dlg->isVisible()) << k.name;
    EXPECT_FALSE(IsWaitDialogUp()) << k.name;
    EXPECT_FALSE(dlg->DestroyWindow()) << k.name;

    // The object can make its window again.
    ASSERT_TRUE(dlg->Create(&owner)) << k.name;
    // The owner must be disabled afresh on each Create, not just on the first.
    EXPECT_FALSE(owner.isEnabled()) << k.name;
    dlg->DestroyWindow();
    EXPECT_TRUE(owner.isEnabled()) << k.name;
  }
}

// DestroyWindow may only undo what Create did. If it enabled the owner regardless, it would unlock
// a window that other code had disabled for its own reasons.
TEST(ProgressDlg, OwnerDisabledBeforehandStaysDisabled) {
  for (const Kind& k : AllKinds()) {
    QMainWindow owner;
    owner.show();
    owner.setEnabled(false);
    std::unique_ptr<CWaitDlg> dlg = k.make();
    ASSERT_TRUE(dlg->Create(&owner)) << k.name;
    dlg->DestroyWindow();
    EXPECT_FALSE(owner.isEnabled()) << k.name;
  }
}

TEST(ProgressDlg, DestroyingTheObjectEnablesTheOwner) {
  for (const Kind& k : AllKinds()) {
    QMainWindow owner;
    owner.show();
    {
      // The inner scope ends the dialog while the owner still exists, so the destructor alone has
      // to do the work of DestroyWindow.
      std::unique_ptr<CWaitDlg> dlg = k.make();
      ASSERT_TRUE(dlg->Create(&owner)) << k.name;
      EXPECT_FALSE(owner.isEnabled()) << k.name;
    }
    EXPECT_TRUE(owner.isEnabled()) << k.name;
    EXPECT_FALSE(IsWaitDialogUp()) << k.name;
  }
}

TEST(ProgressDlg, NullParentTakesTheActiveWindow) {
  QMainWindow main;
  main.show();
  main.activateWindow();
  // activateWindow is a request the window system may answer later; setting the active window
  // directly makes it known before Create looks for an owner.
  QApplication::setActiveWindow(&main);
  CMessageDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  EXPECT_EQ(dlg.Owner(), &main);
  EXPECT_FALSE(main.isEnabled());
  dlg.DestroyWindow();
  EXPECT_TRUE(main.isEnabled());
}

TEST(ProgressDlg, RangeSetBeforeCreateIsAppliedAtStart) {
  CProgressDlg dlg;
  EXPECT_EQ(dlg.RangeMin(), 0);
  EXPECT_EQ(dlg.RangeMax(), 100);
  EXPECT_EQ(dlg.Step(), 1);
  dlg.SetRange(5, 50);
  EXPECT_EQ(dlg.GetDlgItem(IDC_WAIT_PROGRESS), nullptr);  // no window yet: only stored
  ASSERT_TRUE(dlg.Create(nullptr));
  auto* bar = dlg.Item<QProgressBar>(IDC_WAIT_PROGRESS);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 5);
  EXPECT_EQ(bar->maximum(), 50);
  // The bar starts at the stored minimum, 5, not at 0.
  EXPECT_EQ(bar->value(), 5);
  dlg.SetPos(20);
  EXPECT_EQ(bar->value(), 20);
  dlg.SetPos(80);  // beyond the range: held at its end
  // QProgressBar ignores a value outside its range, which would leave 20 here; 50 shows that the
  // position is clamped before it reaches the bar.
  EXPECT_EQ(bar->value(), 50);
  dlg.SetRange(0, 3);
  EXPECT_EQ(bar->maximum(), 3);
  dlg.SetPos(-4);
  EXPECT_EQ(bar->value(), 0);
  dlg.DestroyWindow();
}

TEST(ProgressDlg, CancelIsReportedOnce) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  EXPECT_EQ(dlg.CheckCancel(), 0);
  dlg.ClickButton(vn::IDCANCEL);
  // Two clicks before a check make one report: Cancel is kept as a flag, not a count, and
  // CheckCancel clears it on reading.
  dlg.ClickButton(vn::IDCANCEL);
  EXPECT_TRUE(dlg.isVisible()) << "Cancel leaves the window to the operation";
  EXPECT_EQ(dlg.CheckCancel(), 1);
  EXPECT_EQ(dlg.CheckCancel(), 0);

  // Esc and the close box arrive through the pump and count as Cancel too.
  PostSpontaneous(&dlg, Key(Qt::Key_Escape));
  // Nothing else has processed events since the key was queued, so CheckCancel must pump first and
  // read the flag afterwards.
  EXPECT_EQ(dlg.CheckCancel(), 1);
  PostSpontaneous(&dlg, new QCloseEvent);
  EXPECT_EQ(dlg.CheckCancel(), 1);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.CheckCancel(), 0);

  // A real click on the button while the operation pumps.
  auto* cancel = dlg.Item<QPushButton>(vn::IDCANCEL);
  ASSERT_NE(cancel, nullptr);
  // The point is in the button's own coordinates; a press and a release both inside the button
  // make a click.
  const QPointF mid = QRectF(cancel->rect()).center();
  PostSpontaneous(cancel, Press(mid));
  PostSpontaneous(cancel, Press(mid, QEvent::MouseButtonRelease));
  // The click is delivered during this call, and CheckCancel must still report it: pumping for
  // progress must not lose a Cancel.
  dlg.SetPos(1);
  EXPECT_EQ(dlg.CheckCancel(), 1);
  dlg.DestroyWindow();
}

TEST(ProgressDlg, WindowsWithoutCancelStayUpOnEscAndClose) {
  CProgressDlg2 progress;
  CMessageDlg message;
  ASSERT_TRUE(progress.Create(nullptr));
  ASSERT_TRUE(message.Create(nullptr));
  EXPECT_EQ(progress.GetDlgItem(vn::IDCANCEL), nullptr);
  // The casts give both pointers one type, which the braced list needs for its element type to be
  // deduced.
  for (CWaitDlg* d : {static_cast<CWaitDlg*>(&progress), static_cast<CWaitDlg*>(&message)}) {
    PostSpontaneous(d, Key(Qt::Key_Escape));
    PostSpontaneous(d, Key(Qt::Key_Return));
    PostSpontaneous(d, new QCloseEvent);
  }
  // The queue belongs to the application, so this one report delivers the events meant for both
  // windows.
  progress.SetPos(1);
  EXPECT_TRUE(progress.isVisible());
  EXPECT_TRUE(message.isVisible());
  // Visibility alone would not tell a window that is merely shown from one the object still counts
  // as its own, so both are checked.
  EXPECT_TRUE(progress.HasWindow());
  EXPECT_TRUE(message.HasWindow());
}

TEST(ProgressDlg, TitleAndMessageTexts) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  dlg.SetTitle("DMデータファイル"_sj);
  char text[256];
  // The format is Shift_JIS too. A trail byte in that encoding is at least 0x40, so none can pass
  // for the percent sign, 0x25.
  std::snprintf(text, sizeof text, "ファイル読み込み中   %d / %d"_sj, 3, 12);
  dlg.SetMessage(text);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "DMデータファイル");
  // GetDlgItemText gives back the Shift_JIS bytes that were set, while the widget holds Unicode;
  // hence the UTF-8 literal in the next check.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_WAIT_MESSAGE), std::string(text));
  EXPECT_EQ(dlg.Item<QLabel>(IDC_WAIT_MESSAGE)->text().toStdString(), "ファイル読み込み中   3 / 12");
  EXPECT_EQ(dlg.Item<QPushButton>(vn::IDCANCEL)->text().toStdString(), "ｷｬﾝｾﾙ");

  CMessageDlg msg;
  ASSERT_TRUE(msg.Create(nullptr));
  msg.SetMessage("<b>中抜きのための交差チェック中</b>"_sj);
  EXPECT_EQ(msg.Item<QLabel>(IDC_WAIT_MESSAGE)->text().toStdString(), "<b>中抜きのための交差チェック中</b>");
  // QLabel returns the same text() in either format, so only the format shows that the tags appear
  // as written instead of turning the text bold.
  EXPECT_EQ(msg.Item<QLabel>(IDC_WAIT_MESSAGE)->textFormat(), Qt::PlainText);
}

TEST(ProgressDlg, InputForOtherWindowsIsDroppedWhilePumping) {
  QMainWindow owner;
  owner.show();
  InputProbe other;  // a window that is not the owner, so not disabled
  other.resize(50, 50);
  other.show();
  InputProbe* otherPtr = &other;

  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(&owner));
  PostSpontaneous(otherPtr, Press({5, 5}));
  PostSpontaneous(otherPtr, Key(Qt::Key_A));
  PostSpontaneous(otherPtr, new QCloseEvent);
  // The program's own events pass.
  QCoreApplication::postEvent(otherPtr, Key(Qt::Key_B));
  // This one pump meets all four queued events.
  dlg.SetPos(10);
  EXPECT_EQ(other.presses, 0);
  // The one key is the posted Key_B; the spontaneous Key_A was dropped.
  EXPECT_EQ(other.keys, 1);
  EXPECT_EQ(other.closes, 0);
  // The close meant for the other window must not count as Cancel here.
  EXPECT_EQ(dlg.CheckCancel(), 0);
  dlg.DestroyWindow();

  // Without a pump running the same input arrives.
  PostSpontaneous(otherPtr, Press({5, 5}));
  PostSpontaneous(otherPtr, Key(Qt::Key_A));
  QCoreApplication::processEvents();
  // One press, not two: input dropped during the pump is gone, not held back for later.
  EXPECT_EQ(other.presses, 1);
  EXPECT_EQ(other.keys, 2);
}

TEST(ProgressDlg, NestedPumpDoesNothing) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  std::vector<std::string> log;
  bool sawPumping = false;
  // The lambda refers to the test's locals, so it has to run before the test returns; the reports
  // below see to that.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        log.push_back("first begins");
        sawPumping = IsPumpingEvents();
        QMetaObject::invokeMethod(qApp, [&] { log.push_back("second"); }, Qt::QueuedConnection);
        // A handler run by the pump reports progress itself: it must not dispatch the next event.
        dlg.SetPos(5);
        dlg.CheckCancel();
        log.push_back("first ends");
      },
      Qt::QueuedConnection);
  dlg.SetPos(1);
  // Delivers "second" if the first pump did not already get to it.
  dlg.SetPos(2);
  EXPECT_TRUE(sawPumping);
  EXPECT_FALSE(IsPumpingEvents());
  ASSERT_EQ(log.size(), 3u);
  // Had the inner SetPos or CheckCancel dispatched events, "second" would stand between the two
  // "first" entries.
  EXPECT_EQ(log[0], "first begins");
  EXPECT_EQ(log[1], "first ends");
  EXPECT_EQ(log[2], "second");
}

// The windows the test entry installs, as the operations of the lower libraries see them.
TEST(ProgressDlg, WaitWindowsOfEachKind) {
  struct Case {
    vn::WaitWindowKind kind;
    bool bar;
    bool cancel;
  };
  const Case cases[] = {
      {vn::WaitWindowKind::kProgress, true, true},
      {vn::WaitWindowKind::kProgressNoCancel, true, false},
      {vn::WaitWindowKind::kMessage, false, false},
  };
  for (const Case& c : cases) {
    const int kind = static_cast<int>(c.kind);
    {
      vn::WaitWindow w(c.kind);
      // The constructor shows nothing; the window comes with Create.
      EXPECT_FALSE(IsWaitDialogUp()) << kind;
      ASSERT_TRUE(w.Create()) << kind;
      EXPECT_TRUE(IsWaitDialogUp()) << kind;
      w.SetTitle("地図"_sj);
      w.SetMessage("読み込み中"_sj);
      // The message kind has no bar, yet it gets the same calls, so an operation need not know
      // which kind it holds.
      w.SetRange(0, 4);
      w.SetPos(2);
      CWaitDlg* shown = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        // A CWaitDlg can exist without its window, so the type alone is not enough to pick the one
        // being shown.
        if (auto* d = dynamic_cast<CWaitDlg*>(top); d && d->HasWindow()) shown = d;
      }
      ASSERT_NE(shown, nullptr) << kind;
      EXPECT_EQ(shown->windowTitle().toStdString(), "地図") << kind;
      EXPECT_EQ(shown->Item<QLabel>(IDC_WAIT_MESSAGE)->text().toStdString(), "読み込み中") << kind;
      auto* bar = shown->Item<QProgressBar>(IDC_WAIT_PROGRESS);
      EXPECT_EQ(bar != nullptr, c.bar) << kind;
      // The presence check above does not stop the test, so a missing bar must not be
      // dereferenced.
      if (bar) {
        EXPECT_EQ(bar->maximum(), 4) << kind;
        EXPECT_EQ(bar->value(), 2) << kind;
      }
      EXPECT_EQ(shown->GetDlgItem(vn::IDCANCEL) != nullptr, c.cancel) << kind;
      if (c.cancel) shown->ClickButton(vn::IDCANCEL);
      EXPECT_EQ(w.CheckCancel(), c.cancel ? 1 : 0) << kind;
      EXPECT_EQ(w.CheckCancel(), 0) << kind;
    }
    // Destroying the operation's window takes it down.
    EXPECT_FALSE(IsWaitDialogUp()) << kind;
  }
}
