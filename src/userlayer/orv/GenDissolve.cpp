/*
 * Groups the layer's polygons by the mode and merges each group through a topology graph,
 * appending the faces to one new Gen. Mode 0 sends the whole layer through a single graph; the
 * other modes fill a PolygonGroups map first and build one graph per group. Attribute records and
 * styles come last, because they are matched to the finished polygon table. In mode 3 the ids are
 * source record numbers until ApplyDissolveResult turns them back into UserIDs.
 */
#include "userlayer/orv/GenDissolve.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "orvlib/OrvTopoGraph.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GenFaces.h"
#include "userlayer/orv/GenOrvRead.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/WaitWindow.h"

namespace {

// Every pair of neighbouring faces merges.
class MergeAllFaces : public orvlib::OrvPolygonCmp {
 public:
  bool equal(const orvlib::OrvMapPolygon&, const orvlib::OrvMapPolygon&) override { return true; }
};

// Twelve bytes fit the longest 32-bit value, "-2147483648", which is 11 characters plus the
// terminator.
std::string IdText(std::int32_t id) {
  char text[12];
  std::snprintf(text, sizeof text, "%d", id);
  return text;
}

// Expects the result's attribute records to exist already, since the texts are written into them
// through GetAttribute.
void ApplyDissolveResult(const Gen& source, Gen& result, int mode, const std::vector<int>& attrFlags) {
  GenTable<GENPOL>& polygons = result.Polygons();
  for (int i = 1; i <= polygons.Count(); ++i) {
    GENPOL& p = polygons[i];
    // Outside mode 3 the id is a UserID and cannot index a source polygon, so every result polygon
    // gets the same fixed style.
    if (mode != 3) {
      p.fillColor = 0xC0C0C0;
      p.fillPattern = 7;
      p.borderColor = 0xA0A0A0;
      p.borderLine = 2;
      continue;
    }
    const int from = p.userId;
    // An id outside 1..Count names no source record; that polygon keeps what it got when it was
    // appended.
    if (from < 1 || from > source.Polygons().Count()) continue;
    const GENPOL& s = source.Polygons()[from];
    // The comparison picks the rings that still carry the record number; hole rings were appended
    // under kGenExtraRingId instead.
    for (std::int32_t ring : p.rings)
      if (ring >= 1 && ring <= result.Lines().Count() && result.Lines()[ring].userId == from)
        result.Lines()[ring].userId = s.userId;
    p.userId = s.userId;
    p.fillColor = s.fillColor;
    p.fillPattern = s.fillPattern;
    p.borderColor = s.borderColor;
    p.borderLine = s.borderLine;
    const GENATR* a = source.GetAttribute(from);
    GENATR* b = result.GetAttribute(i);
    if (!a || !b) continue;
    // Flags count from 1 because text 0 of a key record is the index, while GENATR texts count
    // from 0: flag 3 copies texts[2]. Unflagged texts are not copied, as the merged polygons need
    // not agree on them.
    for (int item = 1; item <= kGenAttrTexts && item < static_cast<int>(attrFlags.size()); ++item)
      if (attrFlags[static_cast<std::size_t>(item)]) b->texts[item - 1] = a->texts[item - 1];
  }
}

}  // namespace

void BuildCsvAttrMap(orvlib::OrvAttrMap& map, const std::vector<std::string>& header,
                     const std::vector<std::unique_ptr<JoinedCsvRow>>& rows, std::vector<std::string>& warnings) {
  map.SetFieldNames(header);
  const int fieldCount = map.FieldCount();
  std::vector<std::string_view> texts;
  char line[128];
  for (const std::unique_ptr<JoinedCsvRow>& row : rows) {
    const int values = static_cast<int>(row->values.size());
    // The field count includes the leading id, so 4 fields need 3 values; a row with 5 values is
    // accepted and its last 2 are ignored.
    if (values < fieldCount - 1) {
      std::snprintf(line, sizeof line, "ERR) UID[%d] nAttr = %d\n", row->key, values);
      warnings.emplace_back(line);
      continue;
    }
    // The first row with a UserID wins, which depends on each accepted row being in the map before
    // the next is looked up.
    if (map.Find(row->key)) {
      std::snprintf(line, sizeof line, "ERR) UID[%d] is duplicated in csv table!!!!\n", row->key);
      warnings.emplace_back(line);
      continue;
    }
    // The texts are views, so this string has to live until Add has been called. It becomes text
    // 0, which FindKeyGroup reads back as the group key.
    const std::string id = IdText(row->key);
    texts.assign(1, id);
    for (int c = 0; c + 1 < fieldCount; ++c) texts.emplace_back(row->values[static_cast<std::size_t>(c)]);
    map.Add(row->key, texts);
  }
}

void BuildGenAttrMap(orvlib::OrvAttrMap& map, const Gen& layer) {
  std::vector<std::string> names{"id"};
  for (int i = 0; i < kGenAttrTexts; ++i) names.emplace_back(GenStandardItemName(i));
  map.SetFieldNames(names);
  const auto& records = layer.Attributes();
  std::vector<std::string_view> texts;
  // Record numbers start at 1, so slot 0 is passed over. The number is the key here, matching the
  // ids of polygons read with useSequence.
  for (std::size_t i = 1; i < records.size(); ++i) {
    const GENATR* a = records[i].get();
    if (!a || a->status == ST_DELETED) continue;
    const std::string id = IdText(static_cast<std::int32_t>(i));
    texts.assign(1, id);
    for (int k = 0; k < kGenAttrTexts; ++k) texts.emplace_back(a->texts[k].view());
    map.Add(static_cast<std::int32_t>(i), texts);
  }
}

// The groups hold borrowed pointers, so the polygon layer must outlive them.
void GroupPolygonsById(const orvlib::OrvPolygonLayer& polygons, PolygonGroups& groups) {
  for (orvlib::OrvMapPolygon* p : polygons.features) groups[p->id].push_back(p);
}

bool FindKeyGroup(const std::vector<const orvlib::OrvAttrRecord*>& keys, const orvlib::OrvAttrRecord* key,
                  const std::vector<int>& flags, std::int32_t& out) {
  // A polygon without a key record matches nothing: it stays a group of its own.
  if (!key) return false;
  // A linear search in which the earliest match wins. With flags {0,1,0}, the records "5","A","x"
  // and "9","A","y" agree, and out is 5. Field 0 is not compared, and with no flag set the first
  // entry matches every key.
  for (const orvlib::OrvAttrRecord* entry : keys) {
    if (!entry) continue;
    bool same = true;
    for (std::size_t i = 1; i < flags.size() && same; ++i) {
      if (!flags[i]) continue;
      const char* a = entry->Text(static_cast<int>(i));
      const char* b = key->Text(static_cast<int>(i));
      // Two absent texts count as equal; an absent one never equals a present one, not even an
      // empty one.
      same = a && b ? std::strcmp(a, b) == 0 : a == b;
    }
    if (!same) continue;
    const char* first = entry->Text(0);
    out = first ? static_cast<std::int32_t>(std::strtol(first, nullptr, 10)) : -1;
    return true;
  }
  return false;
}

// The first polygon with a new key opens a group under its own id and leaves its record in keys;
// later ones reach that group through the record's text 0, so id and text 0 must be the same
// number. Polygons 3 and 7 with equal fields both end up in groups[3].
void GroupPolygonsByKey(const orvlib::OrvPolygonLayer& polygons, PolygonGroups& groups, const std::vector<int>& flags) {
  std::vector<const orvlib::OrvAttrRecord*> keys;
  for (orvlib::OrvMapPolygon* p : polygons.features) {
    std::int32_t key = 0;
    if (FindKeyGroup(keys, p->userData, flags, key)) {
      groups[key].push_back(p);
      continue;
    }
    groups[p->id].push_back(p);
    if (p->userData) keys.push_back(p->userData);
  }
}

std::unique_ptr<Gen> DissolveLayer(const Gen& layer, const GeomOpParams& params, GeomOpOutcome& outcome) {
  const bool selected = params.selectedOnly != 0;
  auto result = std::make_unique<Gen>();
  result->SetGeomType(GEOM_POLYGON);
  MergeAllFaces all;
  if (params.mode == 0) {
    GeometryProgressTitle() = layer.GetName();
    // The scope has to stay alive through polygonizing and merging, as both run under its progress
    // window.
    GeomProgressScope progress(GeometryProgressTitle());
    std::unique_ptr<orvlib::OrvPTopoGraph> graph = PolygonizeGenPolygons(outcome.errors, layer, selected, 1e-10);
    if (!graph) {
      if (outcome.errors.texts.empty()) outcome.errors.Report("The polygons cleaned to nothing");
      return nullptr;
    }
    graph->MergeFaces(all, nullptr);
    // A merged face can hold the labels of several input polygons; the first one places it. Faces
    // without a label are not written.
    WriteFaces(*graph, *result, true, false);
  } else {
    GeometryProgressTitle().clear();
    std::unique_ptr<orvlib::OrvPolygonLayer> polygons =
        ReadGenPolygons(layer, selected, params.mode == 3, outcome.errors);
    if (!polygons) {
      if (outcome.errors.texts.empty()) outcome.errors.Report("The layer could not be read");
      return nullptr;
    }
    // The map is attached to the polygons by address and must stay in place while they are
    // grouped.
    orvlib::OrvAttrMap keys;
    PolygonGroups groups;
    if (params.mode == 1) {
      GroupPolygonsById(*polygons, groups);
    } else if (params.mode == 2) {
      BuildCsvAttrMap(keys, layer.JoinedHeader(), layer.JoinedRows(), outcome.warnings);
      polygons->SetAttrMap(&keys);
      GroupPolygonsByKey(*polygons, groups, params.csvFieldFlags);
    } else {
      BuildGenAttrMap(keys, layer);
      polygons->SetAttrMap(&keys);
      GroupPolygonsByKey(*polygons, groups, params.attrFieldFlags);
    }
    vn::WaitWindow progress(vn::WaitWindowKind::kProgress);
    progress.Create();
    progress.SetTitle(layer.GetName().c_str());
    progress.SetMessage("ディゾルブ中"_sj);
    progress.SetRange(0, static_cast<int>(groups.size()));
    int position = 0;
    // std::map iterates by ascending key, so the order of the result's groups does not depend on
    // the order of the input.
    for (auto& [key, members] : groups) {
      progress.SetPos(++position);
      if (progress.CheckCancel()) {
        outcome.cancelled = true;
        progress.DestroyWindow();
        return nullptr;
      }
      // A lone polygon has nothing to merge with and is copied without a graph. Its first label is
      // used, or labelX and labelY if the list is still empty after UpdateLabel.
      if (members.size() == 1) {
        orvlib::OrvMapPolygon& p = *members.front();
        if (p.labels.empty()) p.UpdateLabel(false);
        const double lx = p.labels.empty() ? p.labelX : p.labels.front()->x;
        const double ly = p.labels.empty() ? p.labelY : p.labels.front()->y;
        result->AddOrvPolygon(p.id, lx, ly, p);
        continue;
      }
      std::unique_ptr<orvlib::OrvPTopoGraph> graph = orvlib::PolygonizePolygons(members, 1e-10);
      if (!graph) {
        // Counts input polygons, not groups: a failed group of 3 adds 3.
        outcome.skipped += static_cast<int>(members.size());
        continue;
      }
      graph->MergeFaces(all, nullptr);
      WriteFaces(*graph, *result, true, false);
    }
    progress.DestroyWindow();
  }
  // Must precede ApplyDissolveResult, which would otherwise find no records to copy the texts
  // into.
  result->AppendAttributeRecords(result->Polygons().Count());
  ApplyDissolveResult(layer, *result, params.mode, params.attrFieldFlags);
  result->InheritJoinedRows(layer);
  return result;
}
