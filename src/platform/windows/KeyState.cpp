#include "platform/windows/KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <array>

namespace vn {
namespace {

std::array<bool, 256> g_down{};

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
        if (vk >= 0 && !key->isAutoRepeat()) SetKeyDown(vk, event->type() == QEvent::KeyPress);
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

bool IsKeyDown(int vk) { return vk >= 0 && vk < 256 && g_down[static_cast<std::size_t>(vk)]; }

void SetKeyDown(int vk, bool down) {
  if (vk >= 0 && vk < 256) g_down[static_cast<std::size_t>(vk)] = down;
}

void InstallKeyStateTracker() {
  static KeyStateFilter* filter = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (filter || !app) return;
  filter = new KeyStateFilter(app);
  app->installEventFilter(filter);
}

}  // namespace vn
