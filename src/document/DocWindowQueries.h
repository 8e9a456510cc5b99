#pragma once
// What the document tells about the floating and modeless windows it holds (DocWindows): which of them a
// window above it is, and whether one shows or lies under a screen point. A base of CPuxDoc (as
// DocWindowQueries<CPuxDoc>), so callers ask the document itself.
#include "platform/draw/Gdi.h"

class FloatingLegend;
class LegendHandle;
class QWidget;

template <class Doc>
class DocWindowQueries {
 public:
  // The decoration whose window is `window`, or null; each searches only its own kind.
  FloatingLegend* FindNorthArrowWindow(const QWidget* window) const;
  FloatingLegend* FindScaleBarWindow(const QWidget* window) const;
  FloatingLegend* FindTitleWindow(const QWidget* window) const;
  FloatingLegend* FindLegendWindow(const QWidget* window) const;
  FloatingLegend* FindCalloutWindow(const QWidget* window) const;
  FloatingLegend* FindClassLegendWindow(const QWidget* window) const;
  FloatingLegend* FindChartLegendWindow(const QWidget* window) const;
  FloatingLegend* FindElevationLegendWindow(const QWidget* window) const;
  // The lookups in the order the output asks them; null for a window that does not go on paper.
  FloatingLegend* FindOutputWindow(const QWidget* window) const;

  bool IsScaleBarShown() const;
  bool HasInfoWindow() const;
  // The legend of an elevation kind's data while that kind shows; null otherwise.
  LegendHandle* GetElevationLegendWindow(int kind) const;
  // A visible decoration holds the screen point.
  bool IsPointOverDecoration(const POINT& screenPoint) const;
  // No tool window, callout, decoration or layer window holds the screen point.
  bool IsPointClearOfWindows(const POINT& screenPoint) const;

 protected:
  DocWindowQueries() = default;
  ~DocWindowQueries() = default;

 private:
  const Doc& Self() const { return static_cast<const Doc&>(*this); }
};
