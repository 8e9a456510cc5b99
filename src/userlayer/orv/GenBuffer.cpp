/*
 * Builds a polygon layer of buffers around the features of a point, line or polygon layer.
 * BufferLayer reads the source into projected metres, passes it to the function for its geometry
 * type, then adds attribute records and the buffer style. With dissolve the whole layer becomes
 * one topology graph; without it lines and polygons get one graph per feature, and points become
 * circles directly. The graphs are written into the result through the inverse projection, so
 * reading and writing must agree on UTM or plane zone and on the ellipsoid. Progress titles are
 * shared state, set before the work starts.
 */
#include "userlayer/orv/GenBuffer.h"

#include <cstdlib>

#include "orvlib/OrvBufferFaces.h"
#include "orvlib/OrvProj.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GenFaces.h"
#include "userlayer/orv/GenOrvRead.h"
#include "util/PathUtil.h"
#include "util/WaitWindow.h"

namespace {

void WriteBufferFaces(orvlib::OrvPTopoGraph& graph, Gen& result, const orvlib::OrvCoordConv* back) {
  if (back)
    WriteFacesPlusTM(graph, result, true, false, *back);
  else
    WriteFacesPlus(graph, result, true, false);
}

// The feature-by-feature path: one topology per feature, under a progress window; Cancel keeps what was
// written. A feature whose outlines clean to nothing is skipped and counted.
template <class Feature, class Faces>
void BufferEachFeature(const std::vector<Feature*>& features, Gen& result, const orvlib::OrvCoordConv* back,
                       GeomOpOutcome& outcome, Faces faces) {
  vn::WaitWindow progress(vn::WaitWindowKind::kProgress);
  progress.Create();
  progress.SetTitle(BufferProgressTitle().c_str());
  progress.SetMessage("処理中"_sj);
  progress.SetRange(0, static_cast<int>(features.size()));
  for (std::size_t i = 0; i < features.size(); ++i) {
    progress.SetPos(static_cast<int>(i + 1));
    // Cancel is tested before the feature is computed, so on a cancel at the third of ten features
    // the first two stay in the result. The break still reaches DestroyWindow below.
    if (progress.CheckCancel()) break;
    std::unique_ptr<orvlib::OrvPTopoGraph> graph = faces(*features[i]);
    if (!graph) {
      ++outcome.skipped;
      continue;
    }
    WriteBufferFaces(*graph, result, back);
  }
  progress.DestroyWindow();
}

bool WholeLayerFaces(std::unique_ptr<orvlib::OrvPTopoGraph> graph, Gen& result, const orvlib::OrvCoordConv* back,
                     GeomOpOutcome& outcome) {
  // Without dissolve an empty outline only costs one feature, but here it is the whole result, so
  // it is an error and BufferLayer gives back no layer.
  if (!graph) {
    outcome.errors.Report("Buffer outlines cleaned to nothing");
    return false;
  }
  WriteBufferFaces(*graph, result, back);
  return true;
}

// Numbers the polygons 1..n as their UserIDs and gives them one uniform look. Only the line of a
// polygon's first ring takes the same number; further rings keep theirs.
void ApplyBufferStyle(Gen& result) {
  GenTable<GENPOL>& polygons = result.Polygons();
  GenTable<GENARC>& lines = result.Lines();
  for (int i = 1; i <= polygons.Count(); ++i) {
    GENPOL& p = polygons[i];
    p.userId = i;
    // Ring entries are 1-based indices into the line table, so an empty ring list, an entry below
    // 1 or one past the last line is passed over.
    if (!p.rings.empty() && p.rings.front() >= 1 && p.rings.front() <= lines.Count())
      lines[p.rings.front()].userId = i;
    p.fillColor = 0xC0C0C0;
    p.fillPattern = 6;
    p.borderColor = 0xA0A0A0;
    p.borderLine = 1;
  }
}

}  // namespace

bool BufferPointLayer(const orvlib::OrvPointLayer& points, Gen& result, double distance, bool dissolve, bool byAttr,
                      int field, const orvlib::OrvCoordConv* back, GeomOpOutcome& outcome) {
  // Circles come straight from the points, with no topology graph to clean, so they may overlap
  // one another.
  if (!dissolve) return result.AddCirclePolygons(points, distance, back);
  return WholeLayerFaces(orvlib::BufferPointFaces(points, distance, byAttr ? field : -1), result, back, outcome);
}

bool BufferLineLayer(orvlib::OrvLineLayer& lines, Gen& result, double distance, int style, bool dissolve,
                     bool byAttr, int field, const orvlib::OrvCoordConv* back, GeomOpOutcome& outcome) {
  // A field of -1 tells the library calls to use the fixed distance; BufferLayer passes byAttr as
  // false and so gets -1.
  const int f = byAttr ? field : -1;
  if (dissolve) return WholeLayerFaces(orvlib::BufferLineFaces(lines, distance, style, f), result, back, outcome);
  BufferEachFeature(lines.features, result, back, outcome,
                    [&](const orvlib::OrvMapLine& l) { return orvlib::BufferOneLineFaces(l, distance, style, f); });
  // The result is true even after a cancel or when every line was skipped; the caller learns of
  // skips from outcome.skipped, not from this value.
  return true;
}

bool BufferPolygonLayer(orvlib::OrvPolygonLayer& polygons, Gen& result, double distance, int style, bool dissolve,
                        bool byAttr, int field, const orvlib::OrvCoordConv* back, GeomOpOutcome& outcome) {
  const int f = byAttr ? field : -1;
  if (dissolve)
    return WholeLayerFaces(orvlib::BufferPolygonFaces(polygons, distance, style, f), result, back, outcome);
  BufferEachFeature(polygons.features, result, back, outcome, [&](const orvlib::OrvMapPolygon& p) {
    return orvlib::BufferOnePolygonFaces(p, distance, style, f);
  });
  return true;
}

std::unique_ptr<Gen> BufferLayer(const Gen& layer, const GeomOpParams& params, int zone, GeomOpOutcome& outcome) {
  // Text that does not begin with a number gives a distance of 0, as atof reports no error.
  const double distance = std::atof(params.distanceText.c_str());
  const std::string fileName = GetFileNameExt(params.outputName.c_str());
  // The two titles serve different windows: a dissolve shows the file name through the progress
  // scope below, while the feature loop reads BufferProgressTitle. The geometry title is cleared
  // in that case so that no earlier name remains in it, and both must be set before the scope is
  // built.
  if (params.dissolveResult) {
    GeometryProgressTitle() = fileName;
  } else {
    GeometryProgressTitle().clear();
    BufferProgressTitle() = fileName;
  }
  GeomProgressScope progress(GeometryProgressTitle());
  auto result = std::make_unique<Gen>();
  result->SetGeomType(GEOM_POLYGON);
  // Uses the same system, zone and ellipsoid as the reads below; a mismatch would put the buffers
  // in the wrong place.
  std::unique_ptr<orvlib::OrvCoordConv> back = orvlib::MakeProjInv(params.useUtm != 0, zone, "GRS80");
  const bool utm = params.useUtm != 0, selected = params.selectedOnly != 0;
  bool ok = false;
  switch (layer.GetGeomType()) {
    case GEOM_POINT: {
      auto points = ReadGenPointsTM(layer, selected, utm, zone, "GRS80", false, outcome.errors);
      if (!points) break;
      points->SetAttrMap(nullptr);
      ok = BufferPointLayer(*points, *result, distance, params.dissolveResult != 0, false, 0, back.get(), outcome);
      break;
    }
    case GEOM_LINE: {
      auto lines = ReadGenLinesTM(layer, selected, utm, zone, "GRS80", false, outcome.errors);
      if (!lines) break;
      lines->SetAttrMap(nullptr);
      ok = BufferLineLayer(*lines, *result, distance, 0, params.dissolveResult != 0, false, 0, back.get(), outcome);
      break;
    }
    case GEOM_POLYGON: {
      auto polygons = ReadGenPolygonsTM(layer, selected, utm, zone, "GRS80", false, outcome.errors);
      if (!polygons) break;
      polygons->SetAttrMap(nullptr);
      ok = BufferPolygonLayer(*polygons, *result, distance, 0, params.dissolveResult != 0, false, 0, back.get(),
                              outcome);
      break;
    }
    default:
      break;
  }
  if (!ok) {
    // The general message is added only when no step reported its own reason. A geometry type
    // outside the three cases also ends here, since ok stays false.
    if (outcome.errors.texts.empty()) outcome.errors.Report("The layer could not be read");
    return nullptr;
  }
  // The number of polygons is known only now, after all faces are written, and each needs its
  // attribute record.
  result->AppendAttributeRecords(result->Polygons().Count());
  ApplyBufferStyle(*result);
  return result;
}
