// KML import, as the menu runs it: the file is read or refused, what is read does not depend on how the
// text is split, and every feature has geometry and a main picture that names one of its pictures. Then
// the document imports the file: at most one user layer per geometry kind, each with a feature, its
// attribute records, no line of fewer than 2 vertices and no ring of fewer than 4 points.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzImport.h"
#include "FuzzSupport.h"
#include "exchange/KmlHandler.h"
#include "support/SaxByteByByte.h"
#include "util/text/Sax.h"

namespace {

template <class Feature>
void CheckKmlFeature(const Feature& f) {
  if (f.pictures.empty() ? f.mainPicture != -1
                         : (f.mainPicture < 0 || f.mainPicture >= static_cast<int>(f.pictures.size())))
    __builtin_trap();
}

void KmlImportThroughDocument(const std::uint8_t* data, std::size_t size) {
  CPuxDoc& doc = vnfuzz::ImportDocument();
  const std::string path = vnfuzz::WriteScratch("in.kml", data, size);
  doc.ImportKml({path});
  if (doc.UserLayers().size() > 3) __builtin_trap();
  // Only the counts: this import still takes a ring of fewer than three different points, which the GeoJSON
  // and CSV imports leave out.
  for (const PuxData* layer : doc.UserLayers()) vnfuzz::CheckImportedLayer("kmlhandler", layer, true, false, false);
  doc.CloseAllLayers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  KmlHandler whole, split;
  SAXErrorHandlerImpl errors1, errors2;
  SaxByteByByte splitter(split);
  const bool ok = SaxParseText(xml, whole, errors1);
  if (SaxParseText(xml, splitter, errors2) != ok) __builtin_trap();
  if (!ok) return 0;
  if (whole.Points().size() != split.Points().size() || whole.Lines().size() != split.Lines().size() ||
      whole.Polygons().size() != split.Polygons().size() || whole.Overlays().size() != split.Overlays().size())
    __builtin_trap();
  for (std::size_t i = 0; i < whole.Lines().size(); ++i) {
    if (whole.Lines()[i].points.empty() || whole.Lines()[i].points != split.Lines()[i].points) __builtin_trap();
  }
  for (const KmlPointFeature& f : whole.Points()) CheckKmlFeature(f);
  for (const KmlLineFeature& f : whole.Lines()) CheckKmlFeature(f);
  for (const KmlPolygonFeature& f : whole.Polygons()) {
    CheckKmlFeature(f);
    if (f.parts.empty()) __builtin_trap();
    for (const KmlPolygonRings& part : f.parts) {
      if (part.outer.empty()) __builtin_trap();
    }
  }
  for (std::size_t i = 0; i < whole.Points().size(); ++i) {
    if (whole.Points()[i].name != split.Points()[i].name) __builtin_trap();
  }
  KmlImportThroughDocument(data, size);
  return 0;
}
