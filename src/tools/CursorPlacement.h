#pragma once
// The small input dialogs of the tools open beside the mouse cursor.
class QWidget;

// Moves the window's top-left corner to the mouse cursor plus (dx, dy) pixels, keeping its size.
void MoveWindowBesideCursor(QWidget* window, int dx, int dy);
