#include "app/FrameHooks.h"

#include <QApplication>
#include <QCursor>

#include "app/MainFrame.h"
#include "app/PuxApp.h"
#include "platform/QtText.h"

void FrameHooks::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void FrameHooks::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

std::string FrameHooks::GetFrameTitle() const { return kAppTitle; }

void FrameHooks::SetWindowTitle(const std::string& title) {
  if (m_frame) m_frame->setWindowTitle(vn::ToQString(title));
}
