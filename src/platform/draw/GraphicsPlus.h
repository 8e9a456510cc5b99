#pragma once
// The anti-aliased drawing the Windows design does through GDI+: translucent fills of polygons and
// polygon sets, and the outlines, circles and fills of the scaled map symbols. A failing call's status is
// kept until it is read.
#include <cstdint>

#include "platform/draw/Gdi.h"

class CDC;

// Status codes in the manner of GDI+.
enum : int { GP_OK = 0, GP_GENERIC_ERROR = 1, GP_INVALID_PARAMETER = 2, GP_OUT_OF_MEMORY = 3, GP_WRONG_STATE = 8 };

// 0xAARRGGBB.
using ARGB = std::uint32_t;

class CGraphicsPlus {
 public:
  // Draws into whatever the DC draws into (its viewport origin included).
  explicit CGraphicsPlus(CDC* dc) : m_dc(dc) {}

  // Fills `rings` polygons whose points follow each other in `points` (counts[i] points each) as one path
  // in alternate mode, so overlapping parts such as holes stay empty.
  int FillPolygons(const POINT* points, const int* counts, int rings, ARGB color);
  // The ellipse in the box (x, y, width, height): outlined with a pen of `penWidth` pixels, or filled.
  int DrawEllipse(ARGB color, double penWidth, double x, double y, double width, double height);
  int FillEllipse(ARGB color, double x, double y, double width, double height);
  // A sector of the ellipse in the box, from `startAngle` over `sweep` degrees clockwise from +x (screen):
  // outlined or filled.
  int DrawPie(ARGB color, double penWidth, double x, double y, double width, double height, double startAngle,
              double sweep);
  int FillPie(ARGB color, double x, double y, double width, double height, double startAngle, double sweep);
  // The box (x, y, width, height): outlined or filled.
  int DrawRectangle(ARGB color, double penWidth, double x, double y, double width, double height);
  int FillRectangle(ARGB color, double x, double y, double width, double height);
  // An open polyline with round joins and caps.
  int DrawLines(ARGB color, double penWidth, const POINT* points, int count);
  // The last failing status (GP_OK when every call succeeded); reading it resets it.
  int GetLastStatus();

 private:
  int Fail(int status) {
    m_lastStatus = status;
    return status;
  }

  CDC* m_dc;
  int m_lastStatus = GP_OK;
};
