// GeoJSON files imported through the document, as the import menu does: the whole text parsed, each kind of
// feature built into its own user layer with the properties as its joined table. Whatever the file holds,
// every layer added is a user layer with at least one feature, each feature of it meets its own table row,
// no line has fewer than 2 vertices, no ring fewer than 4 points, and all of them are dropped again cleanly.
// The streamed read of the features agrees with the whole-tree read of the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "document/GenLayerFactory.h"
#include "document/PuxDoc.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/text/Json.h"

namespace {

[[noreturn]] void DocGeoJsonFail(int line) {
  std::fprintf(stderr, "docgeojson: check at line %d failed\n", line);
  __builtin_trap();
}

void DocGeoJsonCheck(const Gen& g) {
  const int n = g.GetRecordCount();
  if (n <= 0) DocGeoJsonFail(__LINE__);
  if (g.JoinedRows().size() != static_cast<std::size_t>(n)) DocGeoJsonFail(__LINE__);
  for (int i = 1; i <= n; ++i) {
    if (!g.FindJoinedRow(i, g.GetUserId(i))) DocGeoJsonFail(__LINE__);
  }
  const bool rings = g.GetGeomType() == GEOM_POLYGON;
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    const GENARC& line = g.Lines()[i];
    if (rings ? !Gen::IsImportableRing(line.points.data(), line.points.size())
              : !Gen::IsImportableLine(line.points.data(), line.points.size())) {
      DocGeoJsonFail(__LINE__);
    }
  }
}

// The features handed over one by one are the elements the tree holds, in order.
void DocGeoJsonCompareReads(const std::string& text) {
  JsonValue tree;
  const bool treeOk = ParseJson(tree, text);
  JsonValue rest;
  std::size_t streamed = 0;
  bool same = true;
  const bool ok = ParseJsonStreaming(rest, text, "features", [&](JsonValue& e) {
    const JsonValue& features = tree.GetMember("features");
    if (streamed >= features.elements.size() || features.elements[streamed].kind != e.kind ||
        features.elements[streamed].memberNames != e.memberNames ||
        features.elements[streamed].elements.size() != e.elements.size()) {
      same = false;
    }
    ++streamed;
  });
  if (ok != treeOk) DocGeoJsonFail(__LINE__);
  if (!ok) return;
  if (!same) DocGeoJsonFail(__LINE__);
  const JsonValue& features = tree.GetMember("features");
  if (tree.kind == JSON_OBJECT && features.kind == JSON_ARRAY && streamed != features.elements.size()) {
    DocGeoJsonFail(__LINE__);
  }
  if (rest.kind != tree.kind || rest.memberNames != tree.memberNames) DocGeoJsonFail(__LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // One document for the whole run, never destroyed (its destructor writes the profile).
  static GenLayerFactory& factory = *new GenLayerFactory();
  static CPuxDoc& doc = [] () -> CPuxDoc& {
    auto* d = new CPuxDoc();
    d->SetUserLayerFactory(&factory);
    return *d;
  }();
  DocGeoJsonCompareReads(std::string(reinterpret_cast<const char*>(data), size));
  const std::string path = vnfuzz::WriteScratch("in.geojson", data, size);
  const bool added = doc.ImportGeoJson({path});
  if (added != !doc.UserLayers().empty()) DocGeoJsonFail(__LINE__);
  if (doc.UserLayers().size() > 3) DocGeoJsonFail(__LINE__);
  for (PuxData* layer : doc.UserLayers()) {
    const auto* g = dynamic_cast<const Gen*>(layer);
    if (!g) DocGeoJsonFail(__LINE__);
    DocGeoJsonCheck(*g);
  }
  doc.CloseAllLayers();
  return 0;
}
