#include "platform/KeyState.h"

#include <QPointer>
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

}  // namespace

bool IsKeyDown(int vk) {
  if (vk < 0 || vk >= 256 || !g_down[static_cast<std::size_t>(vk)]) return false;
  if (!g_downInWindow[static_cast<std::size_t>(vk)]) return true;
  const QWindow* window = g_downIn[static_cast<std::size_t>(vk)];
  return window && window->isVisible();
}

void SetKeyDown(int vk, bool down) { RecordKeyIn(vk, down, nullptr); }

void RecordKeyIn(int vk, bool down, QWindow* window) {
  if (vk < 0 || vk >= 256) return;
  g_down[static_cast<std::size_t>(vk)] = down;
  g_downIn[static_cast<std::size_t>(vk)] = window;
  g_downInWindow[static_cast<std::size_t>(vk)] = window != nullptr;
}

void ForgetKeys() { g_down.fill(false); }

}  // namespace vn
