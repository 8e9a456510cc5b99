#pragma once
// Whether a key is held down right now, for the few keys the map tools look at while another event is
// handled (Tab, Esc, the 無変換 key). The application installs the tracker once (platform/windows/KeyState.h);
// it follows key presses and releases of every window of the program and forgets them when the program loses
// the focus or the window a key went down in is closed or hidden (its release then goes to no window of the
// program).

class QWindow;

namespace vn {

// Virtual-key codes of the keys that are tracked.
enum : int {
  VK_TAB = 0x09,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_ESCAPE = 0x1B,
  VK_NONCONVERT = 0x1D,
  VK_SPACE = 0x20,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
};

bool IsKeyDown(int vk);
// Records a key state (the tracker's own entry; tests use it to hold a key).
void SetKeyDown(int vk, bool down);
// The tracker's record of a press or release in a window (null: none known). A key that went down in a
// window counts as up once that window is no longer visible.
void RecordKeyIn(int vk, bool down, QWindow* window);
// Every key up (the program lost the focus).
void ForgetKeys();

}  // namespace vn
