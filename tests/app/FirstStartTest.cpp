// What a new user meets first: the size of the first window and of the next, Qt's own buttons and dialogs in
// Japanese, and links on a desktop without a browser. These tests also run on a real X server (ctest app_x11).
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

#include "AppFakes.h"
#include "TestSupport.h"
#include "view/track/EditCommandMode.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "platform/DesktopOpener.h"
#include "platform/windows/MessageBox.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "gui/tiles/WebMapDlg.h"
#include "util/WaitWindow.h"
#include "util/windows/ProgressDlg.h"

namespace {

// The program with the fake view, over a profile that earlier runs left (unlike StartedApp, which starts
// from a clean one).
struct NextRun {
  NextRun() : args({"--no-splash"}), app(args.argc, args.argv()) {
    app.SetViewFactory([](CPuxDoc& doc, CMainFrame& frame, FrameDocOps&) {
      return std::make_unique<FakeMapView>(doc, frame);
    });
    app.SetDocOpsFactory([](CPuxDoc&) { return std::make_unique<FakeDocOps>(); });
  }
  ~NextRun() { app.ExitInstance(); }
  Args args;
  CPuxApp app;
};

RECT AvailableRect(const QWidget& window) {
  const QRect a = window.screen()->availableGeometry();
  return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

RECT WindowRect(const QWidget& window) {
  const QRect g = window.geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// A desktop with no browser and no file handler: nothing that Qt looks for is on the path.
struct NoBrowserDesktop {
  NoBrowserDesktop()
      : path("PATH", folder.Path()), browser("BROWSER", ""), defaultBrowser("DEFAULT_BROWSER", ""),
        desktop("XDG_CURRENT_DESKTOP", ""), sink(vn::SetOpenSink({})) {}
  ~NoBrowserDesktop() { vn::SetOpenSink(std::move(sink)); }
  vntest::TempDir folder;
  ScopedEnv path;
  ScopedEnv browser;
  ScopedEnv defaultBrowser;
  ScopedEnv desktop;
  vn::OpenSink sink;
};

// What a real message box showed, read once its own event loop runs, and its answer (the first button).
struct ShownBox {
  QString text;
  QStringList buttons;
  Qt::TextInteractionFlags flags;
  QString selected;  // the line `select` of the text, selected with the label's own selection
};

void ReadNextRealBox(ShownBox& out, int selectLine) {
  QTimer::singleShot(0, [&out, selectLine] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    out.text = box->text();
    out.flags = box->textInteractionFlags();
    for (QAbstractButton* b : box->buttons()) out.buttons << b->text();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      const QString line = out.text.split('\n').value(selectLine);
      label->setSelection(static_cast<int>(out.text.indexOf(line)), static_cast<int>(line.size()));
      out.selected = label->selectedText();
    }
    box->buttons().front()->click();
  });
}

}  // namespace

TEST(App, FirstStartTakesMostOfTheScreenAndTheNextStartTheRememberedWindow) {
  struct Case {
    RECT available;
    RECT expected;
  } cases[] = {
      {{0, 0, 1600, 1000}, {80, 50, 1520, 950}},
      // A panel at the top: the window is centred in what is left.
      {{0, 32, 1600, 1000}, {80, 80, 1520, 951}},
      {{1920, 0, 3200, 1024}, {1984, 51, 3136, 972}},
      // Small screens: at least the window's minimum size, at most the area.
      {{0, 0, 520, 420}, {10, 10, 510, 410}},
      {{0, 0, 400, 300}, {0, 0, 400, 300}},
  };
  for (const Case& c : cases) EXPECT_EQ(CMainFrame::FirstStartWindowRect(c.available), c.expected) << c.available.right;

  AppTestEnvironment environment;
  RECT moved;
  {
    NextRun first;
    EXPECT_FALSE(CMainFrame::HasStoredWindowRect()) << "a fresh profile";
    ASSERT_TRUE(first.app.InitInstance());
    CMainFrame& frame = *first.app.MainFrame();
    const RECT opened = WindowRect(frame);
    EXPECT_EQ(opened, CMainFrame::FirstStartWindowRect(AvailableRect(frame)));
    EXPECT_GT(opened.right - opened.left, 600);
    EXPECT_GT(opened.bottom - opened.top, 480);
    // The user makes it smaller and closes the program.
    frame.setGeometry(40, 60, 700, 520);
    QCoreApplication::processEvents();
    moved = WindowRect(frame);
    EXPECT_TRUE(frame.close());
  }
  EXPECT_TRUE(CMainFrame::HasStoredWindowRect());
  NextRun second;
  ASSERT_TRUE(second.app.InitInstance());
  EXPECT_EQ(WindowRect(*second.app.MainFrame()), moved) << "remembered, not opened large again";
}

TEST(App, QtsOwnButtonsAndDialogsReadJapanese) {
  // Whatever the user's locale (the tests run in C.UTF-8).
  {
    StartedApp s;
    ASSERT_TRUE(s.app.InitInstance());
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Ok | QDialogButtonBox::Open | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text(), QString::fromUtf8("いいえ(&N)"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QString::fromUtf8("開く"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("保存"));

    // Qt's own file dialog.
    QFileDialog files(&s.Frame());
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (QLabel* label : files.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QString::fromUtf8("ファイル名(&N):"))) << labels.join('|').toStdString();

    // The program's own question as the user sees it.
    vn::MessageBoxSink sink = vn::SetMessageBoxSink({});
    ShownBox shown;
    ReadNextRealBox(shown, 0);
    vn::AfxMessageBox("変更を保存しますか？"_sj, vn::MB_YESNOCANCEL);
    vn::SetMessageBoxSink(std::move(sink));
    EXPECT_EQ(shown.text, QString::fromUtf8("変更を保存しますか？"));
    QStringList sorted = shown.buttons;
    sorted.sort();
    QStringList expected{QString::fromUtf8("はい(&Y)"), QString::fromUtf8("いいえ(&N)"),
                         QString::fromUtf8("キャンセル")};
    expected.sort();
    EXPECT_EQ(sorted, expected);
  }
  // The translations leave with the program.
  QDialogButtonBox after(QDialogButtonBox::Yes);
  EXPECT_EQ(after.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Yes"));
}

TEST(App, TheProgramShowsRealBoxesAndWaitWindows) {
  // Without what the test entry installs: the program installs its own.
  const auto noScreen = vntest::ScopedSet(vn::SetMessageBoxScreen, vn::MessageBoxScreen{});
  const auto noWaits = vntest::ScopedSet(vn::SetWaitWindowFactory, nullptr);
  StartedApp s;
  {
    vn::WaitWindow wait(vn::WaitWindowKind::kMessage);
    EXPECT_TRUE(wait.Create());
    EXPECT_TRUE(IsWaitDialogUp());
  }
  EXPECT_FALSE(IsWaitDialogUp());
  vn::MessageBoxSink sink = vn::SetMessageBoxSink({});
  ShownBox shown;
  ReadNextRealBox(shown, 0);
  vn::AfxMessageBox("終了します"_sj, vn::MB_OKCANCEL);
  vn::SetMessageBoxSink(std::move(sink));
  EXPECT_EQ(shown.text, QString::fromUtf8("終了します"));
  EXPECT_EQ(shown.buttons.size(), 2);
}

TEST(App, LinksWithoutABrowserShowTheAddressToCopy) {
  vntest::ScopedModalHook webMapChoice([](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CWebMapDlg::IDD);
    d.CheckDlgButton(CWebMapDlg::IDC_GSI, true);
    d.PressOK();
  });
  StartedApp s;
  s.app.SetViewFactory({});
  s.app.SetDocOpsFactory({});
  ASSERT_TRUE(s.app.InitInstance());
  CMainFrame& frame = s.Frame();
  frame.resize(900, 700);
  QCoreApplication::processEvents();
  auto* view = dynamic_cast<CPuxView*>(s.app.View());
  ASSERT_NE(view, nullptr);
  NoBrowserDesktop desktop;

  // Help > 測量成果の複製・使用に必要な手続き: the real box, its address selectable.
  {
    vn::MessageBoxSink sink = vn::SetMessageBoxSink({});
    ShownBox shown;
    ReadNextRealBox(shown, 3);
    EXPECT_TRUE(vn::Commands().Execute(res::ID_HELP_SURVEY_RULES));
    vn::SetMessageBoxSink(std::move(sink));
    EXPECT_EQ(shown.text, QString::fromUtf8("ブラウザを起動できません。\n次のアドレスをブラウザで開いてください。\n\n"
                                            "https://www.gsi.go.jp/LAW/2930-index.html"));
    EXPECT_TRUE(shown.flags & Qt::TextSelectableByMouse);
    EXPECT_EQ(shown.selected, QStringLiteral("https://www.gsi.go.jp/LAW/2930-index.html"));
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
  }

  // Web地図サービス, 地理院地図, a click on the map.
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(vn::Commands().Execute(33096));
  const QPoint at(300, 250);
  const POINT scroll = view->GetScrollPosition();
  MapPoint clicked;
  ASSERT_TRUE(view->GetTrack()->DeviceToMap(POINT{at.x() + scroll.x, at.y() + scroll.y}, clicked));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  QCoreApplication::processEvents();
  double lon = clicked.x;
  double lat = clicked.y;
  if (!view->IsLatLonDisplay()) MercatorXYToLonLat(clicked.x, clicked.y, lon, lat);
  char url[128];
  std::snprintf(url, sizeof url, "https://maps.gsi.go.jp/?ll=%.6f,%.6f&z=17&base=std&ls=std", lat, lon);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(vn::SjisToUtf8(boxes.Boxes()[0].text),
            std::string("ブラウザを起動できません。\n次のアドレスをブラウザで開いてください。\n\n") + url);

  // A linked file with no application for it.
  vntest::TempDir dir;
  const std::string photo = dir.Write("写真.jpg", "x");
  EXPECT_FALSE(vn::OpenFileInDesktop(photo));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(vn::SjisToUtf8(boxes.Boxes()[1].text),
            "指定したファイルに関連づけられたアプリケーションが見つかりません。\n\n" + photo);
}
