#pragma once
// A map view over one polygon probe layer (139-141 E, 35-37 N, drawn blue) at 300 x 200 pixels, the
// document's user layer saved at `layerPath`.
#include <memory>
#include <string>

#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "mapview/PuxView.h"

namespace vntest {

struct PrintViewFixture {
  explicit PrintViewFixture(const std::string& layerPath = std::string()) {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(300, 200);
    doc.SetViewHooks(view.get());
    auto probe = std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, MapRect{139.0, 35.0, 141.0, 37.0},
                                                   RGB(0, 0, 255), "a");
    if (!layerPath.empty()) probe->SetPathName(layerPath.c_str());
    layer = probe.get();
    doc.AddLayer(std::move(probe), doc.UserLayers());
    view->OnInitialUpdate();
    view->RefitView(true);
  }
  ~PrintViewFixture() { doc.SetViewHooks(nullptr); }
  PrintViewFixture(const PrintViewFixture&) = delete;
  PrintViewFixture& operator=(const PrintViewFixture&) = delete;

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  PaintProbeLayer* layer = nullptr;
};

}  // namespace vntest
