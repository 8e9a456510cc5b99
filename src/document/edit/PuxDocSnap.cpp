// The snap search of the drawing and editing tools over the user layers and the vector backgrounds.
#include <iterator>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "formats/dxf/Dxf.h"
#include "formats/shapefile/Bkl.h"
#include "layer/PuxData.h"
#include "platform/KeyState.h"

namespace {

// The best candidate so far: a later one replaces it only when strictly nearer, so on equal distances the
// layer searched first keeps it.
struct SnapCandidate {
  bool found = false;
  int kind = 0;
  MapPoint position{};
  double distSq = 0.0;

  void Offer(int candidateKind, const MapPoint& at, double d) {
    if (found && !(d < distSq)) return;
    found = true;
    kind = candidateKind;
    position = at;
    distSq = d;
  }
};

bool IsSnapGroupLayer(const PuxData& layer) {
  const int kind = layer.GetKind();
  return layer.IsGroup() || (kind >= LK_GROUP_USER && kind <= LK_GROUP_IMGMAP);
}

void SnapLayerVertices(PuxData& layer, const MapPoint& p, int excludedLine, int excludedVertex, SnapCandidate& best) {
  MapPoint at{};
  double d = 0.0;
  if (const int kind = layer.SnapToLayer(p, at, d, excludedLine, excludedVertex); kind > 0) best.Offer(kind, at, d);
}

void SnapLayerPoints(PuxData& layer, const MapPoint& p, SnapCandidate& best) {
  MapPoint at{};
  double d = 0.0;
  if (layer.SnapToPoint(p, at, d) > 0) best.Offer(1, at, d);
}

// A drawing numbers its entities from 0 and answers -1 for none, so its first entity snaps too; no vertex
// of it is ever being moved.
void SnapDrawing(PuxData& layer, const MapPoint& p, SnapCandidate& best) {
  MapPoint at{};
  double d = 0.0;
  const int flags = layer.GetSnapFlags();
  if (layer.SnapToPoint(p, at, d) >= 0) {
    best.Offer(1, at, d);
  }
  if ((flags & SNAP_VERTEX) && layer.SnapToVertex(p, at, d, -1, -1) >= 0) {
    best.Offer(1, at, d);
  } else if ((flags & SNAP_SEGMENT) && !vn::IsKeyDown(vn::VK_TAB) && layer.SnapToSegment(p, at, d) >= 0) {
    best.Offer(2, at, d);
  }
}

// The line layers of a shared set take the set's flags, then offer their vertices and segments.
void SnapSharedSet(LayerList& layers, int flags, const MapPoint& p, SnapCandidate& best) {
  if (flags == 0) return;
  for (PuxData* layer : layers) {
    if (layer->GetGeomType() != GEOM_LINE) continue;
    layer->SetSnapFlags(flags);
    SnapLayerVertices(*layer, p, 0, 0, best);
  }
}

}  // namespace

int CPuxDoc::SnapPoint(MapPoint& p, int excludedLine, int excludedVertex) {
  SnapCandidate best;
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    PuxData& layer = **it;
    if (IsSnapGroupLayer(layer) || layer.GetGeomType() == GEOM_TEXT) continue;
    if (layer.GetEditModeFlags() == 0 || !layer.IsVisible()) continue;
    if (layer.GetGeomType() == GEOM_POINT) {
      SnapLayerPoints(layer, p, best);
    } else if (&layer == m_pEditLayer) {
      SnapLayerVertices(layer, p, excludedLine, excludedVertex, best);
    } else {
      SnapLayerVertices(layer, p, 0, 0, best);
    }
  }

  const double scale = m_pHooks ? m_pHooks->GetScaleDenominator() : 0.0;
  for (auto it = m_vectorOrder.rbegin(); it != m_vectorOrder.rend(); ++it) {
    if (it->IsKind()) {
      // The shared sets follow only their own flags, whatever 無変換 says; the other sets never snap.
      if (it->GetKind() == LK_KKD) SnapSharedSet(m_kkdLayers, GetSharedSetSnapFlags(LK_KKD), p, best);
      if (it->GetKind() == LK_SAL) SnapSharedSet(m_salLayers, GetSharedSetSnapFlags(LK_SAL), p, best);
      continue;
    }
    PuxData* layer = it->GetLayer();
    if (!layer || IsSnapGroupLayer(*layer) || layer->GetEditModeFlags() == 0) continue;
    if (layer->GetKind() == LK_BKL) {
      const auto* lines = dynamic_cast<const Bkl*>(layer);
      if (lines && lines->IsVisibleAtScale(scale)) SnapLayerVertices(*layer, p, 0, 0, best);
      continue;
    }
    if (!layer->IsVisible()) continue;
    if (layer->GetKind() == LK_DXF && dynamic_cast<Dxf*>(layer)) {
      // Its points first, so that a point beats a vertex at the same distance.
      SnapDrawing(*layer, p, best);
    } else if (layer->GetKind() == LK_DXF) {
      SnapLayerPoints(*layer, p, best);
      SnapLayerVertices(*layer, p, 0, 0, best);
    } else if (layer->GetGeomType() == GEOM_POINT) {
      SnapLayerPoints(*layer, p, best);
    } else {
      SnapLayerVertices(*layer, p, 0, 0, best);
    }
  }

  if (!best.found) return 0;
  p = best.position;
  return best.kind;
}
