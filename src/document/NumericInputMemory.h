#pragma once
// The typed values the numeric input of new features starts with (CPuxDoc::NumericInput).
#include <string>

struct NumericInputMemory {
  bool plane = false;           // the coordinate list is plane rectangular
  int zone = 0;                 // its zone, 0 none
  bool decimalDegrees = false;  // the single point was typed in decimal degrees
  std::string rectLength;       // the rectangle's sides, at most 39 bytes each
  std::string rectWidth;
};
