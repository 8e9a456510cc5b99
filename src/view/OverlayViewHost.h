#pragma once
// What the floating on-map windows ask of the map view: the widget they float on, the map rectangle it
// shows, where a map point lies in it, and storing the map rectangles under the document's floating windows.
// Positions are client positions of the map view; they stand for the screen positions of the Windows design.
// The map view installs it; until then floating windows neither follow the map nor pin themselves.
#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

class QKeyEvent;
class QWidget;

class OverlayViewHost {
 public:
  virtual ~OverlayViewHost() = default;

  // The widget the floating windows are children of; null when none.
  virtual QWidget* OverlayParent() = 0;
  // The map rectangle of the view's client area; false before the view has a transform.
  virtual bool GetVisibleMapRect(MapRect& out) const = 0;
  // A map point as a position in the view; false before the view has a transform.
  virtual bool MapToScreen(const FPOINT& p, POINT& out) const = 0;
  // For every floating window of the document: the map rectangle under its window becomes its pinned
  // (mode 1) or free (mode 0) map rectangle.
  virtual void UpdateOverlayMapRects(int mode) = 0;
  // Ground metres per view pixel at the latitude of the centre of the visible map (1 without a transform).
  virtual double MetresPerPixel() const { return 1.0; }
  // The view's scale denominator (0 before the view has a transform).
  virtual double GetScaleDenominator() const { return 0.0; }
  // Space, Shift and Ctrl pressed in a floating window go on to the current map tool; true when it took it.
  virtual bool ForwardToolKey(const QKeyEvent& event) { return false; }
  // Repaints the square of half-size h pixels around a map point at once (a marker that moved).
  virtual void RedrawAroundMapPoint(const FPOINT& p, int h) {}
  // Recentres the view on a map point outside the visible map; true when it moved.
  virtual bool EnsureMapPointVisible(const FPOINT& p) { return false; }
  // The map caches are drawn afresh at the view's next paint.
  virtual void RequestFullMapRedraw() {}
  // The sampling interval of a terrain profile, proposing `proposed` metres; false on Cancel or without a
  // prompt.
  virtual bool AskProfileInterval(double proposed, double& interval, bool& vertices) { return false; }
};

OverlayViewHost* GetOverlayViewHost();
// Returns the previous host.
OverlayViewHost* InstallOverlayViewHost(OverlayViewHost* host);
