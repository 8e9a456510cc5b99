#pragma once
// Keeping window rectangles on the screens: the geometry (util/ScreenFit.h) and a window's client rectangle.
#include "util/ScreenFit.h"

class QWidget;

// Converts a rectangle in the window's client coordinates to screen coordinates and fits it into the
// virtual screen.
void ClientRectToVisibleScreen(const QWidget* window, RECT& rect);
