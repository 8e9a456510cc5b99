#pragma once
// Modal message boxes, without the window system. Texts are CP932. Every box of the program passes through
// AfxMessageBox; tests install a sink to read the text and script the answer, the application installs the
// screen that shows real boxes (platform/windows/MessageBox.h).
#include <functional>
#include <string>

namespace vn {

// Box types and icons (the values the design uses).
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
};

// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// What a box would show: the text and caption (CP932), the type with the icon already resolved by the
// icon rule (no icon named: warning for OK and OK/Cancel, question for Yes/No and Yes/No/Cancel).
struct MessageBoxRequest {
  std::string text;
  std::string caption;
  unsigned type = MB_OK;
};

using MessageBoxSink = std::function<int(const MessageBoxRequest&)>;

// Installs a sink that receives every box instead of the screen; returns the previous one. An empty
// function restores the real boxes.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// The application's message-box hook (the application object installs it so that every box carries the
// product caption). Without one, boxes carry the caption "VeldeNoka".
using MessageBoxHandler = int (*)(const char* text, unsigned type, unsigned helpId);
MessageBoxHandler SetAppMessageBoxHandler(MessageBoxHandler handler);

// The framework's message box: routed through the application's hook.
int AfxMessageBox(const char* text, unsigned type = MB_OK, unsigned helpId = 0);
inline int AfxMessageBox(const std::string& text, unsigned type = MB_OK, unsigned helpId = 0) {
  return AfxMessageBox(text.c_str(), type, helpId);
}

// Shows a box with the given caption: the sink when one is installed, else the screen. Without a screen
// the text goes to standard error and the default button is answered.
int ShowMessageBox(const char* text, unsigned type, const char* caption);

// What shows a box on the screen and brings the main window forward; the windows library installs it.
struct MessageBoxScreen {
  int (*show)(const MessageBoxRequest& request) = nullptr;
  void (*activateMainWindow)() = nullptr;
};
// Returns the previous screen; an empty one leaves boxes to standard error.
MessageBoxScreen SetMessageBoxScreen(MessageBoxScreen screen);

// The answer without a screen: the text on standard error, the default button.
int AnswerOnStandardError(const MessageBoxRequest& request);

// The icon rule applied to a box type.
unsigned ResolveMessageBoxIcon(unsigned type);

// The answer of the default button of a box type.
int DefaultMessageBoxAnswer(unsigned type);

// Makes the application's main window the active window (no effect without a screen or a main window).
void ActivateMainWindow();

}  // namespace vn
