#pragma once
// Shared by the targets that import through the document as the menus do: one document with the user-layer
// factory for the whole run, and the checks every imported user layer must pass.
#include <cmath>
#include <cstdio>

#include "document/GenLayerFactory.h"
#include "document/PuxDoc.h"
#include "gui/imports/GuiImportsUi.h"
#include "userlayer/Gen.h"

namespace vnfuzz {

// Never destroyed: its destructor writes the profile. The import dialogs are installed for the whole run.
inline CPuxDoc& ImportDocument() {
  static GenLayerFactory& factory = *new GenLayerFactory();
  static ScopedGuiImportsUi& importsUi = *new ScopedGuiImportsUi();
  (void)importsUi;
  static CPuxDoc& doc = []() -> CPuxDoc& {
    auto* d = new CPuxDoc();
    d->SetUserLayerFactory(&factory);
    return *d;
  }();
  return doc;
}

[[noreturn]] inline void ImportFail(const char* target, int line) {
  std::fprintf(stderr, "%s: check at line %d failed\n", target, line);
  __builtin_trap();
}

// A user layer an import added: with `nonEmpty` it has a feature; one attribute record per feature (and
// record 0), no line of fewer than 2 vertices, no ring of fewer than 4 points; with `distinct`, no line of
// two equal vertices and no ring of fewer than three different points; with `finite`, finite coordinates
// only.
inline void CheckImportedLayer(const char* target, const PuxData* layer, bool nonEmpty, bool finite,
                               bool distinct = true) {
  const auto* g = dynamic_cast<const Gen*>(layer);
  if (!g) ImportFail(target, __LINE__);
  const int n = g->GetRecordCount();
  if (nonEmpty && n <= 0) ImportFail(target, __LINE__);
  if (g->Attributes().size() != static_cast<std::size_t>(n) + 1) ImportFail(target, __LINE__);
  const bool rings = g->GetGeomType() == GEOM_POLYGON;
  for (int i = 1; i <= g->Lines().Count(); ++i) {
    const GENARC& line = g->Lines()[i];
    const std::size_t least = rings ? Gen::kMinImportRingPoints : Gen::kMinImportLineVertices;
    if (line.points.size() < least) ImportFail(target, __LINE__);
    if (distinct && (rings ? !Gen::IsImportableRing(line.points.data(), line.points.size())
                           : !Gen::IsImportableLine(line.points.data(), line.points.size()))) {
      ImportFail(target, __LINE__);
    }
    if (!finite) continue;
    for (const MapPoint& p : line.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) ImportFail(target, __LINE__);
    }
  }
  if (!finite) return;
  for (int i = 1; i <= g->Points().Count(); ++i) {
    if (!std::isfinite(g->Points()[i].x) || !std::isfinite(g->Points()[i].y)) ImportFail(target, __LINE__);
  }
}

}  // namespace vnfuzz
