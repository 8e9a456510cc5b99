#pragma once
// The short-lived record that turns decoration windows into the map rectangles under them: the view's
// prepared client DC (device to logical points), the client rectangle's origin and the view's transform.
// Window and client rectangles are view positions, as the decorations are children of the view.
#include "platform/draw/Gdi.h"

class CDC;
class FloatingLegend;
struct VcTransform;

struct OverlayRectContext {
  OverlayRectContext(const CDC& dc, const RECT& client, const VcTransform& t, bool pinned);

  // The map rectangle under the window into xmin .. ymax.
  void WindowToMapRect(const RECT& window);
  // One decoration: a pinned window hidden out of view is put back on its rectangle and shown first;
  // without its window, hidden or minimised nothing more; else its pinned or snapshot rectangle is written.
  // Nothing for null.
  void StoreWindowRect(FloatingLegend* window);

  const CDC& dc;
  int originX, originY;
  double sx, sy, ox, oy;
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
  bool pinned;
};
