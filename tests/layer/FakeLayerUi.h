#pragma once
// A LayerUi that answers from its fields and counts what it was asked, installed for its lifetime.
#include <functional>
#include <string>

#include "layer/LayerUi.h"

class FakeLayerUi final : public LayerUi {
 public:
  FakeLayerUi() { LayerUi::Install(this); }
  ~FakeLayerUi() { LayerUi::Install(nullptr); }
  FakeLayerUi(const FakeLayerUi&) = delete;
  FakeLayerUi& operator=(const FakeLayerUi&) = delete;

  int AskPlaneZone(const char* caption) override {
    ++zoneAsks;
    lastCaption = caption ? caption : "";
    return zone;
  }
  bool EditProperties(PuxData& layer) override {
    ++propertyShows;
    lastLayer = &layer;
    if (propertiesOk && onOk) onOk(layer);
    return propertiesOk;
  }
  bool AskImageScale(int&, int&, int&, int&) override { return false; }
  bool ConfirmBackLineStyle(PuxData& lines) override { return !backLineStyle || backLineStyle(lines); }

  int zone = 0;
  bool propertiesOk = false;
  std::function<void(PuxData&)> onOk;  // what the dialog changes before OK
  std::function<bool(PuxData&)> backLineStyle;  // the background-line style dialog; none: OK
  int zoneAsks = 0;
  int propertyShows = 0;
  std::string lastCaption;
  const PuxData* lastLayer = nullptr;
};
