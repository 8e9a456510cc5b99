#pragma once
// The dialogs in which the user types the numbers of a new feature. They live with the tools above the
// document; the application installs them (CPuxDoc::SetNumericInputDialogs). Each returns false when the
// user cancelled.
#include <string>
#include <vector>

#include "view/VcCoord.h"

class NumericInputDialogs {
 public:
  virtual ~NumericInputDialogs() = default;
  // The rectangle's two side lengths in metres, as texts: shown, and replaced on OK.
  virtual bool AskRectangleSides(std::string& length, std::string& width) = 0;
  // The first step of a line or polygon from coordinates: the plane choice and zone (0 none, 1-19) shown
  // and replaced on OK, and the number of coordinates typed.
  virtual bool AskCoordinateCount(bool line, bool& plane, int& zone, std::string& countText) = 0;
  // The coordinate list of `count` points: x longitude or plane X, y latitude or plane Y, as typed.
  virtual bool AskCoordinateList(bool line, bool plane, int count, std::vector<MapPoint>& points) = 0;
};
