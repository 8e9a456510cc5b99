/*
 * Answers the document's requests by passing them to the main frame, its map view or the
 * application. Where the frame is tested, a null one makes the request do nothing or give a
 * neutral answer, such as a scale of 1. The view is looked up through the frame at each call, so a
 * replaced view needs no change here.
 */
#include "app/FrameHooks.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "app/MainFrame.h"
#include "app/PuxApp.h"
#include "gui/windows/ToolDialog.h"
#include "document/MapViewWindow.h"
#include "platform/QtText.h"

void FrameHooks::UpdateAllViews() { InvalidateView(); }

void FrameHooks::InvalidateView() {
  // QWidget::update only schedules a repaint, so several requests in a row can end in a single
  // paint.
  if (MapViewWindow* view = m_frame ? m_frame->View() : nullptr) view->Widget()->update();
}

void FrameHooks::RefitView(bool zoomToFullExtent) {
  if (MapViewWindow* view = m_frame ? m_frame->View() : nullptr) view->RefitView(zoomToFullExtent);
}

double FrameHooks::GetScaleDenominator() const {
  MapViewWindow* view = m_frame ? m_frame->View() : nullptr;
  return view ? view->GetScaleDenominator() : 1.0;
}

// Qt stacks override cursors, so each call needs its own EndWaitCursor; a missing one leaves the
// wait cursor showing.
void FrameHooks::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void FrameHooks::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

std::string FrameHooks::GetFrameTitle() const { return kAppTitle; }

void FrameHooks::SetWindowTitle(const std::string& title) {
  if (m_frame) m_frame->setWindowTitle(vn::ToQString(title));
}

void FrameHooks::FillLayerCombo() {
  if (m_frame) m_frame->FillLayerCombo(m_doc);
}

bool FrameHooks::GetMenuItemText(int position, std::string& text) const {
  return m_frame && m_frame->GetMenuItemText(position, text);
}

void FrameHooks::SetMenuItemText(int position, const std::string& text) {
  if (m_frame) m_frame->SetMenuItemText(position, text);
}

bool FrameHooks::GetFocusedLayerComboSelection(PuxData*& layer) const {
  // Cleared first, so the caller gets null also when there is no frame.
  layer = nullptr;
  return m_frame && m_frame->GetFocusedLayerComboSelection(layer);
}

void FrameHooks::FocusLayerCombo() {
  if (m_frame) m_frame->FocusLayerCombo();
}

QWidget* FrameHooks::GetMainWindow() const { return m_frame; }

void FrameHooks::ActivateMainWindow() {
  if (!m_frame) return;
  m_frame->raise();
  m_frame->activateWindow();
}

bool FrameHooks::GetMainWindowPlacement(bool& maximized, RECT& rect) const {
  return GetMainWindowPlacementOf(m_frame, maximized, rect);
}

void FrameHooks::PlaceMainWindow(bool maximized, const RECT& rect) { PlaceMainWindowOf(m_frame, maximized, rect); }

POINT FrameHooks::GetMainClientOrigin() const { return ClientOriginOf(m_frame); }

bool FrameHooks::ReadEnvLine(const char* value) {
  CPuxApp* app = AfxGetApp();
  return app && app->ReadEnvLine(value);
}
