/*
 * Gathers the vertices of the lines not marked deleted into a Bkl, has the user confirm its style
 * when there is a LayerUi, turns Mercator coordinates into latitude and longitude and writes it.
 */
#include "formats/shapefile/Bkl.h"
#include "layer/LayerUi.h"
#include "userlayer/Gen.h"

FileResult Gen::ExportBackLine(const char* path) {
  Bkl lines;
  const int count = lines.CopyFromGenLines(*this, [this](const std::function<void(const MapPoint*, int)>& add) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      const GENARC& line = m_lines[i];
      if (line.status != ST_DELETED) add(line.points.data(), line.PointCount());
    }
  });
  if (count == 0) return FR_NO_DATA;
  if (LayerUi* ui = LayerUi::Get(); ui && !ui->ConfirmBackLineStyle(lines)) return FR_CANCELLED;
  if (GetCoordSystem() == COORD_MERCATOR) lines.MercatorToLatLon();
  return lines.Write(path);
}
