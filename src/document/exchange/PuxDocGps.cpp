// The received GPS track turned into a user layer at the end of a navigation run.
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "exchange/GpsNmea.h"
#include "layer/LayerKind.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"

namespace {

// Source columns of the track rows: 日付, 時刻, time, then 標高 (points) or 点数 (line). タイトル from the
// time of day, 登録日 from the date, キーワード from the altitude or count, 備考 from the UTC time.
std::array<int, 13> GpsTrackColumnMap() {
  std::array<int, 13> map;
  map.fill(-1);
  map[0] = 1;
  map[1] = 0;
  map[3] = 3;
  map[7] = 2;
  return map;
}

}  // namespace

bool CPuxDoc::ImportGpsTrack(const GpsNmea& gps, int kind) {
  const int needed = kind == 1 ? 1 : 2;
  if ((kind != 1 && kind != 2) || gps.TrackCount() < needed || !m_pLayerFactory) return false;
  std::vector<std::vector<std::string>> rows;
  if (kind == 1) {
    gps.TrackToPointLayer(rows);
  } else {
    gps.TrackToLineLayer(rows);
  }
  std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
  auto* gen = dynamic_cast<Gen*>(layer.get());
  if (!gen) return false;
  gen->SetGeomType(kind == 1 ? GEOM_POINT : GEOM_LINE);
  gen->SetDatum(DATUM_WGS84);
  // The colour and symbol a new layer of the kind draws with.
  const VectorDispInfo& disp = gen->GetDisplaySettings();
  const COLORREF colour = kind == 1 ? disp.pointColor : disp.lineColor;
  const int style = kind == 1 ? disp.pointMark : disp.lineStyle;
  gen->ImportGpsTrack(gps, GpsTrackColumnMap(), rows, colour, style);
  const bool noUserLayerBefore = m_userLayers.empty();
  if (!AddUserLayer(std::move(layer), LK_GEN)) return false;
  OnUserLayersOpened(noUserLayerBefore);
  return true;
}
