#pragma once
// The key-state tracker: an application event filter that records the tracked keys (platform/KeyState.h).
#include "platform/KeyState.h"

namespace vn {

// Installs the application-wide tracker once (needs the Qt application).
void InstallKeyStateTracker();

}  // namespace vn
