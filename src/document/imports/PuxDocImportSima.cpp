// SIMA survey files imported as user layers: one polygon layer of parcels per file, all files in the one
// plane-rectangular zone asked at the start.
#include <memory>
#include <string>
#include <vector>

#include "document/CoordUi.h"
#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "formats/sima/Sim.h"
#include "layer/LayerKind.h"
#include "layer/LayerUi.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenImportSources.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// Copies shapes and parcels into the neutral form that Gen::ImportSima takes. Both loops start at
// 1, leaving entry 0 out, and an empty list gives no pass at all.
SimaSource SimaImportSource(const Sim& sim) {
  SimaSource out;
  const auto& shapes = sim.Shapes();
  out.lines.reserve(shapes.size());
  for (std::size_t k = 1; k < shapes.size(); ++k) {
    SimaSourceLine& line = out.lines.emplace_back();
    line.number = shapes[k].number;
    line.vertices.reserve(shapes[k].points.size());
    for (const MapPoint& p : shapes[k].points) line.vertices.push_back(FPOINT{p.x, p.y});
  }
  const auto& parcels = sim.Parcels();
  for (std::size_t k = 1; k < parcels.size(); ++k) {
    SimaSourceParcel& p = out.parcels.emplace_back();
    p.number = parcels[k].number;
    p.name = parcels[k].name;
    p.closed = parcels[k].closed;
    // The shape reference is passed on unshifted, although shapes[1] is stored as lines[0];
    // whoever reads it must allow for that.
    p.line = parcels[k].shape;
  }
  return out;
}

// Setting bit 0x20 lowers an ASCII letter ('S' 0x53 becomes 's' 0x73), so ".SIM" and ".sim" both
// pass. The length test turns ".sima" away.
bool HasSimExtension(const std::string& path) {
  const std::string ext = GetFileExt(path.c_str());
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 's' && (ext[2] | 0x20) == 'i' &&
         (ext[3] | 0x20) == 'm';
}

}  // namespace

// The style and the zone are asked once, before a file is read, and cancelling either ends the
// import with nothing added. After that a bad file is skipped and the others go on.
bool CPuxDoc::ImportSima(const std::vector<std::string>& paths) {
  if (paths.empty() || !m_pLayerFactory) return false;
  VectorDispInfo disp;
  disp.fillColor = RGB(192, 192, 192);
  disp.borderColor = RGB(160, 160, 160);
  disp.fillPattern = 6;
  disp.borderStyle = 1;
  // Without a LayerUi the colours and patterns set above are used as they are.
  if (LayerUi* ui = LayerUi::Get(); ui && !ui->AskSimaPolygonStyle(disp)) return false;
  const SimaPolygonStyle style{disp.fillColor, disp.fillPattern, disp.borderColor, disp.borderStyle};
  // Needed by the call but not read afterwards, since the one answer serves the whole batch.
  bool following = false;
  const int zone =
      CoordUi::Get().AskFileZone("SIMAファイル"_sj, false, following, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
  if (zone < 1 || zone > 19) return false;

  const std::size_t before = m_userLayers.size();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (!HasSimExtension(path)) {
      ShowWarning("%s を開けませんでした。\nSIMAファイル ではありません。"_sj, p);
      continue;
    }
    auto sim = std::make_unique<Sim>();
    FileResult read = FR_SUCCESS;
    {
      // The inner block ends the wait cursor before an error message can appear.
      DocWaitCursor wait(m_pHooks);
      read = sim->Read(p);
    }
    if (read != FR_SUCCESS) {
      ShowFileError(read, p);
      continue;
    }
    if (sim->GetPolygonCount() == 0) {
      ShowWarning("%s\nユーザーレイヤに読み込めるデータがありませんでした。"_sj, p);
      continue;
    }
    std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
    auto* gen = dynamic_cast<Gen*>(layer.get());
    if (!gen || gen->ImportSima(*sim, SimaImportSource(*sim), style) != FR_SUCCESS) continue;
    // PlaneToLatLon works from these settings, so they come first. The layer still holds plane
    // coordinates here and is added only once they are converted to degrees.
    gen->SetDatum(DATUM_JGD2011);
    gen->SetCoordSystem(COORD_PLANE);
    gen->SetPlaneZone(zone);
    if (!gen->PlaneToLatLon()) continue;
    AddImportedLayer(std::move(layer), LK_GEN, DF_SIM, p);
  }
  if (m_userLayers.size() == before) return false;
  OnUserLayersOpened(before == 0);
  return true;
}
