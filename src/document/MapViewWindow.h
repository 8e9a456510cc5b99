#pragma once
// What the application and the main frame ask of the map view: its window, its first update, the files
// named on the command line, the display mode, the extent and the scale. The map view implements it and
// the application places it in the main frame.
#include <string>
#include <vector>

class QWidget;

class MapViewWindow {
 public:
  virtual ~MapViewWindow() = default;

  // The widget that fills the main frame's client area.
  virtual QWidget* Widget() = 0;
  // The framework's first update of the view: the document makes its shared data managers, the view its
  // tracker and tools.
  virtual void OnInitialUpdate() = 0;
  // Opens the files named on the command line (the arguments after the program name, CP932), once the
  // event loop runs: a first work file alone, else every argument as a user-layer file.
  virtual void OpenCommandLineFiles(const std::vector<std::string>& args) = 0;
  // Switches the view's own drawers to Web Mercator (once, at start-up).
  virtual void SetWebMercatorDisplay() = 0;
  // Recomputes the full extent and refits the transform; zooms to the full extent when asked.
  virtual void RefitView(bool zoomToFullExtent) = 0;
  // After the frame was resized: keeps the map centre in the middle of the view.
  virtual void KeepCentreOnResize() = 0;
  // The scale denominator at the centre of the view (1 before the tracker exists) and setting it.
  virtual double GetScaleDenominator() const = 0;
  virtual void SetScaleDenominator(double denominator) = 0;
  // The timer of the link with the external navigation application runs.
  virtual bool IsAppLinkTimerRunning() const = 0;
};
