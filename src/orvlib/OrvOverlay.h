#pragma once
// Lines and points laid over a polygon layer (each line cut where it meets a polygon boundary, each piece
// or point reported as inside the first polygon containing it or outside all of them), and the small
// conversions between layer kinds.
#include <cstdint>
#include <memory>
#include <vector>

#include "orvlib/OrvLayer.h"
#include "orvlib/OrvSearchTable.h"
#include "util/Geometry.h"

namespace orvlib {

// Pieces are valid only during the call; a procedure copies what it keeps. True means the piece was taken.
class OvProcLin {
 public:
  virtual ~OvProcLin() = default;
  virtual bool Inside(OrvMapLine& piece, OrvMapPolygon& polygon) = 0;
  virtual bool Outside(OrvMapLine& piece) = 0;
};

class OvProcPnt {
 public:
  virtual ~OvProcPnt() = default;
  virtual bool Inside(OrvMapPoint& point, OrvMapPolygon& polygon) = 0;
  virtual bool Outside(OrvMapPoint& point) = 0;
};

// The box of each segment of the line, grown by d, numbered by its first vertex.
void AppendSegmentBoxes(const OrvMapLine& line, double d, std::vector<SegmentBox>& boxes);
// A closed ring of at least three segments none of which meets another but its neighbours at their
// shared vertex (within OrvEpsilon): its sides are inside and outside.
bool IsSimpleRing(const OrvMapLine& ring);

// Makes each line collect the places where a candidate meets it.
class IntersectProc : public DataDataProc<OrvMapLine, OrvMapLine> {
 public:
  explicit IntersectProc(double tolerance) : m_tolerance(tolerance) {}
  bool Pair(OrvMapLine* candidate, OrvMapLine* feature) override;

 private:
  double m_tolerance;
};

// The rings of a polygon layer cut into pieces of at most 20 vertices that view the rings' own vertices;
// it must not outlive the polygon layer.
class Poly2SplitedLineLayer : public OrvLineLayer {
 public:
  static constexpr std::uint32_t kPieceVertices = 20;
  void Fill(const OrvPolygonLayer& polygons);
};

// Cuts every line at the polygon boundaries (its split records stay on it) and reports the pieces.
void OverlayLines(OrvLineLayer& lines, const OrvPolygonLayer& polygons, OvProcLin& proc, double tolerance);
void OverlayPoints(OrvPointLayer& points, const OrvPolygonLayer& polygons, OvProcPnt& proc);

// Outer rings and holes as lines carrying the polygon's id; with a map, ids it knows get their records.
std::unique_ptr<OrvLineLayer> PolygonsToLines(const OrvPolygonLayer& polygons, OrvAttrMap* map);
// Every ring a line, numbered 1, 2, ... in order.
std::unique_ptr<OrvLineLayer> PolygonRingsToLines(const OrvPolygonLayer& polygons);
// The first label point of each polygon that has one.
std::unique_ptr<OrvPointLayer> LabelPointLayer(const OrvPolygonLayer& polygons);

}  // namespace orvlib
