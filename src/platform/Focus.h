#pragma once
// The keyboard focus kept across work that may move it (floating windows following the map), without the
// window system: the application installs what remembers and restores it (platform/windows/Focus.h).
#include <functional>

namespace vn {

// Remembers where the focus is; on destruction gives it back there when it moved meanwhile.
class KeepFocus {
 public:
  KeepFocus();
  ~KeepFocus();
  KeepFocus(const KeepFocus&) = delete;
  KeepFocus& operator=(const KeepFocus&) = delete;

 private:
  std::function<void()> m_restore;
};

// Remembers the focus and returns what gives it back; installed by the windows library. Returns the
// previous one; null keeps nothing.
using FocusSaver = std::function<void()> (*)();
FocusSaver SetFocusSaver(FocusSaver saver);

}  // namespace vn
