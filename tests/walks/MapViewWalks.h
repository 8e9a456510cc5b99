#pragma once
// Steps of the map-view walks on the X server that other walks reuse (defined in MapViewX11Test.cpp), and a
// comparison of two pictures of the view.
#include <QImage>
#include <QPoint>

#include "view/VcCoord.h"

class CMainFrame;
class CPuxView;
class QAction;
class QWidget;

namespace mapviewx11 {
// What the screen shows of the view, as the window system has it.
QImage ViewOnScreen(QWidget& view);
// The view painted anew from nothing: every layer drawn again into the whole client area.
QImage ViewRepaintedFromScratch(CPuxView& view);
// The map position under a client point of the view, and the client point of a map position.
MapPoint MapAt(const CPuxView& view, QPoint client);
QPoint ClientOf(const CPuxView& view, const MapPoint& m);
// Opens the command's menu from the keyboard and clicks the command once it is enabled.
bool ClickMenuCommand(CMainFrame& frame, QAction* action, const char* keys);
}  // namespace mapviewx11

namespace xdriver {
// The pixels in which two pictures of the view differ (over the size they share).
inline int ChangedPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height() && y < b.height(); ++y) {
    for (int x = 0; x < a.width() && x < b.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  }
  return n;
}
}  // namespace xdriver
