// The document's search for the features nearest a map point across the user layers.
#include "document/PuxDoc.h"
#include "layer/PuxData.h"

int CPuxDoc::FindNearestFeatures(int kind, const MapPoint& p, std::vector<NearestFeatures>& found) {
  found.clear();
  // Every layer lowers one running best; a layer keeps its list only when it was filled at the final one.
  double best = -1.0;
  std::vector<double> filledAt;
  for (PuxData* layer : m_userLayers) {
    if (layer->IsGroup() || !layer->IsVisible()) continue;
    const int geom = layer->GetGeomType();
    const bool holds = kind == GEOM_NODE ? (geom == GEOM_LINE || geom == GEOM_POLYGON) : geom == kind;
    if (!holds) continue;
    if (best < 0.0) best = layer->SetPickRect(p, 16.0);
    NearestFeatures entry;
    entry.layer = layer;
    layer->SelectByType(kind, p, best, entry.ids);
    if (entry.ids.empty()) continue;
    found.push_back(std::move(entry));
    filledAt.push_back(best);
  }
  int count = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!IsNearlyEqual(filledAt[i], best)) continue;
    count += static_cast<int>(found[i].ids.size());
    if (kept != i) found[kept] = std::move(found[i]);
    ++kept;
  }
  found.resize(kept);
  return count;
}
