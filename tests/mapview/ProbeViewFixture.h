#pragma once
// A map view over a document holding one polygon layer from 139 to 141 east and 35 to 37 north, fitted to
// its full extent; the view is shown on request, so that its child windows count as visible.
#include <memory>

#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "mapview/PuxView.h"

struct ProbeViewFixture {
  ProbeViewFixture(int width, int height, bool mercator, bool shown) {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(width, height);
    if (shown) view->show();
    doc.SetViewHooks(view.get());
    doc.Settings().mercator = mercator;
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, MapRect{139.0, 35.0, 141.0, 37.0},
                                                   RGB(0, 0, 255), "a"),
                 doc.UserLayers());
    view->OnInitialUpdate();
    view->RefitView(true);
  }
  ~ProbeViewFixture() { doc.SetViewHooks(nullptr); }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};
