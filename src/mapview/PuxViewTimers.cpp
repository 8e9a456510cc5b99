// The map view's timers. The link timer (id 3) polls the linked navigation application's request file
// through the poll the link installs; the GPS timer joins it with the live GPS.
#include <QTimer>

#include <algorithm>

#include "mapview/PuxView.h"

void CPuxView::OnTimer(int id) {
  if (id == m_nLinkTimer && m_nLinkTimer != 0) {
    if (m_appLinkPoll) m_appLinkPoll();
  } else if (id == m_nGpsTimer && m_nGpsTimer != 0) {
    OnGpsTimer();
  }
}

void CPuxView::StartAppLinkTimer(int seconds) {
  if (m_nLinkTimer != 0) return;
  if (!m_pLinkTimer) {
    m_pLinkTimer = std::make_unique<QTimer>();
    QObject::connect(m_pLinkTimer.get(), &QTimer::timeout, this, [this] { OnTimer(kAppLinkTimerId); });
  }
  // A period of 0 would poll the file on every pass of the event loop.
  m_pLinkTimer->start(std::max(seconds, 1) * 1000);
  m_nLinkTimer = kAppLinkTimerId;
}

void CPuxView::SetAppLinkPoll(std::function<void()> poll) { m_appLinkPoll = std::move(poll); }

bool CPuxView::IsAppLinkTimerRunning() const { return m_nLinkTimer != 0; }

int CPuxView::GetAppLinkTimerPeriod() const {
  return m_nLinkTimer != 0 && m_pLinkTimer ? m_pLinkTimer->interval() : 0;
}
