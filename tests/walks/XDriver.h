#pragma once
// Drives the real window on an X server through xdotool, as a user would, for the end-to-end walks
// (ctest walks_x11). Every step keeps the program handling the events it causes.
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace xdriver {

// True where the window system takes synthetic input.
inline bool CanDriveTheWindowSystem() {
  return QGuiApplication::platformName() == QLatin1String("xcb") &&
         !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

inline void Pump(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs xdotool with the arguments while the program keeps handling the events it causes.
inline bool XDo(QStringList arguments) {
  // xdotool sleeps its click delay (100 ms) after every click, a single one too; only repeats need it.
  if (arguments.value(0) == QLatin1String("click") && !arguments.contains(QStringLiteral("--delay")) &&
      !arguments.contains(QStringLiteral("--repeat"))) {
    arguments.insert(1, QStringLiteral("--delay"));
    arguments.insert(2, QStringLiteral("0"));
  }
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), arguments);
  if (!xdo.waitForStarted(5000)) return false;
  while (xdo.state() != QProcess::NotRunning) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    xdo.waitForFinished(10);
  }
  Pump();
  return xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
}

// Handles events until the condition holds; a round trip to the X server between tries lets the events the
// server has sent arrive. False when it never held in 50 tries and 20 seconds: the time bounds only a failing
// walk, for a loaded machine where 50 tries pass before the program has done its part.
inline bool PumpUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < 50 || timer.elapsed() < 20000; ++i) {
    Pump(2);
    if (condition()) return true;
    XDo({"getmouselocation"});
  }
  return condition();
}

// Handles events until the condition holds or the seconds have passed (a bound for a failing walk only).
inline bool PumpWithin(int seconds, const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.hasExpired(seconds * 1000LL)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

inline QStringList ScreenXY(const QWidget& w, QPoint client) {
  const QPoint p = w.mapToGlobal(client);
  return {QString::number(p.x()), QString::number(p.y())};
}

inline bool MoveTo(const QWidget& w, QPoint client) {
  // xdotool waits for a motion that never comes when the pointer is there already.
  if (QCursor::pos() == w.mapToGlobal(client)) return true;
  return XDo(QStringList{"mousemove", "--sync"} + ScreenXY(w, client));
}

// Clicks with a button (1 left, 3 right) at a point of the widget, moving there first.
inline bool ClickAt(const QWidget& w, QPoint client, int button = 1) {
  return MoveTo(w, client) && XDo({"click", QString::number(button)});
}

inline bool Keys(const char* keys) { return XDo({"key", "--clearmodifiers", QString::fromLatin1(keys)}); }

// The window takes the keyboard (there is no window manager to activate it).
inline bool Activate(const QWidget& window) {
  for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) Pump(1);
  const bool ok = XDo({"windowfocus", "--sync", QString::number(window.winId())});
  Pump(10);
  return ok;
}

// A modal dialog handed to a walk's hook, shown as the user sees it and given the keyboard.
inline void ShowModalOnScreen(QWidget& dialog) {
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  Pump(20);
  Activate(dialog);
}

// Keeps a picture of what a walk saw in the build tree's test-artefacts folder.
inline bool KeepShot(const QImage& image, const char* name) {
  const QString folder = QStringLiteral(VN_TEST_ARTEFACT_DIR);
  QDir().mkpath(folder);
  return image.save(folder + "/" + QString::fromLatin1(name) + ".png");
}

}  // namespace xdriver
