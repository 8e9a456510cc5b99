/*
 * Shows one picture window at a time and closes it on a timer or on the first press.
 * ShowSplashScreen records the window in g_splash, and the timer and the event filter both end in
 * HideSplashScreen, which clears that pointer before closing.
 */
#include "app/SplashWnd.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include "app/ToolbarPictures.h"

namespace {

constexpr int kSplashMilliseconds = 750;

bool g_splashEnabled = true;
// A QPointer turns null by itself if the parent destroys the splash first, so Current returns no
// dangling pointer.
QPointer<CSplashWnd> g_splash;

bool ClosesSplash(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) { g_splashEnabled = enable; }

bool CSplashWnd::IsSplashScreenEnabled() { return g_splashEnabled; }

CSplashWnd* CSplashWnd::Current() { return g_splash.data(); }

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
  if (!g_splashEnabled || g_splash) return;
  auto* splash = new CSplashWnd(parent);  // deletes itself when closed; the parent owns it until then
  g_splash = splash;
  splash->show();
  splash->repaint();
}

bool CSplashWnd::HideSplashScreen() {
  if (!g_splash) return false;
  CSplashWnd* splash = g_splash.data();
  // Cleared before the close, so a second call made meanwhile finds nothing and returns false.
  g_splash = nullptr;
  // No further press is swallowed while the window waits for its deletion.
  qApp->removeEventFilter(splash);
  QWidget* parent = splash->parentWidget();
  splash->close();
  if (parent) parent->update();
  return true;
}

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(DrawSplashImage()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(m_picture.size());
  if (parent) {
    // Centred over the parent's client area, in screen coordinates.
    const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
    // A parent at x 200 and 1000 wide with a 400 wide picture puts the splash at 200 + 300 = 500.
    move(origin.x() + (parent->width() - width()) / 2, origin.y() + (parent->height() - height()) / 2);
  }
  m_timerId = startTimer(kSplashMilliseconds);
  // A filter on the application object sees the events of the other objects too, not just those of
  // this window.
  qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd() {
  // qApp is null once the application object is gone.
  if (qApp) qApp->removeEventFilter(this);
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, m_picture);
}

void CSplashWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_timerId) return;
  killTimer(m_timerId);
  m_timerId = 0;
  HideSplashScreen();
}

// Only events sent to a widget count. Qt first delivers a press to the window object behind the
// widget, and that one must pass on.
bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
  if (!ClosesSplash(event->type()) || !watched->isWidgetType()) return false;
  // The press that closes the splash does nothing else.
  HideSplashScreen();
  return true;
}
