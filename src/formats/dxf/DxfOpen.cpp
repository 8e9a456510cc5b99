/*
 * Tells a DXF file by its first lines, reads one and scales it to metres. OpenDxfDrawing stops
 * there; PlaceDxfInDegrees takes a drawing already read on to degrees. Both go through
 * ScaleDxfToMetres.
 */
#include "formats/dxf/DxfOpen.h"

#include <cstdlib>
#include <cstring>

#include "formats/dxf/Dxf.h"
#include "util/Messages.h"

namespace {

// ScaleToMetres runs with the file's unit set; afterwards the coordinates count as metres.
void ScaleDxfToMetres(Dxf& dxf, int unitCode) {
  dxf.SetCoordUnit(unitCode);
  dxf.ScaleToMetres();
  dxf.SetSourceUnit(unitCode);
  dxf.SetCoordUnit(UNIT_METRE);
}

}  // namespace

bool IsDxfFirstLine(const char* line) { return std::strtol(line, nullptr, 10) == 0; }

bool IsDxfSecondLine(const char* line) { return std::strncmp(line, "SECTION", 7) == 0; }

std::unique_ptr<Dxf> OpenDxfDrawing(const char* path, int unitCode) {
  auto dxf = std::make_unique<Dxf>();
  const FileResult r = dxf->Read(path);
  if (r != FR_SUCCESS) {
    ShowFileError(r, path);
    return nullptr;
  }
  ScaleDxfToMetres(*dxf, unitCode);
  return dxf;
}

bool PlaceDxfInDegrees(Dxf& dxf, int unitCode, bool tokyo, int zone) {
  dxf.SetDatum(tokyo ? DATUM_TOKYO : DATUM_JGD2011);
  dxf.SetCoordSystem(COORD_PLANE);
  dxf.SetPlaneZone(zone);
  ScaleDxfToMetres(dxf, unitCode);
  if (!dxf.PlaneToLatLon()) return false;
  // The datum shift follows the conversion to degrees.
  if (tokyo) dxf.TokyoToJgd2011();
  return true;
}
