#pragma once
// One set of fundamental geospatial data (set type 1 "基盤地図情報 2500", 2 "基盤地図情報 25000", 3
// "基盤地図情報 基本項目"; the document's kinds 28, 29 and 27): its layers, their union extent and the
// Web-Mercator flag. Only what the document's lists and queries need is here so far.
#include <list>
#include <memory>
#include <vector>

#include "formats/jpgeo/KbnDisp.h"
#include "view/VcCoord.h"

class PuxData;

class Kbn {
 public:
  explicit Kbn(int setType);
  virtual ~Kbn();
  Kbn(const Kbn&) = delete;
  Kbn& operator=(const Kbn&) = delete;

  int GetSetType() const { return m_nSetType; }
  bool IsMercator() const { return m_bMercator; }
  void SetMercator(bool on) { m_bMercator = on; }
  // The record every layer of the set draws with.
  const KbnDispSettings& GetDispSettings() const { return m_disp; }
  void SetDispSettings(const KbnDispSettings& disp) { m_disp = disp; }

  // The layers in loading order.
  const std::list<std::unique_ptr<PuxData>>& GetLayers() const { return m_layers; }
  bool IsEmpty() const { return m_layers.empty(); }
  // Keeps the layer and widens the union extent by its extent.
  void AddLayer(std::unique_ptr<PuxData> layer);
  const MapRect& GetExtent() const { return m_extent; }
  // Drops every layer.
  void Clear();
  // Drops the listed layers (others in the list are ignored), appending each one's extent to `extents`.
  void RemoveLayers(const std::vector<PuxData*>& layers, std::vector<MapRect>& extents);

 private:
  int m_nSetType;
  bool m_bMercator = false;
  MapRect m_extent;
  KbnDispSettings m_disp;
  std::list<std::unique_ptr<PuxData>> m_layers;
};
