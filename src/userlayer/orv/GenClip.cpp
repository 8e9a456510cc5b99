/*
 * Cuts a point, line or polygon layer to the polygons of a clip layer and returns the pieces as a
 * new layer. ClipLayer reads both layers, sets the library's tolerance from the clip polygons and
 * runs the clipper for the input's geometry type. While clipping, a result record's UserID holds
 * the index of its source record; InheritFromSources then uses that index to fetch the real
 * UserID, style and attributes, so it must run once, after all pieces are written.
 */
#include "userlayer/orv/GenClip.h"

#include "userlayer/Gen.h"
#include "userlayer/orv/GenOrvRead.h"
#include "userlayer/orv/GenOverlay.h"

// Receives the pieces of the polygon intersection and stores them under the id of their source.
// The label is updated first because labelX and labelY are read for the new record.
void CLIPPolygonOutProc::Apply(orvlib::OrvMapPolygon& polygon, std::int32_t id) {
  polygon.UpdateLabel(false);
  m_result.AddOrvPolygon(id, polygon.labelX, polygon.labelY, polygon);
}

namespace {

void CopyAttributes(const Gen& source, int from, Gen& result, int to) {
  const GENATR* a = source.GetAttribute(from);
  GENATR* b = result.GetAttribute(to);
  if (!a || !b) return;
  b->status = a->status;
  for (int k = 0; k < kGenAttrTexts; ++k) b->texts[k] = a->texts[k];
}

// Every result record carries its source record's index as UserID; the source's UserID, style and
// attributes replace it.
void InheritFromSources(const Gen& source, Gen& result) {
  const int kind = result.GetGeomType();
  const int n = result.GetRecordCount();
  if (n == 0) return;
  // The records must exist before the loop, because CopyAttributes does nothing when its target is
  // missing.
  result.AppendAttributeRecords(n);
  for (int i = 1; i <= n; ++i) {
    if (kind == GEOM_POINT) {
      GENPNT& r = result.Points()[i];
      // The index is taken out before UserID is overwritten. If source record 4 has UserID 250 and
      // was cut into two pieces, both arrive with 4 and both leave with 250.
      const int from = r.userId;
      if (from < 1 || from > source.Points().Count()) continue;
      const GENPNT& s = source.Points()[from];
      r.userId = s.userId;
      r.color = s.color;
      r.mark = s.mark;
      CopyAttributes(source, from, result, i);
    } else if (kind == GEOM_LINE) {
      GENARC& r = result.Lines()[i];
      const int from = r.userId;
      if (from < 1 || from > source.Lines().Count()) continue;
      const GENARC& s = source.Lines()[from];
      r.userId = s.userId;
      r.color = s.color;
      r.lineStyle = s.lineStyle;
      CopyAttributes(source, from, result, i);
    } else if (kind == GEOM_POLYGON) {
      GENPOL& r = result.Polygons()[i];
      const int from = r.userId;
      if (from < 1 || from > source.Polygons().Count()) continue;
      const GENPOL& s = source.Polygons()[from];
      r.userId = s.userId;
      for (std::int32_t ring : r.rings)
        if (ring >= 1 && ring <= result.Lines().Count() && result.Lines()[ring].userId == from)
          result.Lines()[ring].userId = s.userId;
      r.fillColor = s.fillColor;
      r.fillPattern = s.fillPattern;
      r.borderColor = s.borderColor;
      r.borderLine = s.borderLine;
      CopyAttributes(source, from, result, i);
    }
  }
}

}  // namespace

std::unique_ptr<Gen> ClipLayer(const Gen& input, const Gen& clip, const GeomOpParams& params,
                               GeomOpOutcome& outcome) {
  // The clip layer is read whole; the selectedOnly option narrows the input layer alone.
  std::unique_ptr<orvlib::OrvPolygonLayer> clipPolygons = ReadGenPolygons(clip, false, false, outcome.errors);
  if (!clipPolygons) {
    if (outcome.errors.texts.empty()) outcome.errors.Report("The clip layer could not be read");
    return nullptr;
  }
  // This sets a library-wide value, so it has to come before the tolerance is derived: an epsilon
  // of 0.001 would give 0.002.
  orvlib::SetEpsilonFromExtent(*clipPolygons);
  const double tolerance = 2.0 * orvlib::OrvEpsilon;
  const bool selected = params.selectedOnly != 0;
  auto result = std::make_unique<Gen>();
  bool read = false;
  switch (input.GetGeomType()) {
    case GEOM_LINE:
      if (auto lines = ReadGenLines(input, selected, true, outcome.errors)) {
        result->SetGeomType(GEOM_LINE);
        ClipLinesToGen(*lines, *clipPolygons, *result, tolerance);
        read = true;
      }
      break;
    case GEOM_POINT:
      if (auto points = ReadGenPoints(input, selected, true, outcome.errors)) {
        result->SetGeomType(GEOM_POINT);
        ClipPointsToGen(*points, *clipPolygons, *result);
        read = true;
      }
      break;
    case GEOM_POLYGON:
      if (auto polygons = ReadGenPolygons(input, selected, true, outcome.errors)) {
        result->SetGeomType(GEOM_POLYGON);
        CLIPPolygonOutProc out(*result);
        // Every clip polygon meets every input polygon, so 2 clip and 3 input polygons make 6
        // calls. An input polygon reaching into both clip polygons yields separate records, which
        // are not merged.
        for (const orvlib::OrvMapPolygon* c : clipPolygons->features)
          for (const orvlib::OrvMapPolygon* p : polygons->features)
            orvlib::IntersectPolygonPair(*p, *c, tolerance, out);
        read = true;
      }
      break;
    default:
      break;
  }
  // Only a failed read or an unsupported type gives no layer; an input lying wholly outside the
  // clip polygons still returns a layer, with no records.
  if (!read) {
    if (outcome.errors.texts.empty()) outcome.errors.Report("The input layer could not be read");
    return nullptr;
  }
  InheritFromSources(input, *result);
  if (result->GetFeatureCount() > 0 && input.GetJoinedRecordCount() > 0) result->InheritJoinedRows(input);
  return result;
}
