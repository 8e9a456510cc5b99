#pragma once
// The client area of the main frame until the map view exists: an empty white map that opens the
// command-line files through the document's operations and reports its first paint.
#include <QWidget>

#include <functional>

#include "document/MapViewWindow.h"

class CMainFrame;
class CPuxDoc;
class FrameDocOps;

class CMapPlaceholderView : public QWidget, public MapViewWindow {
  Q_OBJECT
 public:
  CMapPlaceholderView(CPuxDoc& doc, CMainFrame& frame, FrameDocOps& ops);

  QWidget* Widget() override { return this; }
  void OnInitialUpdate() override;
  void OpenCommandLineFiles(const std::vector<std::string>& args) override;
  void SetWebMercatorDisplay() override {}
  void RefitView(bool) override {}
  void KeepCentreOnResize() override {}
  double GetScaleDenominator() const override { return 1.0; }
  void SetScaleDenominator(double) override {}
  bool IsAppLinkTimerRunning() const override { return false; }

  // Called once, after the first paint.
  void SetFirstPaintCallback(std::function<void()> callback) { m_firstPaint = std::move(callback); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPuxDoc& m_doc;
  CMainFrame& m_frame;
  FrameDocOps& m_ops;
  std::function<void()> m_firstPaint;
};
