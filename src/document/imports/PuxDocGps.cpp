// The received GPS track turned into a user layer at the end of a navigation run.
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "document/imports/ImportsUi.h"
#include "exchange/GpsNmea.h"
#include "layer/LayerKind.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"

// Kind 1 makes a point layer and needs one track position; kind 2 makes a line layer and needs
// two. Any other kind, too short a track or a refused dialog returns false before a layer is
// created.
bool CPuxDoc::ImportGpsTrack(const GpsNmea& gps, int kind) {
  const int needed = kind == 1 ? 1 : 2;
  if ((kind != 1 && kind != 2) || gps.TrackCount() < needed || !m_pLayerFactory) return false;
  std::vector<std::vector<std::string>> rows;
  if (kind == 1) {
    gps.TrackToPointLayer(rows);
  } else {
    gps.TrackToLineLayer(rows);
  }
  ImportColumns answer;
  // The rows shown in the dialog are the ones imported below, so the column answers keep matching
  // them.
  if (!ImportsUi::Get().AskGpsTrackColumns(rows, kind, answer, nullptr)) return false;
  std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
  auto* gen = dynamic_cast<Gen*>(layer.get());
  if (!gen) return false;
  gen->SetGeomType(kind == 1 ? GEOM_POINT : GEOM_LINE);
  gen->SetDatum(DATUM_WGS84);
  gen->ImportGpsTrack(gps, answer.AttributeMap(), rows, answer.m_colour,
                      kind == 1 ? answer.m_mark : answer.m_lineStyle);
  // Read before AddUserLayer, since afterwards the list can no longer show that it was empty.
  const bool noUserLayerBefore = m_userLayers.empty();
  if (!AddUserLayer(std::move(layer), LK_GEN)) return false;
  OnUserLayersOpened(noUserLayerBefore);
  return true;
}
