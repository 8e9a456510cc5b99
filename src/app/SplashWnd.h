#pragma once
// The picture shown over the main window while the program starts. It closes itself after 750 ms, or at
// once on the first key or mouse-button press anywhere in the program, which it then swallows.
#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
  Q_OBJECT
 public:
  // Set once at start-up from the command line.
  static void EnableSplashScreen(bool enable);
  static bool IsSplashScreenEnabled();
  // Shows the splash over the parent's client area unless it is switched off or already shown.
  static void ShowSplashScreen(QWidget* parent);
  // The splash window while it is shown, else null.
  static CSplashWnd* Current();
  // Closes a shown splash and repaints the parent; true when there was one.
  static bool HideSplashScreen();

  ~CSplashWnd() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit CSplashWnd(QWidget* parent);

  QImage m_picture;
  int m_timerId = 0;
};
