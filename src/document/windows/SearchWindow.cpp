/*
 * Keeps a search window alive: Esc and Enter are swallowed, and a close request only hides it.
 */
#include "document/windows/SearchWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

void SearchWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return;
  vn::CDialog::keyPressEvent(event);
}

void SearchWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}
