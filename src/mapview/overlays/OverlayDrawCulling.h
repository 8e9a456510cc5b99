#pragma once
// Culling of the drawers over the map (outline, mesh, graticule, file frames).
#include "view/VcCoord.h"

// Sets the drawer's visible map rectangle from a device rectangle grown, while printing, by the output
// width of a line-width code; false without a transform.
inline bool SetVisibleFromDevice(VcCoord& drawer, const RECT& device, int printWidthCode) {
  RECT area = device;
  drawer.InflateRectForPrint(printWidthCode, area);
  MapRect visible;
  if (!drawer.DeviceRectToMap(area, visible)) return false;
  drawer.SetVisibleMapRect(visible);
  return true;
}
