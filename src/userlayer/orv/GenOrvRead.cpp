/*
 * Replays a user layer's records as a stream of Generate items, from which a library reader builds
 * its own layer. ReadGenLayer does the walk and leaves a status in the parser; ReadPlain and
 * ReadProjected create the reader, take its layer on success and turn the status into a message on
 * failure. The public entries only choose the reader type and the kind expected. For projected
 * reads, the datum is checked and the converter made before any record is fed.
 */
#include "userlayer/orv/GenOrvRead.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orvlib/OrvGenReaders.h"
#include "orvlib/OrvProj.h"
#include "userlayer/Gen.h"

namespace {

// Hands the rings of one polygon part to the parser: the first ring as the item's vertices, every further
// one announced as an extra ring.
void FeedRings(orvlib::OrvGenParser& parser, const Gen& gen, const GENPOL& pol, int first, int count) {
  for (int k = 0; k < count; ++k) {
    const int ring = pol.rings[static_cast<std::size_t>(first + k)];
    // The caller's OnPointItem has already opened the item for the first ring, so only later rings
    // need opening. Three rings give vertices, end, extra, vertices, end, extra, vertices, end.
    if (k > 0) parser.OnLineItem(kGenExtraRingId);
    // A ring number outside the line table gives no vertices, but its end is still sent so that
    // each opened ring is closed.
    if (gen.Lines().IsIndex(ring))
      for (const MapPoint& p : gen.Lines()[ring].points) parser.OnVertex(p.x, p.y);
    parser.OnItemEnd();
  }
}

orvlib::GenKind KindOf(const Gen& gen) {
  switch (gen.GetGeomType()) {
    case GEOM_LINE: return orvlib::kGenLines;
    case GEOM_POLYGON: return orvlib::kGenPolygons;
    case GEOM_POINT: return orvlib::kGenPoints;
    default: return orvlib::kGenUnknown;
  }
}

// The wanted kind only selects the failure text and does not filter records. A failure gives an
// empty pointer.
template <class Reader>
auto ReadPlain(const Gen& gen, bool selectedOnly, bool useSequence, orvlib::AppErrorListener& listener,
               orvlib::GenKind wanted) {
  Reader reader(&listener);
  if (ReadGenLayer(reader, gen, selectedOnly, useSequence)) return reader.TakeLayer();
  // There may be no text for a status, so a caller can get no layer and no report; DissolveLayer
  // adds its own message in that case.
  if (const char* text = orvlib::ReadFailureText(reader.status, wanted)) listener.Report(text);
  return decltype(reader.TakeLayer())();
}

// "GRS80" and "WGS84" are the datums the projection knows.
bool DatumAccepted(const char* datum) {
  // The null test must come before strcmp, which cannot take a null pointer.
  return datum && (std::strcmp(datum, "GRS80") == 0 || std::strcmp(datum, "WGS84") == 0);
}

template <class Reader>
auto ReadProjected(const Gen& gen, bool selectedOnly, bool utm, std::int32_t zone, const char* datum,
                   bool keepDuplicates, orvlib::AppErrorListener& listener, orvlib::GenKind wanted) {
  using Result = decltype(std::declval<Reader&>().TakeLayer());
  if (!DatumAccepted(datum)) {
    listener.Report(("Not SUPPORT " + std::string(datum ? datum : "")).c_str());
    return Result();
  }
  std::unique_ptr<orvlib::OrvCoordConv> conv = orvlib::MakeProjConv(utm, zone, datum);
  // Gives no layer and reports nothing to the listener.
  if (!conv) return Result();
  // The reader works with the converter by reference; conv is declared first and is therefore
  // destroyed after it.
  Reader reader(*conv, keepDuplicates, &listener);
  if (ReadGenLayer(reader, gen, selectedOnly, false)) return reader.TakeLayer();
  if (const char* text = orvlib::ReadFailureTextTM(reader.status, wanted)) listener.Report(text);
  return Result();
}

}  // namespace

bool ReadGenLayer(orvlib::OrvGenParser& parser, const Gen& gen, bool selectedOnly, bool useSequence) {
  // The kind has to be set before OnStart, where the parser accepts or refuses it.
  parser.kind = KindOf(gen);
  if (!parser.OnStart()) {
    parser.status = orvlib::OrvGenParser::kRefused;
    return false;
  }
  // With selectedOnly the status must be exactly ST_SELECTED; without it, every record that is not
  // deleted passes.
  auto skip = [&](int status) { return status == ST_DELETED || (selectedOnly && status != ST_SELECTED); };
  switch (parser.kind) {
    case orvlib::kGenPoints:
      for (int i = 1; i <= gen.Points().Count(); ++i) {
        const GENPNT& p = gen.Points()[i];
        if (!skip(p.status)) parser.OnPointItem(useSequence ? i : p.userId, p.x, p.y);
      }
      break;
    case orvlib::kGenLines:
      for (int i = 1; i <= gen.Lines().Count(); ++i) {
        const GENARC& a = gen.Lines()[i];
        if (skip(a.status)) continue;
        parser.OnLineItem(useSequence ? i : a.userId);
        for (const MapPoint& p : a.points) parser.OnVertex(p.x, p.y);
        parser.OnItemEnd();
      }
      break;
    case orvlib::kGenPolygons:
      for (int i = 1; i <= gen.Polygons().Count(); ++i) {
        const GENPOL& pol = gen.Polygons()[i];
        if (skip(pol.status)) continue;
        const int id = useSequence ? i : pol.userId;
        // With fewer than two parts all rings go out as one item, the first as the outer ring and
        // the rest as extra rings.
        if (pol.PartCount() < 2) {
          parser.OnPointItem(id, pol.label.x, pol.label.y);
          FeedRings(parser, gen, pol, 0, pol.RingCount());
          continue;
        }
        int first = 0;
        // Each part becomes an item of its own, repeating the polygon's id and label. With
        // ringsPerPart {2, 1}, rings 0 and 1 form the first item and ring 2 the second.
        for (const std::int32_t count : pol.ringsPerPart) {
          // The count is cut to the rings that are left: {2, 3} over 4 rings gives 2 and 2. A zero
          // count, or no rings left, ends the loop.
          const int n = std::min(count, pol.RingCount() - first);
          if (n <= 0) break;
          parser.OnPointItem(id, pol.label.x, pol.label.y);
          FeedRings(parser, gen, pol, first, n);
          first += n;
        }
      }
      break;
    default:
      break;
  }
  // Sent even when no record was fed, so an empty layer also ends normally.
  parser.OnFileEnd();
  return true;
}

std::unique_ptr<orvlib::OrvLineLayer> ReadGenLines(const Gen& gen, bool selectedOnly, bool useSequence,
                                                   orvlib::AppErrorListener& listener) {
  return ReadPlain<orvlib::OrvGen2LineLayer>(gen, selectedOnly, useSequence, listener, orvlib::kGenLines);
}

std::unique_ptr<orvlib::OrvPointLayer> ReadGenPoints(const Gen& gen, bool selectedOnly, bool useSequence,
                                                     orvlib::AppErrorListener& listener) {
  return ReadPlain<orvlib::OrvGen2PointLayer>(gen, selectedOnly, useSequence, listener, orvlib::kGenPoints);
}

std::unique_ptr<orvlib::OrvPolygonLayer> ReadGenPolygons(const Gen& gen, bool selectedOnly, bool useSequence,
                                                         orvlib::AppErrorListener& listener) {
  return ReadPlain<orvlib::OrvGen2PolygonLayer>(gen, selectedOnly, useSequence, listener, orvlib::kGenPolygons);
}

std::unique_ptr<orvlib::OrvLineLayer> ReadGenLinesTM(const Gen& gen, bool selectedOnly, bool utm, std::int32_t zone,
                                                     const char* datum, bool keepDuplicates,
                                                     orvlib::AppErrorListener& listener) {
  return ReadProjected<orvlib::OrvGen2LineLayerTM>(gen, selectedOnly, utm, zone, datum, keepDuplicates, listener,
                                                   orvlib::kGenLines);
}

std::unique_ptr<orvlib::OrvPointLayer> ReadGenPointsTM(const Gen& gen, bool selectedOnly, bool utm,
                                                       std::int32_t zone, const char* datum, bool keepDuplicates,
                                                       orvlib::AppErrorListener& listener) {
  return ReadProjected<orvlib::OrvGen2PointLayerTM>(gen, selectedOnly, utm, zone, datum, keepDuplicates, listener,
                                                    orvlib::kGenPoints);
}

// The parts of one polygon are fed as separate items under the same UserID, so ids need not be
// unique in what the reader receives.
std::unique_ptr<orvlib::OrvPolygonLayer> ReadGenPolygonsTM(const Gen& gen, bool selectedOnly, bool utm,
                                                           std::int32_t zone, const char* datum,
                                                           bool keepDuplicates, orvlib::AppErrorListener& listener) {
  return ReadProjected<orvlib::OrvGen2PolygonLayerTM>(gen, selectedOnly, utm, zone, datum, keepDuplicates,
                                                      listener, orvlib::kGenPolygons);
}
