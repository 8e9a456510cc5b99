#pragma once
// The screen of the file dialogs: a modal QFileDialog owned by the active window. The application and the
// test programs install it once; the dialogs themselves are asked for through platform/FileDialog.h.
#include "platform/FileDialog.h"

namespace vn {

// Installs the QFileDialog screen (SetFileDialogScreen). Without a GUI application every request is cancelled.
void InstallWindowFileDialogs();

}  // namespace vn
