/*
 * Runs a tip window from two single-shot timers: one waits for the mouse to rest, the other ends
 * the display. Activation and relayed mouse moves start the first timer; when it fires, the owner
 * is asked for the text at that moment. Being active and being shown are separate states, so a tip
 * that a click or the second timer has hidden can return after the next move.
 */
#include "mapview/ViewToolTip.h"

#include <QLabel>
#include <QWidget>

#include "platform/QtText.h"

namespace {
// Where the tip stands below the cursor, clear of the arrow.
constexpr int kToolTipCursorDx = 2;
constexpr int kToolTipCursorDy = 20;
}  // namespace

CViewToolTip::CViewToolTip(QWidget* owner, NeedText needText) : m_owner(owner), m_needText(std::move(needText)) {
  // The label is a child of the owner widget, which deletes it, so this object must not be used
  // once the owner is gone.
  m_window = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint);
  m_window->setObjectName(QStringLiteral("attributeTooltip"));
  // Plain text keeps markup characters in the text from being interpreted.
  m_window->setTextFormat(Qt::PlainText);
  m_window->setMargin(2);
  m_window->setFrameShape(QFrame::Box);
  m_window->setForegroundRole(QPalette::ToolTipText);
  m_window->setBackgroundRole(QPalette::ToolTipBase);
  m_window->setAutoFillBackground(true);
  m_window->hide();
  m_initial.setSingleShot(true);
  m_autoPop.setSingleShot(true);
  connect(&m_initial, &QTimer::timeout, this, [this] { ShowAtLastPoint(); });
  connect(&m_autoPop, &QTimer::timeout, this, [this] { Hide(); });
}

CViewToolTip::~CViewToolTip() = default;

void CViewToolTip::SetDelays(int initialMs, int autoPopMs) {
  m_initial.setInterval(initialMs);
  m_autoPop.setInterval(autoPopMs);
}

void CViewToolTip::Activate(bool on) {
  // Repeating the current state does nothing, so the view can activate on every mouse move without
  // restarting the delay. To renew a tip it deactivates first.
  if (on == m_active) return;
  m_active = on;
  if (on) {
    m_initial.start();
  } else {
    Hide();
  }
}

void CViewToolTip::RelayEvent(QEvent::Type type, const QPoint& client) {
  switch (type) {
    case QEvent::MouseMove:
      m_lastPoint = client;
      if (m_active && !m_shown) m_initial.start();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      m_lastPoint = client;
      Hide();
      break;
    default:
      break;
  }
}

// Leaves m_active alone and also cancels a pending delay, so a click before the tip appears
// prevents it until the next move.
void CViewToolTip::Hide() {
  m_initial.stop();
  m_autoPop.stop();
  m_shown = false;
  m_text.clear();
  m_window->hide();
}

void CViewToolTip::ElapseInitialDelay() {
  if (!m_initial.isActive()) return;
  m_initial.stop();
  ShowAtLastPoint();
}

void CViewToolTip::ShowAtLastPoint() {
  if (!m_active || !m_needText) return;
  ToolTipTextRequest request;
  request.toolWindow = m_owner;
  // A refusal or an empty text leaves m_shown false, so the next mouse move starts the delay
  // again.
  if (m_needText(request) != 1) return;
  request.text[sizeof request.text - 1] = '\0';
  if (request.text[0] == '\0') return;
  m_text = request.text;
  m_at = m_lastPoint;
  m_window->setText(vn::ToQString(m_text));
  m_window->adjustSize();
  // The tip is a top-level window and needs screen coordinates: a cursor at client point (100, 50)
  // puts its corner at client point (102, 70) before the mapping.
  m_window->move(m_owner->mapToGlobal(m_lastPoint + QPoint(kToolTipCursorDx, kToolTipCursorDy)));
  m_window->show();
  m_shown = true;
  m_autoPop.start();
}
