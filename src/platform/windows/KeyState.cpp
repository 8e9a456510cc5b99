/*
 * Watches the application's key events and passes presses and releases of a few keys, as
 * virtual-key codes, to RecordKeyIn. The filter only observes: events go on to their receivers
 * through the base class.
 */
#include "platform/windows/KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace vn {
namespace {

// Qt sends a key event to the native window and then to a widget, so both kinds of receiver lead
// to the same QWindow. It can be null for a widget whose window is not created yet.
QWindow* WindowOf(QObject* watched) {
  if (auto* window = qobject_cast<QWindow*>(watched)) return window;
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window()->windowHandle();
  return nullptr;
}

int ToVirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab:
    // Shift+Tab arrives as Key_Backtab, although it is the same physical key as Tab.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Muhenkan:
      return VK_NONCONVERT;
    case Qt::Key_Space:
      return VK_SPACE;
    default:
      return -1;
  }
}

class KeyStateFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        int vk = ToVirtualKey(key->key());
        // Auto-repeat sends release/press pairs while the key stays down.
        if (vk >= 0 && !key->isAutoRepeat()) {
          const bool down = event->type() == QEvent::KeyPress;
          // Only a press names its window; a release is recorded with null.
          RecordKeyIn(vk, down, down ? WindowOf(watched) : nullptr);
        }
        break;
      }
      // Once another program is active, releases no longer arrive here, and a held key would stay
      // recorded as down.
      case QEvent::ApplicationDeactivate:
        ForgetKeys();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void InstallKeyStateTracker() {
  static KeyStateFilter* filter = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (filter || !app) return;
  // The application owns the filter as its child, and the static pointer makes later calls do
  // nothing.
  filter = new KeyStateFilter(app);
  app->installEventFilter(filter);
}

}  // namespace vn
