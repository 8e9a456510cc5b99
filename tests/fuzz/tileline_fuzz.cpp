// Definition lines and work-file lines of tile sets. The first byte picks the line (GSI or XYZ definition,
// work-file lines A to D), the second the record; the rest is the value. Any value is taken or refused; what
// is taken leaves the record within its tables and is written, read and written again unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "styling/DemTintStyle.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"

namespace {

std::string ValueOf(const std::string& line) {
  std::string v = line.substr(line.find('=') + 1);
  if (!v.empty() && v.back() == '\n') v.pop_back();
  return v;
}

// Reads the line into a fresh record, writes it, reads that into another and writes again: the two written
// lines must match.
template <typename Make, typename Parse, typename Write>
void RoundTrip(const std::string& value, Make make, Parse parse, Write write) {
  auto first = make();
  if (!parse(*first, value)) return;
  const std::string once = write(*first);
  auto second = make();
  if (!parse(*second, ValueOf(once))) __builtin_trap();
  if (write(*second) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  const int pick = data[0] % 6;
  const int sub = data[1];
  const std::string value(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (pick) {
    case 0: {
      const int index = sub % 44;
      RoundTrip(
          value, [&] { return std::make_unique<GsimapLayer>(index); },
          [](GsimapLayer& g, const std::string& v) {
            if (!g.ParseSettingsLine(v.c_str(), nullptr)) return false;
            if (!IsValidGsiLayerId(g.GetLayerId()) || g.GetManager()->GetTitle().size() > 43) __builtin_trap();
            return true;
          },
          [](const GsimapLayer& g) { return g.WriteSettingsLine(nullptr, "Gsimap1"); });
      break;
    }
    case 1:
    case 2:
    case 3: {
      static const int kKinds[] = {OSM_SOURCE_OSM, OSM_SOURCE_LUMO50, OSM_SOURCE_LOCAL, OSM_SOURCE_URL};
      const int kind = kKinds[sub % 4];
      RoundTrip(
          value, [&] { return std::make_unique<OsmLayer>(sub % 20, kind); },
          [&](OsmLayer& o, const std::string& v) {
            if (pick == 1) return o.ParseSettingsLine(v.c_str(), nullptr);
            if (pick == 2) return o.ParseWorkFileLine(v.c_str(), nullptr);
            return o.ParseWorkFileLine2(v.c_str(), nullptr);
          },
          [&](const OsmLayer& o) {
            if (pick == 1) return o.WriteSettingsLine(nullptr, "AutoEtc1");
            if (pick == 2) return o.WriteWorkFileLine(nullptr, "Lumo50Image2");
            return o.WriteWorkFileLine2(nullptr, "AutoIntra1");
          });
      break;
    }
    case 4:
      RoundTrip(
          value, [&] { return std::make_unique<KjmapLayer>(sub % 10); },
          [](KjmapLayer& k, const std::string& v) {
            if (!k.ParseWorkFileLine(v.c_str())) return false;
            const KjmapArea* area = GetKjmapTbl(k.GetArea());
            if (!area || k.GetPeriodIndex() < 0 || k.GetPeriodIndex() >= area->count) __builtin_trap();
            return true;
          },
          [](const KjmapLayer& k) { return k.WriteWorkFileLine("AutoKjmap1"); });
      break;
    default:
      RoundTrip(
          value, [&] { return std::make_unique<GsimapLayer>(40 + sub % 4); },
          [](GsimapLayer& g, const std::string& v) {
            if (!g.ParseTintLine(v.c_str())) return false;
            const DemTintStyle* t = g.GetGsimapManager()->GetTintStyle();
            if (!t || t->tileClassCount < 1 || t->tileClassCount > kDemTintMaxClasses) __builtin_trap();
            return true;
          },
          [](const GsimapLayer& g) { return g.WriteTintLine("DemTileShade1"); });
      break;
  }
  return 0;
}
