/*
 * Shows a message box request as a modal QMessageBox and turns the pressed button back into the id
 * the caller expects. Separate bit fields of the request's type pick the icon, the set of buttons
 * and the default button. InstallWindowMessageBoxes hands the showing and the raising function to
 * SetMessageBoxScreen, and a request made without a QApplication is answered on standard error
 * instead.
 */
#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <vector>

#include "platform/QtText.h"

namespace vn {
namespace {

QWidget* MainWindow() {
  // The cast also turns away a plain QCoreApplication, which has no widgets to search.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w)) return w;
  }
  return nullptr;
}

void RaiseMainWindow() {
  if (QWidget* w = MainWindow()) {
    w->raise();
    w->activateWindow();
  }
}

int ShowQtMessageBox(const MessageBoxRequest& req) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return AnswerOnStandardError(req);

  const unsigned type = req.type;
  // A modal dialog comes first, so that a box asked for from inside it is stacked above it and not
  // behind.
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
  // The field holds a zero-based position in the button list: 0x100 gives 1, which is No in a
  // yes/no box. A position past the last button sets no default here.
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
  // Reached when none of the listed buttons was clicked. A yes/no box has no Cancel to report, so
  // it answers No.
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
}

}  // namespace

void InstallWindowMessageBoxes() { SetMessageBoxScreen(MessageBoxScreen{&ShowQtMessageBox, &RaiseMainWindow}); }

}  // namespace vn
