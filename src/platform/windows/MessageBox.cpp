#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <vector>

#include "platform/QtText.h"

namespace vn {
namespace {

MessageBoxSink& MessageBoxSinkSlot() {
  static MessageBoxSink sink;
  return sink;
}

MessageBoxHandler g_appHandler = nullptr;

QWidget* MainWindow() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w)) return w;
  }
  return nullptr;
}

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

int AfxMessageBox(const char* text, unsigned type, unsigned helpId) {
  if (g_appHandler) return g_appHandler(text ? text : "", type, helpId);
  return ShowMessageBox(text ? text : "", type, "VeldeNoka");
}

unsigned ResolveMessageBoxIcon(unsigned type) {
  if (type & MB_ICONMASK) return type;
  unsigned kind = type & MB_TYPEMASK;
  if (kind == MB_YESNO || kind == MB_YESNOCANCEL) return type | MB_ICONQUESTION;
  return type | MB_ICONEXCLAMATION;
}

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
  if (QWidget* w = MainWindow()) {
    w->raise();
    w->activateWindow();
  }
}

int ShowMessageBox(const char* text, unsigned type, const char* caption) {
  MessageBoxRequest req;
  req.text = text ? text : "";
  req.caption = caption ? caption : "";
  req.type = ResolveMessageBoxIcon(type);
  if (MessageBoxSinkSlot()) return MessageBoxSinkSlot()(req);

  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s\n", SjisToUtf8(req.text).c_str());
    return DefaultMessageBoxAnswer(type);
  }

  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  if (!owner) owner = MainWindow();
  QMessageBox box(owner);
  box.setWindowTitle(ToQString(req.caption));
  box.setText(ToQString(req.text));
  // The text can be selected and copied (an address, a path), as a Windows box's can with Ctrl+C, whatever
  // the style offers.
  box.setTextInteractionFlags(box.textInteractionFlags() | Qt::TextSelectableByMouse);
  switch (req.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::Warning); break;
  }
  struct Button { QMessageBox::StandardButton qt; int id; };
  std::vector<Button> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const Button& b : buttons) all |= b.qt;
  box.setStandardButtons(all);
  unsigned def = (type & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
  // Esc answers Cancel where there is one, else the only button, as on Windows.
  for (const Button& b : buttons) {
    if (b.id == IDCANCEL || buttons.size() == 1) box.setEscapeButton(b.qt);
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const Button& b : buttons) {
    if (clicked == box.button(b.qt)) return b.id;
  }
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
}

}  // namespace vn
