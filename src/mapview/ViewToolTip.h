#pragma once
// The map view's tooltip control: a small tip window over the view that the view drives by relaying its
// mouse messages and by activating and deactivating it. While active, the tip asks the view for its text
// once the mouse has rested for the initial delay and shows it beside the cursor until the automatic pop
// time, a click or a deactivation. Tests run the delay out with ElapseInitialDelay and read what is shown.
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QWidget;

// The tooltip's text request: the tool's window and a text buffer of 80 bytes (CP932, zero-terminated).
struct ToolTipTextRequest {
  const QWidget* toolWindow = nullptr;
  char text[80] = {};
};

class CViewToolTip : public QObject {
 public:
  // The owner answers text requests: 1 when it supplied text.
  using NeedText = std::function<int(ToolTipTextRequest&)>;
  CViewToolTip(QWidget* owner, NeedText needText);
  ~CViewToolTip() override;

  void SetDelays(int initialMs, int autoPopMs);
  // Deactivating hides the tip; activating waits for the initial delay at the last mouse position.
  void Activate(bool on);
  bool IsActive() const { return m_active; }
  // A mouse message of the owner at a client point: moves restart the initial delay while no tip shows,
  // button presses and releases hide the tip.
  void RelayEvent(QEvent::Type type, const QPoint& client);
  void Hide();

  // The initial delay ends now (tests, without waiting on a clock).
  void ElapseInitialDelay();
  bool IsDelayPending() const { return m_initial.isActive(); }
  int InitialDelay() const { return m_initial.interval(); }
  bool IsShown() const { return m_shown; }
  // The text shown (CP932) and the client point of the cursor it was shown at.
  const std::string& ShownText() const { return m_text; }
  QPoint ShownAt() const { return m_at; }

 private:
  void ShowAtLastPoint();

  QWidget* m_owner;  // not owned
  NeedText m_needText;
  QLabel* m_window = nullptr;  // owned by the owner widget
  QTimer m_initial;
  QTimer m_autoPop;
  bool m_active = false;
  bool m_shown = false;
  std::string m_text;
  QPoint m_at;
  QPoint m_lastPoint;
};
