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

// A slice of a pie: an opaque colour, from `start` over `sweep` degrees clockwise from +x (screen).
struct PieSector {
  ARGB colour = 0xFF000000u;
  double start = 0.0;
  double sweep = 0.0;
};

class CGraphicsPlus {
 public:
  // Draws into whatever the DC draws into (its viewport origin included).
  explicit CGraphicsPlus(CDC* dc) : m_dc(dc) {}
  ~CGraphicsPlus() { EndShapes(); }
  CGraphicsPlus(const CGraphicsPlus&) = delete;
  CGraphicsPlus& operator=(const CGraphicsPlus&) = delete;

  // Between these the DC's drawing state is kept once for every box shape instead of once per shape (the
  // cost of many small figures); nothing else may draw on the DC meanwhile.
  void BeginShapes();
  void EndShapes();

  // Fills `rings` polygons whose points follow each other in `points` (counts[i] points each) as one path
  // in alternate mode, so overlapping parts such as holes stay empty.
  int FillPolygons(const POINT* points, const int* counts, int rings, ARGB color);
  // The ellipse in the box (x, y, width, height): outlined with a pen of `penWidth` pixels, or filled.
  int DrawEllipse(ARGB color, double penWidth, double x, double y, double width, double height) {
    return BoxShape(kShapeEllipse, true, color, penWidth, x, y, width, height, 0.0, 0.0);
  }
  int FillEllipse(ARGB color, double x, double y, double width, double height) {
    return BoxShape(kShapeEllipse, false, color, 0.0, x, y, width, height, 0.0, 0.0);
  }
  // A sector of the ellipse in the box, from `startAngle` over `sweep` degrees clockwise from +x (screen):
  // outlined or filled.
  int DrawPie(ARGB color, double penWidth, double x, double y, double width, double height, double startAngle,
              double sweep) {
    return BoxShape(kShapePie, true, color, penWidth, x, y, width, height, startAngle, sweep);
  }
  int FillPie(ARGB color, double x, double y, double width, double height, double startAngle, double sweep) {
    return BoxShape(kShapePie, false, color, 0.0, x, y, width, height, startAngle, sweep);
  }
  // The sector filled without anti-aliasing, a good deal cheaper: for figures whose anti-aliased outline is
  // drawn over its edges next.
  int FillPieUnder(ARGB color, double x, double y, double width, double height, double startAngle, double sweep) {
    m_aliased = true;
    const int status = BoxShape(kShapePie, false, color, 0.0, x, y, width, height, startAngle, sweep);
    m_aliased = false;
    return status;
  }
  // A small pie in the square box (x, y, diameter): each sector (sectors do not overlap) filled, then outlined
  // with its radii (with two sectors or more) and its arc, in order, as FillPie and DrawPie would, its
  // anti-aliased coverage written straight into the pixels of a 32-bit picture target. False, with nothing
  // drawn, where the target, the pie or its colours do not allow that; the caller draws through the painter
  // then.
  bool DrawSmallPie(const PieSector* sectors, int count, ARGB line, double penWidth, double x, double y,
                    double diameter);
  // The picture of `drawing` (the DC's size, white where nothing was drawn) mixed over the DC's picture by
  // `alpha` (0..255) wherever it is not white, in one pass over the pixels of two plain 32-bit pictures of
  // one pixel a unit. False, with nothing changed, for any other pair; the caller composes it otherwise.
  bool BlendDrawnParts(const CDC* drawing, int alpha);
  // The box itself: outlined or filled.
  int DrawRectangle(ARGB color, double penWidth, double x, double y, double width, double height) {
    return BoxShape(kShapeRectangle, true, color, penWidth, x, y, width, height, 0.0, 0.0);
  }
  int FillRectangle(ARGB color, double x, double y, double width, double height) {
    return BoxShape(kShapeRectangle, false, color, 0.0, x, y, width, height, 0.0, 0.0);
  }
  // An open polyline with round joins and caps.
  int DrawLines(ARGB color, double penWidth, const POINT* points, int count);
  // The last failing status (GP_OK when every call succeeded); reading it resets it.
  int GetLastStatus();

 private:
  enum : int { kShapeEllipse, kShapePie, kShapeRectangle };
  // One shape of the box, stroked with the pen width or filled.
  int BoxShape(int shape, bool stroke, ARGB color, double penWidth, double x, double y, double width, double height,
               double startAngle, double sweep);
  int Fail(int status) {
    m_lastStatus = status;
    return status;
  }

  CDC* m_dc;
  int m_lastStatus = GP_OK;
  bool m_aliased = false;  // the next fill without anti-aliasing
  bool m_saved = false;    // the state kept by BeginShapes
};
