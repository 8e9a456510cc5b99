// Alignment of the edit layer, and of further user layers chosen with it, by one or two pairs of points.
#include <cmath>

#include "document/DocViewHooks.h"
#include "document/edit/AlignLayerChoice.h"
#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "util/Messages.h"

namespace {

// Closer than this on the screen, two points give no direction and no scale to fit.
constexpr double kAlignMinPixels = 1.0;

// A point that cannot be converted gives 0.0, which is below kAlignMinPixels, so the caller treats
// the pair as coinciding and refuses the alignment.
double DevicePixelsApart(const VcCoord& coord, const MapPoint& a, const MapPoint& b) {
  MapPoint da, db;
  if (!coord.MapToDeviceF(a, da) || !coord.MapToDeviceF(b, db)) return 0.0;
  return std::hypot(db.x - da.x, db.y - da.y);
}

}  // namespace

std::vector<PuxData*> CPuxDoc::AlignCandidateLayers() const {
  std::vector<PuxData*> out;
  // Walks the user layers from last to first, so the dialog offers them in the reverse of their
  // stored order.
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    PuxData* layer = *it;
    if (layer == m_pEditLayer || layer->IsGroup() || layer->GetKind() == LK_GROUP_USER || layer->IsReadOnly() ||
        layer->GetFeatureCount() <= 0) {
      continue;
    }
    out.push_back(layer);
  }
  return out;
}

bool CPuxDoc::AlignLayersByPoints(int type, const std::vector<MapPoint>& points) {
  PuxData* edit = WritableEditLayer();
  // The points come in pairs, 0 with 1 and 2 with 3. An invalid type also gets 4 here but is
  // turned away by the next test.
  const std::size_t needed = type == 1 ? 2 : 4;
  if (!edit || (type != 1 && type != 2) || points.size() < needed) return false;
  const std::optional<VcTransform> transform = m_pHooks ? m_pHooks->GetTransform() : std::nullopt;
  // The pixel distances below are measured through the edit layer's own transform, so it must
  // first match the current view.
  if (transform) edit->SetTransform(*transform);
  if (type == 2 && (DevicePixelsApart(*edit, points[0], points[2]) < kAlignMinPixels ||
                    DevicePixelsApart(*edit, points[1], points[3]) < kAlignMinPixels)) {
    vn::AfxMessageBox("移動元または移動先の２点が同じ位置にあるため、２点で位置合せできません。"_sj, vn::MB_OK);
    RepaintAll();
    return false;
  }

  std::vector<PuxData*> layers;
  // With no other candidate or no dialog installed, a plain question is asked instead. The list
  // then stays empty and only the edit layer moves.
  if (AlignCandidateLayers().empty() || !m_pAlignChoice) {
    const std::string question = FormatMessageText("［%s点で位置合せ］を実行しますか？"_sj, type == 1 ? "１"_sj : "２"_sj);
    if (vn::AfxMessageBox(question, vn::MB_YESNO) != vn::IDYES) {
      RepaintAll();
      return false;
    }
  } else if (!m_pAlignChoice->ChooseLayers(type, layers)) {
    RepaintAll();
    return false;
  }
  // The candidates exclude the edit layer, so adding it here does not align it twice.
  layers.push_back(edit);

  for (PuxData* layer : layers) {
    // A layer may have gone while the dialog was open.
    if (!OwnsLayer(layer)) continue;
    if (transform) layer->SetTransform(*transform);
    std::vector<int> ids;
    if (type == 1) {
      layer->AlignOnePoint(points[0], points[1], ids);
    } else if (!layer->AlignTwoPoints(points[0], points[1], points[2], points[3], ids)) {
      // A layer that refuses the fit is passed over without an edit being counted; the remaining
      // layers are still aligned and the result is still true.
      continue;
    }
    CountEdit(layer, true);
    if (layer->GetGeomType() != GEOM_TEXT) RefreshCallouts(layer, ids);
  }
  UpdateFrameTitle();
  RepaintAll();
  return true;
}
