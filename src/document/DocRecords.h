#pragma once
// Small records the document's members take and give (CPuxDoc names them as its own).
#include <string>
#include <vector>

class PuxData;

// The features of one layer found at the smallest distance.
struct DocNearestFeatures {
  PuxData* layer = nullptr;
  std::vector<int> ids;
};

// How a background file just read is placed (the document half of its openers).
struct DocShpPlacement {
  const char* path = nullptr;
  bool showSettings = false;
  bool tokyo = false;         // the datum choice of the prompt: Tokyo for a file that states no datum
  int zone = 0;               // plane: the zone for a file that states none
  bool zoneFromName = false;  // plane: the first two digits of the file name give the zone
  int snapFlags = 0;
  int unitCode = 0;           // a drawing: the unit its numbers are in (0 keeps them as they are)
};

// One entry of a split by attribute: the value to match and the user layer that receives the matches.
struct DocSplitEntry {
  std::string value;
  std::string layerName;
};

// How often each map cache was rendered (a paint served from the caches renders neither).
struct DocMapPaintCounts {
  int mapRenders = 0;
  int backgroundRenders = 0;
};
