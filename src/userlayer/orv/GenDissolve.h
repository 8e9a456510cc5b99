#pragma once
// The dissolve of a polygon user layer: its polygons grouped (all touching ones, same UserID, same joined
// CSV fields or same attribute items) and each group merged into larger polygons of a new layer.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvlib/OrvAttrMap.h"
#include "orvlib/OrvLayer.h"
#include "userlayer/orv/GeomOpParams.h"

class Gen;
struct JoinedCsvRow;

using PolygonGroups = std::map<std::int32_t, std::vector<orvlib::OrvMapPolygon*>>;

// params: mode, selectedOnly, csvFieldFlags (mode 2), attrFieldFlags (mode 3). None when cancelled
// (outcome.cancelled) or unreadable (outcome.errors). Short or repeated joined rows go to outcome.warnings.
std::unique_ptr<Gen> DissolveLayer(const Gen& layer, const GeomOpParams& params, GeomOpOutcome& outcome);

// Key records from the joined CSV: the UserID text, then the row's values; a row with fewer values than
// the header needs, or whose UserID came before, is left out with a warning.
void BuildCsvAttrMap(orvlib::OrvAttrMap& map, const std::vector<std::string>& header,
                     const std::vector<std::unique_ptr<JoinedCsvRow>>& rows, std::vector<std::string>& warnings);
// Key records from the live attribute records: the index text, then the nine texts.
void BuildGenAttrMap(orvlib::OrvAttrMap& map, const Gen& layer);
void GroupPolygonsById(const orvlib::OrvPolygonLayer& polygons, PolygonGroups& groups);
// Polygons whose key records agree on every flagged field share a group; one without a key record forms
// a group of its own.
void GroupPolygonsByKey(const orvlib::OrvPolygonLayer& polygons, PolygonGroups& groups, const std::vector<int>& flags);
// The first of `keys` agreeing with `key` on the flagged fields; `out` its group key (its text 0).
bool FindKeyGroup(const std::vector<const orvlib::OrvAttrRecord*>& keys, const orvlib::OrvAttrRecord* key,
                  const std::vector<int>& flags, std::int32_t& out);
