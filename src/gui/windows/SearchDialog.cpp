/*
 * Filters keys before vn::CDialog sees them and turns a close request into a hide, so the widget
 * survives.
 */
#include "gui/windows/SearchDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

void SearchDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return;
  vn::CDialog::keyPressEvent(event);
}

void SearchDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}
