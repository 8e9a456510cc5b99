#pragma once
// Keeping window rectangles on the screens, without the window system. Rectangles are in screen pixels, right and bottom exclusive.
#include "platform/draw/Gdi.h"

// Holds a rectangle on a screen of the given size whose origin is (0, 0): a negative left edge shifts it
// right by that amount, then a right edge at or beyond the width shifts it left until the right edge
// equals the width; the same vertically. A rectangle larger than the screen ends with its right (bottom)
// edge on the screen's edge and its left (top) edge off the screen.
void FitRectToScreenSize(RECT& rect, int width, int height);

// Moves a rectangle into the virtual screen (the union of all monitors) of the given origin and size: a
// rectangle wider than it becomes exactly as wide, from the origin to origin + width - 1; otherwise a left
// edge left of the origin shifts it right onto the origin, then a right edge at or beyond origin + width
// shifts it left until the right edge equals origin + width. The same vertically.
void FitRectToVirtualScreen(RECT& rect, const RECT& virtualScreen);
// The same with the virtual screen of the running program's monitors.
void FitRectToVirtualScreen(RECT& rect);
// The virtual screen of the running program (empty without screens).
RECT VirtualScreenRect();
