#pragma once
// The program of the real kind started for a walk on the X server: its window shown at a size and active.
#include <QPoint>
#include <QSize>

#include <string>
#include <vector>

#include "app/AppFakes.h"
#include "XDriver.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "view/track/VcTrack.h"

namespace xdriver {

// Started with the arguments.
struct RealApp {
  RealApp(std::vector<std::string> arguments, QSize size) : s(std::move(arguments)) {
    s.app.SetViewFactory({});
    s.app.SetDocOpsFactory({});
    started = s.app.InitInstance();
    if (!started) return;
    s.Frame().resize(size);
    s.Frame().show();
    Pump(30);
    Activate(s.Frame());
    view = dynamic_cast<CPuxView*>(s.app.View());
    // The command-line files open from the event loop, which a loaded machine reaches late.
    started = PumpWithin(kCommandLineSeconds, [this] { return s.app.AreCommandLineFilesOpen(); });
  }
  CMainFrame& Frame() { return s.Frame(); }
  CPuxDoc& Doc() { return *s.app.Document(); }
  VcTrack& Track() { return *view->GetTrack(); }
  // The pointer over the status bar, where it shows no tooltip on the map.
  void ParkPointer() { MoveTo(Frame(), QPoint(5, Frame().height() - 5)); }

  StartedApp s;
  bool started = false;  // and the program has said that its command-line files are open
  static constexpr int kCommandLineSeconds = 120;
  CPuxView* view = nullptr;
};

}  // namespace xdriver
