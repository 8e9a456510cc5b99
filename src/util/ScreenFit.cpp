/*
 * Shifts or shrinks window rectangles so they lie on the screen, treating the horizontal and
 * vertical axes separately with the same helper. The single-screen form only shifts; the
 * virtual-screen form also cuts oversized spans and can take its bounds from Qt.
 */
#include "util/ScreenFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

// One axis of FitRectToScreenSize.
void HoldSpanOnScreen(std::int32_t& low, std::int32_t& high, int extent) {
  if (low < 0) {
    // Moves the high edge by the same amount, keeping the size: -30..170 becomes 0..200.
    high -= low;
    low = 0;
  }
  if (high >= extent) {
    const std::int32_t shift = high - extent;
    low -= shift;
    high -= shift;
  }
}

// One axis of FitRectToVirtualScreen.
void FitSpanToVirtual(std::int32_t& low, std::int32_t& high, std::int32_t origin, std::int32_t extent) {
  // Tested first, since shifting cannot make an oversized span fit: 0..3000 on an extent of 1920
  // becomes 0..1919.
  if (high - low > extent) {
    low = origin;
    high = origin + extent - 1;
    return;
  }
  if (low < origin) {
    high += origin - low;
    low = origin;
  }
  if (high >= origin + extent) {
    const std::int32_t shift = high - (origin + extent);
    low -= shift;
    high -= shift;
  }
}

}  // namespace

void FitRectToScreenSize(RECT& rect, int width, int height) {
  HoldSpanOnScreen(rect.left, rect.right, width);
  HoldSpanOnScreen(rect.top, rect.bottom, height);
}

void FitRectToVirtualScreen(RECT& rect, const RECT& virtualScreen) {
  FitSpanToVirtual(rect.left, rect.right, virtualScreen.left, virtualScreen.right - virtualScreen.left);
  FitSpanToVirtual(rect.top, rect.bottom, virtualScreen.top, virtualScreen.bottom - virtualScreen.top);
}

RECT VirtualScreenRect() {
  RECT r;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return r;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return r;
  const QRect v = primary->virtualGeometry();
  r.left = v.left();
  r.top = v.top();
  // Built from the width because QRect::right() is one less than the exclusive edge needed here.
  r.right = v.left() + v.width();
  r.bottom = v.top() + v.height();
  return r;
}

void FitRectToVirtualScreen(RECT& rect) {
  const RECT v = VirtualScreenRect();
  // Without screens the rectangle stays untouched instead of being shrunk to an empty extent.
  if (v.right <= v.left || v.bottom <= v.top) return;
  FitRectToVirtualScreen(rect, v);
}
