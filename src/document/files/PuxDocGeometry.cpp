// The buffer, clip and dissolve commands and the conversions of a polygon layer into lines or points: each
// runs over a user layer and places its result on top of the user layers as the edit layer.
#include <cmath>
#include <memory>
#include <string>

#include "document/DocViewHooks.h"
#include "document/OverlayRequest.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "document/files/GeometryDialogs.h"
#include "document/files/FilesUi.h"
#include "platform/Sjis.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GenBuffer.h"
#include "userlayer/orv/GenClip.h"
#include "userlayer/orv/GenDissolve.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// A run that ended without a result and was not cancelled: the library's reasons, under our heading.
void ShowGeometryFailure(const GeomOpOutcome& outcome) {
  // A cancelled run ends without a message, since the user already knows why there is no result.
  if (outcome.cancelled) return;
  std::string text = "処理できませんでした。"_sj;
  for (const std::string& reason : outcome.errors.texts) text += "\n" + reason;
  // The text goes in as an argument, not as the format, so a percent sign in a library message is
  // shown as it is.
  ShowWarning("%s", text.c_str());
}

// One box for the whole run: the first warning and how many there were.
void ShowGeometryWarnings(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  std::string first = warnings.front();
  while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
  if (warnings.size() == 1) {
    ShowWarning("%s", first.c_str());
    return;
  }
  // Trailing line breaks were cut from the first warning so that the count follows directly below
  // it. Three warnings show the first one and then a count of 2.
  ShowWarning("%s\n(%s %d %s)", first.c_str(), "ほか"_sj, static_cast<int>(warnings.size()) - 1, "件"_sj);
}

// Shared by buffer and clip, which refuse annotation layers. Dissolve and the conversions are
// stricter and take polygons only.
bool IsPointLineOrPolygon(const PuxData& layer) {
  const int kind = layer.GetGeomType();
  return kind == GEOM_POINT || kind == GEOM_LINE || kind == GEOM_POLYGON;
}

}  // namespace

void CPuxDoc::RegisterGeometryCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  // Registered ahead of the dialog check below, so both conversions work without the geometry
  // dialogs. The lambda copies toLine, because the loop variable is gone when the command runs.
  for (const bool toLine : {true, false}) {
    router.OnCommand(CmdTarget::Document, toLine ? res::ID_POLYGON_TO_LINE : res::ID_POLYGON_TO_POINT,
                     [this, toLine](int) {
                       PuxData* input = nullptr;
                       std::string name;
                       if (FilesUi::Get().AskPolygonConversion(
                               *this, toLine ? "面レイヤを線レイヤに変換"_sj : "面レイヤを点レイヤに変換"_sj, input,
                               name, m_pHooks ? m_pHooks->GetMainWindow() : nullptr)) {
                         ConvertPolygonLayer(input, name, toLine);
                       }
                     });
  }
  // Installed before the commands are registered: without their dialogs they stay greyed.
  if (!m_pGeomDialogs) return;
  router.OnCommand(CmdTarget::Document, res::ID_GEOM_BUFFER, [this](int) {
    // A reference to the document's own record, not a copy: what the dialog writes on OK is still
    // there when the command is next opened.
    GeomOpParams& params = OverlayRequestOf(OverlayOperation::Buffer);
    if (m_pGeomDialogs && m_pGeomDialogs->AskBuffer(params)) RunBuffer(params);
  });
  router.OnCommand(CmdTarget::Document, res::ID_GEOM_CLIP, [this](int) {
    GeomOpParams& params = OverlayRequestOf(OverlayOperation::Clip);
    if (m_pGeomDialogs && m_pGeomDialogs->AskClip(params)) RunClip(params);
  });
  router.OnCommand(CmdTarget::Document, res::ID_GEOM_DISSOLVE, [this](int) {
    GeomOpParams& params = OverlayRequestOf(OverlayOperation::Dissolve);
    if (m_pGeomDialogs && m_pGeomDialogs->AskDissolve(params)) RunDissolve(params);
  });
}

// latLonResult tells which coordinates the layer arrives in: true for longitude and latitude,
// false for those the document uses. Takes ownership; a null layer is ignored.
void CPuxDoc::PlaceGeometryResult(std::unique_ptr<PuxData> layer, const std::string& name, bool latLonResult) {
  if (!layer) return;
  PuxData* raw = layer.get();
  if (!raw->GetDrawer() && m_pLayerFactory) m_pLayerFactory->AttachDrawer(*raw, m_pView);
  // LK_GENEX is kept because ConvertPolygonLayer sets it for layers with a table; every other kind
  // becomes a plain user layer.
  if (raw->GetKind() != LK_GENEX) raw->SetKind(LK_GEN);
  raw->SetPathName(name.c_str());
  if (auto* gen = dynamic_cast<Gen*>(raw)) {
    // The layer is first marked with the coordinates it has now and only then converted. The
    // measures come last, so that they are computed from the final coordinates.
    gen->SetResultCoordinateKind(latLonResult ? false : m_settings.mercator != 0);
    if (latLonResult && m_settings.mercator) gen->LatLonToMercator();
    gen->RecomputeMeasures();
  }
  // Ownership moves into the document here, so the steps below use the raw pointer taken earlier.
  AddLayer(std::move(layer), m_userLayers);
  SetEditLayer(raw);
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
  UpdateFrameTitle();
  RefreshLayerWindows(false);
}

void CPuxDoc::RunBuffer(GeomOpParams& params) {
  auto* input = dynamic_cast<Gen*>(params.inputLayer);
  if (!input) return;
  const bool selectedOnly = params.selectedOnly != 0;
  if (selectedOnly && !input->HasSelection()) {
    ShowWarning("%s", "選択データがありません。"_sj);
    return;
  }
  if (!IsPointLineOrPolygon(*input)) {
    ShowWarning("%s", "点・線・面データ以外は処理できません。"_sj);
    return;
  }
  // Made only when the coordinates must be changed, so the user's layer is never moved or
  // reprojected. It holds just the selection when only that is buffered.
  std::unique_ptr<Gen> copy;
  auto makeCopy = [&] {
    copy = std::make_unique<Gen>();
    copy->CopyGeometryFrom(*input, selectedOnly);
  };
  if (m_settings.mercator) {
    makeCopy();
    copy->MercatorToLatLon();
  }
  // All limits below are in degrees, which is why a Mercator document was converted first. Without
  // a copy, the selection's extent is used when it can be had, else the whole layer's.
  MapRect extent;
  if (copy)
    extent = copy->GetExtent();
  else if (!selectedOnly || !input->GetSelectionExtent(extent))
    extent = input->GetExtent();
  if (extent.xmax - extent.xmin >= 6.0) {
    ShowWarning("%s", "経度差６度以上は処理できません。"_sj);
    return;
  }
  if (extent.ymax >= 84.0) {
    ShowWarning("%s", "北緯８４度以上は処理できません。"_sj);
    return;
  }
  if (extent.ymin <= -80.0) {
    ShowWarning("%s", "南緯８０度以下は処理できません。"_sj);
    return;
  }
  double shift = 0.0;
  int zone = params.planeZone;
  if (params.useUtm) {
    if (extent.xmax > 180.0) {
      if (!copy) makeCopy();
      // 180 degrees are exactly 30 zones of 6 degrees, so a shift by 180 keeps each shape's
      // distance from its central meridian. Data from 179 to 181 becomes -1 to 1 and no longer
      // straddles the 180 degree line.
      shift = extent.xmax > 360.0 ? -360.0 : -180.0;
      copy->OffsetX(shift);
      extent = copy->GetExtent();
    }
    double c = (extent.xmin + extent.xmax) / 2.0;
    while (c > 180.0) c -= 360.0;
    while (c < -180.0) c += 360.0;
    // The zone comes from the middle of the extent: 139.5 gives 319.5 / 6 = 53.25, so zone 54. A
    // middle of exactly 180 gives 61, which wraps to zone 1.
    zone = 1 + static_cast<int>(std::trunc((c + 180.0) / 6.0));
    if (zone == 61) zone = 1;
  } else if (extent.xmin < 122.0 || extent.xmax > 154.0 || extent.ymin < 20.0 || extent.ymax > 46.0) {
    ShowWarning("%s", "平面直角座標系は日本国内のデータに使用します。\nUTM座標系を選択してください。"_sj);
    return;
  }
  GeomOpOutcome outcome;
  std::unique_ptr<Gen> result = BufferLayer(copy ? *copy : *input, params, zone, outcome);
  if (!result) {
    ShowGeometryFailure(outcome);
    return;
  }
  // Undone before placing, since PlaceGeometryResult may project to Mercator and needs the true
  // longitudes.
  if (shift != 0.0) result->OffsetX(-shift);
  PlaceGeometryResult(std::move(result), params.outputName, true);
}

void CPuxDoc::RunClip(GeomOpParams& params) {
  auto* input = dynamic_cast<Gen*>(params.inputLayer);
  auto* clip = dynamic_cast<Gen*>(params.clipLayer);
  if (!input || !clip) return;
  if (!IsPointLineOrPolygon(*input)) {
    ShowWarning("%s", "点・線・面データ以外は処理できません。"_sj);
    return;
  }
  GeomOpOutcome outcome;
  std::unique_ptr<Gen> result = ClipLayer(*input, *clip, params, outcome);
  if (!result) {
    ShowGeometryFailure(outcome);
    return;
  }
  // Clipping works in the coordinates the input already has, so the result needs no conversion,
  // unlike a buffer.
  PlaceGeometryResult(std::move(result), params.outputName, false);
}

void CPuxDoc::RunDissolve(GeomOpParams& params) {
  auto* input = dynamic_cast<Gen*>(params.inputLayer);
  if (!input) return;
  if (input->GetGeomType() != GEOM_POLYGON) {
    ShowWarning("%s", "面データ以外は処理できません。"_sj);
    return;
  }
  GeomOpOutcome outcome;
  std::unique_ptr<Gen> result = DissolveLayer(*input, params, outcome);
  // Shown before the result is tested, so warnings also appear for a run that failed.
  ShowGeometryWarnings(outcome.warnings);
  if (!result) {
    ShowGeometryFailure(outcome);
    return;
  }
  PlaceGeometryResult(std::move(result), params.outputName, false);
}

void CPuxDoc::ConvertPolygonLayer(PuxData* layer, const std::string& name, bool toLine) {
  auto* source = dynamic_cast<Gen*>(layer);
  if (!source) return;
  if (source->GetGeomType() != GEOM_POLYGON) {
    ShowWarning("%s", "面データ以外は処理できません。"_sj);
    return;
  }
  if (!m_pLayerFactory) return;
  const bool dbfBacked = source->GetKind() == LK_GENEX && source->HasDbfTable();
  std::unique_ptr<PuxData> made = m_pLayerFactory->CreateUserLayer(dbfBacked, m_pView);
  auto* gen = dynamic_cast<Gen*>(made.get());
  if (!gen) return;
  // Only a source with an attached table yields a layer with a table. Its file takes the new
  // layer's name with the extension .dbf, so it does not point at the source's table.
  if (dbfBacked) {
    gen->SetKind(LK_GENEX);
    gen->SetJoinedPath(ChangeFileExt(name.c_str(), ".dbf").c_str());
  }
  if (toLine)
    gen->PolygonsToLines(*source);
  else
    gen->PolygonsToPoints(*source);
  PlaceGeometryResult(std::move(made), name, false);
}
