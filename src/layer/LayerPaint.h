#pragma once
// What a layer's own painting borrows from the document's map paint (PuxData::Paint and its passes): the
// device, the transform and the two rectangles of the paint.
#include "platform/draw/Gdi.h"
#include "view/VcCoord.h"

class CDC;

struct LayerPaint {
  CDC* dc;  // null: only the print-readiness checks
  const VcTransform& t;
  const RECT& client;  // the client area on screen, the printed area when printing
  const RECT& paint;   // the part painted
};
