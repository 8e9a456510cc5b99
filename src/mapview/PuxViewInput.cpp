// The map view's mouse, wheel and keys: mouse events go to the current tool, the wheel zooms around the
// cursor and a few keys work in every tool.
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "platform/windows/KeyState.h"
#include "view/AppSettings.h"

namespace {

constexpr int kViewKeyBackspace = 0x08;
constexpr int kViewKeyDelete = 0x2E;
// The one tool in which the arrow keys do nothing (it moves by arrow itself).
constexpr int kArrowBlockedTool = TOOL_RECT_PICK;
// The tools that draw vertex by vertex and drop the last one on Backspace.
constexpr int kBackspaceTools[] = {15, 16, 28, 30, 35, 44, 45};
// The space bar's native scan codes: the PC set, and the same key as X and Wayland number it (evdev + 8).
constexpr unsigned kSpaceNativeEvdev = 0x39;
constexpr unsigned kSpaceNativeXkb = 0x39 + 8;

unsigned ViewMouseFlags(const QMouseEvent& e) {
  unsigned flags = 0;
  if (e.buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (e.buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (e.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (e.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

POINT ViewEventPoint(const QMouseEvent& e) {
  const QPoint p = e.position().toPoint();
  return POINT{p.x(), p.y()};
}

bool IsSpaceKeyDown(int key, unsigned flags) {
  return key == vn::VK_SPACE || (key == CPuxView::kProcessKey && (flags & 0xFFu) == CPuxView::kSpaceScanCode);
}

using ViewButtonHandler = void (VcTrackTool::*)(unsigned, const POINT&);

void SendViewButtonToTool(VcTrack* track, const QMouseEvent& e, ViewButtonHandler left, ViewButtonHandler right) {
  VcTrackTool* tool = track ? track->GetTool() : nullptr;
  if (!tool) return;
  if (e.button() == Qt::LeftButton) (tool->*left)(ViewMouseFlags(e), ViewEventPoint(e));
  if (e.button() == Qt::RightButton) (tool->*right)(ViewMouseFlags(e), ViewEventPoint(e));
}

}  // namespace

int ToolKeyFromQt(const QKeyEvent& event, unsigned& flags) {
  const unsigned native = event.nativeScanCode();
  const bool spaceScan = native == kSpaceNativeEvdev || native == kSpaceNativeXkb;
  flags = spaceScan ? CPuxView::kSpaceScanCode : (native & 0xFFu);
  switch (event.key()) {
    case Qt::Key_Backspace: return kViewKeyBackspace;
    case Qt::Key_Shift: return vn::VK_SHIFT;
    case Qt::Key_Control: return vn::VK_CONTROL;
    case Qt::Key_Space:
      flags = CPuxView::kSpaceScanCode;
      return vn::VK_SPACE;
    case Qt::Key_Left: return vn::VK_LEFT;
    case Qt::Key_Up: return vn::VK_UP;
    case Qt::Key_Right: return vn::VK_RIGHT;
    case Qt::Key_Down: return vn::VK_DOWN;
    case Qt::Key_Delete: return kViewKeyDelete;
    case Qt::Key_unknown:
    case 0:
      // A key the input method keeps for its composition.
      return CPuxView::kProcessKey;
    default: return 0;
  }
}

bool ForwardToolModifierKeys(CPuxView* view, const QKeyEvent& event) {
  unsigned flags = 0;
  const int key = ToolKeyFromQt(event, flags);
  if (key != vn::VK_SHIFT && !IsSpaceKeyDown(key, flags)) return false;
  if (!view) return false;
  if (event.type() == QEvent::KeyPress) return view->OnToolKeyDown(key, flags);
  if (event.type() == QEvent::KeyRelease && view->GetTrack()) {
    view->GetTrack()->LeaveModifierMode();
    return true;
  }
  return false;
}

bool CPuxView::ForwardToolKey(const QKeyEvent& event) { return ForwardToolModifierKeys(this, event); }

bool CPuxView::OnToolKeyDown(int key, unsigned flags) {
  if (!m_pTrack) return false;
  VcTrackTool* tool = m_pTrack->GetTool();
  if (!tool || tool->IsPanDragging() || tool->IsObjectDragging()) return false;
  const bool arrow = key >= vn::VK_LEFT && key <= vn::VK_DOWN;
  if (arrow && m_pTrack->GetToolId() == kArrowBlockedTool) return false;
  if (!IsCursorOverMap()) return false;
  if (IsSpaceKeyDown(key, flags)) {
    m_pTrack->EnterPanMode();
    return true;
  }
  switch (key) {
    case kViewKeyBackspace:
      for (int id : kBackspaceTools) {
        if (id == m_pTrack->GetToolId()) {
          tool->OnBackspace();
          return true;
        }
      }
      return false;
    case vn::VK_SHIFT:
      m_pTrack->EnterZoomMode();
      return true;
    case vn::VK_CONTROL:
      m_pTrack->ShowCopyCursor();
      return true;
    case vn::VK_LEFT:
    case vn::VK_UP:
    case vn::VK_RIGHT:
    case vn::VK_DOWN:
      if (!AutoScrollByKey(key)) return false;
      SimulateMouseMove();
      return true;
    case kViewKeyDelete:
      // The key still goes on to the default handling, whatever was deleted.
      m_doc.DeleteSelection();
      return false;
    default:
      return false;
  }
}

bool CPuxView::OnToolKeyUp(int key, unsigned flags) {
  if (!m_pTrack) return false;
  if (key == vn::VK_CONTROL) {
    m_pTrack->LeaveCopyMode();
  } else if (key == vn::VK_SHIFT || IsSpaceKeyDown(key, flags)) {
    m_pTrack->LeaveModifierMode();
  }
  return true;
}

void CPuxView::OnMouseWheel(int delta, const POINT& client) {
  if (!m_pTrack) return;
  if (VcTrackTool* tool = m_pTrack->GetTool(); tool && (tool->IsPanDragging() || tool->IsObjectDragging())) return;
  if (GetAppSettings().mouseWheel == 1) delta = -delta;
  if (!rect().contains(QPoint(client.x, client.y))) return;
  const POINT logical{client.x + m_scroll.x, client.y + m_scroll.y};
  if (delta > 0) {
    m_pTrack->WheelZoomIn(logical);
  } else {
    m_pTrack->WheelZoomOut(logical);
  }
}

void CPuxView::TakeFocusOnActivation() {
  // As a frame hands its focus to its view: at start and whenever the main window becomes active again (a
  // dialog closed), the keys go to the map and not to the first control of the toolbars.
  const QWidget* focused = window()->focusWidget();
  if (focused && (focused == this || isAncestorOf(focused))) return;
  setFocus(Qt::ActiveWindowFocusReason);
}

void CPuxView::SimulateMouseMove() {
  const QPoint c = mapFromGlobal(QCursor::pos());
  if (!m_pTrack) return;
  m_pTrack->OnSetCursor();
  if (VcTrackTool* tool = m_pTrack->GetTool()) tool->OnMouseMove(0, POINT{c.x(), c.y()});
}

void CPuxView::mousePressEvent(QMouseEvent* event) {
  SendViewButtonToTool(m_pTrack.get(), *event, &VcTrackTool::OnLButtonDown, &VcTrackTool::OnRButtonDown);
  QWidget::mousePressEvent(event);
}

void CPuxView::mouseReleaseEvent(QMouseEvent* event) {
  SendViewButtonToTool(m_pTrack.get(), *event, &VcTrackTool::OnLButtonUp, &VcTrackTool::OnRButtonUp);
  QWidget::mouseReleaseEvent(event);
}

void CPuxView::mouseDoubleClickEvent(QMouseEvent* event) {
  SendViewButtonToTool(m_pTrack.get(), *event, &VcTrackTool::OnLButtonDblClk, &VcTrackTool::OnRButtonDblClk);
  // Not the default: it would turn the double click into a second press.
  event->accept();
}

void CPuxView::mouseMoveEvent(QMouseEvent* event) {
  TrackAttributeTooltip(ViewEventPoint(*event));
  if (m_pTrack) {
    m_pTrack->OnSetCursor();
    if (VcTrackTool* tool = m_pTrack->GetTool()) tool->OnMouseMove(ViewMouseFlags(*event), ViewEventPoint(*event));
  }
  QWidget::mouseMoveEvent(event);
}

void CPuxView::enterEvent(QEnterEvent* event) {
  if (m_pTrack) m_pTrack->OnSetCursor();
  QWidget::enterEvent(event);
}

void CPuxView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // Sideways scrolling (a tilted wheel, a touchpad) is not a zoom step.
  if (delta != 0) {
    const QPoint p = event->position().toPoint();
    OnMouseWheel(delta, POINT{p.x(), p.y()});
  }
  event->accept();
}

void CPuxView::keyPressEvent(QKeyEvent* event) {
  unsigned flags = 0;
  const int key = ToolKeyFromQt(*event, flags);
  // Auto-repeat of Space or Shift keeps the mode that the first press started.
  if (key != 0 && OnToolKeyDown(key, flags)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CPuxView::keyReleaseEvent(QKeyEvent* event) {
  unsigned flags = 0;
  const int key = ToolKeyFromQt(*event, flags);
  if (!event->isAutoRepeat() && m_pTrack) OnToolKeyUp(key, flags);
  QWidget::keyReleaseEvent(event);
}
