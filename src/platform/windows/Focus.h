#pragma once
// The keyboard focus of platform/Focus.h kept on the application's widgets.
#include "platform/Focus.h"

namespace vn {

// Installs the focus keeper over QApplication::focusWidget (SetFocusSaver).
void InstallWindowFocus();

}  // namespace vn
