#pragma once
// The features of the geometry library: points, lines and polygons with an id, a link to their
// attribute record, an extent and the stamps the search and topology code uses. Rings are closed (the
// last vertex repeats the first); outer rings run clockwise (positive signed area), holes
// counter-clockwise. Features live in their layer's pools (OrvLayer.h) and never free their vertices.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "orvlib/OrvBBox.h"
#include "orvlib/OrvPointPool.h"

namespace orvlib {

struct OrvAttrRecord;
class OrvPointLayer;
class OrvLineLayer;
class OrvPolygonLayer;

// A place where another line meets a line: on segment `segment` (index of its first vertex), at
// parameter t (0 at that vertex, 1 at the next).
struct OrvSplitPoint {
  std::int32_t segment = 0;
  double x = 0.0;
  double y = 0.0;
  double t = 0.0;
};

class OrvMapFeature {
 public:
  virtual ~OrvMapFeature() = default;
  // workStamp, id and userData to 0.
  virtual void Reset();

  OrvAttrRecord* userData = nullptr;
  std::int32_t id = 0;
  OrvBBox extent;
  std::int32_t workStamp = 0;
  std::int32_t searchStamp = -1;
};

class OrvMapPoint : public OrvMapFeature {
 public:
  // Stores the position; the extent becomes the zero-size box at it.
  void SetPosition(double px, double py);
  // A new point of the layer with the same id, position, extent and userData (not added to the layer).
  OrvMapPoint* CopyTo(OrvPointLayer& layer) const;

  double x = 0.0;
  double y = 0.0;
};

class OrvMapLine : public OrvMapFeature {
 public:
  static constexpr double kNoLastVertex = DBL_MAX;

  // Also forgets the vertex array (it stays in its pool) and the split records.
  void Reset() override;

  std::int64_t Count() const { return points ? points->count : 0; }
  // Vertex i; (0, 0) at or beyond the count.
  const OrvPoint& At(std::int64_t i) const { return points ? points->At(i) : kNoPoint; }
  const OrvPoint* Data() const { return points ? points->points : nullptr; }

  void ClearPoints();
  // Appends unless equal to the last appended vertex within OrvEpsilon.
  void AddPoint(double px, double py);
  void AddPointKeepDuplicates(double px, double py);
  // As AddPoint, into room the caller has reserved.
  void AddPointNoGrow(double px, double py);
  // Overwrites vertex i and extends (never shrinks) the extent.
  void SetPoint(std::int64_t i, double px, double py);
  void UpdateExtent();
  // Removes near-duplicate vertices (within 100 OrvEpsilon); the first and last vertex stay.
  void Simplify();
  // A new line of the layer with these vertices (runs of equal ones collapsed), workStamp, id and
  // userData (not added to the layer).
  OrvMapLine* CopyTo(OrvLineLayer& layer) const;
  void ClearSplits() { splits.clear(); }

  // Measures of the line as a closed ring.
  // Positive for a clockwise ring; 0 below 4 vertices.
  double SignedArea() const;
  // Reverses the ring when it does not run the requested way; returns the signed area after.
  double Orient(bool counterClockwise);
  // Crossing count towards +x; a vertex itself is inside.
  bool ContainsPoint(double px, double py) const;
  // Appends the x of each crossing with the horizontal line at y (ends included, horizontal edges not).
  void CrossingsAtY(double y, std::vector<double>& out) const;
  void CrossingsAtX(double x, std::vector<double>& out) const;
  // The nearest point where the ray from (px, py) towards +x meets the ring.
  bool RayHitRight(double px, double py, OrvPoint& hit) const;

  // Line splitting.
  // Records on this line every place where `other` meets it; a crossing within `tolerance` of one of
  // this line's vertices is recorded at that vertex.
  void CollectSplits(const OrvMapLine& other, double tolerance);
  // Cuts this line at its split records into new lines of the layer, appended to `out`; true when `out`
  // holds any line afterwards.
  bool SplitAtSplits(std::vector<OrvMapLine*>& out, OrvLineLayer& layer);

  OrvPointArray* points = nullptr;
  std::vector<OrvSplitPoint> splits;
  double lastX = kNoLastVertex;
  double lastY = kNoLastVertex;

 private:
  static constexpr OrvPoint kNoPoint{0.0, 0.0};
  bool IsLastVertex(double px, double py) const;
  void StoreVertex(double px, double py);
};

class OrvMapPolygon : public OrvMapLine {
 public:
  // Forgets id, stamps, labels, holes, parent and the label state; the vertices and areaValid stay.
  void Reset() override;
  // Lists the hole and makes this polygon its parent.
  virtual void AddHole(OrvMapPolygon* hole, bool flag);

  // A copy with its holes and label points in the layer (not added to it); area and label state are
  // left for the copy to compute.
  OrvMapPolygon* CopyTo(OrvPolygonLayer& layer) const;
  // The stored signed area when it has been computed, else 0.
  static double GetArea(const OrvMapPolygon& polygon) { return polygon.areaValid ? polygon.area : 0.0; }

  // Inside the outer ring and no hole, or inside a hole listed outside the outer ring.
  bool Contains(double px, double py) const;
  // Area centroid of the outer ring and holes, from the stored area.
  OrvPoint Centroid() const;
  // Crossings of all rings, sorted, exact repeats removed; true when at least two.
  bool CrossingsAtY(double y, std::vector<double>& out) const;
  bool CrossingsAtX(double x, std::vector<double>& out) const;
  // A point inside the polygon, searched from (x, y).
  OrvPoint FindInteriorPoint(double x, double y) const;
  void UpdateLabel(bool force);
  void RefineLabel();
  // Moves the first label point inside the polygon.
  void PlaceLabelPoint();
  void CheckLabelPoint();

  std::vector<OrvMapPoint*> labels;  // the first one is the one PlaceLabelPoint moves
  std::vector<bool> labelGenerated;  // parallel to labels
  double area = 0.0;                 // outer ring plus holes, signed
  bool areaValid = false;
  bool labelValid = false;
  double labelX = 0.0;
  double labelY = 0.0;
  std::vector<OrvMapPolygon*> holes;
  std::vector<bool> holeFlags;  // parallel to holes
  OrvMapPolygon* parent = nullptr;

 private:
  OrvPoint VertexMean() const;
  OrvPoint LabelFallback() const;
};

}  // namespace orvlib
