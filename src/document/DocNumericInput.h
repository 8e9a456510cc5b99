#pragma once
// Features from numbers, added to the edit layer: a point from typed coordinates, a line or polygon from a
// coordinate list (longitude/latitude or plane rectangular), the equidistance circle and the rectangle from
// two clicked points and two side lengths; the typed values are offered again. A base of CPuxDoc (as
// DocNumericInput<CPuxDoc>, defined in edit/PuxDocNumericInput.cpp), so callers ask the document itself.
#include <vector>

#include "document/NumericInputMemory.h"
#include "view/VcCoord.h"

class NumericInputDialogs;
namespace vn {
class CommandRouter;
}

template <class Doc>
class DocNumericInput {
 public:
  void SetNumericInputDialogs(NumericInputDialogs* dialogs) { m_pNumericDialogs = dialogs; }
  const NumericInputMemory& NumericInput() const { return m_numericInput; }
  void RegisterNumericInputCommands(vn::CommandRouter& router);
  void OnAddFromCoordinates();
  void AddPointFromCoordinate();
  // Plane rectangular lists: column X the northing, Y the easting.
  void AddShapeFromCoordinateList(bool line);
  // n + 1 points, `radius` in metres; 0 when the centre does not support it.
  int MakeCirclePoints(const MapPoint& centre, double radius, int n, std::vector<MapPoint>& out) const;
  void AddCircle(const MapPoint& centre, double radius, int n);
  // The second side to the right of the first; the new id or 0.
  int AddRectangle(const MapPoint& first, const MapPoint& second);

 protected:
  DocNumericInput() = default;
  ~DocNumericInput() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
  const Doc& Self() const { return static_cast<const Doc&>(*this); }

  NumericInputDialogs* m_pNumericDialogs = nullptr;  // not owned
  NumericInputMemory m_numericInput;
};
