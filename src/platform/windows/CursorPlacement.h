#pragma once
// Small input dialogs open beside the mouse cursor, where the user's attention is.
class QWidget;

namespace vn {

// Moves the window's top-left corner to the mouse cursor plus (dx, dy) pixels, keeping its size.
void MoveWindowBesideCursor(QWidget* window, int dx, int dy);

}  // namespace vn
