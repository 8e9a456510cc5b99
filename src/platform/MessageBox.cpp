/*
 * Routes a box from AfxMessageBox through the application's handler, if any, or else to
 * ShowMessageBox. That one resolves the icon and then takes the first answerer present: the sink,
 * the screen, or standard error with the default button. Null texts become empty strings on the
 * way, and each setter hands back what it replaced.
 */
#include "platform/MessageBox.h"

#include <cstdio>

#include "platform/Sjis.h"

namespace vn {
namespace {

MessageBoxSink& MessageBoxSinkSlot() {
  static MessageBoxSink sink;
  return sink;
}

MessageBoxHandler g_appHandler = nullptr;
MessageBoxScreen g_screen;

}  // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
  MessageBoxSink old = std::move(MessageBoxSinkSlot());
  MessageBoxSinkSlot() = std::move(sink);
  return old;
}

MessageBoxHandler SetAppMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxHandler old = g_appHandler;
  g_appHandler = handler;
  return old;
}

MessageBoxScreen SetMessageBoxScreen(MessageBoxScreen screen) {
  MessageBoxScreen old = g_screen;
  g_screen = screen;
  return old;
}

int AfxMessageBox(const char* text, unsigned type, unsigned helpId) {
  if (g_appHandler) return g_appHandler(text ? text : "", type, helpId);
  return ShowMessageBox(text ? text : "", type, "VeldeNoka");
}

// An icon already named is kept; otherwise MB_YESNO (0x4) becomes 0x24 and MB_OK becomes 0x30.
unsigned ResolveMessageBoxIcon(unsigned type) {
  if (type & MB_ICONMASK) return type;
  unsigned kind = type & MB_TYPEMASK;
  if (kind == MB_YESNO || kind == MB_YESNOCANCEL) return type | MB_ICONQUESTION;
  return type | MB_ICONEXCLAMATION;
}

// Rows follow the button kinds 0 to 5, columns the default button. MB_YESNO with MB_DEFBUTTON2
// (0x104) picks row 4, column 1: IDNO. Short rows repeat their last button, and values beyond the
// table fall back to 0.
int DefaultMessageBoxAnswer(unsigned type) {
  static const int kButtons[6][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
  };
  unsigned kind = type & MB_TYPEMASK;
  if (kind > 5) kind = 0;
  unsigned def = (type & MB_DEFMASK) >> 8;
  if (def > 2) def = 0;
  return kButtons[kind][def];
}

void ActivateMainWindow() {
  if (g_screen.activateMainWindow) g_screen.activateMainWindow();
}

int AnswerOnStandardError(const MessageBoxRequest& request) {
  std::fprintf(stderr, "%s\n", SjisToUtf8(request.text).c_str());
  return DefaultMessageBoxAnswer(request.type);
}

int ShowMessageBox(const char* text, unsigned type, const char* caption) {
  MessageBoxRequest req;
  req.text = text ? text : "";
  req.caption = caption ? caption : "";
  req.type = ResolveMessageBoxIcon(type);
  if (MessageBoxSinkSlot()) return MessageBoxSinkSlot()(req);
  if (g_screen.show) return g_screen.show(req);
  return AnswerOnStandardError(req);
}

}  // namespace vn
