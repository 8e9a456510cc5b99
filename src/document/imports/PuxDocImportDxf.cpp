// DXF drawings in plane rectangular coordinates imported as user layers: the lines with their layer,
// colour and elevation as a joined table, and the texts as annotations.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/CoordUi.h"
#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfOpen.h"
#include "geodesy/GridSysTbl.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenImportSources.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// The drawing's lines are handed over, not copied: nothing reads them after the import.
std::vector<DxfSourceLine> DxfImportLines(Dxf& dxf) {
  std::vector<DxfLine> lines = dxf.TakeLines();
  std::vector<DxfSourceLine> out;
  out.reserve(lines.size());
  for (DxfLine& line : lines) {
    DxfSourceLine& s = out.emplace_back();
    s.layer = std::move(line.layer);
    s.aci = line.colour;
    s.colour = DxfAciToColorref(line.colour);
    s.elevation = line.elevation;
    s.vertices = std::move(line.points);
  }
  return out;
}

std::vector<DxfSourceText> DxfImportTexts(const Dxf& dxf) {
  std::vector<DxfSourceText> out;
  out.reserve(dxf.Texts().size());
  for (const DxfText& text : dxf.Texts()) {
    DxfSourceText& s = out.emplace_back();
    s.aci = text.colour;
    s.colour = DxfAciToColorref(text.colour);
    s.vertical = text.vertical != 0;
    // The drawing height is in metres once the drawing was scaled; the map height is in degrees by now.
    s.height = text.drawHeight;
    s.rotation = text.rotation;
    s.position = FPOINT{text.position.x, text.position.y};
    s.text = text.text;
  }
  return out;
}

}  // namespace

bool CPuxDoc::ImportDxf(const std::vector<std::string>& paths, int zone) {
  if (paths.empty() || !m_pLayerFactory) return false;
  if (zone >= 1 && zone <= 19) m_nDxfZone = zone;
  if (!CoordUi::Get().AskDxfPlane(m_nDxfUnit, m_nDxfDatum, m_nDxfZone, m_nDxfZoneFromName,
                                  m_pHooks ? m_pHooks->GetMainWindow() : nullptr)) {
    return false;
  }
  const int unitCode = DxfUnitCode(m_nDxfUnit);
  const bool tokyo = m_nDxfDatum == 1;

  const std::size_t before = m_userLayers.size();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (RefuseUnlessKind(p, LK_DXF, "DXFファイル ではありません。\n"_sj)) continue;
    auto dxf = std::make_unique<Dxf>();
    FileResult read = FR_SUCCESS;
    {
      // The wait cursor covers the reading only: the messages keep the arrow.
      DocWaitCursor wait(m_pHooks);
      read = dxf->Read(p);
    }
    if (read != FR_SUCCESS) {
      ShowFileError(read, p);
      continue;
    }
    if (dxf->Lines().empty() && dxf->Texts().empty()) {
      ShowWarning("%s\nユーザーレイヤに読み込めるデータがありませんでした。"_sj, p);
      continue;
    }
    int fileZone = m_nDxfZone;
    if (m_nDxfZoneFromName) {
      const int named = ParseZoneNumber(GetFileBaseName(p).substr(0, 2).c_str());
      if (named >= 1 && named <= 19) fileZone = named;
    }
    if (!PlaceDxfInDegrees(*dxf, unitCode, tokyo, fileZone)) continue;

    if (!dxf->Lines().empty()) {
      std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
      auto* gen = dynamic_cast<Gen*>(layer.get());
      if (gen && gen->ImportDxfLines(*dxf, DxfImportLines(*dxf)) == 1) {
        AddImportedLayer(std::move(layer), LK_GEN, DF_DXF, p);
      }
    }
    if (!dxf->Texts().empty()) {
      std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
      auto* gen = dynamic_cast<Gen*>(layer.get());
      if (gen && gen->ImportDxfTexts(*dxf, DxfImportTexts(*dxf)) == 1) {
        AddImportedLayer(std::move(layer), LK_GEN, DF_DXF, p);
      }
    }
  }
  if (m_userLayers.size() == before) return false;
  OnUserLayersOpened(before == 0);
  return true;
}
