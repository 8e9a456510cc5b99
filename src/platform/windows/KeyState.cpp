#include "platform/windows/KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <array>

namespace vn {
namespace {

std::array<bool, 256> g_down{};
// The window each key went down in. Its release goes to a window of the program only while that window is
// shown: one that closed or hid on the press (a dialog's Esc) takes the release with it, and the key counts
// as up from then on.
std::array<QPointer<QWindow>, 256> g_downIn{};
std::array<bool, 256> g_downInWindow{};  // a window was known at the press

QWindow* WindowOf(QObject* watched) {
  if (auto* window = qobject_cast<QWindow*>(watched)) return window;
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window()->windowHandle();
  return nullptr;
}

int ToVirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab:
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
          SetKeyDown(vk, down);
          QWindow* window = down ? WindowOf(watched) : nullptr;
          g_downIn[static_cast<std::size_t>(vk)] = window;
          g_downInWindow[static_cast<std::size_t>(vk)] = window != nullptr;
        }
        break;
      }
      case QEvent::ApplicationDeactivate:
        g_down.fill(false);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

bool IsKeyDown(int vk) {
  if (vk < 0 || vk >= 256 || !g_down[static_cast<std::size_t>(vk)]) return false;
  if (!g_downInWindow[static_cast<std::size_t>(vk)]) return true;
  const QWindow* window = g_downIn[static_cast<std::size_t>(vk)];
  return window && window->isVisible();
}

void SetKeyDown(int vk, bool down) {
  if (vk < 0 || vk >= 256) return;
  g_down[static_cast<std::size_t>(vk)] = down;
  g_downIn[static_cast<std::size_t>(vk)] = nullptr;
  g_downInWindow[static_cast<std::size_t>(vk)] = false;
}

void InstallKeyStateTracker() {
  static KeyStateFilter* filter = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (filter || !app) return;
  filter = new KeyStateFilter(app);
  app->installEventFilter(filter);
}

}  // namespace vn
