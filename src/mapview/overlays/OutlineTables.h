#pragma once
// The built-in outline map of Japan: arcs of coastline, lake shore and inland boundary, and the area table
// that makes prefecture rings of them. Read once at start-up from the data folder ("coastline.dat",
// written by scripts/make-outline-data; its layout is described there).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Messages.h"

constexpr const char* kOutlineTableFileName = "coastline.dat";

struct OutlineArea {
  std::string name;  // CP932; empty for an unnamed entry
  int refCount = 0;
};

struct OutlineTables {
  std::vector<std::int8_t> kinds;     // per arc: 1 and 2 shore, 3 inland boundary
  std::vector<std::int16_t> counts;   // points per arc
  std::vector<std::int32_t> points;   // longitude, latitude in degrees x 10,000,000, arc after arc
  std::vector<OutlineArea> areas;
  std::vector<std::int16_t> refs;     // arc numbers from 1, negative backwards, 0 ends a ring
};

// FR_SUCCESS, or FR_DAMAGED when the bytes are not a whole, consistent outline file (counts that do not
// add up, an arc of fewer than 2 points, a reference to a missing arc, a length other than the tables
// need); `out` is untouched unless FR_SUCCESS.
FileResult ParseOutlineTables(std::string_view bytes, OutlineTables& out);
std::string FormatOutlineTables(const OutlineTables& tables);

// The tables the outline drawer is built from: loaded from a file or set directly; empty until then.
FileResult LoadBuiltInOutlineTables(const char* path);
void SetBuiltInOutlineTables(std::shared_ptr<const OutlineTables> tables);
std::shared_ptr<const OutlineTables> BuiltInOutlineTables();

// Loads the outline and mesh tables from the data folder (CP932, with or without a trailing "/"). A missing
// file leaves its tables empty; one that is present but unusable is reported with ShowFileError.
void LoadMapReferenceData(const char* folder);
