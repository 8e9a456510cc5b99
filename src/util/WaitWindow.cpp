/*
 * Forwards each call to a window object that the installed factory makes in the constructor. The
 * factory is consulted only there, so installing another one affects windows constructed later.
 * With no window object the setters do nothing and the other calls return false or 0.
 */
#include "util/WaitWindow.h"

namespace vn {
namespace {

WaitWindowFactory g_waitWindowFactory = nullptr;

}  // namespace

WaitWindowFactory SetWaitWindowFactory(WaitWindowFactory factory) {
  WaitWindowFactory old = g_waitWindowFactory;
  g_waitWindowFactory = factory;
  // Lets a caller put the earlier factory back afterwards.
  return old;
}

WaitWindow::WaitWindow(WaitWindowKind kind) {
  if (g_waitWindowFactory) m_ui = g_waitWindowFactory(kind);
}

WaitWindow::~WaitWindow() = default;

bool WaitWindow::Create(QWidget* parent) { return m_ui && m_ui->Create(parent); }

bool WaitWindow::DestroyWindow() { return m_ui && m_ui->DestroyWindow(); }

void WaitWindow::SetTitle(const char* text) {
  if (m_ui) m_ui->SetTitle(text);
}

void WaitWindow::SetMessage(const char* text) {
  if (m_ui) m_ui->SetMessage(text);
}

void WaitWindow::SetRange(int minimum, int maximum) {
  if (m_ui) m_ui->SetRange(minimum, maximum);
}

void WaitWindow::SetPos(int pos) {
  if (m_ui) m_ui->SetPos(pos);
}

int WaitWindow::CheckCancel() { return m_ui ? m_ui->CheckCancel() : 0; }

}  // namespace vn
