#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

#include "platform/windows/KeyState.h"

TEST(KeyState, TracksPressAndReleaseOfTheWatchedKeys) {
  vn::InstallKeyStateTracker();
  vn::InstallKeyStateTracker();  // once only
  QWidget w;
  struct Case {
    Qt::Key key;
    int vk;
  };
  const Case cases[] = {{Qt::Key_Muhenkan, vn::VK_NONCONVERT}, {Qt::Key_Tab, vn::VK_TAB}, {Qt::Key_Escape, vn::VK_ESCAPE}};
  for (const Case& c : cases) {
    EXPECT_FALSE(vn::IsKeyDown(c.vk));
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    EXPECT_TRUE(vn::IsKeyDown(c.vk)) << c.vk;
    QKeyEvent repeat(QEvent::KeyRelease, c.key, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&w, &repeat);
    EXPECT_TRUE(vn::IsKeyDown(c.vk)) << "an auto-repeat release keeps the key down";
    QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
    EXPECT_FALSE(vn::IsKeyDown(c.vk)) << c.vk;
  }
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &other);
  EXPECT_FALSE(vn::IsKeyDown('A'));
  EXPECT_FALSE(vn::IsKeyDown(-1));
  EXPECT_FALSE(vn::IsKeyDown(1000));
}

// Esc that closes a dialog on its press: the release goes to a window that is gone or hidden and never
// arrives. The key counts as up from then on, or a work file opened later would stop at its first line.
TEST(KeyState, AKeyWhoseWindowClosedOnThePressCountsAsUp) {
  vn::InstallKeyStateTracker();
  QWidget main;
  main.show();
  for (const bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed);
    auto dialog = std::make_unique<QWidget>();
    dialog->show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &press);
    ASSERT_TRUE(vn::IsKeyDown(vn::VK_ESCAPE));
    main.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(vn::IsKeyDown(vn::VK_ESCAPE)) << "held while its window is shown, wherever the keyboard is";
    if (destroyed) {
      dialog.reset();
    } else {
      dialog->hide();
    }
    EXPECT_FALSE(vn::IsKeyDown(vn::VK_ESCAPE));
    // The next press in a shown window counts again.
    QCoreApplication::sendEvent(&main, &press);
    EXPECT_TRUE(vn::IsKeyDown(vn::VK_ESCAPE));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &release);
    EXPECT_FALSE(vn::IsKeyDown(vn::VK_ESCAPE));
  }
}
