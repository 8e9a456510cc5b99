#pragma once
// A user layer seen as a table: one row per feature (the attribute list) or one row per joined-table row
// with the features that share its key (the table list).
#include <cstdint>
#include <vector>

#include "userlayer/GenRecords.h"
#include "userlayer/table/JoinedCsv.h"

struct FeatureListRow {
  int rowNumber = 0;       // 1-based position in the list
  int feature = 0;         // 1-based record index in the table of the layer's kind
  int userId = 0;          // the feature index on annotation layers
  int style[4] = {0, 0, 0, 0};  // points colour, mark; lines colour, line style; polygons fill colour,
                                // fill pattern, border colour, border line
  double measure1 = 0.0;   // line length or polygon area
  double measure2 = 0.0;   // polygon perimeter
  int selected = 0;        // 1 when the status is 2
  int reserved = 0;
  const GENATR* attr = nullptr;  // not owned
};

struct JoinedListRow {
  int rowNumber = 0;
  int position = 0;               // 0-based position of the joined row in file order
  std::vector<int> features;      // ascending
  std::uint8_t anySelected = 0;
  std::uint8_t allUnmatched = 0;  // every listed feature is in no class
  JoinedCsvRow* row = nullptr;    // not owned
};

// The list windows' names for the same rows.
using AtrListRow = FeatureListRow;
using TableListRow = JoinedListRow;
