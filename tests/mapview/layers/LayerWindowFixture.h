#pragma once
// A map view over a document whose user layers and background vectors are plain fakes, for the snap and
// read-only layer windows.
#include <memory>

#include "document/DocFakes.h"
#include "layer/DrawOrderEntry.h"
#include "mapview/PuxView.h"

struct LayerWindowFixture {
  LayerWindowFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(300, 300);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
  }
  ~LayerWindowFixture() {
    // The windows are children of the view here: they go first.
    doc.Windows().layerSnap.reset();
    doc.Windows().layerSet.reset();
    doc.SetViewHooks(nullptr);
  }
  FakeLayer* AddUser(const char* name, int geom = GEOM_LINE, int snap = 0) {
    auto layer = std::make_unique<FakeLayer>(3);
    layer->SetName(name);
    layer->SetKind(LK_GEN);
    layer->SetGeomType(geom);
    layer->SetSnapFlags(snap);
    return static_cast<FakeLayer*>(doc.AddLayer(std::move(layer), doc.UserLayers()));
  }
  // A background Shapefile standing at the top of the vector drawing order.
  FakeLayer* AddShp(const char* name, int snap = 0) {
    auto layer = std::make_unique<FakeLayer>(3);
    layer->SetName(name);
    layer->SetKind(LK_SHP_PLANE);
    layer->SetGeomType(GEOM_LINE);
    layer->SetSnapFlags(snap);
    auto* added = static_cast<FakeLayer*>(doc.AddLayer(std::move(layer), *doc.ShpLayers(LK_SHP_PLANE)));
    doc.VectorOrder().push_back(DrawOrderEntry::Layer(added));
    return added;
  }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};
