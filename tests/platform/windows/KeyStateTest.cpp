#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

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
