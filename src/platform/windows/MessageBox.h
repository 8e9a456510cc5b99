#pragma once
// The screen of the message boxes: a modal QMessageBox owned by the active window. The application and the
// test programs install it once; the boxes themselves are asked for through platform/MessageBox.h.
#include "platform/MessageBox.h"

namespace vn {

// Installs the QMessageBox screen (SetMessageBoxScreen). Without a GUI application a box still goes to
// standard error and answers its default button.
void InstallWindowMessageBoxes();

}  // namespace vn
