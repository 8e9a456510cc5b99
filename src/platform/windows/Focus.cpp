/*
 * Saves the focused widget as a function that gives the focus back later. Its QPointer becomes
 * null if the widget is destroyed meanwhile, and the function then does nothing.
 */
#include "platform/windows/Focus.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vn {
namespace {

std::function<void()> SaveFocusWidget() {
  QPointer<QWidget> focus = QApplication::focusWidget();
  if (!focus) return nullptr;
  return [focus] {
    if (focus && focus != QApplication::focusWidget()) focus->setFocus();
  };
}

}  // namespace

void InstallWindowFocus() { SetFocusSaver(&SaveFocusWidget); }

}  // namespace vn
